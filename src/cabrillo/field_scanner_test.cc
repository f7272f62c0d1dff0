#include "cabrillo/field_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

std::string Line(const std::string& freq, const std::string& mode = "CW",
                 const std::string& date = "2024-11-23",
                 const std::string& time = "1200") {
  return "QSO: " + freq + " " + mode + " " + date + " " + time +
         " K1ABC 599 05 DL1ABC 599 14\n";
}

Flow Read(RunState& rs, const std::string& line) {
  testing::SetLine(rs, line);
  return readCommonFields(rs);
}

TEST(FieldScanner, BandEdgesAreIncludedAndOtherFrequenciesKeepTheBand) {
  struct Case {
    const char* freq;
    int band;  // band after a 14025 line
  };
  const Case cases[] = {
      {"1800", 1},    {"2000", 1},  {"3500", 2},  {"4000", 2},   {"7000", 3},
      {"7300", 3},    {"14000", 4}, {"14350", 4}, {"21000", 5},  {"21450", 5},
      {"28000", 6},   {"29700", 6}, {"1799", 4},  {"2001", 4},   {"27999", 4},
      {"29701", 4},   {"50100", 4}, {"7", 4},     {"144200", 4}, {"014025", 4},
      {"0007025", 3},  // leading zeros are harmless
      {"21025", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    TestRun t;
    ASSERT_EQ(Flow::kNextLine, Read(*t.rs, Line("14025")));
    ASSERT_EQ(Flow::kNextLine, Read(*t.rs, Line(c.freq)));
    EXPECT_EQ(c.band, t.rs->band);
  }
}

TEST(FieldScanner, ALongFrequencyIsNeverReadAsAShorterOne) {
  TestRun t;
  // Cut to five digits 144200 would be 14420 kHz, inside 20 m.
  ASSERT_EQ(Flow::kNextLine, Read(*t.rs, Line("144200")));
  EXPECT_EQ(0, t.rs->band);
  EXPECT_EQ(144200, t.rs->nfreq);
}

TEST(FieldScanner, LeadingValueIsExactUpToTheLargest32BitValue) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"", 0},
      {"x12", 0},
      {"0175", 175},
      {"12ab3", 12},
      {"1000000000", 1000000000},
      {"2000000000", 2000000000},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},  // beyond 32 bits it stays at the largest
      {"99999999999999", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, LeadingValue(c.text));
  }
}

TEST(FieldScanner, ModeIsKeptWhenNotRecognised) {
  TestRun t;
  ASSERT_EQ(Flow::kNextLine, Read(*t.rs, Line("14025", "FM")));
  EXPECT_EQ(0, t.rs->mode);
  ASSERT_EQ(Flow::kNextLine, Read(*t.rs, Line("14025", "PH")));
  EXPECT_EQ(2, t.rs->mode);
  ASSERT_EQ(Flow::kNextLine, Read(*t.rs, Line("14025", "FM")));
  EXPECT_EQ(2, t.rs->mode);
  ASSERT_EQ(Flow::kNextLine, Read(*t.rs, Line("14025", "RY")));
  EXPECT_EQ(3, t.rs->mode);
  ASSERT_EQ(Flow::kNextLine,
            Read(*t.rs, Line("14025", "CWX")));  // first two count
  EXPECT_EQ(1, t.rs->mode);
  EXPECT_EQ("CW", t.rs->txmode.view());
}

TEST(FieldScanner, TimeOrderAcceptsClampsOrStops) {
  struct Step {
    const char* date;
    const char* time;
    Flow flow;
    unsigned minute;  // thistxtimeint when accepted
  };
  const Step steps[] = {
      {"2024-11-23", "0003", Flow::kNextLine,
       3},  // the first line is its own reference
      {"2024-11-23", "0001", Flow::kNextLine,
       3},  // up to 2 minutes behind: previous minute
      {"2024-11-23", "0002", Flow::kNextLine,
       3},  // compared with the clamped minute
      {"2024-11-23", "0930", Flow::kNextLine, 570},
      {"2024-11-23", "0175", Flow::kStopRun, 0},  // minute 135, far behind 570
  };
  TestRun t;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time);
    const Flow f = Read(*t.rs, Line("14025", "CW", s.date, s.time));
    EXPECT_EQ(s.flow, f);
    if (f == Flow::kNextLine) {
      EXPECT_EQ(s.minute, t.rs->thistxtimeint);
    }
  }
  EXPECT_EQ(
      "\nThis QSO TIME is out of sequence by > 2 minutes.\n"
      "QSO: 14025 CW 2024-11-23 0175 K1ABC 599 05 DL1ABC 599 14\n",
      t.console());
}

