#include "report/operating_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedQso;
using testing::SetContest;
using testing::TestRun;

// A period as the test writes it: first and last minute of contest time and
// its contacts.
struct Period {
  std::int32_t first;
  std::int32_t last;
  std::uint32_t contacts;
};

std::string Describe(const OperatingTime& t) {
  std::string s;
  for (const OperatingPeriod& p : t.periods) {
    s += "[" + std::to_string(p.first) + "," + std::to_string(p.last) + ":" +
         std::to_string(p.contacts) + "]";
  }
  return s;
}

std::string Describe(const std::vector<Period>& periods) {
  std::string s;
  for (const Period& p : periods) {
    s += "[" + std::to_string(p.first) + "," + std::to_string(p.last) + ":" +
         std::to_string(p.contacts) + "]";
  }
  return s;
}

// The times are those of CQ-WW QSO: lines fed through the program's own
// reading, so the minutes are the ones the rate windows use: a dupe counts
// nowhere, and the clock going back starts the next day.
TEST(OperatingTime, PeriodsAndBreaksFollowTheGapsBetweenGoodContacts) {
  constexpr std::int32_t kB = 30;
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // date and time of each contact
    std::vector<Period> periods;
    std::int32_t minutes_on;
  };
  const Case cases[] = {
      {"no good contact", {}, {}, 0},
      {"one contact is one minute", {"2023-11-25 1200"}, {{720, 720, 1}}, 1},
      {"two contacts in one minute",
       {"2023-11-25 1200", "2023-11-25 1200"},
       {{720, 720, 2}},
       1},
      {"B-1 minutes apart: no break",
       {"2023-11-25 1200", "2023-11-25 1229"},
       {{720, 749, 2}},
       kB},
      {"B minutes apart: a break",
       {"2023-11-25 1200", "2023-11-25 1230"},
       {{720, 720, 1}, {750, 750, 1}},
       2},
      {"a gap across midnight is measured across it",
       {"2023-11-25 2350", "2023-11-26 0005", "2023-11-26 0100"},
       {{1430, 1445, 2}, {1500, 1500, 1}},
       17},
      {"a long gap across midnight is a break",
       {"2023-11-25 2200", "2023-11-26 0700"},
       {{1320, 1320, 1}, {1860, 1860, 1}},
       2},
      // The window of CQ-WW is 0000 of day 1 to 2359 of day 2; the evening
      // before it and the day after count like any other minutes. Only a
      // backward step of the clock starts a new day of contest time, so 2359
      // of the third date is minute 1439 + 1440.
      {"contacts outside the contest window count",
       {"2023-11-24 2340", "2023-11-25 0001", "2023-11-26 2359",
        "2023-11-27 0010"},
       {{1420, 1441, 2}, {2879, 2890, 2}},
       34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRun t;
    SetContest(*t.rs, "CQ-WW-CW");
    const char* calls[] = {"K1AA", "K2BB", "K3CC", "K4DD"};
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string line = "QSO: 14005 CW " + c.lines[i] + " N0XX 599 05 " +
                               calls[i] + " 599 05\n";
      ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, line)) << line;
    }
    const OperatingTime ot = OperatingTimeOf(*t.rs, kB);
    EXPECT_EQ(kB, ot.break_minutes);
    EXPECT_EQ(Describe(c.periods), Describe(ot));
    EXPECT_EQ(c.minutes_on, ot.minutes_on);
  }
}

TEST(OperatingTime, ADupeIsNoContactOfAPeriod) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-CW");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs,
                    "QSO: 14005 CW 2023-11-25 1200 N0XX 599 05 K1AA 599 05\n"));
  // The same call on the same band an hour later: a dupe.
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs,
                    "QSO: 14005 CW 2023-11-25 1300 N0XX 599 05 K1AA 599 05\n"));
  const OperatingTime ot = OperatingTimeOf(*t.rs, 30);
  ASSERT_EQ(1u, ot.periods.size());
  EXPECT_EQ(1, ot.minutes_on);
}

TEST(OperatingTime, BreakLengthsAreTheGapsBetweenPeriods) {
  TestRun t;
  t.rs->minuterates[100] = 3;
  t.rs->minuterates[160] = 1;  // 60 after 100
  t.rs->minuterates[170] = 2;
  t.rs->minuterates[kMinuteSlots - 1] = 1;  // the last minute with a counter
  const OperatingTime ot = OperatingTimeOf(*t.rs, 60);
  ASSERT_EQ(3u, ot.periods.size());
  EXPECT_EQ(60, BreakMinutes(ot.periods[0], ot.periods[1]));
  EXPECT_EQ(kMinuteSlots - 1 - 170, BreakMinutes(ot.periods[1], ot.periods[2]));
  EXPECT_EQ(1 + 11 + 1, ot.minutes_on);
  // With the shortest break every minute with contacts is a period.
  EXPECT_EQ(4u, OperatingTimeOf(*t.rs, 1).periods.size());
  // With a whole day no gap here is a break.
  EXPECT_EQ(2u, OperatingTimeOf(*t.rs, 1440).periods.size());
}

TEST(OperatingTime, TheBreakLengthIsTheContestsUnlessTheCommandLineSetsIt) {
  struct Case {
    const char* contest;
    std::int32_t option;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"CQ-WPX-CW", 0, 60},  {"CQ-WW-CW", 0, 30},   {"ARRL-SS-CW", 0, 30},
      {"NOT-A-TEST", 0, 30}, {"CQ-WPX-CW", 45, 45}, {"CQ-WW-CW", 1440, 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contest);
    TestRun t;
    SetContest(*t.rs, c.contest);
    t.rs->breakminutes = c.option;
    EXPECT_EQ(c.expected, BreakMinutesOf(*t.rs));
  }
}

}  // namespace
}  // namespace quorvel
