#include "driver/program_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/block_reader.h"
#include "core/version.h"
#include "test_util.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunQuorvel;
using testing::TempDir;
using testing::WriteFile;
using V2 = std::vector<std::pair<std::string, bool>>;  // lines, each cut or not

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

// ---- the log's blocks: lines whose bytes lie in two blocks ----

// A file of `bytes` whose reads fail from byte `fail_at` on, as a disk that
// loses a sector would (glibc's cookie streams stand in for the file).
std::FILE* FailingFile(const std::string& bytes, std::size_t fail_at) {
  struct Source {
    std::string bytes;
    std::size_t at;
    std::size_t fail_at;
  };
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buf, std::size_t size) -> ssize_t {
    auto* src = static_cast<Source*>(cookie);
    if (src->at >= src->fail_at) {
      errno = EIO;
      return -1;
    }
    const std::size_t n =
        std::min({size, src->bytes.size() - src->at, src->fail_at - src->at});
    std::copy_n(src->bytes.data() + src->at, n, buf);
    src->at += n;
    return static_cast<ssize_t>(n);
  };
  io.close = [](void* cookie) {
    delete static_cast<Source*>(cookie);
    return 0;
  };
  return fopencookie(new Source{bytes, 0, fail_at}, "rb", io);
}

// The lines Getcabrecord gives for `file` (closed at the end), and whether the
// file failed.
struct LinesRead {
  std::vector<std::string> lines;
  std::vector<bool> cut;
  bool failed;
};

LinesRead ReadAllLines(std::FILE* file) {
  auto rs = std::make_unique<RunState>();
  rs->incabfile = file;
  LinesRead r{{}, {}, false};
  while (Getcabrecord(*rs)) {
    r.lines.emplace_back(rs->cabrecord.view());
    r.cut.push_back(rs->cabrecordcut);
  }
  r.failed = std::ferror(file) != 0;
  std::fclose(file);
  return r;
}

// Lines of `n` bytes in all, without a tag: the filler that puts the next byte
// where a test wants it.
std::vector<std::string> PadLines(std::size_t n) {
  std::vector<std::string> lines;
  for (; n > 80; n -= 80)
    lines.push_back(std::string(79, 'p') + "\n");
  lines.push_back(std::string(n - 1, 'p') + "\n");
  return lines;
}

std::string Pad(std::size_t n) {
  std::string bytes;
  for (const std::string& line : PadLines(n))
    bytes += line;
  return bytes;
}

// The lines after the filler of `n` bytes, which must come first as it is.
std::vector<std::string> AfterPad(const std::vector<std::string>& lines,
                                  std::size_t n) {
  const std::vector<std::string> pad = PadLines(n);
  if (lines.size() < pad.size() ||
      !std::equal(pad.begin(), pad.end(), lines.begin())) {
    ADD_FAILURE() << "the filler lines did not come back as written";
    return {};
  }
  return {lines.begin() + static_cast<std::ptrdiff_t>(pad.size()), lines.end()};
}

constexpr std::size_t kBlock = kReadBlockBytes;

