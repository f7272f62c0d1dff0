#include "driver/program_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/version.h"
#include "test_util.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunQuorvel;
using testing::TempDir;
using testing::WriteFile;

// Reads every line of `bytes` as the driver does.
std::vector<std::string> Lines(const std::string& bytes,
                               std::vector<bool>* cut = nullptr) {
  TempDir dir;
  WriteFile(dir.path() / "log", bytes);
  auto rs = std::make_unique<RunState>();
  rs->incabfile = std::fopen((dir.path() / "log").c_str(), "r");
  std::vector<std::string> lines;
  while (Getcabrecord(*rs)) {
    lines.emplace_back(rs->cabrecord.view());
    if (cut != nullptr) cut->push_back(rs->cabrecordcut);
  }
  std::fclose(rs->incabfile);
  return lines;
}

TEST(ProgramDriver, LineEndsAreLfWithTheCarriageReturnBeforeItDropped) {
  using V = std::vector<std::string>;
  EXPECT_EQ((V{"A\n", "B\n"}), Lines("A\r\nB\n"));
  EXPECT_EQ((V{"A\r\n"}), Lines("A\r\r\n"));  // only the CR right before the LF
  EXPECT_EQ((V{"A\rB\n"}), Lines("A\rB\r\n"));  // a CR elsewhere stays
  EXPECT_EQ((V{"A\n", "LAST\n"}),
            Lines("A\nLAST"));  // a last line without a line end
  EXPECT_EQ((V{"A\n", "LAST\r\n"}), Lines("A\nLAST\r"));
  EXPECT_EQ((V{"\n", "\n"}), Lines("\n\r\n"));
  EXPECT_EQ((V{"AB\n"}),
            Lines(std::string("AB\0CD\n", 6)));  // a zero byte ends the text
  EXPECT_EQ(V{}, Lines(""));
}

TEST(ProgramDriver, AUtf8MarkBeforeTheFirstLineIsNoPartOfIt) {
  using V = std::vector<std::string>;
  EXPECT_EQ((V{"CONTEST: CQ-WW-CW\n", "B\n"}), Lines("\xEF\xBB\xBF"
                                                     "CONTEST: CQ-WW-CW\r\nB"));
  EXPECT_EQ((V{"\n"}), Lines("\xEF\xBB\xBF\n"));
  EXPECT_EQ(V{}, Lines("\xEF\xBB\xBF"));
  // Only a whole mark, and only at the start of the file.
  EXPECT_EQ((V{"\xEF\xBBX\n"}), Lines("\xEF\xBBX\n"));
  EXPECT_EQ((V{"\xEF\xBB\n"}), Lines("\xEF\xBB\r\n"));
  EXPECT_EQ((V{"A\n",
               "\xEF\xBB\xBF"
               "B\n"}),
            Lines("A\n\xEF\xBB\xBF"
                  "B\n"));
}

TEST(ProgramDriver, LinesAreNumberedFromOne) {
  TempDir dir;
  WriteFile(dir.path() / "log", "A\n\nC\r\nLAST");
  auto rs = std::make_unique<RunState>();
  rs->incabfile = std::fopen((dir.path() / "log").c_str(), "r");
  std::vector<int> numbers;
  while (Getcabrecord(*rs))
    numbers.push_back(rs->cablinenumber);
  std::fclose(rs->incabfile);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), numbers);
}

TEST(ProgramDriver, LongLinesKeepTheirBeginningAndNeverSpillIntoANextRecord) {
  const std::string head(kRecordTextCap, 'x');
  std::vector<bool> cut;
  const auto lines = Lines(
      head + "QSO: 14025 CW 2024-11-23 1200\n" + head + "   \t\r\n" + "END\n",
      &cut);
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(head + "\n", lines[0]);
  EXPECT_TRUE(cut[0]);
  EXPECT_EQ(head + "\n", lines[1]);
  EXPECT_FALSE(cut[1]);  // only blanks were dropped
  EXPECT_EQ("END\n", lines[2]);
}

