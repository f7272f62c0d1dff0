/*
 * Runs the whole program in temporary directories and checks which names for the chart and the
 * JSON file are refused, and what stands on disk and on the console when they are written, cannot
 * be written or follow a stop. RunWith puts the names straight into the run state and passes only
 * the log and the report as arguments; the length test calls TakeCompanionOptions on a bare state
 * instead. The file names are relative, so a ScopedCwd must be in force before a run starts. Where
 * a run without companions is the yardstick, PlainRun goes first in the same directory, because
 * both runs write to "report".
 */
#include "driver/companions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/program_driver.h"
#include "report/json_output.h"
#include "test_util.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Contents;
using testing::ReadFile;
using testing::ScopedCwd;
using testing::TempDir;
using testing::WriteFile;

// Two contacts on different bands, both of which count: the JSON test expects a net total of 2
// from this log.
constexpr const char* kLog =
    "START-OF-LOG: 3.0\n"
    "CONTEST: CQ-WW-CW\n"
    "CALLSIGN: N0XX\n"
    "CATEGORY-OPERATOR: SINGLE-OP\n"
    "QSO: 14005 CW 2023-11-25 0000 N0XX 599 04 K1AA 599 05\n"
    "QSO: 7005 CW 2023-11-25 0100 N0XX 599 04 K2BB 599 05\n"
    "END-OF-LOG:\n";

// One whole run in the working directory, as main starts it, with the
// companions asked for.
struct RunResult {
  ExitStatus status;
  std::string console;
};

// An empty `chart` or `json` stands for a companion not asked for, since the driver's checks and
// writers skip empty names.
RunResult RunWith(const std::string& chart, const std::string& json,
                  const char* log = "log", const char* report = "report") {
  auto rs = std::make_unique<RunState>();
  rs->console = std::tmpfile();
  static_cast<void>(rs->chartfilename.assign(chart));
  static_cast<void>(rs->jsonfilename.assign(json));
  // RunProgram takes writable `char*` arguments, so the names are copied into local strings that
  // outlive the call; the array ends with a null pointer, as main's does.
  std::string prog = "quorvel";
  std::string a = log;
  std::string b = report;
  char* argv[] = {prog.data(), a.data(), b.data(), nullptr};
  const ExitStatus status = RunProgram(*rs, 3, argv);
  // The console must be read before it is closed: a file from tmpfile() is deleted on close.
  RunResult r{status, Contents(rs->console)};
  std::fclose(rs->console);
  return r;
}

// The same run without companions: the console and the report they must not
// change.
struct Plain {
  std::string console;
  std::string report;
};

Plain PlainRun() {
  const RunResult r = RunWith("", "");
  // The report is copied out here because the next run in the directory overwrites it.
  return {r.console, ReadFile("report")};
}

