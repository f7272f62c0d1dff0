#include "core/fixed_text.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(FixedText, AssignKeepsWhatFitsAndReportsACut) {
  struct Case {
    const char* in;
    const char* kept;
    bool fits;
  };
  const Case cases[] = {
      {"", "", true},
      {"K1ABC", "K1ABC", true},
      {"K1ABCDE", "K1ABCDE", true},
      {"VP2E/K1ABC", "VP2E/K1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    FixedText<7> t;
    EXPECT_EQ(c.fits, t.assign(c.in));
    EXPECT_EQ(c.kept, t.view());
    EXPECT_STREQ(c.kept, t.c_str());
  }
}

TEST(FixedText, PushBackStopsAtCapacityAndKeepsTheTerminator) {
  FixedText<2> t;
  EXPECT_TRUE(t.push_back('C'));
  EXPECT_TRUE(t.push_back('W'));
  EXPECT_FALSE(t.push_back('X'));
  EXPECT_EQ("CW", t.view());
  EXPECT_STREQ("CW", t.c_str());
  EXPECT_EQ('\0',
            t[2]);  // reading past the text gives the terminator, never more
  t.pop_back();
  EXPECT_EQ("C", t.view());
  t.clear();
  EXPECT_TRUE(t.empty());
}

TEST(FixedText, ZeroedIsEmpty) {
  struct Holder {
    FixedText<12> call;
  };
  const Holder h{};
  EXPECT_TRUE(h.call.empty());
  EXPECT_STREQ("", h.call.c_str());
}

}  // namespace
}  // namespace quorvel
