#include "report/run_figures.h"

#include <string_view>

namespace quorvel {
namespace {

constexpr auto kDay = static_cast<std::int32_t>(kMinutesPerDay);

// The lowest slot with a good contact: the first good contact's, since the
// slot search never goes back. 0 when there is none.
std::int32_t FirstBusySlot(const RunState& rs) {
  for (std::int32_t s = 1; s <= kHourSlots; ++s) {
    if (rs.HourBandTotals[static_cast<std::size_t>(s)][kTotalSlot] != 0)
      return s;
  }
  return 0;
}

// The first minute with a good contact: the first good contact's, at most
// 1439 since no day has passed before it. -1 when there is none.
std::int32_t FirstBusyMinute(const RunState& rs) {
  for (std::int32_t m = 0; m < kMinuteSlots; ++m) {
    if (rs.minuterates[static_cast<std::size_t>(m)] > 0) return m;
  }
  return -1;
}

// The stop's message as the console shows it, without the line ends before
// and after it.
std::string_view WithoutOuterLineEnds(std::string_view text) {
  while (!text.empty() && text.front() == '\n')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == '\n')
    text.remove_suffix(1);
  return text;
}

}  // namespace

HourAxis HourAxisOf(const RunState& rs) {
  HourAxis axis{rs.hourstart, rs.hourend, 0};
  if (axis.hourstart < 1 || axis.hourend > kHourSlots ||
      axis.hourstart > axis.hourend) {
    // The run stopped before the end of the log set the window.
    const ContestProfile& profile = ProfileOf(rs.contest);
    axis.hourstart = profile.hourstart;
    axis.hourend = profile.hourend;
  }
  const std::int32_t slot = FirstBusySlot(rs);
  const std::int32_t minute = FirstBusyMinute(rs);
  if (slot != 0 && minute >= 0) {
    axis.slot1_minute = minute - minute % 60 - 60 * (slot - 1);
  } else {
    const std::int32_t hour =
        rs.Hourprefixes[static_cast<std::size_t>(axis.hourstart)];
    axis.slot1_minute = 60 * hour - 60 * (axis.hourstart - 1);
  }
  return axis;
}

std::int32_t SlotFirstMinute(const HourAxis& axis, std::int32_t slot) {
  return axis.slot1_minute + 60 * (slot - 1);
}

std::int32_t DayOfMinute(std::int32_t minute) {
  return minute >= 0 ? minute / kDay + 1 : -((-minute - 1) / kDay);
}

std::int32_t HhmmOfMinute(std::int32_t minute) {
  const std::int32_t m = ((minute % kDay) + kDay) % kDay;
  return (m / 60) * 100 + m % 60;
}

std::vector<HourRow> HourRowsOf(const RunState& rs,
                                const HourBandTable& table) {
  const HourAxis axis = HourAxisOf(rs);
  std::vector<HourRow> rows;
  std::uint32_t cumulative = 0;
  for (std::int32_t s = axis.hourstart; s <= axis.hourend; ++s) {
    const auto slot = static_cast<std::size_t>(s);
    const std::int32_t first = SlotFirstMinute(axis, s);
    cumulative += table[slot][kTotalSlot];
    rows.push_back({s, rs.Hourprefixes[slot], DayOfMinute(first), first,
                    table[slot], cumulative});
  }
  return rows;
}

std::optional<std::int32_t> BestWindowFirstMinute(const RunState& rs,
                                                  std::int32_t width) {
  const std::int32_t m1 = FirstBusyMinute(rs);
  if (m1 < 0) return std::nullopt;
  // The last busy minute is looked for from 4399 down, as bestWindow does.
  std::int32_t m2 = kMinuteSlots - 2;
  while (m2 >= 0 && rs.minuterates[static_cast<std::size_t>(m2)] == 0)
    --m2;
  if (m2 < 0) return std::nullopt;
  const auto at = [&rs](std::int32_t m) {
    return m < kMinuteSlots ? rs.minuterates[static_cast<std::size_t>(m)] : 0;
  };
  std::int32_t best = 0;
  std::int32_t best_first = m1;
  for (std::int32_t j = m1; j <= m2; ++j) {
    std::int32_t sum = 0;
    for (std::int32_t k = j; k < j + width; ++k)
      sum += at(k);
    if (sum > best) {
      best = sum;
      best_first = j;
    }
  }
  return best_first;
}

std::optional<RunStop> RunStopOf(const RunState& rs) {
  if (rs.stopkind == StopKind::kNone) return std::nullopt;
  return RunStop{std::string(WithoutOuterLineEnds(rs.stopmessage.view())),
                 std::string(rs.stopline.view())};
}

}  // namespace quorvel