TEST(Companions, AFileThatIsTheLogTheReportOrTheCountryFileIsRefused) {
  struct Case {
    const char* chart;
    const char* json;
    const char* message;  // after the console's usual first lines
  };
  const Case cases[] = {
      {"log", "", "\nquorvel: --chart log is the log\n"},
      {"./log", "", "\nquorvel: --chart ./log is the log\n"},
      {"link-to-log", "", "\nquorvel: --chart link-to-log is the log\n"},
      {"sub/../log", "", "\nquorvel: --chart sub/../log is the log\n"},
      {"", "log", "\nquorvel: --json log is the log\n"},
      {"report", "", "\nquorvel: --chart report is the report\n"},
      // The report does not exist yet: its name still resolves.
      {"", "./report", "\nquorvel: --json ./report is the report\n"},
      {"CTY.DAT", "", "\nquorvel: --chart CTY.DAT is the country file\n"},
      {"", "./CTY.DAT", "\nquorvel: --json ./CTY.DAT is the country file\n"},
      // Not there yet, but the next run would read it as the country file.
      {"", "cty.dat", "\nquorvel: --json cty.dat is the country file\n"},
      {"sub/../cty.dat", "",
       "\nquorvel: --chart sub/../cty.dat is the country file\n"},
      {"c.svg", "c.svg", "\nquorvel: --json c.svg is the --chart file\n"},
      {"c.svg", "./c.svg", "\nquorvel: --json ./c.svg is the --chart file\n"},
  };
  // Each case starts from a fresh directory, so a file left by one case cannot satisfy or spoil
  // the checks of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chart) + " / " + c.json);
    TempDir tmp;
    ScopedCwd cwd(tmp.path());
    WriteFile("log", kLog);
    WriteFile("CTY.DAT",
              "Aland Islands: 15: 18: EU: 60.13: -20.37: -2.0: OH0:\n"
              "    OH0;\n");
    // With "sub" in place, "sub/../log" names an existing file and is matched by identity, while
    // "sub/../cty.dat" names one still to be created.
    fs::create_directory("sub");
    fs::create_hard_link("log", "link-to-log");
    const RunResult r = RunWith(c.chart, c.json);
    EXPECT_EQ(ExitStatus::kFileError, r.status);
    const std::string start = "The input Cabrillo filename is: log.\n";
    const std::size_t at = r.console.find(start);
    ASSERT_NE(std::string::npos, at) << r.console;
    // The comparison runs to the end of the console text, so the refusal must be the last thing
    // printed, with no "Done" after it.
    EXPECT_EQ(c.message, r.console.substr(at + start.size()));
    // A missing report shows that the names are checked before the report is opened; opening it
    // for writing would have created it.
    EXPECT_FALSE(fs::exists("report"));
    EXPECT_FALSE(fs::exists("c.svg"));
    EXPECT_EQ(kLog, ReadFile("log"));
  }
}

// A name longer than a file name can be is never cut into a shorter one.
TEST(Companions, ANameTooLongForAFileNameIsNotWritten) {
  auto rs = std::make_unique<RunState>();
  rs->console = std::tmpfile();
  // The two lengths sit on either side of the limit: kFileNameCap characters must be kept whole,
  // one more must be refused.
  const std::string fits(kFileNameCap, 'c');
  const std::string too_long(kFileNameCap + 1, 'j');
  CommandLine cl;
  // The option table holds pointers, not copies, so `fits` and `too_long` have to live as long as
  // `cl` is used.
  cl.values[static_cast<std::size_t>(OptionId::kChart)] = fits.c_str();
  cl.values[static_cast<std::size_t>(OptionId::kJson)] = too_long.c_str();
  cl.break_minutes = 45;
  EXPECT_FALSE(TakeCompanionOptions(*rs, cl));
  EXPECT_EQ("\nError: Can't write " + too_long + ".\n", Contents(rs->console));
  // The field is cleared on failure, so nothing later can take a cut-off name for a companion that
  // was asked for.
  EXPECT_TRUE(rs->jsonfilename.empty());
  std::fclose(rs->console);

  auto ok = std::make_unique<RunState>();
  ok->console = std::tmpfile();
  // Only the JSON name changes for the second state; the chart name of full length and the 45
  // minutes come from the same command line and must now arrive.
  cl.values[static_cast<std::size_t>(OptionId::kJson)] = "s.json";
  EXPECT_TRUE(TakeCompanionOptions(*ok, cl));
  EXPECT_EQ(fits, ok->chartfilename.view());
  EXPECT_EQ("s.json", ok->jsonfilename.view());
  EXPECT_EQ(45, ok->breakminutes);
  EXPECT_EQ("", Contents(ok->console));
  std::fclose(ok->console);
}

// The country file is read from the working directory only: the name in
// another folder is free.
TEST(Companions, ACountryFileNameInAnotherFolderIsFree) {
  TempDir tmp;
  ScopedCwd cwd(tmp.path());
  WriteFile("log", kLog);
  fs::create_directory("sub");
  const RunResult r = RunWith("sub/CTY.DAT", "sub/cty.dat");
  EXPECT_EQ(ExitStatus::kReportWritten, r.status);
  // Reading both files back shows that each companion landed under its own name, though the two
  // differ only in case.
  EXPECT_TRUE(Json::accept(ReadFile("sub/cty.dat")));
  EXPECT_EQ(0u, ReadFile("sub/CTY.DAT").find("<?xml version=\"1.0\""));
}

