/*
 * Prints two runs side by side in four sections: header values, hours, totals and calls. The
 * figures come from the shared helpers for hour rows, best windows, operating time and call
 * splitting; the code here mostly formats them. In the totals, values pass through Cell, which
 * pairs the text with whether it is to be shown, so that one row writer can handle figures that a
 * run's report lacks. Column widths are repeated in headings and rows, so the two must be changed
 * together.
 */
#include "report/compare_report.h"

#include <string>
#include <vector>

#include "report/compare_figures.h"
#include "report/operating_time.h"
#include "report/rate_analysis.h"
#include "report/report_sections.h"

namespace quorvel {
namespace {

// Indexed by band slot; slot 0 is no band and stays empty, as the loops start at kFirstBand.
constexpr const char* kBandNames[kLastBand + 1] = {"",   "160", "80", "40",
                                                   "20", "15",  "10"};

// Calls of a list on one line, each in a column this wide.
constexpr std::size_t kCallsPerLine = 6;
// Six columns of 13 keep a full line within 78 characters.
constexpr int kCallColumn = 13;

// The value a figure of one run shows: its text, or none when that run's
// report has no such figure.
struct Cell {
  std::string text;
  // When false, the row prints "-" and ignores the text, so callers may fill the text in
  // regardless.
  bool shown;
};

Cell Count(long long n) {
  char buf[24];
  // The longest long long takes 20 characters with its sign, so 24 bytes hold it and the
  // terminator.
  std::snprintf(buf, sizeof buf, "%lld", n);
  return {buf, true};
}

// A lead carries its sign; no lead is 0.
Cell Lead(long long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%+lld", n);
  // The + flag would print a zero as "+0", hence the separate case.
  return {n == 0 ? "0" : buf, true};
}

// Hours and minutes, h:mm.
std::string HoursMinutes(long long minutes) {
  char buf[32];
  // Expects minutes of 0 or more: 125 gives 2:05. A negative count would put a sign on the
  // remainder too, which is why TimeLead does its own formatting.
  std::snprintf(buf, sizeof buf, "%lld:%02lld", minutes / 60, minutes % 60);
  return buf;
}

// A lead of operating time: +h:mm or -h:mm; no lead is 0.
Cell TimeLead(long long minutes) {
  if (minutes == 0) return {"0", true};
  // The sign is split off first, because -45 / 60 is 0 and would lose it. So -75 becomes 75,
  // printed as -1:15, and -45 prints as -0:45.
  const long long m = minutes < 0 ? -minutes : minutes;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%lld:%02lld", minutes < 0 ? '-' : '+',
                m / 60, m % 60);
  return {buf, true};
}

// A row of the totals: the label, each run's value, the lead; a value its
// run's report does not have shows as "-", and the row then has no lead.
void WriteTotalsRow(std::FILE* out, const char* label, const Cell& log,
                    const Cell& other, const Cell& lead) {
  // One missing value is enough to drop the lead, since there is nothing to subtract from. The
  // short row stops after the second value and leaves no blanks at its end.
  if (log.shown && other.shown) {
    std::fprintf(out, "%-24s%22s%22s%10s\n", label, log.text.c_str(),
                 other.text.c_str(), lead.text.c_str());
  } else {
    std::fprintf(out, "%-24s%22s%22s\n", label,
                 log.shown ? log.text.c_str() : "-",
                 other.shown ? other.text.c_str() : "-");
  }
}

void WriteCountRow(std::FILE* out, const char* label, long long log,
                   long long other) {
  // The counts arrive here as signed long long, so 3 against 5 gives -2 even where the run keeps
  // them unsigned.
  WriteTotalsRow(out, label, Count(log), Count(other), Lead(log - other));
}

void WriteEcho(const RunState& rs, std::FILE* out) {
  // Each line is written only when the log gave a value, so the two echoes may differ in length.
  if (!rs.contestname.empty())
    std::fprintf(out, "CONTEST: %s\n", rs.contestname.c_str());
  if (!rs.callsign.empty())
    std::fprintf(out, "CALLSIGN: %s\n", rs.callsign.c_str());
  // A version-2 log's category is its CATEGORY: line.
  if (!rs.category.empty() && rs.cabversion == 3)
    std::fprintf(out, "CATEGORY-OPERATOR: %s\n", rs.category.c_str());
  if (!rs.category.empty() && rs.cabversion != 3)
    std::fprintf(out, "CATEGORY: %s\n", rs.category.c_str());
  if (!rs.categoryTx.empty())
    std::fprintf(out, "CATEGORY-TRANSMITTER: %s\n", rs.categoryTx.c_str());
  if (!rs.operators.empty())
    std::fprintf(out, "OPERATORS: %s\n", rs.operators.c_str());
}

void WriteHeaders(const RunState& log, std::string_view log_name,
                  const RunState& other, std::string_view other_name,
                  std::FILE* out) {
  // The name is taken from the first run alone, which is enough as both are of one contest.
  std::fprintf(out, "\nComparison of two %s logs\n",
               ProfileOf(log.contest).name);
  // The precision bounds the print because a string_view need not end in a null character.
  std::fprintf(out, "\nThe log: %.*s\n", static_cast<int>(log_name.size()),
               log_name.data());
  WriteEcho(log, out);
  std::fprintf(out, "\nThe other log: %.*s\n",
               static_cast<int>(other_name.size()), other_name.data());
  WriteEcho(other, out);
}

void WriteHourBlock(std::FILE* out, const HourRow& r) {
  // Six bands of 4 characters, the rate of 6 and the total of 7 make a block 37 wide; WriteHours
  // prints two of them per line.
  std::fprintf(out, "%4u%4u%4u%4u%4u%4u%6u%7u", r.counts[1], r.counts[2],
               r.counts[3], r.counts[4], r.counts[5], r.counts[6],
               r.counts[kTotalSlot], r.cumulative);
}

void WriteHours(const RunState& log, const RunState& other, std::FILE* out) {
  std::fprintf(out,
               "\n\n--------------------------- C o n t a c t s   p e r   H o "
               "u r ---------------------------\n");
  std::fprintf(out,
               "     ---------------- Log ----------------  --------------- "
               "Other ---------------\n");
  std::fprintf(out,
               "Hour  160  80  40  20  15  10  Rate  Total   160  80  40  20  "
               "15  10  Rate  Total    Lead\n");
  std::fprintf(out,
               "---------------------------------------------------------------"
               "--------------------------\n");
  for (const HourPair& p : PairedHours(log, other)) {
    // The log's hour labels the whole line, as a pair holds the same hour slot of both runs. Hour
    // 7 prints as 0700.
    std::fprintf(out, "%02i00 ", static_cast<int>(p.log.hour));
    WriteHourBlock(out, p.log);
    std::fprintf(out, "  ");
    WriteHourBlock(out, p.other);
    std::fprintf(out, "%8s\n", Lead(p.lead).text.c_str());
  }
  std::fprintf(out,
               "---------------------------------------------------------------"
               "--------------------------\n");
  std::fprintf(out,
               "Rate: the hour's contacts. Total: the running total. Lead: the "
               "log's total less\nthe other's.\n");
}

Cell RateCell(const RunState& rs, std::int32_t width) {
  // The best window's count is scaled to an hour: 25 contacts in 10 minutes show as 150/hour. The
  // division is in integers, so the width must divide 60 evenly, as 60, 30 and 10 do.
  const BestWindow w = bestWindow(rs, width);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%i/hour %04i-%04i",
                static_cast<int>(w.count * (60 / width)),
                static_cast<int>(w.start), static_cast<int>(w.end));
  return {buf, true};
}

