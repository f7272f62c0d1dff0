#include "stats/keyed_tallies.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::ScanForKey;
using testing::TestRun;

void CountOn(RunState& rs, int band, const char* key) {
  rs.band = band;
  countMultiplier(rs, key);
}

TEST(KeyedTallies, MultipliersGetSlotsInOrderOfFirstAppearance) {
  TestRun t;
  CountOn(*t.rs, 4, "5");
  CountOn(*t.rs, 4, "14");
  CountOn(*t.rs, 3, "5");
  EXPECT_EQ("5", t.rs->Multprefixes[1].view());
  EXPECT_EQ("14", t.rs->Multprefixes[2].view());
  EXPECT_TRUE(t.rs->Multprefixes[3].empty());
  EXPECT_EQ((BandRow{0, 0, 0, 1, 1, 0, 0, 2}), t.rs->Multtotals[1]);
  EXPECT_EQ((BandRow{0, 0, 0, 0, 1, 0, 0, 1}), t.rs->Multtotals[2]);
  EXPECT_EQ((BandRow{0, 0, 0, 1, 2, 0, 0, 0}), t.rs->Multtotals[0]);
}

// Short keys come back from a cache of the slots they were found at, a few
// hundred keys sharing its few dozen entries: each keeps the slot of its first
// appearance and every count lands there, until the table is full.
TEST(KeyedTallies, ShortKeysThatComeBackKeepTheirSlots) {
  TestRun t;
  t.rs->band = 4;
  const int n = static_cast<int>(kMultSlots) + 20;
  for (int i = 0; i < n; ++i) {
    countMultiplier(*t.rs, std::to_string(i));
    countMultiplier(*t.rs, std::to_string(i / 2));
  }
  // Key k is new at step k and so takes slot k + 1; it comes back at steps 2k
  // and 2k + 1.
  for (int k = 0; k + 1 < static_cast<int>(kMultSlots); ++k) {
    SCOPED_TRACE(k);
    const auto slot = static_cast<std::size_t>(k + 1);
    EXPECT_EQ(std::to_string(k), t.rs->Multprefixes[slot].view());
    const int again = (2 * k < n ? 1 : 0) + (2 * k + 1 < n ? 1 : 0);
    EXPECT_EQ(static_cast<std::uint32_t>(1 + again),
              t.rs->Multtotals[slot][kTotalSlot]);
  }
}

// The cache tells short keys apart by their bytes read as one word, in two
// pieces that overlap from four bytes up: keys of every length up to eight
// that differ in one byte only, at each place in turn (a byte of 0xFF
// included), must each keep a slot of their own. Each key is new when first
// counted, so key k takes slot k + 1, and counted again it has 2 contacts.
TEST(KeyedTallies, ShortKeysDifferingInOneByteKeepSlotsOfTheirOwn) {
  std::vector<std::string> keys;
  for (std::size_t n = 1; n <= 8; ++n) {
    const std::string base = std::string("ABCDEFGH").substr(0, n);
    keys.push_back(base);
    for (std::size_t i = 0; i < n; ++i) {
      for (char c : {'Z', '\xff'}) {
        std::string key = base;
        key[i] = c;
        keys.push_back(key);
      }
    }
  }
  TestRun t;
  t.rs->band = 3;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& key : keys)
      countMultiplier(*t.rs, key);
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(keys[k], t.rs->Multprefixes[k + 1].view());
    EXPECT_EQ((BandRow{0, 0, 0, 2, 0, 0, 0, 2}), t.rs->Multtotals[k + 1]);
  }
  EXPECT_TRUE(t.rs->Multprefixes[keys.size() + 1].empty());
}

TEST(KeyedTallies, NamesLeaveRowZeroAlone) {
  TestRun t;
  t.rs->band = 2;
  countName(*t.rs, "BOB");
  countName(*t.rs, "BOB");
  EXPECT_EQ((BandRow{0, 0, 2, 0, 0, 0, 0, 2}), t.rs->Nametotals[1]);
  EXPECT_EQ(BandRow{}, t.rs->Nametotals[0]);
}

TEST(KeyedTallies, AnEmptyKeyCountsInTheFirstFreeSlotWithoutFillingIt) {
  TestRun t;
  CountOn(*t.rs, 4, "");
  CountOn(*t.rs, 4, "");
  EXPECT_TRUE(t.rs->Multprefixes[1].empty());
  EXPECT_EQ(2u, t.rs->Multtotals[1][7]);
  // The next new key takes that slot together with its counts.
  CountOn(*t.rs, 5, "CT");
  EXPECT_EQ("CT", t.rs->Multprefixes[1].view());
  EXPECT_EQ(3u, t.rs->Multtotals[1][7]);
}

