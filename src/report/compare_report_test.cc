#include "report/compare_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::Contents;
using testing::SetContest;
using testing::SetContestWindow;
using testing::TestRun;

std::string Comparison(const RunState& log, const RunState& other) {
  std::FILE* out = std::tmpfile();
  WriteComparison(log, "a.log", other, "b.log", out);
  std::string text = Contents(out);
  std::fclose(out);
  return text;
}

std::string After(const std::string& text, const std::string& heading) {
  const std::size_t at = text.find(heading);
  return at == std::string::npos ? std::string() : text.substr(at);
}

// A list shows the first 200 calls, six a line in columns of 13 with no
// blanks at a line's end, and counts the rest; an empty list says so.
TEST(CompareReport, ListsShowTwoHundredCallsAndCountTheRest) {
  TestRun log;
  TestRun other;
  SetContest(*log.rs, "CQ-WPX-CW");
  SetContest(*other.rs, "CQ-WPX-CW");
  for (int i = 0; i < static_cast<int>(kListedCalls) + 5; ++i) {
    log.rs->totaldscalls += 1;
    char call[16];
    std::snprintf(call, sizeof call, "K%iAA", i);
    ASSERT_TRUE(
        log.rs->dupesheet[log.rs->totaldscalls].callworked.assign(call));
  }
  SetContestWindow(*log.rs);
  SetContestWindow(*other.rs);
  const std::string text = Comparison(*log.rs, *other.rs);

  EXPECT_NE(std::string::npos,
            text.find("\nWorked by both logs, in the order the log first "
                      "worked them (0):\n(none)\n"));
  const std::string list = After(
      text, "Only in the log, in the order it first worked them (205):\n");
  ASSERT_FALSE(list.empty());
  EXPECT_NE(std::string::npos,
            list.find(":\nK0AA         K1AA         K2AA         K3AA         "
                      "K4AA         K5AA\nK6AA "));
  EXPECT_NE(std::string::npos, list.find(" K199AA\n... and 5 more\n"));
  EXPECT_EQ(std::string::npos, list.find("K200AA"));
  EXPECT_EQ(std::string::npos, text.find(" \n")) << "a blank at a line's end";
  EXPECT_NE(std::string::npos,
            text.find("\nOnly in the other log, in the order it first worked "
                      "them (0):\n(none)\n"));
}

// A figure one log's report does not have shows as "-", and its row has no
// lead: band changes of a log that is not single-operator.
TEST(CompareReport, FigureTheReportLacksShowsAsADash) {
  TestRun log;
  TestRun other;
  SetContest(*log.rs, "CQ-WPX-CW");
  SetContest(*other.rs, "CQ-WPX-CW");
  log.rs->singleop = 1;
  log.rs->bandchanges = 12;
  SetContestWindow(*log.rs);
  SetContestWindow(*other.rs);
  const std::string text = Comparison(*log.rs, *other.rs);
  EXPECT_NE(std::string::npos,
            text.find("\nBand changes                                12       "
                      "              -\n"));
  EXPECT_NE(std::string::npos,
            text.find("\nGross QSOs                                   0       "
                      "              0         0\n"));
}

}  // namespace
}  // namespace quorvel