// The same log with LF and with CR LF line ends, and without the last line
// end, gives the same console and report.
TEST(ProgramDriver, CrLfLogBehavesExactlyLikeTheLfLog) {
  const std::string lf =
      "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\nCATEGORY-OPERATOR: "
      "SINGLE-OP\nCALLSIGN: K1ABC\n"
      "QSO: 14025 CW 2024-11-23 0001 K1ABC 599 05 DL1ABC 599 14\n"
      "QSO: 7025 CW 2024-11-23 0002 K1ABC 599 05 DL1ABC 599 14\n"
      "QSO: 21025 CW 2024-11-23 0003 K1ABC 599 05 JA1ABC 599 25\n"
      "QSO: 21025 CW 2024-11-23 0004 K1ABC 599 05 W1AW 599   \n"
      "END-OF-LOG:\n";
  std::string crlf;
  for (char c : lf)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  TempDir a;
  TempDir b;
  WriteFile(a.path() / "log", lf);
  WriteFile(b.path() / "log", crlf);
  const auto ra = RunQuorvel(a.path(), {"log", "report"}, "");
  const auto rb = RunQuorvel(b.path(), {"log", "report"}, "");
  EXPECT_EQ(0, ra.status);
  EXPECT_EQ(ra.status, rb.status);
  EXPECT_EQ(ra.console, rb.console);
  EXPECT_EQ(ReadFile(a.path() / "report"), ReadFile(b.path() / "report"));
  EXPECT_NE(std::string::npos,
            ReadFile(a.path() / "report").find("Net QSOs=4"));

  // Ending on the contact without an exchange, whose line the report echoes:
  // the echo has its line end with or without one in the log.
  const std::string cut = lf.substr(0, lf.rfind("END-OF-LOG:"));
  TempDir c;
  TempDir d;
  WriteFile(c.path() / "log", cut);
  WriteFile(d.path() / "log", cut.substr(0, cut.size() - 1));
  const auto rc = RunQuorvel(c.path(), {"log", "report"}, "");
  const auto rd = RunQuorvel(d.path(), {"log", "report"}, "");
  EXPECT_EQ(0, rd.status);
  EXPECT_EQ(rc.console, rd.console);
  EXPECT_EQ(ReadFile(c.path() / "report"), ReadFile(d.path() / "report"));
  EXPECT_NE(std::string::npos,
            ReadFile(d.path() / "report")
                .find("W1AW 599   \n\n\n-------------- Q S O   R a t e"));
}

const std::string kBanner = std::string("Quorvel           (Version ") +
                            version +
                            ")           by Vostrel & Kemmary\n"
                            "https://quorvel.example.org/\n\n";

// The report is never opened over the log, whatever name reaches it.
TEST(ProgramDriver, CommandLineRefusesAReportThatIsTheLog) {
  TempDir dir;
  const std::string log = "CONTEST: CQ-WW-CW\nEND-OF-LOG:\n";
  WriteFile(dir.path() / "log", log);
  fs::create_hard_link(dir.path() / "log", dir.path() / "hard");
  fs::create_symlink("log", dir.path() / "soft");
  const std::string absolute = (dir.path() / "log").string();
  for (const std::string& report :
       {std::string("log"), std::string("./log"), std::string("hard"),
        std::string("soft"), absolute}) {
    SCOPED_TRACE(report);
    const auto r = RunQuorvel(dir.path(), {"log", report}, "");
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(std::string(kBanner) + "The input Cabrillo filename is: log.\n" +
                  "\nUse a different output Filename.\n",
              r.console);
    EXPECT_EQ(log, ReadFile(dir.path() / "log"));
  }
}

TEST(ProgramDriver, ConsoleDialogueAsksAgainForTheSameFile) {
  TempDir dir;
  WriteFile(dir.path() / "log",
            "CONTEST: CQ-WW-CW\nCATEGORY-OPERATOR: SINGLE-OP\n"
            "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14\n");
  fs::create_symlink("log", dir.path() / "soft");
  // CTY.DAT would be created where the country file is read from.
  const auto r = RunQuorvel(dir.path(), {}, "log\r\nsoft\nlog\nCTY.DAT\nrep\n");
  EXPECT_EQ(0, r.status);
  const std::string prompt =
      "\nEnter the Filename to use for your Report File: ";
  EXPECT_EQ(0u, r.console.find(
                    std::string(kBanner) +
                    "Enter the Filename of your Cabrillo File: " +
                    "The input Cabrillo filename is: log.\n" + prompt +
                    "\nUse a different output Filename." + prompt +
                    "\nUse a different output Filename." + prompt +
                    "\nUse a different output Filename." + prompt +
                    "\nThis PC has capacity for 27,576 unique callsigns.\n"));
  EXPECT_TRUE(fs::exists(dir.path() / "rep"));
  EXPECT_FALSE(fs::exists(dir.path() / "CTY.DAT"));
}

// `name` in the working directory, written as long as a file name can be.
std::string Longest(const std::string& name) {
  std::string path = name;
  while (path.size() + 2 <= static_cast<std::size_t>(kFileNameCap))
    path.insert(0, "./");
  if (path.size() < static_cast<std::size_t>(kFileNameCap))
    path.insert(1, "/");  // .//
  return path;
}

