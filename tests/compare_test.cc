// Whole comparisons of the built program against its single runs: pairs of
// golden logs of one contest, and of real logs.
// Every figure of each side of the comparison is the one its own report
// shows (its JSON statistics where the report has none, the operating time),
// the comparison's JSON holds each side's single-run JSON unchanged, its
// calls add up to each log's unique calls, and its chart draws the hours.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/json_output.h"
#include "report_text.h"
#include "test_util.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(QUORVEL_DATA) / "golden";
const fs::path kRealData = QUORVEL_REALDATA;

std::size_t FindLine(const std::vector<std::string>& lines,
                     const std::string& start, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].rfind(start, 0) == 0) return i;
  }
  return lines.size();
}

// One side of a comparison as its text shows it.
struct Side {
  std::vector<std::vector<long>> hours;       // 6 bands, the rate, the total
  std::map<std::string, std::string> totals;  // by label
};

// Reads both sides of a comparison's text.
std::pair<Side, Side> ReadComparison(const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  std::pair<Side, Side> sides;
  const std::size_t hours = FindLine(lines, "Hour  160");
  for (std::size_t i = hours + 2; i < lines.size() && lines[i][0] != '-'; ++i) {
    const std::vector<std::string> t = Tokens(lines[i]);
    if (t.size() != 18) {
      ADD_FAILURE() << "an hour row of 18 fields: " << lines[i];
      break;
    }
    std::vector<long> a;
    std::vector<long> b;
    for (std::size_t k = 1; k <= 8; ++k)
      a.push_back(std::stol(t[k]));
    for (std::size_t k = 9; k <= 16; ++k)
      b.push_back(std::stol(t[k]));
    sides.first.hours.push_back(a);
    sides.second.hours.push_back(b);
  }
  const std::size_t totals = FindLine(lines, "Gross QSOs");
  for (std::size_t i = totals; i < lines.size() && i < totals + 17; ++i) {
    const std::string& line = lines[i];
    // Label in 24 columns, each side's value in 22, then the lead.
    if (line.size() < 68) {
      ADD_FAILURE() << "a totals row: " << line;
      continue;
    }
    std::string label = line.substr(0, 24);
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    const auto value = [](std::string v) {
      v.erase(0, v.find_first_not_of(' '));
      return v;
    };
    sides.first.totals[label] = value(line.substr(24, 22));
    sides.second.totals[label] = value(line.substr(46, 22));
  }
  return sides;
}

std::string HoursMinutes(long minutes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%li:%02li", minutes / 60, minutes % 60);
  return buf;
}

// One side against its own report and JSON statistics.
void ExpectSideMatchesReport(const Side& side, const std::string& report_text,
                             const Json& j) {
  const ReportText report = ReadReportText(report_text);
  ASSERT_TRUE(report.has_statistics);
  ASSERT_EQ(report.hours.rows.size(), side.hours.size());
  for (std::size_t i = 0; i < side.hours.size(); ++i) {
    SCOPED_TRACE("hour row " + report.hours.rows[i].label);
    EXPECT_EQ(report.hours.rows[i].numbers, side.hours[i]);
  }
  const auto& t = side.totals;
  EXPECT_EQ(std::to_string(report.gross), t.at("Gross QSOs"));
  EXPECT_EQ(std::to_string(report.dupes), t.at("Dupes"));
  EXPECT_EQ(std::to_string(report.net), t.at("Net QSOs"));
  const char* bands[] = {"on 160 m", "on 80 m", "on 40 m",
                         "on 20 m",  "on 15 m", "on 10 m"};
  ASSERT_EQ(7u, report.hours.total.size());
  for (std::size_t b = 0; b < 6; ++b)
    EXPECT_EQ(std::to_string(report.hours.total[b]), t.at(bands[b]));
  EXPECT_EQ(std::to_string(report.unique_calls), t.at("Unique callsigns"));
  for (const char* width : {"60", "30", "10"}) {
    const BestRateLine& best = report.best.at(width);
    EXPECT_EQ(
        std::to_string(best.per_hour) + "/hour " + best.from + "-" + best.to,
        t.at(std::string("Best ") + width + " minute rate"));
  }
  if (report.band_changes) {
    EXPECT_EQ(std::to_string(report.band_changes->first), t.at("Band changes"));
    EXPECT_EQ(std::to_string(report.band_changes->second),
              t.at("2nd radio QSOs"));
  } else {
    EXPECT_EQ("-", t.at("Band changes"));
    EXPECT_EQ("-", t.at("2nd radio QSOs"));
  }
  // Operating time is no section of the report: its JSON statistics have it.
  EXPECT_EQ(HoursMinutes(j["operating_time"]["minutes_on"].get<long>()),
            t.at("Operating time (h:mm)"));
  EXPECT_EQ(std::to_string(j["operating_time"]["periods"].size()),
            t.at("Operating periods"));
}

