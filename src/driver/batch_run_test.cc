#include "driver/batch_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "csv_reader.h"
#include "test_util.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

using testing::Contents;
using testing::ReadCsv;
using testing::ReadFile;
using testing::ScopedCwd;
using testing::TempDir;
using testing::WriteFile;

TEST(BatchRun, NamesAreTheFileNamesMadeNewInTheOrderGiven) {
  struct Case {
    std::vector<std::string> logs;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"a.log"}, {"a.log"}},
      {{"dir/sub/CB3A.cabrillo", "b"}, {"CB3A.cabrillo", "b"}},
      {{"x/a.log", "y/a.log", "a.log"}, {"a.log", "a.log-2", "a.log-3"}},
      // Names that differ only in the case of their letters are one file on
      // some systems.
      {{"A.LOG", "a.log", "a.Log"}, {"A.LOG", "a.log-2", "a.Log-3"}},
      // A name made new is taken like any other.
      {{"a", "a", "a-2"}, {"a", "a-2", "a-2-2"}},
      {{"a-2", "a", "a"}, {"a-2", "a", "a-3"}},
      // The last component, separators at the end passed over.
      {{"logs/", "logs//"}, {"logs", "logs-2"}},
      {{"/", ""}, {"log", "log-2"}},
      {{"..", "."}, {"..", "."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logs.front());
    EXPECT_EQ(c.names, BatchNames(c.logs));
  }
}

TEST(BatchRun, MessageLineOfARunIsItsLastWordsBeforeDone) {
  struct Case {
    const char* console;
    const char* line;
  };
  const Case cases[] = {
      {"Quorvel ...\nhttps://x/\n\n\nError: Can't find a.log.\n",
       "Error: Can't find a.log."},
      {"Processing QSO number 3\nError: Can't write out/a.txt.\n\n\nDone\n",
       "Error: Can't write out/a.txt."},
      {"banner\r\n\r\nUse a different output Filename.\r\n",
       "Use a different output Filename."},
      {"Done\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    EXPECT_EQ(c.line, LastMessageLine(c.console));
  }
  EXPECT_EQ("Probable X error ... Received RST was expected.",
            OneLine("Probable X error ...\nReceived RST was expected."));
}

// A log of no contest the program knows: its run stops at its first contact.
constexpr const char* kWfdLog =
    "START-OF-LOG: 3.0\nCONTEST: WFD\nCATEGORY-OPERATOR: SINGLE-OP\n"
    "QSO: 7200 PH 2018-01-27 1900 W6REK 1H LAX K6ABC 2H SF\n";

constexpr const char* kGoodLog =
    "START-OF-LOG: 3.0\n"
    "CONTEST: CQ-WPX-CW\n"
    "CALLSIGN: N5XJ\n"
    "CATEGORY-OPERATOR: SINGLE-OP\n"
    "QSO: 14025 CW 2023-05-27 0000 N5XJ 599 1 DL1ABC 599 1\n"
    "QSO: 14026 CW 2023-05-27 0001 N5XJ 599 2 K1AA 599 15\n"
    "END-OF-LOG:\n";

// A batch in a folder of its own, its console kept.
struct Batch {
  ExitStatus status;
  std::string console;
};

Batch RunIn(const BatchRequest& request) {
  std::FILE* console = std::tmpfile();
  const ExitStatus status = RunBatch(request, console, false);
  Batch b{status, Contents(console)};
  std::fclose(console);
  return b;
}

// No output replaces a log or the country file, by file identity: such a
// log is not run (status 1, nothing written for it) and the others are.
TEST(BatchRun, NoOutputReplacesALogOrTheCountryFile) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  fs::create_directory("out");
  WriteFile("good.log", kGoodLog);
  WriteFile("x", kGoodLog);
  WriteFile("out/x.txt", kWfdLog);  // x's report would replace it
  WriteFile("h", kGoodLog);
  fs::create_hard_link("h", "out/h.console");
  WriteFile("CTY.DAT", "not read: no contest of this batch uses it\n");
  WriteFile("c", kGoodLog);
  fs::create_symlink("../CTY.DAT", "out/c.txt");

  BatchRequest request;
  request.outdir = "out";
  request.logs = {"good.log", "x", "out/x.txt", "h", "c"};
  request.jobs = 1;
  const Batch b = RunIn(request);

  EXPECT_EQ(ExitStatus::kStoppedEarly, b.status);  // out/x.txt's run
  EXPECT_NE(std::string::npos,
            b.console.find("\nx: status 1, quorvel: out/x.txt is the log "
                           "out/x.txt\n"))
      << b.console;
  EXPECT_NE(std::string::npos,
            b.console.find("\nh: status 1, quorvel: out/h.console is the log "
                           "h\n"));
  EXPECT_NE(std::string::npos,
            b.console.find("\nc: status 1, quorvel: out/c.txt is the country "
                           "file\n"));
  EXPECT_NE(std::string::npos,
            b.console.find("\ngood.log: status 0, net QSOs 2\n"));
  // The log named out/x.txt is run too, under its own name.
  EXPECT_NE(std::string::npos, b.console.find("\nout/x.txt: status 2, "));
  EXPECT_EQ(kWfdLog, ReadFile("out/x.txt"));
  EXPECT_EQ(kGoodLog, ReadFile("h"));
  EXPECT_EQ("not read: no contest of this batch uses it\n",
            ReadFile("CTY.DAT"));
  EXPECT_FALSE(fs::exists("out/x.console"));
  EXPECT_TRUE(fs::exists("out/good.log.txt"));
  EXPECT_TRUE(fs::exists("out/x.txt.txt"));
}

