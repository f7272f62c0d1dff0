// Whole batches of the built program against its single runs: every golden
// case's log and every real log, run with --jobs 1 and --jobs 8, gives the
// report, the console text, the JSON statistics and the chart the single run
// `quorvel --json OUTDIR/NAME.json --chart OUTDIR/NAME.svg LOG OUTDIR/NAME.txt`
// gives, and the summary's rows hold the runs' statuses, their messages and
// the reports' figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/char_class.h"
#include "core/contest_table.h"
#include "csv_reader.h"
#include "driver/batch_run.h"
#include "report/json_output.h"
#include "report/summary_csv.h"
#include "report_text.h"
#include "test_util.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(QUORVEL_DATA) / "golden";
const fs::path kRealData = QUORVEL_REALDATA;

// What one log's single run wrote.
struct SingleRun {
  int status;
  std::string console;
  std::string report;
  std::string json;
  std::string svg;
};

std::string Column(const CsvRecord& row, std::string_view name) {
  const auto it =
      std::find(std::begin(kSummaryColumns), std::end(kSummaryColumns), name);
  const auto i = static_cast<std::size_t>(it - std::begin(kSummaryColumns));
  return i < row.size() ? row[i] : std::string("(no column)");
}

std::string Number(const Json& n) { return std::to_string(n.get<long>()); }

// The summary's row of a log against its single run: the status, the
// message, the header values of the JSON and the report's figures.
void ExpectRowMatchesRun(const CsvRecord& row, const std::string& log,
                         const SingleRun& single) {
  EXPECT_EQ(std::size(kSummaryColumns), row.size());
  EXPECT_EQ(Utf8Text(log), Column(row, "file"));
  EXPECT_EQ(std::to_string(single.status), Column(row, "status"));
  if (single.json.empty()) {
    // The log was not read: nothing but the status and the message.
    EXPECT_EQ("", Column(row, "callsign"));
    EXPECT_EQ("", Column(row, "net"));
    EXPECT_FALSE(Column(row, "message").empty());
    return;
  }
  const Json j = Json::parse(single.json);
  EXPECT_EQ(j["log"]["callsign"], Column(row, "callsign"));
  EXPECT_EQ(j["log"]["contest"], Column(row, "contest"));
  const Json& key = j["log"]["contest_key"];
  EXPECT_EQ(key.is_null() ? std::string() : key.get<std::string>(),
            Column(row, "contest_key"));
  EXPECT_EQ(j["log"]["category_operator"], Column(row, "category_operator"));
  EXPECT_EQ(j["log"]["category_transmitter"],
            Column(row, "category_transmitter"));
  if (j["stopped"].is_object()) {
    EXPECT_EQ(OneLine(j["stopped"]["message"].get<std::string>()),
              Column(row, "message"));
  }
  if (single.status != 0) {
    EXPECT_EQ("", Column(row, "gross"));
    EXPECT_EQ("", Column(row, "operating_minutes"));
    return;
  }
  EXPECT_EQ("", Column(row, "message"));
  const ReportText report = ReadReportText(single.report);
  ASSERT_TRUE(report.has_statistics);
  EXPECT_EQ(std::to_string(report.gross), Column(row, "gross"));
  EXPECT_EQ(std::to_string(report.dupes), Column(row, "dupes"));
  EXPECT_EQ(std::to_string(report.net), Column(row, "net"));
  EXPECT_EQ(std::to_string(report.unique_calls), Column(row, "unique_calls"));
  ASSERT_EQ(1u, report.best.count("60"));
  EXPECT_EQ(std::to_string(report.best.at("60").per_hour),
            Column(row, "best_60"));
  EXPECT_EQ(report.best.at("60").from, Column(row, "best_60_from"));
  EXPECT_EQ(Number(j["operating_time"]["minutes_on"]),
            Column(row, "operating_minutes"));
}

// Runs `logs` one by one, then as batches with --jobs 1 and 8, all in `dir`
// (where the country file lies), and holds every batch output to the single
// run's.
void ExpectBatchesMatchSingleRuns(const fs::path& dir,
                                  const std::vector<std::string>& logs) {
  const std::vector<std::string> names = BatchNames(logs);
  std::vector<SingleRun> singles;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const std::string base = "out/" + names[i];
    fs::create_directory(dir / "out");
    const ProcessResult r = RunQuorvel(dir,
                                       {"--json", base + ".json", "--chart",
                                        base + ".svg", logs[i], base + ".txt"},
                                       "");
    ASSERT_EQ("", r.errors);
    singles.push_back({r.status, r.console, ReadFile(dir / (base + ".txt")),
                       ReadFile(dir / (base + ".json")),
                       ReadFile(dir / (base + ".svg"))});
    fs::remove_all(dir / "out");
  }
  const int highest = std::max_element(singles.begin(), singles.end(),
                                       [](const auto& a, const auto& b) {
                                         return a.status < b.status;
                                       })
                          ->status;

  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    fs::remove_all(dir / "out");
    std::vector<std::string> args = {"--batch", "out",     "--jobs", jobs,
                                     "--json",  "--chart", "--"};
    args.insert(args.end(), logs.begin(), logs.end());
    const ProcessResult batch = RunQuorvel(dir, args, "");
    EXPECT_EQ(highest, batch.status);
    EXPECT_EQ("", batch.errors);

    std::string error;
    const auto csv = ReadCsv(ReadFile(dir / "out" / "summary.csv"), &error);
    ASSERT_TRUE(csv) << error;
    ASSERT_EQ(logs.size() + 1, csv->size());
    for (std::size_t i = 0; i < logs.size(); ++i) {
      SCOPED_TRACE(logs[i]);
      const fs::path base = dir / "out" / names[i];
      const SingleRun& single = singles[i];
      EXPECT_EQ(single.report, ReadFile(base.string() + ".txt"));
      EXPECT_EQ(single.console, ReadFile(base.string() + ".console"));
      EXPECT_EQ(single.json, ReadFile(base.string() + ".json"));
      EXPECT_EQ(single.svg, ReadFile(base.string() + ".svg"));
      ExpectRowMatchesRun((*csv)[i + 1], logs[i], single);
      // One console line per log, whatever the order the runs ended in.
      EXPECT_NE(std::string::npos,
                batch.console.find("\n" + logs[i] +
                                   (names[i] == fs::path(logs[i]).filename()
                                        ? std::string()
                                        : " (as " + names[i] + ")") +
                                   ": status " + std::to_string(single.status) +
                                   ", "));
    }
  }
}

