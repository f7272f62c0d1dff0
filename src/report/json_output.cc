/*
 * Builds the JSON form of a run's statistics from a finished RunState, which it only reads.
 * StatsJson sets the keys one after another, and small helpers turn each table of the state into
 * an array or object. Sections that depend on the contest go through IfWritten, which asks the
 * report's own section list, so the JSON and the text report agree on what exists. WriteStatsJson
 * then turns the object into text and writes it in one go.
 */
#include "report/json_output.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "report/band_rows.h"
#include "report/breakdown_tables.h"
#include "report/contest_tables.h"
#include "report/operating_time.h"
#include "report/rate_analysis.h"
#include "report/rate_summaries.h"
#include "report/report_sections.h"
#include "report/run_figures.h"

namespace quorvel {
namespace {

// These two go out under "format" and "version", ahead of the data, so a reader can check them
// first.
constexpr const char* kFormat = "quorvel-stats";
constexpr int kFormatVersion = 1;

// The continent rows' names as the report writes them.
constexpr std::array<const char*, kOtherContinent + 1> kContinentNames = {
    "Total", "North America", "South America", "Europe",
    "Asia",  "Africa",        "Oceania",       "???"};

// The histogram lists rates up to 99 a minute.
constexpr int kHighestListedRate = 99;
constexpr int kLastCallLength = 11;  // the report lists lengths 1 to 11

std::string Text(std::string_view s) { return std::string(s); }

// Times go out as text because a JSON number would lose the leading zeros: 5 becomes "0005".
std::string Hhmm(std::int32_t hhmm) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04i", static_cast<int>(hhmm));
  return buf;
}

// The minutes are a fixed 00, so hour 7 gives "0700".
std::string HourLabel(std::int32_t hour) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02i00", static_cast<int>(hour));
  return buf;
}

// The first band slot becomes element 0, so positions match the "bands" key: element 3 is 20 m.
// The total is not in the array; callers add it under a key of its own.
Json ByBand(const BandRow& row) {
  Json bands = Json::array();
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b)
    bands.push_back(row[b]);
  return bands;
}

// A braced list made up only of pairs that start with a string becomes a JSON object, not an
// array; the objects built in the functions below rely on this too.
Json KeyRow(std::string_view key, const BandRow& row) {
  return {
      {"key", Text(key)}, {"by_band", ByBand(row)}, {"total", row[kTotalSlot]}};
}

// The section's value when the report has the section, else null.
template <class Make>
Json IfWritten(const RunState& rs, void (*write)(const RunState& rs),
               Make make) {
  // The writer's address only names the section here and is passed on for the lookup. make runs
  // only when the section exists, so no table is built for a key that ends up null.
  if (!IsSectionWritten(rs, write)) return nullptr;
  return make();
}

// "contest" keeps the name from the log, while "contest_key" is the name of the matching profile:
// ARRL-SS-CW gives the key ARRL-SS. A contest that is not supported keeps its name and gets a null
// key.
Json LogObject(const RunState& rs) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  return {{"callsign", Text(rs.callsign.view())},
          {"contest", Text(rs.contestname.view())},
          {"contest_key",
           IsSupported(rs.contest) ? Json(profile.name) : Json(nullptr)},
          {"category_operator", Text(rs.category.view())},
          {"category_transmitter", Text(rs.categoryTx.view())},
          {"operators", Text(rs.operators.view())}};
}

// Null means the run was not stopped. A stop that has a message but no log line gives an object
// whose "line" is null.
Json Stopped(const RunState& rs) {
  const std::optional<RunStop> stop = RunStopOf(rs);
  if (!stop) return nullptr;
  return {{"message", stop->message},
          {"line", stop->line.empty() ? Json(nullptr) : Json(stop->line)}};
}

// Row 0 of the hour table holds the sums over the whole log, so nothing has to be added up here.
Json Totals(const RunState& rs) {
  return {{"gross", rs.totalgrossq},
          {"dupes", rs.totaldupes},
          {"net", rs.totalnetq},
          {"unique_calls", rs.totaldscalls},
          {"by_band", ByBand(rs.HourBandTotals[0])}};
}

// The running total is added only on request: the table of the whole log has it, those per
// transmitter or mode do not.
Json Hours(const RunState& rs, const HourBandTable& table, bool cumulative) {
  Json hours = Json::array();
  for (const HourRow& r : HourRowsOf(rs, table)) {
    Json row = {{"hour", HourLabel(r.hour)},
                {"day", r.day},
                {"by_band", ByBand(r.counts)},
                {"total", r.counts[kTotalSlot]}};
    if (cumulative) row["cumulative"] = r.cumulative;
    hours.push_back(std::move(row));
  }
  return hours;
}

