/*
 * Turns the per-minute QSO counters of the run state into the best 60-, 30- and 10-minute rates
 * and a histogram of 1-minute rates, and writes the band change line. The rate windows slide from
 * the first to the last busy minute, wherever these lie, while the histogram reads only the
 * minutes of the contest window. Both read the counters through one bounds-checked helper, so a
 * window may run past the end of the table. The writers append to the run's output file and leave
 * the counters as they are.
 */
#include "report/rate_analysis.h"

#include <cstdio>

#include "report/band_rows.h"

namespace quorvel {
namespace {

constexpr std::int32_t kLastMinute = kMinuteSlots - 1;
constexpr std::size_t kRateSlots =
    101;  // histogram slots; slot 100 takes 100 and more

// Minutes past the table hold no QSOs.
std::int32_t QsosAt(const RunState& rs, std::int32_t minute) {
  if (minute < 0 || minute > kLastMinute) return 0;
  return rs.minuterates[static_cast<std::size_t>(minute)];
}

struct BusySpan {
  bool any;
  std::int32_t m1;
  std::int32_t m2;
};

// m1 is found upward from minute 0, m2 downward from 4399: minute 4400 is never
// the last busy minute.
BusySpan FindBusySpan(const RunState& rs) {
  BusySpan span{false, 0, 0};
  std::int32_t m1 = 0;
  while (m1 <= kLastMinute && QsosAt(rs, m1) == 0)
    ++m1;
  std::int32_t m2 = kLastMinute - 1;
  while (m2 >= 0 && QsosAt(rs, m2) == 0)
    --m2;
  // A span that is returned as busy has m1 <= m2, which bestWindow needs to end its loop. If
  // minute 4400 alone is busy, m1 stops there, m2 runs down to -1 and the span counts as empty.
  if (m1 > kLastMinute || m2 < 0) return span;
  return {true, m1, m2};
}

}  // namespace

// Whole days come off by at most two subtractions, so x must lie in 0 to 5759. Minute 4400 becomes
// 1520, then 80, and 1 * 100 + 20 gives 120, that is 01:20.
std::int32_t minuteToHhmm(std::int32_t x) {
  constexpr auto kDay = static_cast<std::int32_t>(kMinutesPerDay);
  if (x >= 2 * kDay) x -= 2 * kDay;
  if (x >= kDay) x -= kDay;
  return (x / 60) * 100 + x % 60;
}

BestWindow bestWindow(const RunState& rs, std::int32_t width) {
  BestWindow best{0, 0, 0};
  const BusySpan span = FindBusySpan(rs);
  if (!span.any) return best;
  if (width <= 0) return best;  // an empty window counts nothing
  // The window's sum moves with it: each step takes off the minute that leaves
  // and adds the one that enters.
  std::int32_t sum = 0;
  for (std::int32_t k = span.m1; k < span.m1 + width; ++k)
    sum += QsosAt(rs, k);
  for (std::int32_t j = span.m1;; ++j) {
    // The strict comparison keeps the first of equal windows; with >= the last would win.
    if (sum > best.count)
      best = {sum, minuteToHhmm(j), minuteToHhmm(j + width - 1)};
    if (j == span.m2) break;
    sum += QsosAt(rs, j + width) - QsosAt(rs, j);
  }
  return best;
}

void WriteBestRates(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  const BestWindow best60 = bestWindow(rs, 60);
  std::fprintf(rs.outfile,
               "The best 60 minute rate was %i/hour from %04i to %04i\n",
               best60.count, best60.start, best60.end);
  const BestWindow best30 = bestWindow(rs, 30);
  std::fprintf(rs.outfile,
               "The best 30 minute rate was %i/hour from %04i to %04i\n",
               2 * best30.count, best30.start, best30.end);
  // Six windows of 10 minutes make an hour, so a count of 5 prints as 30/hour.
  const BestWindow best10 = bestWindow(rs, 10);
  std::fprintf(rs.outfile,
               "The best 10 minute rate was %i/hour from %04i to %04i\n",
               6 * best10.count, best10.start, best10.end);
  std::fprintf(rs.outfile, "\n");
}

void WriteBestMinutes(const RunState& rs) {
  std::array<std::int32_t, kRateSlots> bestminutes{};
  // hourstart is a slot, not an hour; Hourprefixes gives its hour. Slots 15 to 38 with prefix 12
  // give first = 720 and count = 1440, so minutes 720 to 2159.
  const std::int32_t first =
      60 * rs.Hourprefixes[static_cast<std::size_t>(rs.hourstart)];
  const std::int32_t count = 60 * (rs.hourend - rs.hourstart + 1);
  for (std::int32_t x = first; x < first + count; ++x) {
    const std::int32_t n = QsosAt(rs, x);
    bestminutes[n < 100 ? static_cast<std::size_t>(n) : kRateSlots - 1] += 1;
  }
  std::fprintf(rs.outfile, "The best 1 minute rates were:\n");
  bool written = false;
  for (int r = 99; r >= 1; --r) {
    const std::int32_t times = bestminutes[static_cast<std::size_t>(r)];
    // Empty rates are skipped only until the first row is out; below it a rate that never occurred
    // still gets a row with 0 times.
    if (!written && times == 0) continue;
    written = true;
    std::fprintf(rs.outfile, "%2i QSOs/minute %4i times.\n", r, times);
  }
}

void WriteBandChanges(const RunState& rs) {
  const float pct2r =
      bandPercent(static_cast<std::uint32_t>(rs.secondradioqsos), rs.totalnetq);
  std::fprintf(rs.outfile, "\n");
  std::fprintf(
      rs.outfile,
      "There were %i bandchanges and %i (%3.1f%%) probable 2nd radio QSOs.\n",
      rs.bandchanges, rs.secondradioqsos, static_cast<double>(pct2r));
}

}  // namespace quorvel
