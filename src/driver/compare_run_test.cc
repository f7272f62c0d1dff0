#include "driver/compare_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

using testing::Contents;
using testing::ReadFile;
using testing::ScopedCwd;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kLog =
    "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: N5XJ\n"
    "CATEGORY-OPERATOR: SINGLE-OP\n"
    "QSO: 14025 CW 2023-05-27 0000 N5XJ 599 1 DL1ABC 599 1\nEND-OF-LOG:\n";

struct Compared {
  ExitStatus status;
  std::string console;
};

Compared Compare(const CompareRequest& request) {
  std::FILE* console = std::tmpfile();
  const ExitStatus status = RunCompare(request, console);
  Compared c{status, Contents(console)};
  std::fclose(console);
  return c;
}

CompareRequest Request(const char* report) {
  CompareRequest r;
  r.log = "a.log";
  r.other = "b.log";
  r.report = report;
  return r;
}

// The report and the companions are held to file identity before either log
// is read: nothing is written and both logs stay as they were.
TEST(CompareRun, NoOutputIsALogTheCountryFileOrAnotherOutput) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  WriteFile("a.log", kLog);
  WriteFile("b.log", kLog);
  WriteFile("CTY.DAT", "not read by CQ-WPX\n");
  fs::create_hard_link("b.log", "b-link");
  struct Case {
    const char* report;
    const char* chart;
    const char* json;
    const char* says;
  };
  const Case cases[] = {
      {"./a.log", "", "", "\nquorvel: ./a.log is the log\n"},
      {"b-link", "", "", "\nquorvel: b-link is the other log\n"},
      {"CTY.DAT", "", "", "\nquorvel: CTY.DAT is the country file\n"},
      {"r", "r", "", "\nquorvel: --chart r is the report\n"},
      {"r", "", "sub/../a.log", "\nquorvel: --json sub/../a.log is the log\n"},
      {"r", "c.svg", "./c.svg",
       "\nquorvel: --json ./c.svg is the --chart "
       "file\n"},
  };
  fs::create_directory("sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    CompareRequest r = Request(c.report);
    r.chart = c.chart;
    r.json = c.json;
    const Compared out = Compare(r);
    EXPECT_EQ(ExitStatus::kFileError, out.status);
    EXPECT_EQ(c.says, out.console);
    EXPECT_EQ(kLog, ReadFile("a.log"));
    EXPECT_EQ(kLog, ReadFile("b.log"));
    EXPECT_EQ("not read by CQ-WPX\n", ReadFile("CTY.DAT"));
    EXPECT_FALSE(fs::exists("r"));
    EXPECT_FALSE(fs::exists("c.svg"));
  }
}

// A log that cannot be read, or that stops its run, leaves no comparison;
// the status is the higher of the two runs'.
TEST(CompareRun, NoComparisonUnlessBothLogsAreReadToTheirEnd) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  WriteFile("a.log", kLog);
  WriteFile("stops.log",
            "START-OF-LOG: 3.0\nCONTEST: WFD\nCATEGORY-OPERATOR: SINGLE-OP\n"
            "QSO: 7200 PH 2018-01-27 1900 W6REK 1H LAX K6ABC 2H SF\n");
  CompareRequest missing = Request("r");
  const Compared one = Compare(missing);  // no b.log
  EXPECT_EQ(ExitStatus::kFileError, one.status);
  EXPECT_NE(std::string::npos,
            one.console.find("\nNo comparison: the run over b.log ended with "
                             "status 1.\n"));
  EXPECT_EQ(std::string::npos, one.console.find("over a.log"));

  CompareRequest stops = Request("r");
  stops.log = "stops.log";
  stops.chart = "c.svg";
  const Compared two = Compare(stops);
  EXPECT_EQ(ExitStatus::kStoppedEarly, two.status);
  EXPECT_NE(std::string::npos,
            two.console.find("\nNo comparison: the run over stops.log ended "
                             "with status 2.\n"));
  EXPECT_FALSE(fs::exists("r"));
  EXPECT_FALSE(fs::exists("c.svg"));
}

// A report that cannot be opened is told as the single run tells it; a
// companion that cannot be written as the single run's companions are.
TEST(CompareRun, OutputsThatCannotBeWritten) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  WriteFile("a.log", kLog);
  WriteFile("b.log", kLog);
  fs::create_directory("folder");
  const Compared report = Compare(Request("folder"));
  EXPECT_EQ(ExitStatus::kFileError, report.status);
  EXPECT_NE(std::string::npos,
            report.console.find("\nError: Can't open folder.\n"));

  CompareRequest json = Request("r");
  json.json = "folder";
  json.chart = "c.svg";
  const Compared companion = Compare(json);
  EXPECT_EQ(ExitStatus::kFileError, companion.status);
  EXPECT_NE(std::string::npos,
            companion.console.find("\nError: Can't write folder.\n"));
  // The report and the other companion are still written.
  EXPECT_NE(std::string::npos,
            ReadFile("r").find("\nComparison of two CQ-WPX logs\n"));
  EXPECT_NE(std::string::npos, ReadFile("c.svg").find("</svg>\n"));
}

}  // namespace
}  // namespace quorvel
