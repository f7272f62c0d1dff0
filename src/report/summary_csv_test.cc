#include "report/summary_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "csv_reader.h"
#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedGoodQso;
using testing::FeedQso;
using testing::ReadCsv;
using testing::SetContest;
using testing::SetContestWindow;
using testing::TestRun;

TEST(SummaryCsv, FieldsAreQuotedOnlyWhereTheyMustBeAndAreUtf8) {
  struct Case {
    const char* bytes;
    const char* field;
  };
  const Case cases[] = {
      {"", ""},
      {"K1ABC", "K1ABC"},
      {"SINGLE-OP ALL HIGH", "SINGLE-OP ALL HIGH"},  // blanks stay bare
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"M\xC3\xBCller", "M\xC3\xBCller"},  // UTF-8 kept
      {"M\xFCller", "M\xEF\xBF\xBDller"},  // Latin-1: U+FFFD
      {"\xC3", "\xEF\xBF\xBD"},            // a cut sequence
      {"a\xFF,\xFE", "\"a\xEF\xBF\xBD,\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.field, CsvField(c.bytes));
  }
}

TEST(SummaryCsv, HeaderNamesTheColumnsInOrder) {
  EXPECT_EQ(
      "file,callsign,contest,contest_key,category_operator,"
      "category_transmitter,status,message,gross,dupes,net,unique_calls,"
      "best_60,best_60_from,operating_minutes\r\n",
      SummaryCsvHeader());
}

// A CQ-WPX log: five contacts, a dupe on 20 m, K1AA again on 40 m. The best
// hour from 0000 holds minutes 0 and 1 (the window from 0001 also holds two,
// minutes 1 and 60, and starts later); CQ-WPX's breaks are 60 minutes, so
// 0000 to 0100 is one period of 61 minutes and 0200 one of 1.
TEST(SummaryCsv, RowHoldsTheHeaderValuesAndTheFigures) {
  TestRun t;
  RunState& rs = *t.rs;
  SetContest(rs, "CQ-WPX-CW");
  ASSERT_TRUE(rs.callsign.assign("N5XJ"));
  ASSERT_TRUE(rs.category.assign("SINGLE-OP"));
  ASSERT_TRUE(rs.categoryTx.assign("ONE"));
  FeedGoodQso(rs, "QSO: 14025 CW 2023-05-27 0000 N5XJ 599 1 DL1ABC 599 1\n");
  FeedGoodQso(rs, "QSO: 14026 CW 2023-05-27 0001 N5XJ 599 2 K1AA 599 15\n");
  FeedGoodQso(rs, "QSO: 14026 CW 2023-05-27 0002 N5XJ 599 3 K1AA 599 15\n");
  FeedGoodQso(rs, "QSO:  7010 CW 2023-05-27 0100 N5XJ 599 4 K1AA 599 15\n");
  FeedGoodQso(rs, "QSO: 21025 CW 2023-05-27 0200 N5XJ 599 5 JA1XYZ 599 100\n");
  SetContestWindow(rs);

  const std::string row = SummaryCsvRow(rs, "logs/a,b.log", 0, "");
  EXPECT_EQ(
      "\"logs/a,b.log\",N5XJ,CQ-WPX-CW,CQ-WPX,SINGLE-OP,ONE,0,,5,1,4,3,2,0000,"
      "62\r\n",
      row);

  // A run that did not write its report in full has no figures.
  EXPECT_EQ(
      "n5xj.log,N5XJ,CQ-WPX-CW,CQ-WPX,SINGLE-OP,ONE,2,\"Stopped, at a line.\","
      ",,,,,,\r\n",
      SummaryCsvRow(rs, "n5xj.log", 2, "Stopped, at a line."));

  std::string error;
  const auto records = ReadCsv(SummaryCsvHeader() + row, &error);
  ASSERT_TRUE(records) << error;
  ASSERT_EQ(2u, records->size());
  EXPECT_EQ(std::size(kSummaryColumns), (*records)[1].size());
  EXPECT_EQ("logs/a,b.log", (*records)[1][0]);
}

// A log with no contest: the key is empty; with no good contact the best
// hour reads 0 from 0000 and there is no operating time.
TEST(SummaryCsv, RowOfALogWithNoContestAndNoContact) {
  TestRun t;
  RunState& rs = *t.rs;
  ASSERT_TRUE(rs.contestname.assign("WFD"));
  SetContestWindow(rs);
  EXPECT_EQ("w.log,,WFD,,,,0,,0,0,0,0,0,0000,0\r\n",
            SummaryCsvRow(rs, "w.log", 0, ""));
}

}  // namespace
}  // namespace quorvel