// The same scaling as in RateCell, as a number for the lead. Change both together, or the lead
// will no longer be the difference of the two rates shown.
long long PerHour(const RunState& rs, std::int32_t width) {
  return bestWindow(rs, width).count * (60 / width);
}

void WriteTotals(const RunState& log, const RunState& other, std::FILE* out) {
  std::fprintf(out,
               "\n\n-------------------------------- T o t a l s "
               "---------------------------------\n");
  std::fprintf(out, "%-24s%22s%22s%10s\n", "", "Log", "Other", "Lead");
  WriteCountRow(out, "Gross QSOs", log.totalgrossq, other.totalgrossq);
  WriteCountRow(out, "Dupes", log.totaldupes, other.totaldupes);
  WriteCountRow(out, "Net QSOs", log.totalnetq, other.totalnetq);
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
    char label[24];
    std::snprintf(label, sizeof label, "  on %s m", kBandNames[b]);
    // Row 0 of HourBandTotals is read as the band's total over the run, not as an hour of the
    // window.
    WriteCountRow(out, label, log.HourBandTotals[0][b],
                  other.HourBandTotals[0][b]);
  }
  WriteCountRow(out, "Unique callsigns", log.totaldscalls, other.totaldscalls);
  const std::pair<const char*, std::int32_t> rates[] = {
      {"Best 60 minute rate", 60},
      {"Best 30 minute rate", 30},
      {"Best 10 minute rate", 10}};
  for (const auto& [label, width] : rates) {
    WriteTotalsRow(out, label, RateCell(log, width), RateCell(other, width),
                   Lead(PerHour(log, width) - PerHour(other, width)));
  }
  // Band changes are counted for the logs whose report has the line.
  const bool log_changes = IsSectionWritten(log, WriteBandChanges);
  // The section test is made per run, so one side can show a number and the other a dash. The same
  // two flags also govern the row for the 2nd radio.
  const bool other_changes = IsSectionWritten(other, WriteBandChanges);
  // The lead is computed even when a side is hidden; WriteTotalsRow then leaves it out. The cast
  // widens the first count so that the subtraction is done in long long.
  WriteTotalsRow(
      out, "Band changes", {Count(log.bandchanges).text, log_changes},
      {Count(other.bandchanges).text, other_changes},
      Lead(static_cast<long long>(log.bandchanges) - other.bandchanges));
  WriteTotalsRow(out, "2nd radio QSOs",
                 {Count(log.secondradioqsos).text, log_changes},
                 {Count(other.secondradioqsos).text, other_changes},
                 Lead(static_cast<long long>(log.secondradioqsos) -
                      other.secondradioqsos));
  // Each run's time on is measured with the break length that BreakMinutesOf gives for that run.
  const OperatingTime log_on = OperatingTimeOf(log, BreakMinutesOf(log));
  const OperatingTime other_on = OperatingTimeOf(other, BreakMinutesOf(other));
  const long long more = log_on.minutes_on - other_on.minutes_on;
  WriteTotalsRow(out, "Operating time (h:mm)",
                 {HoursMinutes(log_on.minutes_on), true},
                 {HoursMinutes(other_on.minutes_on), true}, TimeLead(more));
  WriteCountRow(out, "Operating periods",
                static_cast<long long>(log_on.periods.size()),
                static_cast<long long>(other_on.periods.size()));
  std::fprintf(out,
               "Best rates: contacts per hour, from the window's first minute "
               "to its last. A\nbreak of %i minutes or more ends an operating "
               "period.\n",
               static_cast<int>(log_on.break_minutes));
}