Json BestRates(const RunState& rs) {
  Json best = Json::object();
  const std::pair<const char*, std::int32_t> widths[] = {
      {"60", 60}, {"30", 30}, {"10", 10}};
  for (const auto& [key, width] : widths) {
    const BestWindow w = bestWindow(rs, width);
    // Scales the count to an hour: 25 contacts in the best 10 minutes give 25 * 6 = 150. The
    // division is in integers, so a new width must divide 60 evenly.
    best[key] = {{"per_hour", w.count * (60 / width)},
                 {"from", Hhmm(w.start)},
                 {"to", Hhmm(w.end)}};
  }
  return best;
}

// The minutes of the contest window by their number of contacts, from the
// highest rate up to 99 that occurred down to 1, as the report lists them.
Json MinuteHistogram(const RunState& rs) {
  const HourAxis axis = HourAxisOf(rs);
  std::array<std::int32_t, kHighestListedRate + 1> times{};
  // The window starts at the first minute of its first hour. Both hourstart and hourend belong to
  // it, hence the + 1 below: axis hours 1 to 48 make 60 * 48 = 2880 minutes.
  const std::int32_t first =
      60 * rs.Hourprefixes[static_cast<std::size_t>(axis.hourstart)];
  const std::int32_t count = 60 * (axis.hourend - axis.hourstart + 1);
  for (std::int32_t x = first; x < first + count; ++x) {
    // The window may reach past the last minute slot; such minutes read as 0 instead of indexing
    // beyond the array.
    const std::int32_t n =
        x < kMinuteSlots ? rs.minuterates[static_cast<std::size_t>(x)] : 0;
    // Minutes without a contact or with more than 99 are in no line; the test also keeps n a valid
    // index of times.
    if (n >= 1 && n <= kHighestListedRate)
      times[static_cast<std::size_t>(n)] += 1;
  }
  Json lines = Json::array();
  for (int r = kHighestListedRate; r >= 1; --r) {
    const std::int32_t t = times[static_cast<std::size_t>(r)];
    // Skips empty rates only until the first line is out. With one minute at 3 and two at 1, the
    // lines are 3, 2 and 1, and the one for 2 says 0 minutes.
    if (lines.empty() && t == 0) continue;
    lines.push_back({{"qsos_per_minute", r}, {"minutes", t}});
  }
  return lines;
}

Json CallLengths(const RunState& rs) {
  Json lengths = Json::array();
  for (int len = 1; len <= kLastCallLength; ++len) {
    const std::uint32_t n = rs.lettercount[static_cast<std::size_t>(len)];
    // Lengths that did not occur are left out here, so a reader must go by "letters" and not by
    // position.
    if (n != 0) lengths.push_back({{"letters", len}, {"worked", n}});
  }
  return lengths;
}

Json Continents(const RunState& rs) {
  Json rows = Json::array();
  for (std::size_t r = 1; r <= kOtherContinent; ++r) {
    const BandRow& row = rs.ContTotals[r];
    if (r == kOtherContinent && row[kTotalSlot] == 0) continue;
    rows.push_back(KeyRow(kContinentNames[r], row));
  }
  return rows;
}

// The slots a key-table walk of the report visits: slot 1 always, then each
// next slot while its key is not empty.
template <std::size_t N, std::size_t kSlots>
std::vector<std::size_t> Visited(const std::array<FixedText<N>, kSlots>& keys) {
  std::vector<std::size_t> slots{1};
  // The bound is tested before the key is read, so a full table ends the walk cleanly. Keys must
  // be stored without gaps: a key after an empty slot is not reached.
  for (std::size_t s = 2; s < kSlots && !keys[s].empty(); ++s)
    slots.push_back(s);
  return slots;
}

Json Countries(const RunState& rs) {
  Json rows = Json::array();
  for (const CountryRow& row : CountryRows(rs))
    rows.push_back(KeyRow(row.label, *row.counts));
  return rows;
}

// Largest share first; equal shares keep the order first worked.
Json Multipliers(const RunState& rs) {
  std::vector<std::size_t> slots = Visited(rs.Multprefixes);
  const auto pct = [&rs](std::size_t s) {
    return bandPercent(rs.Multtotals[s][kTotalSlot], rs.totalnetq);
  };
  // Sorts slot numbers, since the tables are const and key and counts must stay paired. Slots
  // start in ascending order, and only a stable sort keeps that order among equal shares.
  std::stable_sort(
      slots.begin(), slots.end(),
      [&pct](std::size_t a, std::size_t b) { return pct(a) > pct(b); });
  Json rows = Json::array();
  for (std::size_t s : slots)
    rows.push_back(KeyRow(rs.Multprefixes[s].view(), rs.Multtotals[s]));
  return rows;
}

