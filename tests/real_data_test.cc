// Real logs from loggers and web forms, one row each: how the run must end,
// worked out by reading the log against the rules, and the same results from
// its CR LF and LF forms. The logs are not part of the repository; they lie in
// the real-data folder beside it.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "companion_checks.h"
#include "core/version.h"
#include "report/json_output.h"
#include "report_text.h"
#include "test_util.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kRealData = QUORVEL_REALDATA;

struct RealLog {
  const char* path;  // under the real-data folder
  int status;        // the exit status the rules give
  // A stop: the start of the console message that stops the run (its first
  // line, and for a format error the field's line up to its column). A full
  // run: its last progress line, which carries the number of QSO: lines read.
  const char* says;
  // Empty, or why the program does not meet the row yet. Such a row is
  // skipped with this reason while the program differs from it, and fails once
  // the program meets it, so that the note is taken out.
  const char* gap;
};

// Test output names the row by its log.
void PrintTo(const RealLog& row, std::ostream* os) { *os << row.path; }

// clang-format off
const RealLog kRealLogs[] = {
  // Web-form text before START-OF-LOG (lines over 253 characters, a
  // "Contest:" line in mixed case) is passed over; 32 ARRL-DX contacts.
  {"ARRL-DX-SSB/W6REK_2018_webform.txt", 0, "Processing QSO number 32", ""},
  {"ARRL-SS-CW/N5KO_1997_spec_sample.cabrillo", 0, "Processing QSO number 10", ""},
  // Not one of the fourteen contests.
  {"ARRL-VHF-JUN/W6REK_2017.cabrillo", 2,
   "Quorvel does not support this contest: ARRL-VHF-JUN.", ""},
  // The third QSO: line has no received RST before the exchange DX.
  {"CA-QSO-PARTY/AF6HO_2023.raw", 2,
   "Probable CA-QSO-PARTY Cabrillo File format error ...\n"
   "Received RST number was expected in position 68 ", ""},
  // CATEGORY-OPERATOR: single does not begin with SINGLE-OP.
  {"CA-QSO-PARTY/K3YP_2023.raw", 2,
   "This Cabrillo File does not contain a valid CATEGORY: statement.", ""},
  {"CA-QSO-PARTY/N7AAE_6_2023_checklog.raw", 2,
   "This Cabrillo File does not contain a valid CATEGORY: statement.", ""},
  {"CALIFORNIA_QSOPARTY/N6RNO_2009.CAB2", 2,
   "Quorvel does not support this contest: CALIFORNIA QSOPARTY.", ""},
  {"CQ-160-SSB/W6REK_2020.txt", 0, "Processing QSO number 6", ""},
  {"CQ-WPX-SSB/CB3A_2024.cabrillo", 0, "Processing QSO number 1417", ""},
  {"CQ-WPX-SSB/W6REK_2018.txt", 0, "Processing QSO number 44", ""},
  {"CQ-WW-CW/YD2UTC_2022.cbr", 0, "Processing QSO number 103", ""},
  // The web form's own table before START-OF-LOG has no tags; the RY lines
  // carry a location after each zone.
  {"CQ-WW-RTTY/W6REK_2020_webform.txt", 0, "Processing QSO number 16", ""},
  // END-OF-LOG: is the last line, without a line end.
  {"CQ-WW-SSB/YD2UTC_2022.cab", 0, "Processing QSO number 18", ""},
  {"FD/W6REK_2020.cabrillo", 0, "Processing QSO number 25", ""},
  {"IARU-HF/DJ3EI_2016_excerpt.log", 0, "Processing QSO number 1", ""},
  // CATEGORY: CHECKLOG, and no version-3 category tag.
  {"IARU-HF/GB0WR_2025_excerpt.log", 2,
   "This Cabrillo File does not contain a valid CATEGORY: statement.", ""},
  // A multi-two log (CATEGORY-TRANSMITTER: TWO); its one step back in time
  // is within 2 minutes.
  {"IARU-HF/I44Z_2023_excerpt.log", 0, "Processing QSO number 6", ""},
  {"NAQP-CW/N5KO_2014_sample.txt", 0, "Processing QSO number 14", ""},
  {"NCCC-CQP/N6RNO_2009.CAB3", 0, "Processing QSO number 186", ""},
  // The 517th QSO: line has no received RST; every earlier step back in time is
  // one minute.
  {"NCCC-CQP/W6DOJ_2023.raw", 2,
   "Probable NCCC-CQP Cabrillo File format error ...\n"
   "Received RST number was expected in position 78 ", ""},
  {"WFD/W6REK_2018.txt", 2, "Quorvel does not support this contest: WFD.", ""},
};
// clang-format on

// Every test here needs the folder: missing, it fails in CI and is skipped,
// saying so, elsewhere.
class WithRealData : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fs::is_directory(kRealData)) return;
    if (InCi()) FAIL() << "CI is set and there is no folder " << kRealData;
    GTEST_SKIP() << "no real logs on this machine: no folder " << kRealData;
  }
};

std::set<std::string> LogsInFolder() {
  std::set<std::string> logs;
  for (const fs::path& log : RealLogs(kRealData))
    logs.insert(log.lexically_relative(kRealData).generic_string());
  return logs;
}

struct LogRun {
  ProcessResult result;
  std::string report;
};

LogRun RunOn(const std::string& log) {
  TempDir dir;
  WriteFile(dir.path() / "log", log);
  if (fs::exists(SystemCtyDat()))
    fs::copy_file(SystemCtyDat(), dir.path() / "CTY.DAT");
  LogRun r{RunQuorvel(dir.path(), {"log", "report"}, ""), ""};
  r.report = ReadFile(dir.path() / "report");
  return r;
}