TEST(KeyedTallies, AFullTableOrAnOverlongKeyCountsNowhere) {
  TestRun t;
  for (int i = 1; i < kMultSlots; ++i)
    CountOn(*t.rs, 4, std::to_string(i).c_str());
  EXPECT_EQ(std::to_string(kMultSlots - 1),
            t.rs->Multprefixes[kMultSlots - 1].view());
  const BandRow before = t.rs->Multtotals[0];
  CountOn(*t.rs, 4, "NEW");  // no slot left
  CountOn(*t.rs, 4, "");
  EXPECT_EQ(before, t.rs->Multtotals[0]);
  CountOn(*t.rs, 4, "399");  // a key already held still counts
  EXPECT_EQ(2u, t.rs->Multtotals[kMultSlots - 1][7]);

  TestRun fresh;
  const std::string widest(kMultKeyCap, 'K');
  CountOn(*fresh.rs, 4, (widest + "X").c_str());  // wider than a key
  EXPECT_TRUE(fresh.rs->Multprefixes[1].empty());
  EXPECT_EQ(BandRow{}, fresh.rs->Multtotals[1]);
  CountOn(*fresh.rs, 4, widest.c_str());  // a country's widest main prefix
  EXPECT_EQ(widest, fresh.rs->Multprefixes[1].view());
}

// Feeds the same keys to the indexed table and to a scanned copy; every slot
// returned and every key stored must agree. `prefill` is written in slot order
// before the first key, as the country file fills Names: an empty text leaves
// a hole that ends the search until a new key fills it, and a text held twice
// is found at its first slot.
template <std::size_t N, std::size_t kSlots>
void ExpectIndexedEqualsScanned(std::array<FixedText<N>, kSlots>& table,
                                KeyIndex& index,
                                const std::vector<std::string>& prefill,
                                const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < prefill.size(); ++i)
    static_cast<void>(table[i + 1].assign(prefill[i]));
  auto scanned = std::make_unique<std::array<FixedText<N>, kSlots>>(table);
  for (const std::string& key : keys) {
    ASSERT_EQ(ScanForKey(*scanned, key), findOrAddKey(table, index, key))
        << key;
  }
  for (std::size_t s = 0; s < kSlots; ++s)
    ASSERT_EQ((*scanned)[s].view(), table[s].view()) << s;
}

// The texts of the prefills below, before and after their hole, then keys of 0
// to N + 1 characters from a small alphabet: repeats, empty and overlong keys
// all occur, and enough new ones to fill the table.
std::vector<std::string> RandomKeys(std::mt19937& gen, std::size_t longest,
                                    int count) {
  std::uniform_int_distribution<std::size_t> length(0, longest + 1);
  std::uniform_int_distribution<int> letter(0, 3);
  std::vector<std::string> keys = {"VE", "DL", "", "K", "JA", "VE"};
  for (int i = 0; i < count; ++i) {
    std::string key;
    for (std::size_t n = length(gen); n > 0; --n)
      key += "K1A/"[letter(gen)];
    keys.push_back(key);
  }
  return keys;
}

TEST(KeyedTallies, IndexedSlotsEqualAScanFromSlotOne) {
  std::mt19937 gen(5);
  // clang-format off
  const std::vector<std::vector<std::string>> prefills = {
      {},
      {"K", "DL", "K", "", "VE", "DL", "JA"},  // a repeat, a hole, repeats after it
      {"", "K"},                               // a hole in slot 1
  };
  // clang-format on
  for (const auto& prefill : prefills) {
    SCOPED_TRACE(prefill.size());
    TestRun mult;
    ExpectIndexedEqualsScanned(mult.rs->Multprefixes, mult.rs->multindex,
                               prefill, RandomKeys(gen, kMultKeyCap, 6000));
    TestRun names;
    ExpectIndexedEqualsScanned(names.rs->Names, names.rs->nameindex, prefill,
                               RandomKeys(gen, kNameKeyCap, 6000));
  }
  // Keys in order of first appearance: each new key is the next slot, the
  // table fills, and held keys, new keys and the empty key then meet a full
  // table.
  std::vector<std::string> keys;
  for (int i = 0; i < kNameSlots + 20; ++i) {
    keys.push_back(std::to_string(i));
    keys.push_back(std::to_string(i / 2));
    keys.push_back("");
  }
  TestRun full;
  ExpectIndexedEqualsScanned(full.rs->Names, full.rs->nameindex, {}, keys);
  EXPECT_FALSE(full.rs->Names[kNameSlots - 1].empty());
}

}  // namespace
}  // namespace quorvel
