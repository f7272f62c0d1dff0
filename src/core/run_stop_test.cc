/*
 * Runs StopRun on a TestRun and compares console, report and recorded fields, first for four stop
 * kinds, then for a message built on a file name of the greatest length.
 */
#include "core/run_stop.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// Ends in a newline, which the console shows for kAtLineShown and the recorded line drops.
constexpr const char* kLine = "QSO: 14025 CW 2024-11-23 1200 K1ABC\n";

TEST(RunStop, EachKindSendsItsMessageWhereItBelongsAndRecordsIt) {
  struct Case {
    StopKind kind;
    const char* console;  // after the message
    bool in_report;
    const char* line;  // recorded
    int number;
  };
  const Case cases[] = {
      {StopKind::kAtLine, "", false, "QSO: 14025 CW 2024-11-23 1200 K1ABC", 7},
      {StopKind::kAtLineShown, kLine, false,
       "QSO: 14025 CW 2024-11-23 1200 K1ABC", 7},
      {StopKind::kWholeLog, "", true, "", 0},
      {StopKind::kReadError, "", true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TestRun t;
    static_cast<void>(t.rs->cabrecord.assign(kLine));
    // Line and number are set for each kind, so the empty line and 0 expected of the last two
    // cases show that StopRun leaves them out.
    t.rs->cablinenumber = 7;
    EXPECT_EQ(Flow::kStopRun,
              StopRun(*t.rs, c.kind, "\nStopped in %s at %i.\n", "log", 3));
    const std::string message = "\nStopped in log at 3.\n";
    EXPECT_EQ(message + c.console, t.console());
    EXPECT_EQ(c.in_report ? message : "", t.report());
    EXPECT_EQ(c.kind, t.rs->stopkind);
    EXPECT_EQ(message, t.rs->stopmessage.view());
    EXPECT_EQ(c.line, t.rs->stopline.view());
    EXPECT_EQ(c.number, t.rs->stoplinenumber);
  }
}

TEST(RunStop, TheLongestMessageIsRecordedWhole) {
  TestRun t;
  const std::string name(kFileNameCap, 'n');
  static_cast<void>(
      StopRun(*t.rs, StopKind::kWholeLog,
              "\n%s is UTF-16 text: save it as plain text and run again.\n",
              name.c_str()));
  const std::string message =
      "\n" + name + " is UTF-16 text: save it as plain text and run again.\n";
  // Holds only while kStopMessageCap is at least kFileNameCap plus the 55 bytes of fixed text
  // around the name.
  EXPECT_EQ(message, t.rs->stopmessage.view());
  EXPECT_EQ(message, t.console());
}

}  // namespace
}  // namespace quorvel
