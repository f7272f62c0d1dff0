/*
 * Feeds single header lines to readHeaderTag and compares the fields, flags and echoed text left
 * in the RunState. Feed splits a line at its first colon, since the reader takes the tag from
 * thiscabheader and the value from the stored line. Lines fed to one TestRun build on each other:
 * a version-3 tag changes how a later CATEGORY: line is treated, and the echoes add up in the
 * report and console texts.
 */
#include "cabrillo/header_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// Feeds one header line as the driver does: tag up to its colon, value after
// it.
bool Feed(RunState& rs, const std::string& line) {
  testing::SetLine(rs, line);
  const std::size_t colon = line.find(':');
  // The colon stays in the tag because the reader's table spells its tags with it; for "CALLSIGN:
  // w1aw" the tag is "CALLSIGN:" and the value position is 9.
  static_cast<void>(rs.thiscabheader.assign(line.substr(0, colon + 1)));
  return readHeaderTag(rs, static_cast<int>(colon + 1));
}

TEST(HeaderTags, ValuesAreUpperCasedWithoutLineEndAndEchoedToReportAndConsole) {
  TestRun t;
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY: single-op all high\n"));
  EXPECT_EQ("SINGLE-OP ALL HIGH", t.rs->category.view());
  EXPECT_EQ(1, t.rs->singleop);
  EXPECT_TRUE(Feed(*t.rs, "CONTEST: cq-ww-cw  \n"));  // trailing blanks stay
  EXPECT_EQ("CQ-WW-CW  ", t.rs->contestname.view());
  EXPECT_TRUE(Feed(*t.rs, "CALLSIGN:\n"));
  EXPECT_TRUE(Feed(*t.rs, "OPERATORS:\tk1abc\n"));  // a tab is not skipped
  const std::string echo =
      "\nCATEGORY: SINGLE-OP ALL HIGH\nCONTEST: CQ-WW-CW  \nCALLSIGN: "
      "\nOPERATORS: \tK1ABC";
  EXPECT_EQ(echo, t.report());
  EXPECT_EQ(echo, t.console());
}

TEST(HeaderTags, VersionThreeCategoryLinesWinOverCategory) {
  TestRun t;
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY-OPERATOR: SINGLE-OP\n"));
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY: MULTI-TWO ALL HIGH\n"));
  EXPECT_EQ("SINGLE-OP", t.rs->category.view());
  // Still 0 because the CATEGORY: line returns before its MULTI-TWO check, not just before its
  // echo.
  EXPECT_EQ(0, t.rs->multi2);
  EXPECT_EQ(3, t.rs->cabversion);
  EXPECT_EQ("\nCATEGORY-OPERATOR: SINGLE-OP",
            t.report());  // CATEGORY: not echoed

  // MULTI-OP is the one value that clears a flag.
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY-OPERATOR: MULTI-OP\n"));
  EXPECT_EQ(0, t.rs->singleop);
}

TEST(HeaderTags, EarlierCategoryIsReplacedAndItsFlagsStay) {
  TestRun t;
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY: MULTI-TWO ALL HIGH\n"));
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY-TRANSMITTER: ONE\n"));
  EXPECT_EQ(1, t.rs->multi2);  // flags are only set, never cleared
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY-OPERATOR: MULTI-OP\n"));
  EXPECT_EQ("MULTI-OP", t.rs->category.view());
  EXPECT_TRUE(Feed(*t.rs, "CATEGORY-TRANSMITTER: TWO\n"));
  EXPECT_EQ("TWO", t.rs->categoryTx.view());
  EXPECT_EQ(1, t.rs->multi2);
}

TEST(HeaderTags, SectionDxIsExactAndNeverEchoed) {
  struct Case {
    const char* line;
    int isdx;
  };
  // Leading blanks are skipped and case is folded, but a trailing blank stays in the value, so "DX
  // " differs from "DX".
  const Case cases[] = {
      {"ARRL-SECTION: dx\n", 1},  {"ARRL-SECTION:DX\n", 1},
      {"ARRL-SECTION: DX \n", 0}, {"ARRL-SECTION: DXX\n", 0},
      {"ARRL-SECTION: CT\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh run for each case, since the reader only ever sets this flag and a 1 from an earlier
    // case would remain.
    TestRun t;
    EXPECT_TRUE(Feed(*t.rs, c.line));
    EXPECT_EQ(c.isdx, t.rs->arrlsectionisdx);
    EXPECT_EQ("", t.report());
    EXPECT_EQ("", t.console());
  }
}

TEST(HeaderTags, LongValuesKeepTheirBeginning) {
  TestRun t;
  const std::string ops(150, 'a');
  EXPECT_TRUE(Feed(*t.rs, "OPERATORS: " + ops + "\n"));
  EXPECT_EQ(std::string(98, 'A'), t.rs->operators.view());
  const std::string contest = "CQ-WW-" + std::string(100, 'X');
  EXPECT_TRUE(Feed(*t.rs, "CONTEST: " + contest + "\n"));
  // Of the 107 characters, the 7 of "CQ-WW-" plus one X and 56 more X fit; copying stops at the
  // first one refused.
  EXPECT_EQ(contest.substr(0, 63), t.rs->contestname.view());
  EXPECT_TRUE(Feed(*t.rs, "CALLSIGN: " + std::string(40, 'K') + "\n"));
  EXPECT_EQ(std::string(31, 'K'), t.rs->callsign.view());
}

TEST(HeaderTags, ValueEndsAtACarriageReturnOrTheEndOfTheText) {
  TestRun t;
  EXPECT_TRUE(Feed(*t.rs, "CALLSIGN: k1abc\rjunk\n"));
  EXPECT_EQ("K1ABC", t.rs->callsign.view());
  EXPECT_TRUE(
      Feed(*t.rs, "CALLSIGN: w1aw"));  // last line of a file without a line end
  EXPECT_EQ("W1AW", t.rs->callsign.view());
}

TEST(HeaderTags, OtherTagsAreNotHandled) {
  TestRun t;
  EXPECT_FALSE(Feed(
      *t.rs, "QSO: 14025 CW 2024-01-01 0000 K1ABC 599 05 DL1ABC 599 14\n"));
  EXPECT_FALSE(Feed(*t.rs, "CATEGORY-BAND: ALL\n"));
  // Only values are upper-cased; the tag must match exactly, case included.
  EXPECT_FALSE(Feed(*t.rs, "contest: CQ-WW\n"));
  EXPECT_EQ("", t.report());
}

}  // namespace
}  // namespace quorvel
