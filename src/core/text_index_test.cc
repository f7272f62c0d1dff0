#include "core/text_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// The published vectors of SipHash-2-4 (key 00 01 .. 0f, message 00 01 ..):
// the empty message and the 15-byte message of the authors' worked example.
// The rounds, the byte order and the length byte are shared with SipHash-1-3.
TEST(TextIndex, SipHashGivesThePublishedValues) {
  const HashKey key = {0x0706050403020100u, 0x0f0e0d0c0b0a0908u};
  std::string message;
  for (char c = 0; c < 16; ++c)
    message += c;
  EXPECT_EQ(0x726fdb47dd0e0e31u, (SipHash<2, 4>(key, "")));
  EXPECT_EQ(0xa129ca6149be45e5u,
            (SipHash<2, 4>(key, std::string_view(message).substr(0, 15))));
  // A second block and a byte above 0x7F change the value.
  EXPECT_NE((SipHash<1, 3>(key, message)),
            (SipHash<1, 3>(key, message.substr(0, 15))));
  EXPECT_NE((SipHash<1, 3>(key, "K1AB\x80")), (SipHash<1, 3>(key, "K1AB\x81")));
}

// A table of texts in record order, as the country table or the dupe sheet
// holds them, with the index over it and the scan it stands for.
struct Table {
  std::vector<std::string> texts;  // record r at r - 1
  std::unique_ptr<TextIndex<4096>> index = std::make_unique<TextIndex<4096>>();

  std::string_view Text(std::int32_t r) const {
    return texts[static_cast<std::size_t>(r - 1)];
  }
  void Add(std::string text) {
    texts.push_back(std::move(text));
    const auto r = static_cast<std::int32_t>(texts.size());
    index->AddFirst(Text(r), r, [this](std::int32_t k) { return Text(k); });
  }
  std::int32_t Find(std::string_view text) const {
    return index->Find(text, [this](std::int32_t k) { return Text(k); });
  }
  std::int32_t Scan(std::string_view text) const {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] == text) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
  }
};

// Whatever the key, repeated texts are found at their first record and absent
// ones not at all; an index that has filed nothing finds nothing.
TEST(TextIndex, FindsTheFirstRecordOfATextUnderAnyKey) {
  const HashKey keys[] = {{0, 0}, {~0ull, ~0ull}, {1, 2}, RandomHashKey()};
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> pick(0, 5);
  for (const HashKey& key : keys) {
    SCOPED_TRACE(key.k0);
    Table t;
    EXPECT_EQ(0, t.Find(""));  // never started
    t.index->Start(TextIndex<4096>::kMaxRecords, key);
    for (int i = 0; i < 2000; ++i) {
      std::string text;
      const int len = pick(gen);
      for (int k = 0; k < len; ++k)
        text += "AB1="[pick(gen) % 4];
      t.Add(text);
    }
    for (std::size_t i = 0; i < t.texts.size(); ++i) {
      ASSERT_EQ(t.Scan(t.texts[i]), t.Find(t.texts[i])) << t.texts[i];
      ASSERT_EQ(0, t.Find(t.texts[i] + "Z"));
    }
  }
}

// Starting again empties the index, also when it was started with room for
// more records than the second start.
TEST(TextIndex, StartingAgainForgetsTheRecords) {
  Table t;
  t.index->Start(1000);
  t.Add("DL");
  t.Add("K");
  EXPECT_EQ(2, t.Find("K"));
  t.index->Start(2);
  EXPECT_EQ(0, t.Find("K"));
  EXPECT_EQ(0, t.Find("DL"));
}

}  // namespace
}  // namespace quorvel