TEST(Companions, TheReportAndTheConsoleAreTheSameWithCompanions) {
  TempDir tmp;
  ScopedCwd cwd(tmp.path());
  WriteFile("log", kLog);
  const Plain plain = PlainRun();
  const RunResult r = RunWith("c.svg", "s.json");
  EXPECT_EQ(ExitStatus::kReportWritten, r.status);
  EXPECT_EQ(plain.console, r.console);
  EXPECT_EQ(plain.report, ReadFile("report"));
  const Json j = Json::parse(ReadFile("s.json"));
  EXPECT_EQ(2, j["totals"]["net"]);
  EXPECT_EQ(0u, ReadFile("c.svg").find("<?xml version=\"1.0\""));
}

// A companion that cannot be written fails the run after the report is
// complete; the other companion is still written.
TEST(Companions, AWriteFailureSaysWhichFileAndEndsWithStatus1) {
  struct Case {
    const char* chart;
    const char* json;
    const char* message;
  };
  // Three ways to fail: the folder is missing, the device opens but refuses the data as a full
  // disk would, and the name is a directory.
  const Case cases[] = {
      {"no-such-folder/c.svg", "s.json",
       "\nError: Can't write no-such-folder/c.svg.\n"},
      {"c.svg", "/dev/full", "\nError: Can't write /dev/full.\n"},
      {"c.svg", "a-folder", "\nError: Can't write a-folder.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart + std::string(" ") + c.json);
    TempDir tmp;
    ScopedCwd cwd(tmp.path());
    WriteFile("log", kLog);
    fs::create_directory("a-folder");
    const Plain plain = PlainRun();
    const RunResult r = RunWith(c.chart, c.json);
    EXPECT_EQ(ExitStatus::kFileError, r.status);
    // The message stands before the final "Done".
    const std::string done = "\n\nDone\n";
    // The sizes are unsigned, so a console shorter than the ending would make the subtraction
    // below wrap around.
    ASSERT_GE(plain.console.size(), done.size());
    const std::string before =
        plain.console.substr(0, plain.console.size() - done.size());
    // The expected text is the plain console with the message slipped in before its last seven
    // characters, "\n\nDone\n".
    EXPECT_EQ(before + c.message + done, r.console);
    EXPECT_EQ(plain.report, ReadFile("report"));
    // The JSON is written before the chart. Where the JSON fails, an existing chart proves that
    // the writing went on; in the first case the chart fails and the JSON must be whole.
    const bool chart_ok = std::string(c.chart) == "c.svg";
    EXPECT_EQ(chart_ok, fs::exists("c.svg"));
    if (!chart_ok) {
      EXPECT_TRUE(Json::accept(ReadFile("s.json")));
    }
  }
}

// After a stop the companions tell what was read and why the run stopped;
// the status stays the stop's.
TEST(Companions, AfterAStopTheCompanionsAreWrittenAndSaySo) {
  TempDir tmp;
  ScopedCwd cwd(tmp.path());
  // The time 2400 in the second contact stops the run. The third contact is valid but comes after
  // the stop, so the net total is 1, not 2.
  WriteFile("log",
            "CONTEST: CQ-WW-CW\n"
            "CATEGORY-OPERATOR: SINGLE-OP\n"
            "QSO: 14005 CW 2023-11-25 0000 N0XX 599 04 K1AA 599 05\n"
            "QSO: 14005 CW 2023-11-25 2400 N0XX 599 04 K2BB 599 05\n"
            "QSO: 14005 CW 2023-11-25 0002 N0XX 599 04 K3CC 599 05\n");
  const Plain plain = PlainRun();
  const RunResult r = RunWith("c.svg", "s.json");
  EXPECT_EQ(ExitStatus::kStoppedEarly, r.status);
  EXPECT_EQ(plain.console, r.console);
  EXPECT_EQ(plain.report, ReadFile("report"));
  const Json j = Json::parse(ReadFile("s.json"));
  EXPECT_EQ("QSO: 14005 CW 2023-11-25 2400 N0XX 599 04 K2BB 599 05",
            j["stopped"]["line"]);
  EXPECT_EQ(1, j["totals"]["net"]);
  EXPECT_NE(std::string::npos, ReadFile("c.svg").find("Stopped early"));
}

}  // namespace
}  // namespace quorvel