// Both names are typed unless exactly two are given; a typed name ends at its
// LF (a CR before it dropped) or at the end of the input, and one longer than a
// file name can be is not opened.
TEST(ProgramDriver, ConsoleDialogueReadsBothNamesUnlessTwoAreGiven) {
  TempDir dir;
  const std::string log =
      "CONTEST: CQ-WW-CW\nCATEGORY-OPERATOR: SINGLE-OP\n"
      "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14\n";
  WriteFile(dir.path() / "log", log);
  WriteFile(dir.path() / "other", log);
  ASSERT_EQ(static_cast<std::size_t>(kFileNameCap), Longest("log").size());
  ASSERT_EQ(static_cast<std::size_t>(kFileNameCap), Longest("report").size());
  const std::string ask_log = "Enter the Filename of your Cabrillo File: ";
  const std::string ask_report =
      "\nEnter the Filename to use for your Report File: ";
  const std::string capacity =
      "\nThis PC has capacity for 27,576 unique callsigns.\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string console;  // after the banner: all of it, or its start on 0
    const char* report;   // the file made, or nullptr for none
  };
  const Case cases[] = {
      {"one name is no command line",
       {"log"},
       "other\nrep\r\n",
       0,
       ask_log + "The input Cabrillo filename is: other.\n" + ask_report +
           capacity,
       "rep"},
      {"nor are three",
       {"log", "rep", "x"},
       "other\nrep2\n",
       0,
       ask_log + "The input Cabrillo filename is: other.\n" + ask_report +
           capacity,
       "rep2"},
      {"the input ends after the log's name",
       {},
       "log",
       1,
       ask_log + "The input Cabrillo filename is: log.\n" + ask_report +
           "\nError: Can't open .\n",
       nullptr},
      {"a line end alone",
       {},
       "\r\n",
       1,
       ask_log + "\nError: Can't find .\n",
       nullptr},
      // The kept beginning of a name one too long names a file that exists,
      // or one that would be made: neither is opened.
      {"a log's name too long",
       {},
       Longest("log") + "X\nlog\nrep\n",
       1,
       ask_log + "\nError: Can't find " + Longest("log") + ".\n",
       nullptr},
      {"a report's name too long",
       {},
       "log\n" + Longest("rep") + "X\nrep\n",
       1,
       ask_log + "The input Cabrillo filename is: log.\n" + ask_report +
           "\nError: Can't open " + Longest("rep") + ".\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = RunQuorvel(dir.path(), c.args, c.input);
    EXPECT_EQ(c.status, r.status);
    if (c.status == 0) {
      EXPECT_EQ(0u, r.console.find(kBanner + c.console));
    } else {
      EXPECT_EQ(kBanner + c.console, r.console);
    }
    for (const char* made : {"rep", "rep2"}) {
      EXPECT_EQ(c.report != nullptr && std::string(made) == c.report,
                fs::exists(dir.path() / made))
          << made;
    }
    EXPECT_EQ(log, ReadFile(dir.path() / "log"));
    fs::remove(dir.path() / "rep");
    fs::remove(dir.path() / "rep2");
  }
}

TEST(ProgramDriver, FilesThatCannotBeOpenedOrWritten) {
  TempDir dir;
  WriteFile(dir.path() / "log", "CONTEST: CQ-WW-CW\nEND-OF-LOG:\n");
  fs::create_directory(dir.path() / "adir");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string tail;
  };
  const Case cases[] = {
      {{"missing", "report"}, "", "\nError: Can't find missing.\n"},
      {{},
       "",
       "Enter the Filename of your Cabrillo File: \nError: Can't find .\n"},
      {{"log", "no/such/dir/report"},
       "",
       "The input Cabrillo filename is: log.\n\nError: Can't open "
       "no/such/dir/report.\n"},
      {{"adir", "report"}, "", "\nError: Can't find adir.\n"},  // no read
      {{std::string(kFileNameCap + 1, 'L'), "report"},
       "",
       "\nError: Can't find " + std::string(kFileNameCap, 'L') + ".\n"},
      {{"log", Longest("report") + "X"},
       "",
       "The input Cabrillo filename is: log.\n\nError: Can't open " +
           Longest("report") + ".\n"},
  };
  for (const Case& c : cases) {
    const auto r = RunQuorvel(dir.path(), c.args, c.input);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(kBanner + c.tail, r.console);
    EXPECT_FALSE(fs::exists(dir.path() / "report"));
  }
  if (fs::exists("/dev/full")) {
    const auto r = RunQuorvel(dir.path(), {"log", "/dev/full"}, "");
    EXPECT_EQ(1, r.status);
    const std::string tail = "\nError: Can't write /dev/full.\n\n\nDone\n";
    ASSERT_GE(r.console.size(), tail.size());
    EXPECT_EQ(tail, r.console.substr(r.console.size() - tail.size()));
  }
}

}  // namespace
}  // namespace quorvel
