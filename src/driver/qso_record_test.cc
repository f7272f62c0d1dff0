/*
 * Feeds single log lines through QSOrecord and checks the returned Flow, the counters, the console
 * and report text and the recorded stop, then checks setHourWindow and GuessNextCall directly. The
 * QSO tests build a TestRun, set the contest and category with Header, and pass a line to FeedQso.
 * That order matters: the gate reads both settings while qsorecords is still 0 and is skipped
 * afterwards, so a test of the gate needs a fresh run for each case. GuessNextCall needs no run
 * state, only a prefix length and the bytes of a line.
 */
#include "driver/qso_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedQso;
using testing::TempDir;
using testing::TestRun;

const char* const kCqWwLine =
    "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14\n";

// Sets what the gate and the layout choice read. The name and the key are set together because the
// checks go by the key while the unsupported-contest message prints the name. A second call in the
// same run changes the layout of later lines but does not make the gate run again.
void Header(RunState& rs, const char* contest, const char* category) {
  static_cast<void>(rs.contestname.assign(contest));
  rs.contest = ContestKeyOf(contest);
  static_cast<void>(rs.category.assign(category));
}

// The first-QSO gate reads the country file from the working directory.
class QsoRecord : public ::testing::Test {
 protected:
  TempDir dir_;
  // Must stay declared after dir_: members are built in declaration order and this one takes
  // dir_.path(). Destruction runs the other way, so it is gone before the directory object is.
  testing::ScopedCwd cwd_{dir_.path()};
};

// A supported name with something added is not enough: FIELD-DAY is read as a contest in the
// format table below, yet FIELD-DAY-CW is refused here. The message repeats the name exactly as
// set, with its trailing blank or as nothing at all.
TEST_F(QsoRecord, UnsupportedContestStopsAtTheFirstContact) {
  for (const char* name : {"FIELD-DAY-CW", "ARRL-10 ", ""}) {
    SCOPED_TRACE(name);
    TestRun t;
    Header(*t.rs, name, "SINGLE-OP");
    EXPECT_EQ(Flow::kStopRun, FeedQso(*t.rs, kCqWwLine));
    EXPECT_EQ(
        std::string("\nQuorvel does not support this contest: ") + name + ".\n",
        t.console());
    // The gate returns before qsorecords is raised, so a refused first contact leaves the count at
    // 0.
    EXPECT_EQ(0, t.rs->qsorecords);
    EXPECT_EQ(0u, t.rs->totalgrossq);
  }
}

