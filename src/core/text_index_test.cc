#include "core/text_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// SipHash as its authors describe it, one byte at a time: eight-byte words
// least significant byte first, the last word holding the rest and the length.
std::uint64_t ByteAtATimeSipHash24(const HashKey& key, std::string_view text) {
  std::uint64_t v[4] = {
      key.k0 ^ 0x736f6d6570736575u, key.k1 ^ 0x646f72616e646f6du,
      key.k0 ^ 0x6c7967656e657261u, key.k1 ^ 0x7465646279746573u};
  const auto rotl = [](std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
  };
  const auto sip_round = [&] {
    v[0] += v[1], v[1] = rotl(v[1], 13), v[1] ^= v[0], v[0] = rotl(v[0], 32);
    v[2] += v[3], v[3] = rotl(v[3], 16), v[3] ^= v[2];
    v[0] += v[3], v[3] = rotl(v[3], 21), v[3] ^= v[0];
    v[2] += v[1], v[1] = rotl(v[1], 17), v[1] ^= v[2], v[2] = rotl(v[2], 32);
  };
  std::string bytes(text);
  while (bytes.size() % 8 != 7)
    bytes += '\0';
  bytes += static_cast<char>(text.size());
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < 8; ++i)
      m |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    v[3] ^= m;
    sip_round();
    sip_round();
    v[0] ^= m;
  }
  v[2] ^= 0xff;
  for (int i = 0; i < 4; ++i)
    sip_round();
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

