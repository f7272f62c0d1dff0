#include "country/call_resolution.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "country/country_file.h"
#include "stats/dupe_sheet.h"
#include "test_util.h"

namespace quorvel {
namespace {

using testing::TempDir;
using testing::TestRun;

void Load(TestRun& t, const std::string& text) {
  TempDir dir;
  testing::WriteFile(dir.path() / "CTY.DAT", text);
  testing::ScopedCwd cwd(dir.path());
  EXPECT_EQ(Flow::kNextLine, loadCountryFile(*t.rs));
}

std::string Pfx(const char* call) {
  TestRun t;
  static_cast<void>(t.rs->rxcall.assign(call));
  getRxCallPfx(*t.rs);
  return std::string(t.rs->rxcallpfx.view());
}

TEST(CallResolution, DerivedPrefixOfPortableCalls) {
  struct Case {
    const char* call;
    const char* pfx;
  };
  const Case cases[] = {
      {"W1ABC", "W1ABC"},
      {"W1ABC/4", "K4"},
      {"AA1ABC/4", "K4"},
      {"AL7AB/0", "K0"},
      {"N2XX/6", "K6"},
      {"AM1ABC/4", "AM1ABC/4"},
      {"DL1ABC/4", "DL1ABC/4"},
      {"DL1ABC/P", "DL1ABC/P"},
      {"W1ABC/P", "W1ABC/P"},
      {"W1ABC/MM", "W1ABC"},
      {"W1ABC/QRP", "W1ABC"},
      {"W1ABC/VE3", "VE3"},
      {"VP2E/W1ABC", "VP2E"},
      {"W1AB/ABCD", "W1AB"},
      {"PA/DL1ABC/P", "PA"},
      {"W1ABC/", "W1ABC/"},
      {"/ABC", ""},
      {"I2/K3LR", "I2"},
      {"K3LR/MMX", "MMX"},
      {"RX6DL/8/P/QRP", "RX6DL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.pfx, Pfx(c.call));
  }
}

const char* const kSmallFile =
    "United States:  05:  08:  NA:  37.53:  91.67:  5.0:  K:\n"
    "    K,W,=KH6ZZ;\n"
    "Hawaii:  31:  61:  OC:  21.12:  157.48:  10.0:  KH6:\n"
    "    KH6,=W1ABC;\n"
    "Canada:  05:  09:  NA:  44.35:  78.75:  5.0:  VE:\n"
    "    VE,VE3;\n"
    "Curious:  1:  1:  XX:  0:  0:  0:  X5:\n"
    "    X5;\n";

struct Resolved {
  std::string prefix;  // main prefix of the country found
  std::string report;
};

// The record (0-based) the two passes find for `pfx` by scanning the table in
// file order, as the program once did: the first whose text after any "="
// equals it, else the first whose text as stored is the longest that begins
// it.
std::int32_t ScanPasses(const RunState& rs, std::string_view pfx) {
  for (std::int32_t i = 0; i < rs.numberofctydatcalls; ++i) {
    if (ExactText(rs, i + 1) == pfx) return i;
  }
  for (std::size_t len = pfx.size(); len-- > 1;) {
    for (std::int32_t i = 0; i < rs.numberofctydatcalls; ++i) {
      if (StoredText(rs, i + 1) == pfx.substr(0, len)) return i;
    }
  }
  return kUnknownCountry;
}

Resolved Resolve(TestRun& t, const char* call) {
  static_cast<void>(t.rs->rxcall.assign(call));
  getRxCallPfx(*t.rs);
  Findcountryprefix(*t.rs);
  return {std::string(CurrentCountry(*t.rs).ctyprefix.view()), t.report()};
}

TEST(CallResolution, ExactPassThenLongestPartialMatch) {
  TestRun t;
  Load(t, kSmallFile);
  struct Case {
    const char* call;
    const char* country;
  };
  const Case cases[] = {
      {"KH6XY", "KH6"},  // the longer entry wins over K
      {"KH6", "KH6"},    // exact, though K comes first in the file
      {"W1ABC", "KH6"},  // a whole call with "=" matches exactly
      {"W1ABCD", "K"},   // ... and only exactly: W1ABCD partially matches W
      {"KH6ZZ", "K"},    // the exact pass beats the longer partial KH6
      {"VE3ABC", "VE"},  // VE3 is longer than VE: both are Canada
      {"W1ABC/4", "K"},  // derived prefix K4 -> K
      {"W1ABC/VE3", "VE"},
      {"=W1ABCD", "KH6"},  // a whole call, "=" kept, begins it partially
      {"=KH6ZZA", "K"},
      {"=W1ABC", "???"},  // ... and never matches it exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.country, Resolve(t, c.call).prefix);
  }
  EXPECT_EQ("\n\n--> =W1ABC has an unknown country prefix.", t.report());
}

// The partial pass keeps what it found for the bytes of a prefix it reads (up
// to the longest entry of the prefix's first two bytes, or all but its last
// byte) when they are eight or fewer, and looks longer ones up every time:
// asked again, in any order, every prefix resolves as at first, on both sides
// of eight bytes, also where the longest entry is absent and a shorter one
// answers, and prefixes that share the bytes read resolve alike.
TEST(CallResolution, PartialMatchesResolveAlikeWhenAskedAgain) {
  const char* const file =
      "One:  1:  1:  EU:  0:  0:  0:  P1:\n    A;\n"
      "Seven:  1:  1:  EU:  0:  0:  0:  P7:\n    ABCDEFG;\n"
      "Eight:  1:  1:  EU:  0:  0:  0:  P8:\n    ABCDEFGH;\n"
      "Nine:  1:  1:  EU:  0:  0:  0:  P9:\n    ABCDEFGHI;\n"
      "Eleven:  1:  1:  EU:  0:  0:  0:  P11:\n    ABCDEFGHIJK;\n"
      "Q one:  1:  1:  EU:  0:  0:  0:  Q1:\n    Q;\n"
      "Q three:  1:  1:  EU:  0:  0:  0:  Q3:\n    QRS;\n"
      "Q five:  1:  1:  EU:  0:  0:  0:  Q5:\n    QRSTU;\n";
  struct Case {
    const char* call;
    const char* country;
  };
  std::vector<Case> cases = {
      {"AB", "P1"},           {"ABCDEFX", "P1"},       {"ABCDEFGX", "P7"},
      {"ABCDXFGZ", "P1"},     {"ABCDEFGHX", "P8"},     {"ABCDEFGH", "P8"},
      {"ABCDEFGHIX", "P9"},   {"ABCDEFGHIJ", "P9"},    {"ABCDEFGHIJX", "P9"},
      {"ABCDEFGHIJK", "P11"}, {"ABCDEFGHIJKL", "P11"}, {"B", "???"},
      {"BA", "???"},
  };
  // "QR" entries have 1, 3 and 5 bytes: the pass reads up to five bytes of a
  // "QR" prefix, or all but its last.
  cases.insert(cases.end(), {{"QRSTUV", "Q5"},
                             {"QRSTUW", "Q5"},
                             {"QRSTUVWX", "Q5"},
                             {"QRSTX", "Q3"},
                             {"QRST", "Q3"},
                             {"QRSTXYZ", "Q3"},
                             {"QRS", "Q3"},
                             {"QRX", "Q1"},
                             {"QR", "Q1"},
                             {"QX", "Q1"}});
  const std::size_t n = cases.size();
  for (std::size_t start = 0; start < n; ++start) {
    SCOPED_TRACE(cases[start].call);
    TestRun t;
    Load(t, file);
    for (int round = 0; round < 2; ++round) {
      for (std::size_t k = 0; k < n; ++k) {
        const Case& c = cases[(start + k) % n];
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.country, Resolve(t, c.call).prefix);
      }
    }
  }
}

TEST(CallResolution, UnknownCallsGetOneNewlineThenANoteEach) {
  TestRun t;
  Load(t, kSmallFile);
  EXPECT_EQ("???", Resolve(t, "ZS6ABC").prefix);
  EXPECT_EQ("??", CurrentCountry(*t.rs).cont.view());
  Resolve(t, "/ABC");  // empty derived prefix
  EXPECT_EQ(
      "\n\n--> ZS6ABC has an unknown country prefix.\n--> /ABC has an unknown "
      "country prefix.",
      t.report());
}

// A call of the dupe sheet resolves as its first contact resolved it, the
// note of an unknown prefix written each time; the call of another record,
// or of none, is looked up afresh.
TEST(CallResolution, ACallWorkedAgainResolvesAsItDidAtFirst) {
  TestRun t;
  Load(t, kSmallFile);
  testing::SetContest(*t.rs, "CQ-WW-CW");
  t.rs->mode = 1;
  struct Case {
    const char* call;
    int band;
    const char* country;
    int callarea;
  };
  // clang-format off
  const Case cases[] = {
      {"KH6XY",   4, "KH6", 10}, {"W1ABC",   4, "KH6", 10},
      {"ZS6ABC",  4, "???", 10}, {"KH6XY",   5, "KH6", 10},
      {"W1ABC/4", 4, "K",   4},  {"ZS6ABC",  5, "???", 10},
      {"W1ABC",   6, "KH6", 10}, {"W1ABC/4", 5, "K",   4},
      {"K2XX",    4, "K",   2},  {"K2XX",    6, "K",   2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " on band " + std::to_string(c.band));
    static_cast<void>(t.rs->rxcall.assign(c.call));
    t.rs->band = c.band;
    ASSERT_EQ(Flow::kNextLine, UpdateDupesheet(*t.rs));
    ASSERT_EQ(1, t.rs->notadupe);
    t.rs->callarea = -1;
    ResolveCallCountry(*t.rs);
    EXPECT_EQ(c.country, CurrentCountry(*t.rs).ctyprefix.view());
    EXPECT_EQ(c.callarea, t.rs->callarea);
  }
  EXPECT_EQ(5u, t.rs->totaldscalls);
  EXPECT_EQ(
      "\n\n--> ZS6ABC has an unknown country prefix.\n--> ZS6ABC has an "
      "unknown country prefix.",
      t.report());

  // A contact of a later line that the sheet did not enter, the record of
  // the last contact holding another call: no answer is taken from it or left
  // in it.
  const std::int32_t kh6_slot = 1;
  t.rs->dupeslot = kh6_slot;
  t.rs->cablinenumber += 1;
  static_cast<void>(t.rs->rxcall.assign("VE3ABC"));
  ResolveCallCountry(*t.rs);
  EXPECT_EQ("VE", CurrentCountry(*t.rs).ctyprefix.view());
  EXPECT_EQ(10, t.rs->callarea);
  static_cast<void>(t.rs->rxcall.assign("K7ZZ"));
  ResolveCallCountry(*t.rs);
  EXPECT_EQ("K", CurrentCountry(*t.rs).ctyprefix.view());
  EXPECT_EQ(7, t.rs->callarea);
  static_cast<void>(t.rs->rxcall.assign("KH6XY"));
  ResolveCallCountry(*t.rs);
  EXPECT_EQ("KH6", CurrentCountry(*t.rs).ctyprefix.view());
  EXPECT_EQ(10, t.rs->callarea);
}

// The country step writes the pages of its tables ahead of their first read
// without changing a value: words kept for other calls, the countries' rows
// and the short texts' cache read as before, up to the last word of each.
TEST(CallResolution, PagesWrittenAheadKeepEveryValue) {
  TestRun t;
  Load(t, kSmallFile);
  RunState& rs = *t.rs;
  for (std::size_t i = 0; i < rs.callcountry.size(); ++i)
    rs.callcountry[i] = i % 5 == 0 ? 0 : i * 7 + 1;
  for (std::size_t i = 0; i < rs.countryrow.size(); ++i)
    rs.countryrow[i] = static_cast<std::int32_t>(i % 3 == 0 ? 0 : i + 2);
  for (std::size_t i = 0; i < rs.ctyshortcache.words.size(); ++i)
    rs.ctyshortcache.words[i] = 0;
  const auto callcountry = rs.callcountry;
  const auto countryrow = rs.countryrow;
  WriteCountryStepPages(rs);
  EXPECT_EQ(countryrow, rs.countryrow);
  EXPECT_EQ(callcountry, rs.callcountry);

  // Contacts of calls whose words are 0 (not yet resolved), the last record
  // among them: each fills its own word, the words of the others stay.
  const std::size_t last = rs.callcountry.size() - 1;
  for (const std::size_t record : {std::size_t{5}, std::size_t{600}, last}) {
    SCOPED_TRACE(record);
    rs.callcountry[record] = 0;
    auto before = rs.callcountry;
    CountContactCountry(rs, {"KH6XY", 4, record});
    EXPECT_EQ("KH6", CurrentCountry(rs).ctyprefix.view());
    EXPECT_NE(0u, rs.callcountry[record]);
    before[record] = rs.callcountry[record];
    EXPECT_EQ(before, rs.callcountry);
  }
}

// The country step of the layouts, with what it keeps per call, counts as the
// steps one by one count: country, continent and call area of every contact,
// and a note for each contact of an unknown prefix.
TEST(CallResolution, TheCountryStepCountsAsItsStepsOneByOne) {
  const char* const calls[] = {
      "W1AW",  "KH6XY", "ZS6ABC",   "X5AA",     "W1AW",   "K2XX/4",
      "W1ABC", "VE3AB", "ZS6ABC",   "KH6ZZ",    "K2XX/4", "W1ABC",
      "X5AA",  "/ABC",  "VE3AB/MM", "VE3AB/MM", "/ABC",   "N0AX",
  };
  TestRun plain;
  TestRun step;
  for (TestRun* t : {&plain, &step}) {
    Load(*t, kSmallFile);
    testing::SetContest(*t->rs, "CQ-WW-CW");
    t->rs->mode = 1;
  }
  int band = 1;
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    band = band % 6 + 1;
    for (TestRun* t : {&plain, &step}) {
      static_cast<void>(t->rs->rxcall.assign(call));
      t->rs->band = band;
    }
    getRxCallPfx(*plain.rs);
    Findcountryprefix(*plain.rs);
    countCountry(*plain.rs);
    updateContTotals(*plain.rs);
    countCallArea(*plain.rs);
    ASSERT_EQ(Flow::kNextLine, UpdateDupesheet(*step.rs));
    CountCallCountry(*step.rs);
    EXPECT_EQ(plain.rs->ctypfx, step.rs->ctypfx);
    EXPECT_EQ(plain.rs->callarea, step.rs->callarea);
  }
  const RunState& a = *plain.rs;
  const RunState& b = *step.rs;
  EXPECT_EQ(a.countryrows, b.countryrows);
  for (std::int32_t row = 0; row <= a.countryrows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    EXPECT_EQ(a.CountryTotals[r], b.CountryTotals[r]) << row;
  }
  EXPECT_EQ(a.ContTotals, b.ContTotals);
  EXPECT_EQ(a.callareatot, b.callareatot);
  EXPECT_EQ(plain.report(), step.report());
  // Worked out from the file: rows in order first worked, K (W1AW twice,
  // K2XX/4 twice, =KH6ZZ), KH6 (KH6XY, =W1ABC twice), the unknown country
  // (ZS6ABC twice, /ABC twice, N0AX), X5 (twice), VE (VE3AB, VE3AB/MM twice);
  // NA 8, OC 3, the rest 7; call areas 1 (W1AW twice), 4 (K2XX/4 twice), 6
  // (KH6ZZ of K), 10 the other 13.
  const std::uint32_t by_country[] = {0, 5, 3, 5, 2, 3};
  ASSERT_EQ(5, b.countryrows);
  for (std::size_t row = 1; row <= 5; ++row)
    EXPECT_EQ(by_country[row], b.CountryTotals[row][kTotalSlot]) << row;
  EXPECT_EQ(8u, b.ContTotals[1][kTotalSlot]);
  EXPECT_EQ(3u, b.ContTotals[6][kTotalSlot]);
  EXPECT_EQ(7u, b.ContTotals[7][kTotalSlot]);
  const std::array<std::int32_t, kCallAreaSlots> areas = {0, 2, 0, 0, 2, 0,
                                                          1, 0, 0, 0, 13};
  EXPECT_EQ(areas, b.callareatot);
  EXPECT_EQ(
      "\n\n--> ZS6ABC has an unknown country prefix.\n--> ZS6ABC has an "
      "unknown country prefix.\n--> /ABC has an unknown country prefix.\n--> "
      "/ABC has an unknown country prefix.\n--> N0AX has an unknown country "
      "prefix.",
      step.report());
}

TEST(CallResolution, CountriesAndContinentsAreCountedPerBand) {
  TestRun t;
  Load(t, kSmallFile);
  t.rs->band = 4;
  for (const char* call : {"W1AW", "KH6XY", "ZS6ABC", "X5AA", "K2XX"}) {
    Resolve(t, call);
    countCountry(*t.rs);
    updateContTotals(*t.rs);
  }
  // Countries take their rows as first worked; each stands for its country by
  // the record of its first entry: K is record 1, KH6 record 4, VE record 6,
  // X5 record 8, the unknown country 0.
  const std::pair<std::size_t, std::int32_t> rows[] = {
      {1, 1}, {4, 2}, {0, 3}, {8, 4}, {6, 0}};
  for (const auto& [country, row] : rows)
    EXPECT_EQ(row, t.rs->countryrow[country]) << country;
  EXPECT_EQ(4, t.rs->countryrows);
  EXPECT_EQ(2u, t.rs->CountryTotals[1][7]);  // K
  EXPECT_EQ(1u, t.rs->CountryTotals[2][4]);  // KH6
  EXPECT_EQ(1u, t.rs->CountryTotals[3][7]);  // unknown
  EXPECT_EQ(1u, t.rs->CountryTotals[4][7]);  // X5
  EXPECT_EQ(5u, t.rs->CountryTotals[0][4]);
  EXPECT_EQ(2u, t.rs->ContTotals[1][7]);  // NA
  EXPECT_EQ(1u, t.rs->ContTotals[6][7]);  // OC
  EXPECT_EQ(2u, t.rs->ContTotals[7][7]);  // "??" and "XX"
  EXPECT_EQ(5u, t.rs->ContTotals[0][4]);
}

TEST(CallResolution, CallAreasWithAndWithoutTheCountryFile) {
  struct Case {
    const char* call;
    int with_file;
    int without_file;
  };
  // clang-format off
  const Case cases[] = {
      {"W1ABC/4", 4,  4},
      {"KL7ABC",  7,  7},
      {"VE3ABC",  10, 10},
      {"KH6XY",   10, 6},
      {"W1ABC",   10, 1},   // =W1ABC is Hawaii in the file above
      {"AA0AA",   10, 0},   // AA is not in the file: unknown, not U.S.
      {"KWXYZ",   10, 10},  // domestic without a digit
      {"ZS6ABC",  10, 10},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    TestRun with;
    Load(with, kSmallFile);
    Resolve(with, c.call);
    countCallArea(*with.rs);
    EXPECT_EQ(c.with_file, with.rs->callarea);
    EXPECT_EQ(1, with.rs->callareatot[static_cast<std::size_t>(c.with_file)]);

    TestRun without;
    static_cast<void>(without.rs->rxcall.assign(c.call));
    countCallArea(*without.rs);
    EXPECT_EQ(c.without_file, without.rs->callarea);
  }
}

// The indexes take a bucket of entries (by the first byte of their text) when
// a prefix first needs it; whichever call comes first, each resolves as the
// passes in file order resolve it: the same text as a prefix and as a whole
// call goes to the earlier entry, an entry of "=" alone matches the empty
// prefix exactly, and a prefix beginning with "=" reaches the whole calls in
// the partial pass ("=" begins "=K1B", "=KX" begins "=KXA").
TEST(CallResolution, EveryCallResolvesAsTheFileOrderSaysWhateverCameFirst) {
  const char* const file =
      "First:  1:  1:  EU:  0:  0:  0:  F1:\n"
      "    K1A,=K1B,=;\n"
      "Second:  1:  1:  AS:  0:  0:  0:  S2:\n"
      "    =K1A,K1B,K,=KX;\n";
  struct Case {
    const char* call;
    const char* country;
  };
  const Case cases[] = {
      {"K1A", "F1"},  {"K1B", "F1"},  {"K1AB", "F1"}, {"K1BC", "S2"},
      {"KX", "S2"},   {"KXY", "S2"},  {"K9ZZ", "S2"}, {"/ABC", "F1"},
      {"=K1B", "F1"}, {"=KXA", "S2"}, {"=K", "F1"},   {"ZZ1A", "???"},
  };
  const std::size_t n = std::size(cases);
  // Each order begins with another call, so each bucket is first filed by a
  // different lookup.
  for (std::size_t start = 0; start < n; ++start) {
    SCOPED_TRACE(cases[start].call);
    TestRun t;
    Load(t, file);
    for (std::size_t k = 0; k < n; ++k) {
      const Case& c = cases[(start + k) % n];
      SCOPED_TRACE(c.call);
      static_cast<void>(t.rs->rxcall.assign(c.call));
      getRxCallPfx(*t.rs);
      Findcountryprefix(*t.rs);
      EXPECT_EQ(c.country, CurrentCountry(*t.rs).ctyprefix.view());
    }
  }
}

// The indexes start small, each for its own texts (the partial one for the
// entries without "=", and the whole calls once a prefix beginning with "="
// needs them), and start again with more room as buckets are filed: whichever
// bucket comes first, and whichever index runs out of room first, every call
// resolves as the scan of the table in file order resolves it.
TEST(CallResolution, TheIndexesGrowAsBucketsAreFiledAndResolveAsTheScan) {
  // "A": 40 entries, 300 whole calls and "A" alone; "B": 400 entries, then
  // "=B5" and "A7" again; "C": one entry and 200 whole calls, "=A7X" last.
  std::string file = "Ay:  1:  1:  EU:  0:  0:  0:  AY:\n    ";
  for (int i = 0; i < 40; ++i)
    file += "A" + std::to_string(i) + ",";
  for (int i = 100; i < 400; ++i)
    file += "=A" + std::to_string(i) + ",";
  file += "A;\nBe:  1:  1:  AS:  0:  0:  0:  BE:\n    ";
  for (int i = 0; i < 400; ++i)
    file += "B" + std::to_string(i) + ",";
  file += "=B5,A7;\nCe:  1:  1:  AF:  0:  0:  0:  CE:\n    C,";
  for (int i = 0; i < 200; ++i)
    file += "=C" + std::to_string(i) + ",";
  file += "=A7X;\n";
  const char* const calls[] = {"A7",     "A7X",  "A120",   "A399",  "A400",
                               "A39Z",   "AZ",   "B5",     "B399Q", "B4000",
                               "C0",     "C199", "C200",   "CQ",    "=A1",
                               "=A120X", "=C2Z", "=C199Q", "=B5Z",  "Z9"};
  const std::size_t n = std::size(calls);
  for (std::size_t start = 0; start < n; ++start) {
    SCOPED_TRACE(calls[start]);
    TestRun t;
    Load(t, file);
    // The second round asks again after every start the first one caused.
    for (std::size_t k = 0; k < 2 * n; ++k) {
      const char* const call = calls[(start + k) % n];
      static_cast<void>(t.rs->rxcall.assign(call));
      getRxCallPfx(*t.rs);
      Findcountryprefix(*t.rs);
      EXPECT_EQ(ScanPasses(*t.rs, call), t.rs->ctypfx) << call;
    }
  }
}

// The indexes only speed the two passes up: on the real country file every call
// of the real call list resolves as the passes in file order resolve it. The
// reference keeps, per text, the first record of a scan in file order; a sample
// is also checked against the plain scans.
TEST(CallResolution, IndexedLookupEqualsTheLinearPassesOnRealData) {
  if (!std::filesystem::exists(testing::SystemCtyDat()) ||
      !std::filesystem::exists(testing::SystemMasterScp())) {
    GTEST_SKIP() << "hamradio-files is not installed";
  }
  TestRun t;
  Load(t, testing::ReadFile(testing::SystemCtyDat()));
  const RunState& rs = *t.rs;
  std::map<std::string, std::int32_t, std::less<>> first_exact;
  std::map<std::string, std::int32_t, std::less<>> first_stored;
  for (std::int32_t i = 0; i < rs.numberofctydatcalls; ++i) {
    first_exact.emplace(std::string(ExactText(rs, i + 1)), i);
    first_stored.emplace(std::string(StoredText(rs, i + 1)), i);
  }
  const auto by_first = [&](std::string_view pfx) -> std::int32_t {
    if (auto it = first_exact.find(pfx); it != first_exact.end())
      return it->second;
    for (std::size_t len = pfx.size(); len-- > 1;) {
      if (auto it = first_stored.find(pfx.substr(0, len));
          it != first_stored.end()) {
        return it->second;
      }
    }
    return kUnknownCountry;
  };

  std::ifstream scp(testing::SystemMasterScp());
  std::vector<std::string> calls;
  for (std::string line; std::getline(scp, line);) {
    if (line.empty() || line[0] == '#' || line.size() > kCallCap) continue;
    calls.push_back(line);
    // Portable forms reach the other derived-prefix rules.
    if (line.size() + 2 <= kCallCap) calls.push_back(line + "/4");
    calls.push_back("VP2E/" + line.substr(0, 7));
  }
  // Prefixes that begin with "=" reach the whole-call entries of the partial
  // pass, which join its index at the first of them.
  const std::size_t plain_calls = calls.size();
  for (std::size_t i = 0; i < plain_calls; i += 3)
    calls.push_back("=" + calls[i].substr(0, kCallCap - 1));
  ASSERT_GT(calls.size(), 200000u);
  // Every call counts in its country's row: the row the country took when it
  // was first counted, the same for each of its calls.
  t.rs->band = 4;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    static_cast<void>(t.rs->rxcall.assign(calls[i]));
    getRxCallPfx(*t.rs);
    Findcountryprefix(*t.rs);
    ASSERT_EQ(by_first(t.rs->rxcallpfx.view()), t.rs->ctypfx) << calls[i];
    if (i % 997 == 0) {
      ASSERT_EQ(ScanPasses(rs, t.rs->rxcallpfx.view()), t.rs->ctypfx)
          << calls[i];
    }
    const auto country =
        static_cast<std::size_t>(CurrentCountry(rs).ctycountry);
    const std::int32_t row_before = rs.countryrow[country];
    const std::uint32_t before =
        row_before == 0 ? 0
                        : rs.CountryTotals[static_cast<std::size_t>(row_before)]
                                          [kTotalSlot];
    countCountry(*t.rs);
    const std::int32_t row = rs.countryrow[country];
    ASSERT_NE(0, row) << calls[i];
    if (row_before != 0) {
      ASSERT_EQ(row_before, row) << calls[i];
    }
    ASSERT_EQ(before + 1,
              rs.CountryTotals[static_cast<std::size_t>(row)][kTotalSlot])
        << calls[i];
  }
  EXPECT_EQ(calls.size(), rs.CountryTotals[0][4]);
}

}  // namespace
}  // namespace quorvel