TEST_F(QsoRecord, CategoryMustBeginWithOneOfTheSixWords) {
  struct Case {
    const char* category;
    bool valid;
  };
  // The test compares the start of the category with each whole word. SINGLE-OP-ASSISTED passes
  // because its first nine characters are SINGLE-OP; SINGLE fails because it is shorter than the
  // word, and a leading blank fails because the match must start at the first character.
  const Case cases[] = {
      {"SINGLE-OP", true},   {"SINGLE-OP-ASSISTED", true}, {"ONE", true},
      {"MULTI-MULTI", true}, {"MULTI-ONE ALL", true},      {"MULTI-OP", true},
      {"CHECKLOG", false},   {"SCHOOL-CLUB", false},       {"", false},
      {"SINGLE", false},     {" SINGLE-OP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    TestRun t;
    // This contest prints no country-file note even though the working directory has no such file,
    // so the console holds the category result alone.
    Header(*t.rs, "CQ-WPX-CW", c.category);
    EXPECT_EQ(c.valid ? Flow::kNextLine : Flow::kStopRun,
              FeedQso(*t.rs, kCqWwLine));
    EXPECT_EQ(c.valid ? ""
                      : "\nThis Cabrillo File does not contain a valid "
                        "CATEGORY: statement.\n",
              t.console());
  }
}

TEST_F(QsoRecord, CountryFileIsReadBeforeTheCategoryCheck) {
  TestRun t;
  // An empty category makes the second check fail as well, which shows the order: a missing
  // country file prints its note and lets the gate go on, and only the category stops the run. The
  // note goes to both report and console, the stop message to the console only.
  Header(*t.rs, "ARRL-DX-CW", "");
  EXPECT_EQ(Flow::kStopRun, FeedQso(*t.rs, kCqWwLine));
  const char* note =
      "\n==> CTY.DAT not found.  Country Stats will not be produced.\n";
  EXPECT_EQ(note, t.report());
  EXPECT_EQ(std::string(note) +
                "\nThis Cabrillo File does not contain a valid CATEGORY: "
                "statement.\n",
            t.console());
}

TEST_F(QsoRecord, GateSetsTheDupeRuleOnceAndLaterContestLinesDoNotRunItAgain) {
  TestRun t;
  Header(*t.rs, "CQ-WW-CW", "SINGLE-OP");
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, kCqWwLine));
  EXPECT_EQ(1, t.rs->multiband);
  EXPECT_EQ(0, t.rs->multimode);
  Header(*t.rs, "ARRL-SS-CW", "SINGLE-OP");
  // qsorecords is now 1, so the gate is skipped and multiband keeps the value from CQ-WW.
  // ReadLayout looks up the profile again for each line, so this one is read as Sweepstakes. The
  // same call on 7025 after 14025 is therefore a good contact.
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(
          *t.rs,
          "QSO: 7025 CW 2024-11-23 1201 N5KO 1 B 74 STX DL1ABC 2 A 69 IL\n"));
  EXPECT_EQ(1, t.rs->notadupe);  // CQ-WW's rule: another band is good
  EXPECT_EQ(1, t.rs->multiband);
  EXPECT_EQ(1, t.rs->precedenta);  // but read as Sweepstakes
  // A contest no key matches ends the reading as at the end of the log.
  Header(*t.rs, "ARRL-10-CW", "SINGLE-OP");
  // At a first contact the gate would answer kStopRun for this name. Here the gate is past, the
  // common fields are read, and the kNone layout returns kEndOfLog.
  EXPECT_EQ(Flow::kEndOfLog, FeedQso(*t.rs, kCqWwLine));
}

TEST_F(QsoRecord, ProgressEveryHundredLinesCountingDupes) {
  TestRun t;
  Header(*t.rs, "CQ-WPX-CW", "SINGLE-OP");
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, kCqWwLine));
  EXPECT_EQ("\nProcessing QSO number 100\nProcessing QSO number 200",
            t.console());
  EXPECT_EQ(199, t.rs->totaldupes);
}

// With every record of the dupe sheet taken, a dupe and a repeat on another
// band are still read and counted; the first new call stops the run.
TEST_F(QsoRecord, FullDupeSheetStopsAtTheFirstNewCall) {
  TestRun t;
  Header(*t.rs, "CQ-WPX-CW", "SINGLE-OP");
  const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const auto line = [](const std::string& call, const char* khz) {
    return std::string("QSO: ") + khz + " CW 2024-11-23 1200 K1ABC 599 001 " +
           call + " 599 001\n";
  };
  for (int i = 0; i < kMaxQsos; ++i) {
    // Writes i in base 36, lowest digit first, after a Q: 0 gives QA, 1 gives QB, 36 gives QAB.
    // The size test makes 0 yield one digit. No number above 0 ends in A, the zero digit, so no
    // two calls are equal and each takes a new record.
    std::string call = "Q";
    for (int n = i; n > 0 || call.size() == 1; n /= 36)
      call += digits[n % 36];
    ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, line(call, "14025"))) << i;
  }
  EXPECT_EQ(static_cast<std::uint32_t>(kMaxQsos), t.rs->totaldscalls);
  EXPECT_EQ(Flow::kNextLine, FeedQso(*t.rs, line("QA", "14025")));  // dupe
  EXPECT_EQ(Flow::kNextLine, FeedQso(*t.rs, line("QA", "7025")));   // repeat
  EXPECT_EQ(static_cast<std::uint32_t>(kMaxQsos + 2), t.rs->totalgrossq);
  // Keeps the progress messages printed so far, so that the next check sees only what the refused
  // line adds.
  const std::string before = t.console();
  EXPECT_EQ(Flow::kStopRun, FeedQso(*t.rs, kCqWwLine));
  EXPECT_EQ(before + "\nSorry, QSO capacity for this PC has been exceeded.\n",
            t.console());
  // The three extra lines are the dupe, the repeat and the refused call. qsorecords is raised
  // before the layout is read and so includes the refused line, while totalgrossq does not.
  EXPECT_EQ(kMaxQsos + 3, t.rs->qsorecords);
  EXPECT_EQ(static_cast<std::uint32_t>(kMaxQsos + 2), t.rs->totalgrossq);
  EXPECT_EQ(StopKind::kAtLine, t.rs->stopkind);
}