// The published vectors of SipHash-2-4 (key 00 01 .. 0f, message 00 01 ..)
// for messages of 0 to 4 bytes and the 15 bytes of the authors' worked
// example; then every length from 0 to 24, bytes above 0x7F included, against
// the byte-at-a-time form. SipHash-1-3 shares the words, the rounds and the
// length byte.
TEST(TextIndex, SipHashGivesThePublishedValues) {
  const HashKey key = {0x0706050403020100u, 0x0f0e0d0c0b0a0908u};
  std::string counting;
  std::string message;
  for (int c = 0; c < 25; ++c) {
    counting += static_cast<char>(c);
    message += static_cast<char>(c * 11);
  }
  struct Case {
    std::size_t length;
    std::uint64_t value;
  };
  const Case cases[] = {{0, 0x726fdb47dd0e0e31u}, {1, 0x74f839c593dc67fdu},
                        {2, 0x0d6c8009d9a94f5au}, {3, 0x85676696d7fb7e2du},
                        {4, 0xcf2794e0277187b7u}, {15, 0xa129ca6149be45e5u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(c.value, (SipHash<2, 4>(key, counting.substr(0, c.length))));
  }
  for (std::size_t n = 0; n <= message.size(); ++n) {
    SCOPED_TRACE(n);
    const std::string_view text = std::string_view(message).substr(0, n);
    EXPECT_EQ(ByteAtATimeSipHash24(key, text), (SipHash<2, 4>(key, text)));
  }
}

// The short-text hash as it is defined, one byte at a time: the vector of
// six 32-bit pieces (the length, then the bytes zero-padded to 16, least
// significant first), its pair-multiply-shift sum, the sum's top 32 bits in
// both halves.
std::uint64_t PieceAtATimeShortHash(const ShortHashWords& w,
                                    std::string_view text) {
  std::uint64_t x[6] = {text.size(), 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    x[1 + i / 4] |= std::uint64_t{static_cast<unsigned char>(text[i])}
                    << (8 * (i % 4));
  }
  std::uint64_t sum = w.a[6];
  for (std::size_t i = 0; i < 3; ++i)
    sum += (w.a[2 * i] + x[2 * i + 1]) * (w.a[2 * i + 1] + x[2 * i]);
  return (sum >> 32) << 32 | sum >> 32;
}

// An index hashes a text of up to 16 bytes by the short-text hash and a longer
// one by SipHash-1-3, under the key of its latest start, so that two indexes
// started with one key give a text one hash (the country indexes file an
// entry under a hash taken once). Texts of every length to 17, bytes above
// 0x7F and zero bytes among them, under keys of all bits clear and set.
TEST(TextIndex, AnIndexHashesUnderTheKeyOfItsLatestStart) {
  const HashKey keys[] = {{0, 0}, {~0ull, ~0ull}, {0x0706050403020100u, 7}};
  std::vector<std::string> texts = {"", "K", "DL1ABC", "VP2E/K1ABCDE",
                                    "=W1AW/KH6XXXXXXXXXXX"};
  for (std::size_t n = 0; n <= kShortHashBytes + 1; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
      text += static_cast<char>(0x5a + 37 * i + 11 * n);
    texts.push_back(text);
    texts.push_back(std::string(n, '\0'));
  }
  auto first = std::make_unique<TextIndex<64>>();
  auto second = std::make_unique<TextIndex<64>>();
  for (const HashKey& key : keys) {
    SCOPED_TRACE(key.k0);
    first->Start(8, key);
    second->Start(0, first->key());
    const ShortHashWords words = ShortHashWordsOf(key);
    for (const std::string& text : texts) {
      SCOPED_TRACE(text.size());
      const std::uint64_t expected = text.size() <= kShortHashBytes
                                         ? PieceAtATimeShortHash(words, text)
                                         : SipHash<1, 3>(key, text);
      EXPECT_EQ(expected, first->Hash(text)) << text;
      EXPECT_EQ(first->Hash(text), second->Hash(text)) << text;
    }
  }
}

// Texts that a careless reading of their bytes would give one vector: zero
// bytes at the end or the start, a byte moved across a piece or the 8-byte
// halves, the 16th byte and the 17th. Under each key they hash apart, the
// words of different keys differ, and so do the hashes of one text.
TEST(TextIndex, TheShortHashTellsNearTextsApart) {
  using namespace std::string_literals;
  const std::string texts[] = {""s,
                               "\0"s,
                               "\0\0"s,
                               "A"s,
                               "A\0"s,
                               "\0A"s,
                               "ABCD"s,
                               "ABCD\0"s,
                               "ABC\0D"s,
                               "ABCDEFGH"s,
                               "ABCDEFGH\0"s,
                               "ABCDEFGHI"s,
                               "BACDEFGHI"s,
                               "ABCDEFGIH"s,
                               "ABCDEFGHIJKLMNOP"s,
                               "ABCDEFGHIJKLMNOQ"s,
                               "ABCDEFGHIJKLMNOPQ"s};
  const HashKey keys[] = {{1, 2}, {0x9e3779b97f4a7c15u, 0}, {~0ull, 5}};
  for (const HashKey& key : keys) {
    SCOPED_TRACE(key.k0);
    auto index = std::make_unique<TextIndex<64>>();
    index->Start(8, key);
    std::vector<std::uint64_t> hashes;
    for (const std::string& text : texts)
      hashes.push_back(index->Hash(text));
    for (std::size_t i = 0; i < hashes.size(); ++i) {
      for (std::size_t j = i + 1; j < hashes.size(); ++j)
        EXPECT_NE(hashes[i], hashes[j]) << i << " " << j;
    }
  }
  EXPECT_NE(ShortHashWordsOf(keys[0]).a, ShortHashWordsOf(keys[1]).a);
  auto one = std::make_unique<TextIndex<64>>();
  auto other = std::make_unique<TextIndex<64>>();
  one->Start(8, keys[0]);
  other->Start(8, keys[1]);
  EXPECT_NE(one->Hash("DL1ABC"), other->Hash("DL1ABC"));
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

// The word compare must tell every pair of texts apart that differs in any
// byte or in length: each length from 0 to 24 (the word pairs overlap, the
// longest go to memcmp), one byte changed at each place, high bytes and zero
// bytes included, the texts lying anywhere in their storage.
TEST(TextIndex, SameTextTellsEveryDifferingPairApart) {
  for (std::size_t n = 0; n <= 24; ++n) {
    SCOPED_TRACE(n);
    std::string a;
    for (std::size_t i = 0; i < n; ++i)
      a += static_cast<char>("K1\x80\xff/A9\0"[i % 8]);
    const std::string stored = "xyz" + a + "tail";
    const std::string_view same(stored.data() + 3, n);
    EXPECT_TRUE(SameText(a, same));
    for (std::size_t i = 0; i < n; ++i) {
      for (char other : {'\0', 'k', '\x7f', '\xfe'}) {
        if (other == a[i]) continue;
        std::string b = a;
        b[i] = other;
        ASSERT_FALSE(SameText(a, b)) << i << " " << int{other};
      }
    }
    EXPECT_FALSE(SameText(a, a + "A"));
    EXPECT_FALSE(SameText(a + "A", a));
    if (n > 0) {
      EXPECT_FALSE(SameText(a, std::string_view(a).substr(1)));
    }
  }
}

// Starting again empties the index, also when it was started with room for
// more records than the second start or fewer, and whether it writes its
// slots up front or not; it then files and finds as a fresh one.
TEST(TextIndex, StartingAgainForgetsTheRecords) {
  struct Case {
    std::size_t first;
    std::size_t second;
    bool written;
  };
  const Case cases[] = {{1000, 2, false}, {1000, 2, true},    {2, 1000, false},
                        {2, 1000, true},  {1000, 1000, true}, {0, 2000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) +
                 (c.written ? " written" : ""));
    Table t;
    t.index->Start(c.first);
    for (int i = 0; i < 40; ++i)
      t.Add("K" + std::to_string(i));
    EXPECT_EQ(2, t.Find("K1"));
    if (c.written) {
      t.index->StartWritten(c.second, t.index->key());
    } else {
      t.index->Start(c.second);
    }
    for (int i = 0; i < 40; ++i)
      ASSERT_EQ(0, t.Find("K" + std::to_string(i))) << i;
    t.texts.clear();
    t.Add("DL");
    t.Add("K1");
    EXPECT_EQ(1, t.Find("DL"));
    EXPECT_EQ(2, t.Find("K1"));
    EXPECT_EQ(0, t.Find("K2"));
  }
}

// Each index draws its own key: a key repeated from one draw to the next, or
// left at zero, would let texts chosen once flood every run.
TEST(TextIndex, EveryDrawGivesAnotherKey) {
  const HashKey a = RandomHashKey();
  const HashKey b = RandomHashKey();
  EXPECT_FALSE(a.k0 == b.k0 && a.k1 == b.k1);
  EXPECT_FALSE(a.k0 == 0 && a.k1 == 0);
}

}  // namespace
}  // namespace quorvel
