// Whole runs of the built program on small logs, compared byte for byte with
// console output, report and exit status worked out by hand. Every case runs
// twice: with its log as written, and with the log's line ends turned into
// CR LF, against the same expected files (a CR right before the LF is part of
// the line end, so a Windows copy of a log reads exactly like the original).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "companion_checks.h"
#include "core/version.h"
#include "report/json_output.h"
#include "report_text.h"
#include "test_util.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(QUORVEL_DATA) / "golden";

// A case whose subject is the bytes of its line ends holds this file, its first
// line saying why; the case then runs only as written.
constexpr const char* kNoCrLfVariant = "no-crlf-variant";

// A case whose command line asks for other outputs than a single run's (a
// batch, a comparison) holds this file, its first line saying why; the case
// then runs without the single run's chart and JSON added.
constexpr const char* kNoCompanionVariant = "no-companion-variant";

// A case run against the installed country file holds this file, its first
// line the version entry (=VERyyyymmdd) of the file the expected output was
// worked out from.
constexpr const char* kUseSystemCty = "use-system-cty";

enum class LineEnds { kAsWritten, kCrLf };

// A run with the JSON statistics and the chart asked for, beside the plain
// one: the console, the report and the status are the same.
enum class Companions { kNone, kChartAndJson };

// An expected file names the version text as @VERSION@ in the banner, so that
// the version lives in one place, the project's version in CMake.
std::string Expected(const fs::path& path) {
  std::string text = ReadFile(path);
  const std::string mark = "@VERSION@";
  for (std::size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at)) {
    text.replace(at, mark.size(), version);
  }
  return text;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(kGoldenDir, ec)) {
    if (e.is_directory()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string FirstLine(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.empty() ? std::string() : lines.front();
}

// The country file's version entry, which it lists among Canada's entries
// (=VER20230502); empty when it has none.
std::string CtyVersion(const std::string& cty) {
  const std::regex version("=VER[0-9]{8}(?=[,;])");
  std::smatch m;
  return std::regex_search(cty, m, version) ? m.str() : std::string();
}

class Golden : public ::testing::TestWithParam<std::string> {
 protected:
  void RunCase(LineEnds ends, Companions companions = Companions::kNone) {
    const fs::path src = kGoldenDir / GetParam();
    TempDir tmp;
    fs::copy(src, tmp.path(), fs::copy_options::recursive);
    std::string log = ReadFile(src / "log");
    if (ends == LineEnds::kCrLf && fs::exists(src / "log")) {
      log = WithCrLfLineEnds(log);
      WriteFile(tmp.path() / "log", log);
    }
    if (fs::exists(src / kUseSystemCty)) {
      const std::string wanted = FirstLine(ReadFile(src / kUseSystemCty));
      if (!fs::exists(SystemCtyDat())) {
        GTEST_SKIP() << "hamradio-files is not installed: no " << SystemCtyDat()
                     << " (the case expects the file with " << wanted << ")";
      }
      const std::string found = CtyVersion(ReadFile(SystemCtyDat()));
      if (found != wanted) {
        GTEST_SKIP() << SystemCtyDat() << " has version entry "
                     << (found.empty() ? "(none)" : found) << ", the case "
                     << "was worked out from the file with " << wanted;
      }
      fs::copy_file(SystemCtyDat(), tmp.path() / "CTY.DAT");
    }
    const std::vector<std::string> args =
        fs::exists(src / "args") ? Lines(ReadFile(src / "args"))
                                 : std::vector<std::string>{"log", "report"};
    const std::string input = ReadFile(src / "stdin");
    const int expected_status =
        fs::exists(src / "status") ? std::stoi(ReadFile(src / "status")) : 0;

    const fs::path chart = tmp.path() / "companions" / "chart.svg";
    const fs::path json = tmp.path() / "companions" / "stats.json";
    if (companions == Companions::kChartAndJson)
      fs::create_directory(tmp.path() / "companions");
    std::vector<std::string> run_args = args;
    if (companions == Companions::kChartAndJson) {
      const std::vector<std::string> options = {"--chart", chart.string(),
                                                "--json", json.string()};
      run_args.insert(run_args.begin(), options.begin(), options.end());
    }
    const ProcessResult r = RunQuorvel(tmp.path(), run_args, input);

    EXPECT_EQ(expected_status, r.status);
    EXPECT_EQ(Expected(src / "console.expected"), r.console);
    // Standard error carries only the command line's messages; a sanitizer's
    // report would show here too.
    EXPECT_EQ(Expected(src / "errors.expected"), r.errors);
    if (fs::exists(src / "report.expected")) {
      EXPECT_EQ(Expected(src / "report.expected"),
                ReadFile(tmp.path() / "report"));
    } else {
      EXPECT_FALSE(fs::exists(tmp.path() / "report"));
    }
    EXPECT_EQ(log, ReadFile(tmp.path() / "log")) << "the log was changed";
    if (companions == Companions::kChartAndJson) {
      CheckCompanions(src, expected_status, ReadFile(chart), ReadFile(json));
    }
  }

  // The companions are written when the log was read, and say what the
  // report says.
  static void CheckCompanions(const fs::path& src, int status,
                              const std::string& svg, const std::string& text) {
    const std::string console = Expected(src / "console.expected");
    const bool read = console.find("\n\nDone\n") != std::string::npos;
    ASSERT_EQ(read, !text.empty()) << "the JSON statistics";
    ASSERT_EQ(read, !svg.empty()) << "the chart";
    if (!read) return;
    const Json j = Json::parse(text);
    if (status == 2) {
      ASSERT_TRUE(j["stopped"].is_object());
      const std::string message = j["stopped"]["message"].get<std::string>();
      EXPECT_NE(std::string::npos, console.find(message))
          << "the stop's message is the console's: " << message;
      // A stop at a line names it; a log with nothing to count names none.
      if (!j["stopped"]["line"].is_null()) {
        const std::string line = j["stopped"]["line"].get<std::string>();
        EXPECT_NE(std::string::npos, ReadFile(src / "log").find(line))
            << "the line that stopped the run is the log's: " << line;
      }
    } else {
      EXPECT_TRUE(j["stopped"].is_null());
    }
    if (fs::exists(src / "report.expected")) {
      const ReportText report =
          ReadReportText(Expected(src / "report.expected"));
      EXPECT_EQ(status != 2, report.has_statistics);
      if (report.has_statistics) ExpectJsonMatchesReport(j, report);
    }
    ExpectChartMatchesJson(svg, j);
  }
};

TEST_P(Golden, AsWritten) { RunCase(LineEnds::kAsWritten); }

TEST_P(Golden, WithCrLfLineEnds) {
  const fs::path marker = kGoldenDir / GetParam() / kNoCrLfVariant;
  if (fs::exists(marker)) {
    GTEST_SKIP() << "runs as written only: " << FirstLine(ReadFile(marker));
  }
  RunCase(LineEnds::kCrLf);
}

TEST_P(Golden, WithChartAndJson) {
  const fs::path marker = kGoldenDir / GetParam() / kNoCompanionVariant;
  if (fs::exists(marker)) {
    GTEST_SKIP() << "no companion variant: " << FirstLine(ReadFile(marker));
  }
  RunCase(LineEnds::kAsWritten, Companions::kChartAndJson);
}

// The case names are read when the test program starts, so ctest sees a new
// case folder at its next run.
INSTANTIATE_TEST_SUITE_P(
    Cases, Golden, ::testing::ValuesIn(CaseNames()),
    [](const ::testing::TestParamInfo<std::string>& param) {
      return param.param;
    });

// A wrong data path must not pass as a run of no case.
TEST(GoldenCases, TheFolderHoldsCases) {
  ASSERT_TRUE(fs::is_directory(kGoldenDir)) << kGoldenDir << " is not a folder";
  EXPECT_FALSE(CaseNames().empty()) << "no case folder in " << kGoldenDir;
}

}  // namespace
}  // namespace quorvel::testing
