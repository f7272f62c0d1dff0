#include "core/fixed_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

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

// Short texts are copied in two pieces that may overlap: every length up to
// the capacity and past it, into a text holding longer stale bytes, and from
// the text's own bytes.
TEST(FixedText, AssignCopiesEveryLengthExactly) {
  const std::string_view source = "ABCDEFGHIJKLMNOPQRST";
  for (std::size_t n = 0; n <= source.size(); ++n) {
    SCOPED_TRACE(n);
    FixedText<16> t;
    static_cast<void>(t.assign("zzzzzzzzzzzzzzzz"));
    EXPECT_EQ(n <= 16, t.assign(source.substr(0, n)));
    EXPECT_EQ(source.substr(0, n < 16 ? n : 16), t.view());
    EXPECT_EQ('\0', t.c_str()[t.size()]);
  }
  for (std::size_t from = 0; from <= 16; ++from) {
    SCOPED_TRACE(from);
    FixedText<16> t;
    static_cast<void>(t.assign(source.substr(0, 16)));
    EXPECT_TRUE(t.assign(t.view().substr(from)));
    EXPECT_EQ(source.substr(from, 16 - from), t.view());
  }
}

// Short texts are compared word by word in place: every length up to 16, with
// one byte changed at each place, and the stale bytes a longer text left past
// the terminator, which never count.
TEST(FixedText, ShortTextsAreEqualExactlyWhenTheirBytesAre) {
  const std::string_view source = "ABCDEFGHIJKLMNOP";
  for (std::size_t n = 0; n <= 16; ++n) {
    SCOPED_TRACE(n);
    FixedText<16> t;
    static_cast<void>(t.assign("zzzzzzzzzzzzzzzz"));
    static_cast<void>(t.assign(source.substr(0, n)));
    FixedText<16> same;
    static_cast<void>(same.assign(source.substr(0, n)));
    EXPECT_TRUE(t == source.substr(0, n));
    EXPECT_TRUE(t == same);
    EXPECT_FALSE(t == source.substr(0, n + 1 <= 16 ? n + 1 : 15));
    for (std::size_t at = 0; at < n; ++at) {
      std::string other(source.substr(0, n));
      other[at] = 'x';
      EXPECT_FALSE(t == other) << "changed at " << at;
    }
  }
}

// A text inside a longer buffer is copied at a fixed length where the buffer
// has the room, and byte by byte where it has less: the same text either way.
TEST(FixedText, AssignWithinKeepsWhatAssignKeeps) {
  const std::string_view buffer = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t n = 0; n <= 14; ++n) {
    for (std::size_t readable : {n, std::size_t{12}, buffer.size()}) {
      if (readable < n) continue;
      SCOPED_TRACE(std::to_string(n) + " " + std::to_string(readable));
      FixedText<12> t;
      static_cast<void>(t.assign("zzzzzzzzzzzz"));
      EXPECT_EQ(n <= 12, t.assignWithin(buffer.substr(0, n), readable));
      EXPECT_EQ(buffer.substr(0, n < 12 ? n : 12), t.view());
      EXPECT_EQ('\0', t.c_str()[t.size()]);
    }
  }
  // A text of at most 8 bytes with 8 readable is copied as 8 bytes, any
  // other as assign copies it.
  for (std::size_t n = 0; n <= 14; ++n) {
    for (std::size_t readable :
         {n, std::size_t{7}, std::size_t{8}, buffer.size()}) {
      if (readable < n) continue;
      SCOPED_TRACE(std::to_string(n) + " short " + std::to_string(readable));
      FixedText<12> t;
      static_cast<void>(t.assign("zzzzzzzzzzzz"));
      EXPECT_EQ(n <= 12, t.assignShortWithin<8>(buffer.substr(0, n), readable));
      EXPECT_EQ(buffer.substr(0, n < 12 ? n : 12), t.view());
      EXPECT_EQ('\0', t.c_str()[t.size()]);
    }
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