// The same run with the chart and the JSON statistics asked for.
struct CompanionRun {
  LogRun run;
  std::string svg;
  std::string json;
};

CompanionRun RunWithCompanionsOn(const std::string& log) {
  TempDir dir;
  WriteFile(dir.path() / "log", log);
  if (fs::exists(SystemCtyDat()))
    fs::copy_file(SystemCtyDat(), dir.path() / "CTY.DAT");
  CompanionRun r{{RunQuorvel(dir.path(),
                             {"--chart", "chart.svg", "--json", "stats.json",
                              "log", "report"},
                             ""),
                  ""},
                 "",
                 ""};
  r.run.report = ReadFile(dir.path() / "report");
  r.svg = ReadFile(dir.path() / "chart.svg");
  r.json = ReadFile(dir.path() / "stats.json");
  return r;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// Whether the run ended as the row says.
bool EndsAsTheRowSays(const RealLog& row, const LogRun& r) {
  if (r.result.status != row.status) return false;
  const std::string says = std::string("\n") + row.says;
  if (row.status == 0) return EndsWith(r.result.console, says + "\n\nDone\n");
  return r.result.console.find(says) != std::string::npos;
}

// The last line with text before "Done": the stop's message or the last
// progress line.
std::string LastSaid(const std::string& console) {
  std::string_view text = console;
  if (EndsWith(text, "\n\nDone\n")) text.remove_suffix(7);
  while (!text.empty() && text.back() == '\n')
    text.remove_suffix(1);
  const std::size_t from = text.rfind('\n');
  return std::string(from == std::string_view::npos ? text
                                                    : text.substr(from + 1));
}

class RealData : public WithRealData,
                 public ::testing::WithParamInterface<RealLog> {};

TEST_P(RealData, EndsAsTheRulesSay) {
  const RealLog& row = GetParam();
  const fs::path path = kRealData / row.path;
  ASSERT_TRUE(fs::is_regular_file(path)) << "no log " << path;
  const std::string bytes = ReadFile(path);
  const LogRun r = RunOn(bytes);

  EXPECT_TRUE(EndsWith(r.result.console, "\n\nDone\n")) << r.result.console;
  EXPECT_EQ(0u, r.report.find(std::string("Quorvel           (Version ") +
                              version + ")           by Vostrel & Kemmary\n"));
  EXPECT_EQ(
      r.result.status == 0,
      r.report.find("Q S O   R a t e   S u m m a r y") != std::string::npos);
  const std::pair<const char*, std::string> forms[] = {
      {"LF form", WithLfLineEnds(bytes)},
      {"CR LF form", WithCrLfLineEnds(bytes)}};
  for (const auto& [form, form_bytes] : forms) {
    SCOPED_TRACE(form);
    const LogRun other = RunOn(form_bytes);
    EXPECT_EQ(r.result.status, other.result.status);
    EXPECT_EQ(r.result.console, other.result.console);
    EXPECT_EQ(r.report, other.report);
  }

  const bool meets = EndsAsTheRowSays(row, r);
  if (*row.gap != '\0') {
    if (meets) {
      ADD_FAILURE() << "the program now ends this log as the rules say: take "
                    << "out the row's note (" << row.gap << ")";
    } else {
      GTEST_SKIP() << "known gap: " << row.gap << "; today status "
                   << r.result.status << ": " << LastSaid(r.result.console);
    }
    return;
  }
  EXPECT_TRUE(meets) << "expected status " << row.status << " and \""
                     << row.says << "\"; got status " << r.result.status
                     << ", console:\n"
                     << r.result.console;
}

// A real log's companions leave the run as it was, and tell what its report
// tells: the JSON's figures are the report's, the chart's bars the JSON's.
TEST_P(RealData, CompanionsTellWhatTheReportTells) {
  const RealLog& row = GetParam();
  const fs::path path = kRealData / row.path;
  ASSERT_TRUE(fs::is_regular_file(path)) << "no log " << path;
  const std::string bytes = ReadFile(path);
  const LogRun plain = RunOn(bytes);
  const CompanionRun r = RunWithCompanionsOn(bytes);
  EXPECT_EQ(plain.result.status, r.run.result.status);
  EXPECT_EQ(plain.result.console, r.run.result.console);
  EXPECT_EQ(plain.report, r.run.report);
  ASSERT_TRUE(Json::accept(r.json));
  const Json j = Json::parse(r.json);
  EXPECT_EQ(r.run.result.status == 2, j["stopped"].is_object());
  const ReportText report = ReadReportText(r.run.report);
  if (report.has_statistics) ExpectJsonMatchesReport(j, report);
  ExpectChartMatchesJson(r.svg, j);
}

std::string TestName(const ::testing::TestParamInfo<RealLog>& info) {
  std::string name = info.param.path;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Logs, RealData, ::testing::ValuesIn(kRealLogs),
                         TestName);

using RealDataFolder = WithRealData;

TEST_F(RealDataFolder, EveryLogHasARowAndEveryRowALog) {
  const std::set<std::string> in_folder = LogsInFolder();
  std::set<std::string> in_table;
  for (const RealLog& row : kRealLogs)
    in_table.insert(row.path);
  for (const std::string& log : in_folder) {
    EXPECT_TRUE(in_table.count(log)) << "a log without a row: " << log;
  }
  for (const std::string& row : in_table) {
    EXPECT_TRUE(in_folder.count(row)) << "a row without a log: " << row;
  }
}

}  // namespace
}  // namespace quorvel::testing