TEST(FieldScanner, ANewDateRestartsTheComparison) {
  TestRun t;
  ASSERT_EQ(Flow::kNextLine,
            Read(*t.rs, Line("14025", "CW", "2024-11-23", "2359")));
  ASSERT_EQ(Flow::kNextLine,
            Read(*t.rs, Line("14025", "CW", "2024-11-24", "0000")));
  EXPECT_EQ(0u, t.rs->thistxtimeint);
  ASSERT_EQ(Flow::kNextLine,
            Read(*t.rs, Line("14025", "CW", "2024-11-22", "0100")));
  EXPECT_EQ(60u, t.rs->thistxtimeint);
  EXPECT_EQ(Flow::kStopRun,
            Read(*t.rs, Line("14025", "CW", "2024-11-22", "0000")));
}

TEST(FieldScanner, TimeValuesFollowHoursTimesSixtyPlusMinutes) {
  struct Case {
    const char* time;
    unsigned minute;
  };
  const Case cases[] = {{"0000", 0},    {"0930", 570}, {"0175", 135},
                        {"2359", 1439}, {"12", 12},    {"ABCD", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    TestRun t;
    ASSERT_EQ(Flow::kNextLine,
              Read(*t.rs, Line("14025", "CW", "2024-11-23", c.time)));
    EXPECT_EQ(c.minute, t.rs->thistxtimeint);
  }
}

TEST(FieldScanner, RefusesLinesItCannotRepresent) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"QSO: X 14025 CW\n",
       "Transmit frequency was expected in position 6 of the following:\n"},
      {"QSO:\t14025 CW 2024-11-23 1200 K1ABC\n",
       "Transmit frequency was expected in position 5 of the following:\n"},
      {"QSO: 14025 CW 2024-11-23 2400 K1ABC 599 05 DL1ABC 599 14\n",
       "A QSO TIME before 2400 was expected in position 26 of the following "
       "QSO: record.\n"},
      {"QSO: 14025 CW 2024-11-23 2360 K1ABC 599 05 DL1ABC 599 14\n",
       "A QSO TIME before 2400 was expected in position 26 of the following "
       "QSO: record.\n"},
      {"QSO: 14025 CW 2024-11-23 12000 K1ABC 599 05 DL1ABC 599 14\n",
       "The QSO TIME in position 26 of the following QSO: record is longer "
       "than 4 "
       "characters.\n"},
      {"QSO: 14025 CW 2024-11-23Z 1200 K1ABC 599 05 DL1ABC 599 14\n",
       "The QSO date in position 15 of the following QSO: record is longer "
       "than 10 "
       "characters.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestRun t;
    EXPECT_EQ(Flow::kStopRun, Read(*t.rs, c.line));
    EXPECT_EQ(std::string("\nProbable Cabrillo File format error ...\n") +
                  c.message + c.line,
              t.console());
  }
}

TEST(FieldScanner, LeavesTheScanOnTheCharacterAfterTheSentCall) {
  TestRun t;
  ASSERT_EQ(
      Flow::kNextLine,
      Read(
          *t.rs,
          "QSO:  14025   CW 2024-11-23 1200   K1ABC   599 05 DL1ABC 599 14\n"));
  EXPECT_EQ("K1ABC", t.rs->txcall.view());
  EXPECT_EQ(' ', charAtCol(*t.rs));
  EXPECT_EQ("14025", t.rs->txfreq.view());
  EXPECT_EQ("2024-11-23", t.rs->txdate.view());
}

TEST(FieldScanner, StepsStopAtTheLineEnd) {
  TestRun t;
  // A line that ends where the sent call stands: nothing is read past its end.
  ASSERT_EQ(Flow::kNextLine, Read(*t.rs, "QSO: 14025 CW 2024-11-23 1200"));
  EXPECT_EQ('\0', charAtCol(*t.rs));
  skipSpaces(*t.rs);
  EXPECT_TRUE(takeToken(*t.rs, StopAt::kSpace).text.empty());
  EXPECT_EQ('\0', charAtCol(*t.rs));
}