void WriteCallRow(std::FILE* out, const char* label, const CallGroup& g) {
  // The first figure counts distinct calls and need not equal the sum of the bands. A call worked
  // on two bands adds to both, and a call both logs worked on different bands is in the first
  // row's total but in none of its bands.
  std::fprintf(out, "%-24s%7zu%7u%7u%7u%7u%7u%7u\n", label, g.calls.size(),
               g.by_band[1], g.by_band[2], g.by_band[3], g.by_band[4],
               g.by_band[5], g.by_band[6]);
}

void WriteCallList(std::FILE* out, const std::vector<std::string_view>& calls) {
  if (calls.empty()) {
    std::fprintf(out, "(none)\n");
    return;
  }
  // The cap limits only what is printed; the headings in WriteCalls give the full size of each
  // list.
  const std::size_t shown = std::min(calls.size(), kListedCalls);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string_view call = calls[i];
    // A line ends at every sixth call and at the last one shown. With 8 calls, those at index 5
    // and 7 end lines.
    const bool ends_line = (i + 1) % kCallsPerLine == 0 || i + 1 == shown;
    // Padded to its column unless it ends the line: no blanks at line ends.
    const int pad = ends_line ? 0 : kCallColumn - static_cast<int>(call.size());
    // The empty string printed at width pad makes the blanks: K1AA has 4 characters and gets 9
    // after it. At a line's end pad is 0, so the newline follows the call directly.
    std::fprintf(out, "%.*s%*s%s", static_cast<int>(call.size()), call.data(),
                 pad, "", ends_line ? "\n" : "");
  }
  // With 205 calls, 200 are listed and this line reports 5 more.
  if (calls.size() > shown)
    std::fprintf(out, "... and %zu more\n", calls.size() - shown);
}

void WriteCalls(const RunState& log, const RunState& other, std::FILE* out) {
  // The split holds views into the dupe sheets of both runs, which the references keep usable for
  // the whole function.
  const CallSplit split = SplitCalls(log, other);
  std::fprintf(out,
               "\n\n--------------------------------- C a l l s "
               "----------------------------------\n");
  // The label of 24 and eight columns of 7 match the format in WriteCallRow.
  std::fprintf(out, "%-24s%7s%7s%7s%7s%7s%7s%7s\n", "Calls", "All", "160", "80",
               "40", "20", "15", "10");
  WriteCallRow(out, "Worked by both logs", split.both);
  WriteCallRow(out, "Only in the log", split.only_log);
  WriteCallRow(out, "Only in the other log", split.only_other);
  std::fprintf(out,
               "On each band a call counts for both logs when both worked it "
               "there, else for\nthe one log that did.\n");
  std::fprintf(out,
               "\nWorked by both logs, in the order the log first worked them "
               "(%zu):\n",
               split.both.calls.size());
  WriteCallList(out, split.both.calls);
  std::fprintf(out,
               "\nOnly in the log, in the order it first worked them (%zu):\n",
               split.only_log.calls.size());
  WriteCallList(out, split.only_log.calls);
  std::fprintf(
      out,
      "\nOnly in the other log, in the order it first worked them (%zu):\n",
      split.only_other.calls.size());
  WriteCallList(out, split.only_other.calls);
}

}  // namespace

void WriteComparison(const RunState& log, std::string_view log_name,
                     const RunState& other, std::string_view other_name,
                     std::FILE* out) {
  // The order of these calls is the order of the text. Each section computes its own figures, so
  // none relies on an earlier one having run.
  WriteHeaders(log, log_name, other, other_name, out);
  WriteHours(log, other, out);
  WriteTotals(log, other, out);
  WriteCalls(log, other, out);
}

}  // namespace quorvel
