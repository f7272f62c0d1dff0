/*
 * Builds the records of the batch summary as strings. Text taken from a log or caller goes through
 * CsvField, which makes it UTF-8 and then quotes it if needed; numbers are formatted directly, and
 * Record joins the fields without any quoting of its own. Both row functions fill the same number
 * of columns, so a log without figures still lines up with the header.
 */
#include "report/summary_csv.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "report/json_output.h"
#include "report/operating_time.h"
#include "report/rate_analysis.h"

namespace quorvel {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";

// The width of the best-rate window the summary shows.
constexpr std::int32_t kBestWidth = 60;

std::string Number(long long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", n);
  return buf;
}

std::string Hhmm(std::int32_t hhmm) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04i", static_cast<int>(hhmm));
  return buf;
}

// The columns before the figures: the log, its header values, its ending.
constexpr std::size_t kTextColumns = 8;
constexpr std::size_t kFigureColumns = 7;
constexpr std::size_t kColumns = std::size(kSummaryColumns);
// Adding a column without adjusting these counts stops the build. The order of the fields is not
// checked here.
static_assert(kTextColumns + kFigureColumns == kColumns);

// Gives kColumns for an unknown name, which is past the last field, so callers must use a name
// from kSummaryColumns.
constexpr std::size_t ColumnOf(std::string_view name) {
  std::size_t i = 0;
  while (i < kColumns && name != kSummaryColumns[i])
    ++i;
  return i;
}

// The fields as one record.
std::string Record(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    row += fields[i];
  }
  row += kRecordEnd;
  return row;
}

}  // namespace

std::string Utf8Text(std::string_view bytes) {
  // The JSON writer's own replacement, read back: one rule for both files.
  const std::string quoted =
      Json(std::string(bytes))
          .dump(-1, ' ', false, Json::error_handler_t::replace);
  // Parsing removes the JSON quotes and escapes again, so a line feed comes back as one byte.
  return Json::parse(quoted).get<std::string>();
}

std::string CsvField(std::string_view bytes) {
  const std::string text = Utf8Text(bytes);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string field = "\"";
  for (char c : text) {
    // A quote inside the field is written twice: a"b becomes "a""b".
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

std::string SummaryCsvHeader() {
  return Record({std::begin(kSummaryColumns), std::end(kSummaryColumns)});
}

std::string SummaryCsvRow(const RunState& rs, std::string_view file, int status,
                          std::string_view message) {
  std::vector<std::string> fields = {
      CsvField(file),
      CsvField(rs.callsign.view()),
      CsvField(rs.contestname.view()),
      IsSupported(rs.contest) ? ProfileOf(rs.contest).name : "",
      CsvField(rs.category.view()),
      CsvField(rs.categoryTx.view()),
      Number(status),
      CsvField(message),
  };
  if (status == 0) {
    const BestWindow best = bestWindow(rs, kBestWidth);
    // These must be pushed in the order of the last seven columns.
    fields.push_back(Number(rs.totalgrossq));
    fields.push_back(Number(rs.totaldupes));
    fields.push_back(Number(rs.totalnetq));
    fields.push_back(Number(rs.totaldscalls));
    fields.push_back(Number(best.count));
    fields.push_back(Hhmm(best.start));
    fields.push_back(
        Number(OperatingTimeOf(rs, BreakMinutesOf(rs)).minutes_on));
  }
  // With status 2, for example, the eight text fields grow to 15; with status 0 there are 15
  // already.
  fields.resize(kColumns);  // without figures their fields stay empty
  return Record(fields);
}

std::string SummaryCsvRow(std::string_view file, int status,
                          std::string_view message) {
  // Starts with every field empty and fills three by name, at places 0, 6 and 7.
  std::vector<std::string> fields(kColumns);
  fields[ColumnOf("file")] = CsvField(file);
  fields[ColumnOf("status")] = Number(status);
  fields[ColumnOf("message")] = CsvField(message);
  return Record(fields);
}

}  // namespace quorvel