// The steps look at several bytes at once, or search the line's map of blanks
// and stops: a token or a run of blanks ends where its bytes say, wherever it
// lies against those groups and the map's words, up to the last column a line
// keeps, and never past the line into what a longer line before it left in
// the storage. Both ways give the same token and column.
TEST(FieldScanner, TokensAndBlanksEndAtTheirBytesWhereverTheyLie) {
  struct Case {
    std::string line;
    int start;  // the column the scan starts from
    StopAt stop;
    std::string token;  // after the blanks from start
    int end;            // the column after the token
  };
  const std::string blanks(240, ' ');
  const Case cases[] = {
      {"K1ABC DL1ABC", 0, StopAt::kSpace, "K1ABC", 5},
      {"K1ABC DL1ABC", 5, StopAt::kSpace, "DL1ABC", 12},
      {"         X", 0, StopAt::kSpace, "X", 10},
      {"QSO:                 ABCDEFGHIJKLMNOPQ R", 4, StopAt::kSpace,
       "ABCDEFGHIJKLMNOPQ", 38},
      {"AB\rCD EF", 0, StopAt::kSpace, "AB\rCD", 5},
      {"AB\rCD EF", 0, StopAt::kSpaceOrCr, "AB", 2},
      {"ABCDEFGHIJ\n", 0, StopAt::kSpace, "ABCDEFGHIJ", 10},
      {"ABCDEFGHIJKLMNO\n", 3, StopAt::kSpaceOrCr, "DEFGHIJKLMNO", 15},
      {"\x80\xa0\xff\x01\x7f\t Z", 0, StopAt::kSpace, "\x80\xa0\xff\x01\x7f\t",
       6},
      {"ABC", 3, StopAt::kSpace, "", 3},
      {blanks + "K1ABCDEFGHIJKL", 0, StopAt::kSpace, "K1ABCDEFGHIJKL",
       kRecordCap},
      {blanks + "K1ABCDEFGHIJK ", 1, StopAt::kSpaceOrCr, "K1ABCDEFGHIJK",
       kRecordCap - 1},
      {std::string(60, ' ') + "ABCDEFGH IJ", 2, StopAt::kSpace, "ABCDEFGH", 68},
      {std::string(63, ' ') + "A\r", 0, StopAt::kSpaceOrCr, "A", 64},
      {std::string(127, ' ') + "\r", 0, StopAt::kSpaceOrCr, "", 127},
      {std::string("AB\0CD EF", 8), 0, StopAt::kSpace, "AB", 2},
      {std::string(70, ' '), 0, StopAt::kSpace, "", 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestRun t;
    // Bytes a longer line left behind the shorter line's end.
    testing::SetLine(*t.rs, std::string(kRecordCap, 'X'));
    testing::SetLine(*t.rs, c.line);
    t.rs->col = c.start;
    skipSpaces(*t.rs);
    EXPECT_EQ(c.token, takeToken(*t.rs, c.stop).text);
    EXPECT_EQ(c.end, t.rs->col);

    const LineMap map(*t.rs);
    t.rs->col = c.start;
    skipSpaces(*t.rs, map);
    EXPECT_EQ(c.token, takeToken(*t.rs, map, c.stop).text);
    EXPECT_EQ(c.end, t.rs->col);
  }
}

// Everything the common fields' reading leaves behind, for comparing two ways
// of reading the same lines.
std::string CommonState(const RunState& rs, Flow flow,
                        const std::string& console) {
  return std::to_string(static_cast<int>(flow)) + "|" + std::to_string(rs.col) +
         "|" + std::string(rs.txfreq.view()) + "|" + std::to_string(rs.nfreq) +
         "|" + std::to_string(rs.band) + "|" + std::string(rs.txmode.view()) +
         "|" + std::to_string(rs.mode) + "|" + std::string(rs.txdate.view()) +
         "|" + std::string(rs.lasttxdate.view()) + "|" +
         std::string(rs.txtime.view()) + "|" +
         std::to_string(rs.lasttxtimeint) + "|" +
         std::to_string(rs.thistxtimeint) + "|" +
         std::to_string(rs.timecompareswitch) + "|" +
         std::string(rs.txcall.view()) + "|" + console;
}

// A line whose fields are whole runs is read from the runs' bounds, any other
// step by step; the two must agree on every line, whatever came before it.
// The cases sit on each side of every condition that sends a line one way or
// the other, and where the runs lie against the map's words and the line's
// storage.
TEST(FieldScanner, ReadingFromRunsGivesWhatTheStepsGive) {
  using std::string_literals::operator""s;
  const std::string first = Line("14025", "CW", "2024-11-23", "1200");
  const std::string far(180, ' ');
  // Lines read one after the other; the state is compared after each.
  using Case = std::vector<std::string>;
  const Case cases[] = {
      {first},
      {first, first, first},
      {first, Line("7025"), first},
      {first, Line("14025", "CW", "2024-11-23", "1201"), first},
      {first, Line("14025", "CW", "2024-11-23", "x"), first},
      {first, "QSO: 14025 CW 2024-11-23 1200 K1ABCDEFGHIJKLMN\n", first},
      {first, Line("14025", "CW", "2024-11-23", "1203"), first, first},
      {first, first},
      {first, Line("14025", "CW", "2024-11-23", "1201")},
      {first, Line("14025", "CW", "2024-11-23", "1159")},  // kept at 1200
      {first, Line("14025", "CW", "2024-11-23", "1157")},  // out of sequence
      {first, Line("14025", "CW", "2024-11-22", "0000")},  // a new date
      {first, Line("7025")},
      {first, Line("123456789")},
      {first, Line("1234567890")},
      {first, Line("99999999999999")},
      {first, Line("7037.5")},
      {first, Line("7037x")},
      {first, Line("x7037")},
      {first, Line("14025", "CWX")},
      {first, Line("14025", "C")},
      {first, Line("14025", "RY")},
      {first, Line("14025", "PH")},
      {first, Line("14025", "cw")},
      {first, Line("14025", "CW", "2024-11-233")},
      {first, Line("14025", "CW", "24-11-23")},
      {first, Line("14025", "CW", "2024-11-23", "2359")},
      {first, Line("14025", "CW", "2024-11-23", "2400")},
      {first, Line("14025", "CW", "2024-11-23", "1260")},
      {first, Line("14025", "CW", "2024-11-23", "12a4")},
      {first, Line("14025", "CW", "2024-11-23", "1")},
      {first, Line("14025", "CW", "2024-11-23", "12345")},
      {first, Line("14025", "CW", "2024-11-23", "00001")},
      {first, Line("14025", "CW", "2024-11-23", "x")},
      {first, "QSO:14025 CW 2024-11-23 1200 K1ABC\n"},
      {first, "QSO:  14025\tCW 2024-11-23 1200 K1ABC\n"},
      {first, "QSO: 14025 CW\r 2024-11-23 1200 K1ABC\n"},
      {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC"},
      {first, "QSO: 14025 CW 2024-11-23 1200\n"},
      {first, "QSO: 14025 CW 2024-11-23 1200 \n"},
      {first, "QSO: 14025 CW\n"},
      {first, "QSO:\n"},
      {first, "QSO: 14025 CW 2024-11-23 1200 K1\0BC\n"s},
      {first, "QSO: 14025 CW 2024-\0-23 1200 K1ABC\n"s},
      {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC/VP2EABCDEF 599\n"},
      {first, "QSO: 14025 CW 2024-11-23 1200" + std::string(30, ' ') +
                  "K1ABC\n"},  // the call across the first word's end
      {first, "QSO: 14025 CW 2024-11-23 120" + std::string(36, ' ') +
                  "K1ABC\n"},  // the time ends where the word ends
      {first, "QSO: 14025 CW 2024-11-23 " + far + "1200 K1ABCDEFGHIJK\n"},
      {first, "QSO: 14025 CW 2024-11-23 1200" + std::string(205, ' ') +
                  "K1ABC\n"},  // the longest line whose runs are mapped
      {first, "QSO: 14025 CW 2024-11-23 1200" + std::string(206, ' ') +
                  "K1ABC\n"},  // one longer
      {first, "QSO: 14025 CW 2024-11-23 1200" + far + std::string(35, ' ') +
                  "K1ABCDEFG\n"},  // the call in the storage's last bytes
  };
  for (const Case& lines : cases) {
    TestRun by_runs;
    TestRun by_step;
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      testing::SetLine(*by_runs.rs, line);
      const Flow runs_flow =
          readCommonFields(*by_runs.rs, LineMap(*by_runs.rs));
      testing::SetLine(*by_step.rs, line);
      const Flow step_flow =
          readCommonFieldsByStep(*by_step.rs, LineMap(*by_step.rs));
      EXPECT_EQ(CommonState(*by_step.rs, step_flow, by_step.console()),
                CommonState(*by_runs.rs, runs_flow, by_runs.console()));
    }
  }
}

TEST(FieldScanner, LongLinesAreRefused) {
  TestRun t;
  testing::SetLine(
      *t.rs, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14\n");
  t.rs->cabrecordcut = true;
  EXPECT_EQ(Flow::kStopRun, readCommonFields(*t.rs));
  EXPECT_EQ(
      "\nProbable Cabrillo File format error ...\n"
      "The following QSO: record is longer than 253 characters.\n"
      "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14\n",
      t.console());
}

}  // namespace
}  // namespace quorvel
