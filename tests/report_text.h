// The figures of a report read back from its text, so that other outputs of
// the same run (the JSON statistics, the chart) can be held against it.
#ifndef QUORVEL_TESTS_REPORT_TEXT_H_
#define QUORVEL_TESTS_REPORT_TEXT_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// The blank-separated words of a line.
std::vector<std::string> Tokens(const std::string& line);

// A table row: its label (blanks at the end taken off) and its whole numbers;
// a percentage at the end of the row is left out.
struct ReportRow {
  std::string label;
  std::vector<long> numbers;
};

struct BestRateLine {
  long per_hour;
  std::string from;
  std::string to;
};

// A table with rows and a Total row (the Total row's numbers; empty when the
// table has none).
struct ReportTable {
  std::vector<ReportRow> rows;
  std::vector<long> total;
};

struct ReportText {
  bool has_statistics = false;  // the report has its statistics sections
  long gross = 0;
  long dupes = 0;
  long net = 0;
  long unique_calls = 0;
  ReportTable hours;  // the overall summary: 7 counts and the running total
  std::map<std::string, BestRateLine> best;      // by width, "60", "30", "10"
  std::vector<std::pair<long, long>> histogram;  // rate, times
  // The per-transmitter or per-mode tables, by id (title order).
  std::vector<std::pair<std::string, ReportTable>> transmitters;
  std::optional<std::pair<long, long>> band_changes;  // changes, 2nd radio
  std::vector<std::pair<long, long>> call_lengths;    // letters, worked
  std::optional<ReportTable> continents;
  std::optional<ReportTable> countries;
  std::optional<ReportTable> multipliers;
  std::optional<ReportTable> names;
  std::optional<std::vector<long>> sweepstakes_checks;      // 0 to 99
  std::optional<std::vector<long>> sweepstakes_precedents;  // A B Q M U S
  std::optional<std::vector<long>> call_areas;              // 0 to 9
  std::optional<std::vector<long>> multi_band;              // 1 to 6 bands
  std::optional<std::vector<std::string>> three_band_stations;
  std::optional<std::vector<std::string>> six_band_stations;
  std::optional<std::vector<long>> single_band;  // 160 to 10 m
};

// Reads the statistics sections of a report's text (LF line ends).
ReportText ReadReportText(const std::string& report);

}  // namespace quorvel::testing

#endif  // QUORVEL_TESTS_REPORT_TEXT_H_