// In ascending byte order of the name.
Json Names(const RunState& rs) {
  std::vector<std::size_t> slots = Visited(rs.Names);
  std::stable_sort(slots.begin(), slots.end(),
                   [&rs](std::size_t a, std::size_t b) {
                     // string_view compares bytes as unsigned, so capitals come before small
                     // letters and bytes from 0x80 up come last.
                     return rs.Names[a].view() < rs.Names[b].view();
                   });
  Json rows = Json::array();
  for (std::size_t s : slots)
    rows.push_back(KeyRow(rs.Names[s].view(), rs.Nametotals[s]));
  return rows;
}

Json CallAreas(const RunState& rs) {
  Json areas = Json::array();
  // Stops at 9 because later slots hold calls outside the U.S. areas.
  for (std::size_t n = 0; n <= 9; ++n)
    areas.push_back({{"area", n}, {"qsos", rs.callareatot[n]}});
  return areas;
}

Json Sweepstakes(const RunState& rs) {
  Json checks = Json::array();
  // The position is the check itself: element 5 counts check 05, and zeros are kept so that this
  // holds.
  for (std::size_t n = 0; n <= 99; ++n)
    checks.push_back(rs.sschecktot[n]);
  return {{"checks", checks},
          {"precedents",
           {{"A", rs.precedenta},
            {"B", rs.precedentb},
            {"Q", rs.precedentq},
            {"M", rs.precedentm},
            {"U", rs.precedentu},
            {"S", rs.precedents}}}};
}

bool Worked(const callarray& rec, std::size_t band) {
  return rec.modeband[band] != 0;
}

// Gives 0 to 6; slot 0 is skipped, so a call worked before any known band only gives 0.
int BandsWorked(const callarray& rec) {
  int n = 0;
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b)
    n += Worked(rec, b) ? 1 : 0;
  return n;
}

template <class Pred>
Json Calls(const RunState& rs, Pred pred) {
  Json calls = Json::array();
  // Dupe sheet records start at slot 1 and totaldscalls is the last one in use, so the bound is
  // inclusive. Calls come out in the order of their records.
  for (std::uint32_t r = 1; r <= rs.totaldscalls; ++r) {
    const callarray& rec = rs.dupesheet[r];
    if (pred(rec)) calls.push_back(Text(rec.callworked.view()));
  }
  return calls;
}

Json BandsPerStation(const RunState& rs) {
  const BandCounts counts = CountCallsByBands(rs);
  Json out = Json::array();
  // Drops slot 0, so element 0 counts the calls worked on one band.
  for (std::size_t n = 1; n <= kLastBand; ++n)
    out.push_back(counts[n]);
  return out;
}

Json SingleBand(const RunState& rs) {
  std::array<std::uint32_t, kLastBand + 1> single{};
  for (std::uint32_t r = 1; r <= rs.totaldscalls; ++r) {
    const callarray& rec = rs.dupesheet[r];
    if (BandsWorked(rec) != 1) continue;
    // Exactly one band passes the test above, so each record adds a single 1 in this loop.
    for (std::size_t b = kFirstBand; b <= kLastBand; ++b)
      single[b] += Worked(rec, b) ? 1 : 0;
  }
  Json out = Json::array();
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b)
    out.push_back(single[b]);
  return out;
}

Json Transmitter(const RunState& rs, const FixedText<2>& id,
                 const HourBandTable& table, std::uint32_t total) {
  return {{"id", Text(id.view())},
          {"total", total},
          {"by_band", ByBand(table[0])},
          {"hours", Hours(rs, table, false)}};
}

// Serves both "transmitters" and "modes". Both entries are there even when the second id was never
// used; its total is then 0.
Json Transmitters(const RunState& rs) {
  return Json::array(
      {Transmitter(rs, rs.tx0, rs.tx0HourBandTotals, rs.tx0totalnetq),
       Transmitter(rs, rs.tx1, rs.tx1HourBandTotals, rs.tx1totalnetq)});
}

// A minute of contest time as its day and its time of day, under two keys.
void DayAndTime(std::int32_t minute, const char* day_key, const char* time_key,
                Json& into) {
  into[day_key] = DayOfMinute(minute);
  into[time_key] = Hhmm(HhmmOfMinute(minute));
}

