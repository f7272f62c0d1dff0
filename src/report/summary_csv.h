// The summary of a batch of runs: a CSV file with a row per log, in the form
// of RFC 4180 (a header row; fields that hold a comma, a double quote, a CR or
// an LF are quoted, their quotes doubled; every record ends in CR LF), UTF-8.
#ifndef QUORVEL_REPORT_SUMMARY_CSV_H_
#define QUORVEL_REPORT_SUMMARY_CSV_H_

#include <string>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// The columns, in order, as the header row names them.
// clang-format off
inline constexpr const char* kSummaryColumns[] = {
  "file", "callsign", "contest", "contest_key", "category_operator",
  "category_transmitter", "status", "message", "gross", "dupes", "net",
  "unique_calls", "best_60", "best_60_from", "operating_minutes",
};
// clang-format on

// The bytes as UTF-8: every byte that is not part of valid UTF-8 becomes
// U+FFFD, by the rule the JSON statistics follow.
std::string Utf8Text(std::string_view bytes);

// One field: the bytes as UTF-8, quoted when they hold a comma, a double
// quote, a CR or an LF.
std::string CsvField(std::string_view bytes);

// The header row, its CR LF included.
std::string SummaryCsvHeader();

// The row of one log: its name as given, the exit status of its run and the
// message that ended it (empty for a report written in full), the header
// values the run read, and its figures: the report's counts, the best 60
// minutes and the operating time. The figures are empty unless the report
// was written in full (status 0). Its CR LF included.
std::string SummaryCsvRow(const RunState& rs, std::string_view file, int status,
                          std::string_view message);

// The row of a log that was not run: its name, status and message alone.
std::string SummaryCsvRow(std::string_view file, int status,
                          std::string_view message);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_SUMMARY_CSV_H_