TEST(ProgramDriver, LinesAcrossTheEdgeOfABlockKeepEveryLineRule) {
  using V = std::vector<std::string>;
  const std::size_t to_edge = kBlock - 7;  // the filler ends 7 bytes before
  struct Case {
    const char* name;
    std::string tail;  // from 7 bytes before the edge
    V lines;           // after the pad line
  };
  const std::string zero(1, '\0');
  const Case cases[] = {
      // The CR is the block's last byte, its LF the next block's first.
      {"CrLfSplit", "ABCDEF\r\nNEXT\n", {"ABCDEF\n", "NEXT\n"}},
      {"CrLastOfBlockThenText", "ABCDEF\rX\n", {"ABCDEF\rX\n"}},
      {"TwoCrsSplit", "ABCDE\r\r\n", {"ABCDE\r\n"}},
      {"LfLastOfBlock", "ABCDEF\nNEXT\n", {"ABCDEF\n", "NEXT\n"}},
      {"LfFirstOfBlock", "ABCDEFG\nNEXT", {"ABCDEFG\n", "NEXT\n"}},
      // A zero byte on either side of the edge ends the line's text; the rest
      // of the line, in the next block, is passed over.
      {"ZeroLastOfBlock",
       "ABCDEF" + zero + "GHI\nNEXT\n",
       {"ABCDEF\n", "NEXT\n"}},
      {"ZeroFirstOfBlock",
       "ABCDEFG" + zero + "HI\r\nNEXT\n",
       {"ABCDEFG\n", "NEXT\n"}},
      {"CrThenZeroAcrossTheEdge", "ABCDEF\r" + zero + "\n", {"ABCDEF\r\n"}},
      // The file's last byte is the CR at the edge: it stays a character.
      {"FileEndsWithTheCrAtTheEdge", "ABCDEF\r", {"ABCDEF\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LinesRead r =
        ReadAllLines(FailingFile(Pad(to_edge) + c.tail, SIZE_MAX));
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(c.lines, AfterPad(r.lines, to_edge));
  }
}

// A short line is copied at a fixed length where the block's bytes from its
// start reach that far, and at its own length elsewhere: lines on both sides
// of that length, with as many bytes left in the block on both sides of it,
// each after a longer line whose bytes stay past its end, are read as written,
// their text ended by its zero.
TEST(ProgramDriver, ShortLinesReadAsWrittenWhereverTheyLieInTheBlock) {
  const std::string longer = std::string(149, 'L') + "\n";
  for (const std::size_t len : {95, 96, 97}) {
    const std::string text = std::string(len - 1, 'A') + "B";
    for (const std::size_t left : {len + 1, len + 2, std::size_t{96},
                                   std::size_t{97}, std::size_t{300}}) {
      for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(std::to_string(len) + " " + std::to_string(left) + " " +
                     std::to_string(std::strlen(end)));
        const std::size_t to_line = kBlock - left;
        auto rs = std::make_unique<RunState>();
        rs->incabfile = FailingFile(
            Pad(to_line - longer.size()) + longer + text + end + "NEXT\n",
            SIZE_MAX);
        std::vector<std::string> lines;
        while (Getcabrecord(*rs)) {
          lines.emplace_back(rs->cabrecord.c_str());
          EXPECT_EQ(rs->cabrecord.size(), lines.back().size());
        }
        std::fclose(rs->incabfile);
        const std::vector<std::string> expected = {longer, text + "\n",
                                                   "NEXT\n"};
        EXPECT_EQ(expected, AfterPad(lines, to_line - longer.size()));
      }
    }
  }
}

TEST(ProgramDriver, ALineLongerThanABlockKeepsItsBeginningOnly) {
  const std::string head = "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05";
  struct Case {
    const char* name;
    std::string rest;  // after head, before the LF
    bool cut;
  };
  const Case cases[] = {
      {"Text", std::string(3 * kBlock, 'x'), true},
      {"Blanks", std::string(3 * kBlock, ' ') + "\t\r", false},
      {"TextAfterTheBlanks", std::string(2 * kBlock, ' ') + "x", true},
      {"ZeroBeforeTheText",
       std::string(kBlock, ' ') + '\0' + std::string(kBlock, 'x'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LinesRead r = ReadAllLines(
        FailingFile(head + c.rest + "\r\nEND-OF-LOG:\n", SIZE_MAX));
    ASSERT_EQ(2u, r.lines.size());
    const std::string kept = (head + c.rest).substr(0, kRecordTextCap);
    EXPECT_EQ(kept + "\n", r.lines[0]);
    EXPECT_EQ(c.cut, r.cut[0]);
    EXPECT_EQ("END-OF-LOG:\n", r.lines[1]);
    EXPECT_FALSE(r.cut[1]);
  }
}

// The lines and cut flags of the log `bytes`, read as the driver reads them:
// without a thread, or with the blocks after the first read ahead from the
// end of the first line on (where the first contact would start it).
V2 LinesReadWithOrWithoutAThread(const std::string& bytes, bool ahead) {
  TempDir dir;
  WriteFile(dir.path() / "log", bytes);
  auto rs = std::make_unique<RunState>();
  rs->incabfile = std::fopen((dir.path() / "log").c_str(), "rb");
  V2 lines;
  while (Getcabrecord(*rs)) {
    lines.emplace_back(rs->cabrecord.view(), rs->cabrecordcut);
    if (ahead && lines.size() == 1) {
      EXPECT_TRUE(StartReadAhead(rs->logblock, rs->incabfile));
    }
  }
  EXPECT_EQ(0, std::ferror(rs->incabfile));
  StopReadAhead(rs->logblock);
  std::fclose(rs->incabfile);
  return lines;
}

// Read ahead on a thread, a log gives the lines it gives without one, where a
// line meets the edge of the first block (the line loop's own), of the ring's
// first block, of a later one and of one past a turn of the ring: a CR LF, a
// CR, a LF or a zero byte on either side of it, a line longer than a block,
// and the file's own end there or within a block, with and without a last
// line end.
TEST(ProgramDriver, LinesReadAheadAreTheLinesReadWithoutAThread) {
  const std::string zero(1, '\0');
  const std::string tails[] = {
      "ABCDEF\r\nNEXT\n",
      "ABCDEF\rX\n",
      "ABCDE\r\r\n",
      "ABCDEF\nNEXT\n",
      "ABCDEFG\nNEXT\n",
      "ABCDEF" + zero + "GHI\nNEXT\n",
      "ABCDEFG" + zero + "HI\r\nNEXT\n",
      "ABCDEF\r" + zero + "\n",
      "QSO: " + std::string(kBlock + 300, 'x') + "\r\n",
      "QSO: " + std::string(2 * kBlock, ' ') + "x\n",
  };
  const std::string ends[] = {"", "LAST", "LAST\r", "LAST\r\n"};
  const std::string first = "START-OF-LOG: 3.0\n";
  for (const std::size_t edge : {1, 2, 5, 9, 13}) {
    for (const std::string& tail : tails) {
      for (const std::string& end : ends) {
        const std::string bytes =
            first + Pad(edge * kBlock - 7 - first.size()) + tail + end;
        SCOPED_TRACE(::testing::Message()
                     << "edge " << edge << ", tail of " << tail.size()
                     << " bytes, end \"" << end << "\"");
        ASSERT_EQ(LinesReadWithOrWithoutAThread(bytes, false),
                  LinesReadWithOrWithoutAThread(bytes, true));
      }
    }
    // The file ends at the edge: the thread's last read gives no byte.
    const std::string bytes = first + Pad(edge * kBlock - first.size());
    ASSERT_EQ(LinesReadWithOrWithoutAThread(bytes, false),
              LinesReadWithOrWithoutAThread(bytes, true));
  }
}

// A read that fails at the edge of a block: the lines before it are read, the
// part of a line read before it is not a line, and nothing is read after it.
TEST(ProgramDriver, AReadErrorAtTheEdgeOfABlockDropsThePartLine) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::size_t first;  // bytes of the first line, its LF included
  };
  const Case cases[] = {
      {"AtALineStart", kBlock},
      {"InsideALine", kBlock - 3},
      {"AfterACrAtTheEdge", kBlock - 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Pad(c.first) + "ABCDEF\r\nNEXT\n" + Pad(kBlock);
    const LinesRead r = ReadAllLines(FailingFile(bytes, kBlock));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(V{}, AfterPad(r.lines, c.first));
  }
  // A failure well inside the second block: the lines wholly before it count.
  const std::string bytes = Pad(kBlock) + "A\nB\nCDEF\n";
  const LinesRead r = ReadAllLines(FailingFile(bytes, kBlock + 6));
  EXPECT_TRUE(r.failed);
  EXPECT_EQ((V{"A\n", "B\n"}), AfterPad(r.lines, kBlock));
}

// The block reader against the rules taken a byte at a time: random files of
// a few blocks whose bytes are mostly line ends, CRs, zeros and blanks, so that
// every kind of byte falls on the edges of blocks.
TEST(ProgramDriver, BlockReadingGivesTheLinesOfTheRulesByteByByte) {
  const auto by_the_rules = [](const std::string& bytes) {
    V2 lines;
    std::string text;
    bool ended = false;
    bool cut = false;
    bool any = false;
    const auto keep = [&](char ch) {
      if (ended) return;
      if (ch == '\0') {
        ended = true;
      } else if (text.size() < static_cast<std::size_t>(kRecordTextCap)) {
        text += ch;
      } else if (ch != ' ' && ch != '\t' && ch != '\r') {
        cut = true;
      }
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      any = true;
      const char ch = bytes[i];
      if (ch == '\n') {
        lines.push_back({text + "\n", cut});
        text.clear();
        ended = cut = any = false;
      } else if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        continue;  // part of the line end
      } else {
        keep(ch);
      }
    }
    if (any) lines.push_back({text + "\n", cut});
    return lines;
  };
  std::mt19937 gen(20241123);
  const char alphabet[] = {'\n', '\r', '\0', ' ', '\t', 'x', '\xEF'};
  for (int file = 0; file < 24; ++file) {
    std::string bytes;
    const std::size_t size = kBlock + gen() % (2 * kBlock);
    // Runs of one byte: long lines, long blank tails, CR runs, empty lines.
    while (bytes.size() < size) {
      const char ch = alphabet[gen() % sizeof alphabet];
      const std::size_t run = gen() % 4 == 0 ? gen() % 700 : 1 + gen() % 3;
      bytes.append(run, ch);
    }
    SCOPED_TRACE(file);
    const LinesRead r = ReadAllLines(FailingFile(bytes, SIZE_MAX));
    V2 got;
    for (std::size_t i = 0; i < r.lines.size(); ++i)
      got.push_back({r.lines[i], r.cut[i]});
    EXPECT_TRUE(by_the_rules(bytes) == got);
  }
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

// The category is read anew at every category line, between contacts too:
// the modes of a mixed-mode entry are tallied as its transmitters from the
// contact after the line that says MIXED up to one that no longer does.
TEST(ProgramDriver, ACategoryChangedBetweenContactsTakesEffectAtTheNextOne) {
  const auto qso = [](const char* mode, const char* time, const char* call) {
    return std::string("QSO: 14025 ") + mode + " 2024-11-23 " + time +
           " K1ABC 599 05 " + call + " 599 14\n";
  };
  const std::string contacts_and_changes =  // after the first category line
      qso("CW", "0001", "DL1ABC") + "@ SINGLE-OP ALL MIXED\n" +
      qso("CW", "0002", "JA1ABC") + qso("PH", "0003", "F5AB") +
      "@ SINGLE-OP ALL\n" + qso("PH", "0004", "G3AB") +
      qso("CW", "0005", "OK1AB") + "@ MIXED\n" + qso("PH", "0006", "SP1AB");
  struct Case {
    const char* name;
    const char* tag;  // the log's category tag, in every category line
  };
  const Case cases[] = {
      {"VersionThree", "CATEGORY-OPERATOR:"},
      {"VersionTwo", "CATEGORY:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log = std::string("CONTEST: CQ-WW-CW\n") + c.tag +
                      " SINGLE-OP\n" + contacts_and_changes + "END-OF-LOG:\n";
    for (std::size_t at; (at = log.find('@')) != std::string::npos;)
      log.replace(at, 1, c.tag);
    TempDir dir;
    testing::ScopedCwd cwd(dir.path());
    WriteFile("log", log);
    auto rs = std::make_unique<RunState>();
    rs->console = std::tmpfile();
    std::string prog = "quorvel";
    std::string in = "log";
    std::string out = "report";
    char* argv[] = {prog.data(), in.data(), out.data(), nullptr};
    EXPECT_EQ(ExitStatus::kReportWritten, RunProgram(*rs, 3, argv));
    std::fclose(rs->console);
    // Counted as modes: 0002 and 0003 (CW first, then PH) and 0006.
    EXPECT_EQ("CW", rs->tx0.view());
    EXPECT_EQ("PH", rs->tx1.view());
    EXPECT_EQ(1u, rs->tx0totalnetq);
    EXPECT_EQ(2u, rs->tx1totalnetq);
    EXPECT_EQ(6u, rs->totalnetq);
  }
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

// A report over an old file holds the new report alone, whether the old one
// was longer, shorter, empty or not there, and keeps the file's identity (a
// hard link to it reads the new report too).
TEST(ProgramDriver, AReportOverAnOldFileHoldsTheNewReportAlone) {
  TempDir dir;
  WriteFile(dir.path() / "log",
            "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\nCALLSIGN: OH2XX\n"
            "CATEGORY-OPERATOR: SINGLE-OP\n"
            "QSO: 14025 CW 2023-11-25 0000 OH2XX 599 15 K1ABC 599 05\n"
            "QSO: 14026 CW 2023-11-25 0001 OH2XX 599 15 DL1AAA 599 14\n"
            "END-OF-LOG:\n");
  const auto fresh = RunQuorvel(dir.path(), {"log", "fresh"}, "");
  ASSERT_EQ(0, fresh.status);
  const std::string report = ReadFile(dir.path() / "fresh");
  ASSERT_GT(report.size(), 100u);
  const std::string olds[] = {std::string(report.size() * 3, 'x'),
                              std::string(report.size() + 1, 'y'), "z", ""};
  for (const std::string& old : olds) {
    SCOPED_TRACE(old.size());
    WriteFile(dir.path() / "report", old);
    fs::remove(dir.path() / "link");
    fs::create_hard_link(dir.path() / "report", dir.path() / "link");
    const auto r = RunQuorvel(dir.path(), {"log", "report"}, "");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(report, ReadFile(dir.path() / "report"));
    EXPECT_EQ(report, ReadFile(dir.path() / "link"));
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