// The chart: two lines of a point per hour and the start, a bar per hour
// whose counts differ, its height in proportion to the difference and on the
// side of the log that made more.
void ExpectChartMatchesHours(const std::string& svg, const Side& log,
                             const Side& other) {
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str()));
  const tinyxml2::XMLElement* root = doc.FirstChildElement("svg");
  ASSERT_NE(nullptr, root);
  EXPECT_NE(nullptr, root->Attribute("viewBox"));
  EXPECT_NE(nullptr, root->FirstChildElement("title"));
  EXPECT_NE(nullptr, root->FirstChildElement("desc"));
  std::map<std::string, std::size_t> points;
  std::vector<std::pair<std::string, double>> bars;
  for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e;
       e = e->NextSiblingElement()) {
    const char* cls = e->Attribute("class");
    if (e->Name() == std::string("polyline") && cls != nullptr) {
      points[cls] = Tokens(e->Attribute("points")).size();
    }
    if (cls != nullptr && std::string(cls) == "difference") {
      for (const tinyxml2::XMLElement* r = e->FirstChildElement("rect"); r;
           r = r->NextSiblingElement("rect")) {
        bars.emplace_back(r->Attribute("class"), r->DoubleAttribute("height"));
      }
    }
  }
  EXPECT_EQ(log.hours.size() + 1, points["cumulative-log"]);
  EXPECT_EQ(other.hours.size() + 1, points["cumulative-other"]);
  std::vector<long> diffs;
  for (std::size_t i = 0; i < log.hours.size(); ++i) {
    const long d = log.hours[i][6] - other.hours[i][6];
    if (d != 0) diffs.push_back(d);
  }
  ASSERT_EQ(diffs.size(), bars.size());
  for (std::size_t i = 0; i < diffs.size(); ++i) {
    EXPECT_EQ(diffs[i] > 0 ? "lead-log" : "lead-other", bars[i].first);
    // Heights in proportion to the differences: the same ratio to the first.
    const double want = std::abs(static_cast<double>(diffs[i])) /
                        std::abs(static_cast<double>(diffs[0]));
    EXPECT_NEAR(want, bars[i].second / bars[0].second, 1e-3);
  }
}

struct Single {
  std::string path;
  std::string report;
  std::string json;
};

// Compares `log` with `other` in `dir` and holds every output to the two
// single runs.
void ExpectComparisonMatches(const fs::path& dir, const Single& log,
                             const Single& other) {
  SCOPED_TRACE(log.path + " against " + other.path);
  const ProcessResult r =
      RunQuorvel(dir,
                 {"--compare", other.path, "--json", "cmp.json", "--chart",
                  "cmp.svg", log.path, "cmp.txt"},
                 "");
  ASSERT_EQ(0, r.status) << r.console;
  const std::string text = ReadFile(dir / "cmp.txt");
  const auto [a, b] = ReadComparison(text);
  const Json j = Json::parse(ReadFile(dir / "cmp.json"));
  EXPECT_EQ("quorvel-compare", j["format"]);
  EXPECT_EQ(1, j["version"]);
  const Json single_log = Json::parse(log.json);
  const Json single_other = Json::parse(other.json);
  EXPECT_EQ(single_log, j["log"]);
  EXPECT_EQ(single_other, j["other"]);
  ExpectSideMatchesReport(a, log.report, single_log);
  ExpectSideMatchesReport(b, other.report, single_other);
  const Json& calls = j["calls"];
  EXPECT_EQ(single_log["totals"]["unique_calls"],
            calls["both"]["total"].get<long>() +
                calls["only_log"]["total"].get<long>());
  EXPECT_EQ(single_other["totals"]["unique_calls"],
            calls["both"]["total"].get<long>() +
                calls["only_other"]["total"].get<long>());
  for (const char* group : {"both", "only_log", "only_other"})
    EXPECT_EQ(calls[group]["total"], calls[group]["calls"].size()) << group;
  if (log.path == other.path) {
    EXPECT_EQ(0, calls["only_log"]["total"]);
    EXPECT_EQ(0, calls["only_other"]["total"]);
  }
  ExpectChartMatchesHours(ReadFile(dir / "cmp.svg"), a, b);
}