// Every malformed-line message of the five layouts, with the 1-based column of
// the character that failed its test.
TEST_F(QsoRecord, FormatErrorsNameTheFieldAndItsColumn) {
  struct Case {
    const char* contest;
    const char* line;
    const char* first;  // the report's first piece
    const char* message;
  };
  const char* common = "\nProbable Cabrillo File format error ...\n";
  // Columns count bytes from 1: in "QSO: X" the X is at 6. When a field is left out, the column is
  // that of whatever stands in its place, which may be the line end, as in the Sweepstakes line
  // ending "69 " with position 59. The two Field Day lines put a byte above 0x7F where a digit
  // belongs. Their literals are split because a hex escape would otherwise take in the following A
  // or 2.
  const Case cases[] = {
      {"CQ-WPX-CW", "QSO: X 14025 CW 2024-11-23 1200 K1ABC\n", common,
       "Transmit frequency was expected in position 6 of the following:\n"},
      {"CQ-WPX-CW",
       "QSO: 14025 CW 2024-11-23 1200 K1ABC S99 05 DL1ABC 599 14\n", common,
       "Transmitted RST number was expected in position 37 of the following "
       "QSO: record.\n"},
      {"CQ-WPX-CW", "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC\n",
       "\nProbable CQ-WPX-CW Cabrillo File format error ...\n",
       "Received RST number was expected in position 50 of the following QSO: "
       "record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO B 74 STX K9ZO 2 A 69 IL\n", common,
       "Transmit qso number was expected in position 36 of the following QSO: "
       "record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 74 STX K9ZO 2 A 69 IL\n", common,
       "Precedent was expected in position 38 of the following QSO: record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 B STX K9ZO 2 A 69 IL\n", common,
       "SS Check was expected in position 40 of the following QSO: record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 B 74 3TX K9ZO 2 A 69 IL\n", common,
       "SS Section name was expected in position 43 of the following QSO: "
       "record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 B 74 STX /K9ZO 2 A 69 IL\n",
       common,
       "A received callsign was expected in position 47 of the following QSO: "
       "record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 B 74 STX K9ZO A 69 IL\n", common,
       "A received SS QSO number was expected in position 52 of the following "
       "QSO: record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 B 74 STX K9ZO 2 69 IL\n", common,
       "SS Precedent was expected in position 54 of the following QSO: "
       "record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 B 74 STX K9ZO 2 A IL\n", common,
       "Received SS check number was expected in position 56 of the following "
       "QSO: record.\n"},
      {"ARRL-SS-CW",
       "QSO: 21025 CW 2024-11-02 2100 N5KO 1 B 74 STX K9ZO 2 A 69 \n", common,
       "Received SS section was expected in position 59 of the following QSO: "
       "record.\n"},
      {"NAQP-CW", "QSO: 7025 CW 2024-01-20 1800 N5KO 1TREY CA K6ABC JOHN CA\n",
       common,
       "Transmitted name was expected in position 35 of the following QSO: "
       "record.\n"},
      {"NAQP-CW", "QSO: 7025 CW 2024-01-20 1800 N5KO TREY CA K6ABC 7 CA\n",
       common,
       "Received name was expected in position 49 of the following QSO: "
       "record.\n"},
      {"NA-SPRINT-CW",
       "QSO: 14025 CW 2024-02-04 0001 N6TR TREE OR K5ZD 12 RANDY MA\n", common,
       "Transmitted QSO number was expected in position 36 of the following "
       "QSO: record.\n"},
      {"NA-SPRINT-CW",
       "QSO: 14025 CW 2024-02-04 0001 N6TR 1 7REE OR K5ZD 12 RANDY MA\n",
       common,
       "Transmitted name was expected in position 38 of the following QSO: "
       "record.\n"},
      {"NA-SPRINT-CW",
       "QSO: 14025 CW 2024-02-04 0001 N6TR 1 TREE OR K5ZD RANDY MA\n", common,
       "Received QSO number was expected in position 51 of the following QSO: "
       "record.\n"},
      {"NA-SPRINT-CW",
       "QSO: 14025 CW 2024-02-04 0001 N6TR 1 TREE OR K5ZD 12 _RANDY MA\n",
       common,
       "Received name was expected in position 54 of the following QSO: "
       "record.\n"},
      {"FIELD-DAY",
       "QSO: 7025 CW 2024-06-22 1800 W6REK \xC2\xB9"
       "A SCV K6ABC 12A SV\n",
       common,
       "Transmitted category was expected in position 36 of the following QSO: "
       "record.\n"},
      {"FIELD-DAY",
       "QSO: 7025 CW 2024-06-22 1800 W6REK 1A SCV K6ABC \xFF"
       "2A SV\n",
       common,
       "Received category was expected in position 49 of the following QSO: "
       "record.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestRun t;
    Header(*t.rs, c.contest, "SINGLE-OP");
    // Any value other than the default would do; finding it again in stoplinenumber shows that the
    // stop took the number from here.
    t.rs->cablinenumber = 12;
    EXPECT_EQ(Flow::kStopRun, FeedQso(*t.rs, c.line));
    EXPECT_EQ(std::string(c.first) + c.message + c.line, t.console());
    // The stop is recorded: the message as printed before the line, and the
    // line without its line end.
    EXPECT_EQ(StopKind::kAtLineShown, t.rs->stopkind);
    EXPECT_EQ(std::string(c.first) + c.message, t.rs->stopmessage.view());
    const std::string line = c.line;
    EXPECT_EQ(line.substr(0, line.size() - 1), t.rs->stopline.view());
    EXPECT_EQ(12, t.rs->stoplinenumber);
  }
}

TEST_F(QsoRecord, HourWindowFollowsTheKeyAndDefaultsToTwoDays) {
  struct Case {
    const char* name;
    int start;
    int end;
  };
  // With day 1 starting at slot 3, day 2 starts at 27 and day 3 at 51. So 24 is hour 21 of day 1
  // and 53 is hour 2 of day 3, while 3 to 50 covers 48 slots, both ends included.
  const Case cases[] = {
      {"ARRL-SS-CW", 24, 53},  // runs into day 3
      {"ARRL-160", 1, 43},     // starts on the evening before day 1
      {"NA-SPRINT-SSB", 3, 6},
      {"NONSENSE", 3, 50},  // no contest: two whole days
  };
  // One state serves all cases, since setHourWindow overwrites both fields from the key each time.
  auto rs = std::make_unique<RunState>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rs->contest = ContestKeyOf(c.name);
    setHourWindow(*rs);
    EXPECT_EQ(c.start, rs->hourstart);
    EXPECT_EQ(c.end, rs->hourend);
  }
}