// The golden cases' logs, in groups by the country file their case runs
// with: a batch reads the one file of its working directory.
TEST(Batch, EveryGoldenLogAsTheSingleRunAtAnyJobs) {
  TempDir tmp;
  std::map<std::string, std::vector<std::string>> by_country_file;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(kGoldenDir, ec)) {
    if (!e.is_directory()) continue;
    const fs::path copy = tmp.path() / "cases" / e.path().filename();
    fs::create_directories(copy);
    if (fs::exists(e.path() / "log"))
      fs::copy_file(e.path() / "log", copy / "log");
    std::string cty;
    if (fs::exists(e.path() / "CTY.DAT")) {
      cty = ReadFile(e.path() / "CTY.DAT");
    } else if (fs::exists(e.path() / "use-system-cty")) {
      cty = ReadFile(SystemCtyDat());
    }
    by_country_file[cty].push_back((copy / "log").string());
  }
  ASSERT_GT(by_country_file.size(), 1u);
  int group = 0;
  for (auto& [cty, logs] : by_country_file) {
    SCOPED_TRACE("country file group " + std::to_string(group));
    std::sort(logs.begin(), logs.end());
    const fs::path dir = tmp.path() / ("group" + std::to_string(group++));
    fs::create_directory(dir);
    if (!cty.empty()) WriteFile(dir / "CTY.DAT", cty);
    ExpectBatchesMatchSingleRuns(dir, logs);
  }
}

TEST(Batch, EveryRealLogAsTheSingleRunAtAnyJobs) {
  if (!fs::is_directory(kRealData)) {
    if (InCi()) FAIL() << "CI is set and no " << kRealData;
    GTEST_SKIP() << "no real logs on this machine: no folder " << kRealData;
  }
  std::vector<std::string> logs;
  for (const fs::path& log : RealLogs(kRealData))
    logs.push_back(log.string());
  ASSERT_EQ(21u, logs.size());
  TempDir dir;
  if (fs::exists(SystemCtyDat()))
    fs::copy_file(SystemCtyDat(), dir.path() / "CTY.DAT");
  ExpectBatchesMatchSingleRuns(dir.path(), logs);
}

// The contest key a log's CONTEST: line names; kNone without one.
Contest ContestOf(const fs::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("CONTEST:", 0) != 0) continue;
    std::string value = line.substr(8);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
      value.pop_back();
    value.erase(0, value.find_first_not_of(' '));
    for (char& c : value)
      c = UpperCase(c);
    return ContestKeyOf(value);
  }
  return Contest::kNone;
}

// The logs of the contests that use the country file, in one batch with a log
// of a contest that does not: the runs take the table read once, with the
// real file and with a small one where most calls are unknown, and each
// report is the single run's, which reads the file itself.
TEST(Batch, CountryFileContestsTakeTheTableReadOnce) {
  std::vector<std::string> logs;
  std::string other;
  std::error_code ec;
  for (const fs::path& root : {kGoldenDir, kRealData}) {
    for (const fs::directory_entry& e :
         fs::recursive_directory_iterator(root, ec)) {
      if (!e.is_regular_file() || e.path().filename() == "SOURCES.md") continue;
      if (root == kGoldenDir && e.path().filename() != "log") continue;
      const Contest key = ContestOf(e.path());
      if (!IsSupported(key)) continue;
      if (ProfileOf(key).country_file) {
        logs.push_back(e.path().string());
      } else if (other.empty()) {
        other = e.path().string();
      }
    }
  }
  std::sort(logs.begin(), logs.end());
  ASSERT_GE(logs.size(), 8u);
  ASSERT_FALSE(other.empty());
  logs.insert(logs.begin() + static_cast<std::ptrdiff_t>(logs.size() / 2),
              other);

  const std::string small =
      "Canada:  5:  9:  NA:  45.0:  75.0:  5.0:  VE:\n"
      "    VA,VE,VE3(4)[4],=VE3XYZ/W;\n"
      "United States:  5:  8:  NA:  37.5:  91.0:  5.0:  K:\n"
      "    AA,K,N,W,=K1A/VE3;\n"
      "Fed. Rep. of Germany:  14:  28:  EU:  51.0:  -10.0:  -1.0:  DL:\n"
      "    DA,DL;\n";
  const std::string real =
      fs::exists(SystemCtyDat()) ? ReadFile(SystemCtyDat()) : std::string();
  for (const std::string* cty : {&real, &small}) {
    if (cty->empty()) continue;
    SCOPED_TRACE(cty == &real ? "the real country file" : "a small one");
    TempDir dir;
    WriteFile(dir.path() / "CTY.DAT", *cty);
    ExpectBatchesMatchSingleRuns(dir.path(), logs);
  }
}

}  // namespace
}  // namespace quorvel::testing