// Runs every log of `paths` alone in `dir`; those read to their end, by
// their contest.
std::map<std::string, std::vector<Single>> SingleRuns(
    const fs::path& dir, const std::vector<std::string>& paths) {
  std::map<std::string, std::vector<Single>> by_contest;
  for (const std::string& path : paths) {
    const ProcessResult r =
        RunQuorvel(dir, {"--json", "one.json", path, "one.txt"}, "");
    if (r.status != 0) continue;
    Single s{path, ReadFile(dir / "one.txt"), ReadFile(dir / "one.json")};
    const Json key = Json::parse(s.json)["log"]["contest_key"];
    if (key.is_null()) continue;
    by_contest[key.get<std::string>()].push_back(s);
  }
  return by_contest;
}

// Each log of a contest with the next one, both ways; a contest's only log
// with itself.
void ExpectPairsMatch(const fs::path& dir,
                      const std::map<std::string, std::vector<Single>>& runs) {
  for (const auto& [contest, logs] : runs) {
    SCOPED_TRACE(contest);
    if (logs.size() == 1) ExpectComparisonMatches(dir, logs[0], logs[0]);
    for (std::size_t i = 0; i + 1 < logs.size(); ++i) {
      ExpectComparisonMatches(dir, logs[i], logs[i + 1]);
      ExpectComparisonMatches(dir, logs[i + 1], logs[i]);
    }
  }
}

// The golden logs read to their end, by the country file of their case.
TEST(Compare, GoldenLogsOfOneContestSideBySide) {
  TempDir tmp;
  std::map<std::string, std::vector<std::string>> by_country_file;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(kGoldenDir, ec)) {
    if (!e.is_directory() || !fs::exists(e.path() / "log")) continue;
    std::string cty;
    if (fs::exists(e.path() / "CTY.DAT")) {
      cty = ReadFile(e.path() / "CTY.DAT");
    } else if (fs::exists(e.path() / "use-system-cty")) {
      cty = ReadFile(SystemCtyDat());
    }
    by_country_file[cty].push_back((e.path() / "log").string());
  }
  std::set<std::string> contests;
  int group = 0;
  for (auto& [cty, logs] : by_country_file) {
    std::sort(logs.begin(), logs.end());
    const fs::path dir = tmp.path() / ("group" + std::to_string(group++));
    fs::create_directory(dir);
    if (!cty.empty()) WriteFile(dir / "CTY.DAT", cty);
    const auto runs = SingleRuns(dir, logs);
    for (const auto& [contest, singles] : runs)
      contests.insert(contest);
    ExpectPairsMatch(dir, runs);
  }
  // Every contest has a golden log read to its end.
  EXPECT_EQ(14u, contests.size());
}

TEST(Compare, RealLogsOfOneContestSideBySide) {
  if (!fs::is_directory(kRealData)) {
    if (InCi()) FAIL() << "CI is set and no " << kRealData;
    GTEST_SKIP() << "no real logs on this machine: no folder " << kRealData;
  }
  std::vector<std::string> logs;
  for (const fs::path& log : RealLogs(kRealData))
    logs.push_back(log.string());
  TempDir dir;
  if (fs::exists(SystemCtyDat()))
    fs::copy_file(SystemCtyDat(), dir.path() / "CTY.DAT");
  ExpectPairsMatch(dir.path(), SingleRuns(dir.path(), logs));
}

}  // namespace
}  // namespace quorvel::testing