Json OperatingTimeObject(const RunState& rs) {
  const OperatingTime t = OperatingTimeOf(rs, BreakMinutesOf(rs));
  Json periods = Json::array();
  Json breaks = Json::array();
  for (std::size_t i = 0; i < t.periods.size(); ++i) {
    const OperatingPeriod& p = t.periods[i];
    Json period = Json::object();
    DayAndTime(p.first, "start_day", "start", period);
    DayAndTime(p.last, "end_day", "end", period);
    period["minutes"] = PeriodMinutes(p);
    period["contacts"] = p.contacts;
    periods.push_back(std::move(period));
    // A break lies between two periods, so the first period has none and there is always one break
    // fewer than periods.
    if (i == 0) continue;
    const OperatingPeriod& before = t.periods[i - 1];
    Json gap = Json::object();
    DayAndTime(before.last, "start_day", "start", gap);
    DayAndTime(p.first, "end_day", "end", gap);
    // A period counts both its end minutes, a break does not: 2340 to 0005 is 26 minutes on, while
    // 0005 to 0105 is a break of 60.
    gap["minutes"] = BreakMinutes(before, p);
    breaks.push_back(std::move(gap));
  }
  return {{"break_minutes", t.break_minutes},
          {"minutes_on", t.minutes_on},
          {"periods", std::move(periods)},
          {"breaks", std::move(breaks)}};
}

}  // namespace

Json StatsJson(const RunState& rs) {
  // Multi-two logs have a table per transmitter, mixed-mode logs per mode.
  const bool per_id = IsSectionWritten(rs, WriteTransmitterSummaries);
  // A per-id table in a log that is not multi-two is split by mode, so at most one of
  // "transmitters" and "modes" is not null.
  const bool by_mode = per_id && rs.multi2 == 0;
  Json j = Json::object();
  // Json keeps insertion order, so the order of these assignments is the order of the keys in the
  // output.
  j["format"] = kFormat;
  j["version"] = kFormatVersion;
  j["log"] = LogObject(rs);
  j["stopped"] = Stopped(rs);
  j["totals"] = Totals(rs);
  j["bands"] = {"160", "80", "40", "20", "15", "10"};
  j["hours"] = Hours(rs, rs.HourBandTotals, true);
  j["best_rates"] = BestRates(rs);
  j["minute_histogram"] = MinuteHistogram(rs);
  const bool band_changes = IsSectionWritten(rs, WriteBandChanges);
  j["band_changes"] = band_changes ? Json(rs.bandchanges) : Json(nullptr);
  j["second_radio_qsos"] =
      band_changes ? Json(rs.secondradioqsos) : Json(nullptr);
  j["call_lengths"] = CallLengths(rs);
  j["multipliers"] =
      IfWritten(rs, WriteMultiplierSummary, [&rs] { return Multipliers(rs); });
  j["countries"] =
      IfWritten(rs, WriteCountrySummary, [&rs] { return Countries(rs); });
  j["continents"] =
      IfWritten(rs, WriteContinentSummary, [&rs] { return Continents(rs); });
  j["names"] = IfWritten(rs, WriteExchangeSummary, [&rs] { return Names(rs); });
  j["call_areas"] =
      IfWritten(rs, WriteCallAreas, [&rs] { return CallAreas(rs); });
  // The section of the checks decides for the precedents as well, since both go out under this one
  // key.
  j["sweepstakes"] =
      IfWritten(rs, WriteSweepstakesChecks, [&rs] { return Sweepstakes(rs); });
  j["bands_per_station"] =
      IfWritten(rs, WriteMultiBand, [&rs] { return BandsPerStation(rs); });
  j["single_band"] =
      IfWritten(rs, WriteSingleBand, [&rs] { return SingleBand(rs); });
  j["three_band_stations"] = IfWritten(rs, WriteThreeBandList, [&rs] {
    return Calls(rs, [](const callarray& rec) {
      // Bands 2, 3 and 4 are 80, 40 and 20 m. Other bands do not matter, so a call worked on all
      // six is in this list too.
      return Worked(rec, 2) && Worked(rec, 3) && Worked(rec, 4);
    });
  });
  j["six_band_stations"] = IfWritten(rs, WriteSixBandList, [&rs] {
    return Calls(rs, [](const callarray& rec) {
      return BandsWorked(rec) == static_cast<int>(kLastBand);
    });
  });
  j["transmitters"] = per_id && !by_mode ? Transmitters(rs) : Json(nullptr);
  j["modes"] = by_mode ? Transmitters(rs) : Json(nullptr);
  j["operating_time"] = OperatingTimeObject(rs);
  return j;
}

std::string JsonText(const Json& value) {
  // The replace handler matters: by default dump throws on a string that is not valid UTF-8, and
  // one stray byte in a log header would cost the whole output. The false keeps non-ASCII
  // characters as they are instead of escaping them.
  return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void WriteStatsJson(const RunState& rs, std::FILE* file) {
  // The text is complete before the first byte is written, so a failure while building it leaves
  // the file untouched. The file is neither flushed nor closed here.
  const std::string text = JsonText(StatsJson(rs));
  std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace quorvel