// The guess reads the next line's bytes where they lie in the log's block: it
// must stop at the block's last byte. Each line here is copied to storage of
// its exact size, so that the sanitizer build sees any read past it; lines of
// 32 bytes and more after the prefix take the 16-byte steps, shorter ones the
// byte loop.
TEST(GuessNextCall, TakesTheRunAfterThePrefixAndNothingOutsideTheBytes) {
  // A kept prefix ends with the blank after the sent exchange.
  const std::string kept = "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 ";
  LinePrefix prefix{};
  // GuessNextCall uses nothing of the prefix but its size, here 43. Byte 42 of the next line must
  // then be a blank, and the search for the call starts at byte 43.
  prefix.size = static_cast<std::uint8_t>(kept.size());
  const std::string pad(30, ' ');
  struct Case {
    const char* name;
    std::string next;
    const char* guess;
  };
  // In "other widths" the frequency is one digit shorter, so byte 42 holds the D of the call
  // instead of a blank and there is no guess. In "ends past 32" the call covers bytes 26 to 33
  // after the prefix: the 32-byte step finds its start but no end, and hands over to the byte
  // loop. A call that reaches the last byte gives no guess, as it may continue beyond it.
  const Case cases[] = {
      {"short tail", kept + "DL1ABC 599 14\n", "DL1ABC"},
      {"long tail", kept + "   DL1ABC" + pad + "599 14\n", "DL1ABC"},
      {"call ends the line", kept + "DL1ABC\n", "DL1ABC"},
      {"call at the block's end", kept + "DL1ABC", ""},
      {"blanks to the block's end", kept + pad + pad, ""},
      {"line end after the prefix", kept + "\n", ""},
      {"nothing after the prefix", kept, ""},
      {"line shorter than the prefix", kept.substr(0, kept.size() - 1), ""},
      {"other widths", "QSO: 7025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 5\n",
       ""},
      {"not a contact", "X-QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1\n",
       ""},
      {"twelve bytes", kept + "DL1ABC/ABCDE" + pad + "599\n", "DL1ABC/ABCDE"},
      {"thirteen bytes", kept + "DL1ABC/ABCDEF" + pad + "599\n", ""},
      {"thirteen, short tail", kept + "DL1ABC/ABCDEF 5\n", ""},
      {"tab ends it", kept + "DL1ABC\t599" + pad + "\n", "DL1ABC"},
      {"CR ends it", kept + "DL1ABC\r\n", "DL1ABC"},
      {"zero byte ends it", kept + "DL1ABC" + std::string(1, '\0') + pad,
       "DL1ABC"},
      {"bytes past 0x7F", kept + "DL\xC4\xFF" + pad + "\n", "DL\xC4\xFF"},
      // The call begins or ends past the first 32 bytes: the byte loop.
      {"begins past 32", kept + pad + "   DL1ABC 599\n", "DL1ABC"},
      {"ends past 32", kept + std::string(26, ' ') + "DL1ABC/P 599\n",
       "DL1ABC/P"},
      {"ends past 32 at the block's end",
       kept + std::string(26, ' ') + "DL1ABC/P", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A std::string keeps a zero byte after its text, and a zero byte ends a call, so reading one
    // too far there would go unnoticed and turn "call at the block's end" into a guess.
    const auto bytes = std::make_unique<char[]>(c.next.size());
    std::memcpy(bytes.get(), c.next.data(), c.next.size());
    const std::string_view next(bytes.get(), c.next.size());
    const std::string_view guess = GuessNextCall(prefix, next);
    EXPECT_EQ(std::string_view(c.guess), guess);
    // A guess is a view into the line, not a copy, so it must lie within these bytes. An empty
    // guess is a default view with no position to compare.
    if (!guess.empty()) {
      EXPECT_GE(guess.data(), next.data());
      EXPECT_LE(guess.data() + guess.size(), next.data() + next.size());
    }
  }
  // No prefix kept, or one too short to end a contact's sent exchange: no
  // guess for any line.
  for (int size : {0, 1, 4}) {
    SCOPED_TRACE(size);
    LinePrefix none{};
    none.size = static_cast<std::uint8_t>(size);
    // A prefix of 5 would give DL1ABC for this line, so the empty result comes from the size
    // alone.
    EXPECT_EQ("", GuessNextCall(none, "QSO: DL1ABC 599 14\n"));
    EXPECT_EQ("", GuessNextCall(none, ""));
  }
}

}  // namespace
}  // namespace quorvel