// The summary must not replace a log either: then nothing is run.
TEST(BatchRun, SummaryThatIsALogStopsTheBatchBeforeAnyRun) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  fs::create_directory("out");
  WriteFile("out/summary.csv", kGoodLog);
  WriteFile("good.log", kGoodLog);
  BatchRequest request;
  request.outdir = "out";
  request.logs = {"good.log", "out/summary.csv"};
  const Batch b = RunIn(request);
  EXPECT_EQ(ExitStatus::kFileError, b.status);
  EXPECT_NE(std::string::npos,
            b.console.find("\nquorvel: out/summary.csv is the log "
                           "out/summary.csv\n"));
  EXPECT_EQ(kGoodLog, ReadFile("out/summary.csv"));
  EXPECT_FALSE(fs::exists("out/good.log.txt"));
}

// The folder is made with its parents; a folder that cannot be made stops
// the batch; one log's failure stops no other, and the status is the
// highest.
TEST(BatchRun, FolderIsMadeAndEveryLogIsRunWhateverTheOthersDo) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  WriteFile("good.log", kGoodLog);
  WriteFile("wfd.log", kWfdLog);
  BatchRequest request;
  request.outdir = "new/out";
  request.logs = {"missing.log", "wfd.log", "good.log"};
  request.jobs = 2;
  const Batch b = RunIn(request);
  EXPECT_EQ(ExitStatus::kStoppedEarly, b.status);
  EXPECT_NE(std::string::npos,
            b.console.find("\nmissing.log: status 1, Error: Can't find "
                           "missing.log.\n"));
  EXPECT_NE(std::string::npos,
            b.console.find("\nLogs with status 0: 1, with status 1: 1, with "
                           "status 2: 1.\nThe summary is in "
                           "new/out/summary.csv.\n"));
  // The missing log's run made no report, as the single run makes none.
  EXPECT_FALSE(fs::exists("new/out/missing.log.txt"));
  EXPECT_TRUE(fs::exists("new/out/missing.log.console"));
  EXPECT_TRUE(fs::exists("new/out/wfd.log.txt"));

  std::string error;
  const auto csv = ReadCsv(ReadFile("new/out/summary.csv"), &error);
  ASSERT_TRUE(csv) << error;
  ASSERT_EQ(4u, csv->size());
  EXPECT_EQ("missing.log", (*csv)[1][0]);
  EXPECT_EQ("1", (*csv)[1][6]);
  EXPECT_EQ("Error: Can't find missing.log.", (*csv)[1][7]);
  EXPECT_EQ("wfd.log", (*csv)[2][0]);
  EXPECT_EQ("2", (*csv)[2][6]);
  EXPECT_EQ("good.log", (*csv)[3][0]);
  EXPECT_EQ("0", (*csv)[3][6]);
  EXPECT_EQ("2", (*csv)[3][10]);  // net

  WriteFile("file", "");
  request.outdir = "file";
  const Batch stopped = RunIn(request);
  EXPECT_EQ(ExitStatus::kFileError, stopped.status);
  EXPECT_NE(std::string::npos,
            stopped.console.find("\nError: Can't make the folder file.\n"));
}

}  // namespace
}  // namespace quorvel
