#include "cabrillo/rst_exchange_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/country_file.h"
#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedQso;
using testing::SetContest;
using testing::TestRun;

std::string Qso(const char* freq, const char* mode, const char* time,
                const char* call, const char* exch, const char* tail = "") {
  return std::string("QSO: ") + freq + " " + mode + " 2024-11-23 " + time +
         " K1ABC 599 05 " + call + " 599 " + exch + tail + "\n";
}

TEST(RstExchangeLayout, OneDigitZonesArePaddedInZoneContestsOnly) {
  struct Case {
    const char* contest;
    const char* exch;
    const char* key;
  };
  const Case cases[] = {
      {"CQ-WW-CW", "5", "05"},     {"CQ-WW-CW", "14", "14"},
      {"CQ-160-CW", "5", "05"},    {"IARU-HF", "5", "05"},
      {"IARU-HF", "ARRL", "ARRL"}, {"CA-QSO-PARTY", "5", "5"},
      {"ARRL-160", "5", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contest) + " " + c.exch);
    TestRun t;
    SetContest(*t.rs, c.contest);
    ASSERT_EQ(Flow::kNextLine,
              FeedQso(*t.rs, Qso("14025", "CW", "1200", "DL1ABC", c.exch)));
    EXPECT_EQ(c.key, t.rs->rxexch.view());
    EXPECT_EQ(c.key, t.rs->Multprefixes[1].view());
    EXPECT_EQ(1u, t.rs->Multtotals[1][4]);
  }
}

TEST(RstExchangeLayout, MissingExchangeIsNotedAndCountedAsZeroZero) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-CW");
  const std::string line =
      "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599   \n";
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, line));
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, line));  // a dupe gets the note too
  EXPECT_EQ("\n-->Exchange missing from the following line:\n" + line +
                "\n-->Exchange missing from the following line:\n" + line,
            t.report());
  EXPECT_EQ("00", t.rs->Multprefixes[1].view());
  EXPECT_EQ(1u, t.rs->Multtotals[1][7]);
  EXPECT_EQ(1, t.rs->totaldupes);
}

TEST(RstExchangeLayout, CqWwRttyLinesCarryAFieldAfterEachExchange) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-RTTY");
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(
          *t.rs,
          "QSO: 14085 RY 2024-11-23 1200 K1ABC 599 05 MA DL1ABC 599 14 DX\n"));
  EXPECT_EQ("05", t.rs->txexch.view());
  EXPECT_EQ("DL1ABC", t.rs->rxcall.view());
  EXPECT_EQ("14", t.rs->rxexch.view());
  // In CW the same shape is read without passing over anything.
  TestRun cw;
  SetContest(*cw.rs, "CQ-WW-CW");
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(*cw.rs,
              "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14 DX\n"));
  EXPECT_EQ("14", cw.rs->rxexch.view());
}

// Everything the reading of a line leaves behind, for comparing two ways of
// reading the same lines.
std::string ReadState(const RunState& rs, Flow flow, const std::string& out) {
  return std::to_string(static_cast<int>(flow)) + "|" + std::to_string(rs.col) +
         "|" + std::string(rs.txfreq.view()) + "|" + std::to_string(rs.nfreq) +
         "|" + std::to_string(rs.band) + "|" + std::to_string(rs.mode) + "|" +
         std::string(rs.txtime.view()) + "|" +
         std::to_string(rs.thistxtimeint) + "|" +
         std::string(rs.txcall.view()) + "|" + std::string(rs.txrst.view()) +
         "|" + std::string(rs.txexch.view()) + "|" +
         std::string(rs.rxcall.view()) + "|" + std::string(rs.rxrst.view()) +
         "|" + std::string(rs.rxexch.view()) + "|" + out;
}

// Reads a line's fields, common and RST, from the runs or step by step.
Flow ReadFields(TestRun& t, const std::string& line, bool by_runs) {
  testing::SetLine(*t.rs, line);
  const LineMap map(*t.rs);
  Flow f = by_runs ? readCommonFields(*t.rs, map)
                   : readCommonFieldsByStep(*t.rs, map);
  if (f != Flow::kNextLine) return f;
  return by_runs ? readRstFields(*t.rs, map) : readRstFieldsByStep(*t.rs, map);
}

// A line whose fields are whole runs is read from the runs' bounds, any other
// step by step; the two must agree on every line, whatever came before it.
// The cases sit on each side of every condition that sends a line one way or
// the other.
TEST(RstExchangeLayout, ReadingFromRunsGivesWhatTheStepsGive) {
  using std::string_literals::operator""s;
  const std::string first =
      "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14\n";
  const std::string ry =
      "QSO: 14085 RY 2024-11-23 1200 K1ABC 599 05 MA DL1ABC 599 14 DX\n";
  struct Case {
    const char* contest;
    std::vector<std::string> lines;  // read one after the other; the state
                                     // is compared after each
  };
  const std::string other = Qso("14025", "CW", "1200", "DL1ABD", "5");
  const std::string hit = "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 ";
  const auto sent = [](const std::string& time, const std::string& exch) {
    return "QSO: 14025 CW 2024-11-23 " + time + " K1ABC 599 " + exch +
           " DL1ABC 599 14\n";
  };
  // A prefix of 67 bytes, longer than the prefixes whose digits may change.
  const std::string far_sent =
      "QSO: 14025 CW 2024-11-23 1200 K1ABC" + std::string(25, ' ') + "599 05 ";
  const std::string long_hit =
      hit + "DL1ABC    599 14" + std::string(100, ' ') + "AB CD EF GH\n";
  const std::string ry_hit = "QSO: 14085 RY 2024-11-23 1200 K1ABC 599 05 MA ";
  const Case cases[] = {
      {"CQ-WW-CW", {first}},
      {"CQ-WW-CW", {first, first, first}},
      {"CQ-WW-CW", {first, other, first, other}},
      // Lines between that keep other common fields without a prefix of
      // their own, read from runs or step by step.
      {"CQ-WW-CW",
       {first, "QSO:  7025 PH 2024-11-24 1300 K1ABD 579 07 DL1ABC\n", first}},
      {"CQ-WW-CW",
       {first, "QSO: 7025.5 PH 2024-11-24 1300 K1ABD 579 07 DL1ABC 599 14\n",
        first}},
      {"CQ-WW-CW",
       {first,
        "QSO: 0000007025 PH 2024-11-24 1300 K1ABD 579 07 DL1ABC 599 14\n",
        first}},
      {"CQ-WW-CW",
       {first, Qso("14025", "CW", "1201", "DL1ABD", "5"), first, first}},
      // Lines that differ from the one before only in the frequency's digits,
      // as many or not, in the band or out of every band, and digits or not.
      {"CQ-WW-CW",
       {first, Qso("14026", "CW", "1200", "DL1ABD", "5"),
        Qso("14026", "CW", "1200", "DL1ABE", "5"), first,
        Qso("28025", "CW", "1200", "DL1ABF", "5"),
        Qso("50100", "CW", "1200", "DL1ABG", "5"),
        Qso("00000", "CW", "1200", "DL1ABH", "5"), first}},
      {"CQ-WW-CW",
       {first, Qso("1402", "CW", "1200", "DL1ABD", "5"),
        Qso("14025", "CW", "1200", "DL1ABD", "5"),
        Qso("140255", "CW", "1200", "DL1ABD", "5"), first}},
      // A frequency of one to nine digits whose digits change, the value read
      // from one word up to eight.
      {"CQ-WW-CW",
       {Qso("7", "CW", "1200", "DL1ABD", "5"),
        Qso("8", "CW", "1200", "DL1ABE", "5"),
        Qso("7025", "CW", "1200", "DL1ABF", "5"),
        Qso("3999", "CW", "1200", "DL1ABG", "5"),
        Qso("28999999", "CW", "1200", "DL1ABH", "5"),
        Qso("00014026", "CW", "1200", "DL1ABI", "5"),
        Qso("98765432", "CW", "1200", "DL1ABJ", "5"),
        Qso("000014025", "CW", "1200", "DL1ABK", "5"),
        Qso("000021026", "CW", "1200", "DL1ABL", "5"),
        Qso("999999999", "CW", "1200", "DL1ABM", "5")}},
      {"CQ-WW-CW", {first, Qso("14O25", "CW", "1200", "DL1ABD", "5"), first}},
      {"CQ-WW-CW", {first, Qso("14 25", "CW", "1200", "DL1ABD", "5"), first}},
      {"CQ-WW-CW",
       {first, "QSO: 7025.5 PH 2024-11-24 1300 K1ABD 579 07 DL1ABC 599 14\n",
        Qso("14026", "CW", "1200", "DL1ABD", "5")}},
      {"CQ-WW-CW",
       {first, Qso("14026", "CW", "1157", "DL1ABD", "5"),
        Qso("14027", "CW", "1200", "DL1ABD", "5")}},
      {"CQ-WW-CW", {first, Qso("14025", "CW", "1200", "DL1ABD", "x")}},
      {"CQ-WW-CW",
       {first, Qso("14025", "CW", "1200", "DL1ABD", "14", " X Y"), first}},
      {"CQ-WW-CW", {first, Qso("14025", "CW", "1200", "DL1ABD", "123456")}},
      {"CQ-WW-CW", {first, Qso("14025", "CW", "1200", "DL1ABD", "1234567")}},
      {"CQ-WW-CW", {first, Qso("14025", "CW", "1200", "DL1ABCDEFGHI", "14")}},
      {"CQ-WW-CW", {first, Qso("14025", "CW", "1200", "DL1ABCDEFGHIJ", "14")}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC ENN 05 DL1ABC 599 14\n"}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC ENN 14\n",
        first}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 \n"}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC\n", first}},
      {"CQ-WW-CW", {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05\n"}},
      {"CQ-WW-CW", {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC\n"}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14"}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 1\r4\n"}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05 DL1ABC\t599 14\n"}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05" +
                   std::string(40, ' ') +
                   "DL1ABC 599 14\n"}},  // the received fields past a word
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05" +
                   std::string(190, ' ') +
                   "DL1ABC 599 14\n"}},  // past the longest line of runs
      {"CQ-WW-CW",
       {first,
        "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 05" + std::string(170, ' ') +
            "DL1ABC 599 14\n",
        first}},  // within it
      {"CQ-WW-CW",
       {"QSO: 14025 CW 2024-11-23 1200 K1ABC 599 " + std::string(60, 'X') +
            " DL1ABC 599 14\n",
        "QSO: 14025 CW 2024-11-23 1200 K1ABC 599 " + std::string(60, 'X') +
            " DL1ABD 599 14\n"}},  // a prefix longer than is kept
      // A line between whose sent fields are not the prefix's, read from
      // runs without a prefix of its own, or step by step: the next line that
      // begins with the prefix stores the prefix's sent fields again.
      {"CQ-WW-CW",
       {first,
        "QSO: 14025 CW 2024-11-23 1200 K1ABC 579 " + std::string(60, 'X') +
            " DL1ABD 599 14\n",
        hit + "DL1ABE 599 14\n", hit + "DL1ABF 599 14\n"}},
      {"CQ-WW-CW",
       {first, "QSO: 14025 CW 2024-11-23 1200 K1ABC 57 07 DL1ABC\t599 14\n",
        hit + "DL1ABE 599 14\n"}},
      // Lines that begin with the prefix `first` leaves (up to the blank
      // after its sent exchange, column 42) take their received fields from
      // the 64 columns after it, 43 to 106; fields that reach past them, or
      // a line that ends or goes on there, are read the other way.
      {"CQ-WW-CW",
       {first, hit + "DL1ABD" + std::string(51, ' ') + "599 14\n",
        hit + "DL1ABE" + std::string(52, ' ') + "599 14\n",
        hit + "DL1ABF" + std::string(53, ' ') + "599 14\n", first}},
      {"CQ-WW-CW",
       {first, hit + "DL1ABD 599" + std::string(53, ' ') + "5\n",
        hit + "DL1ABE 599" + std::string(52, ' ') + "5\n",
        hit + std::string(64, ' ') + "DL1ABF 599 14\n",
        hit + std::string(50, ' ') + "DL1ABG 599 14\n"}},
      {"CQ-WW-CW",
       {first, hit + "DL1ABD 599 14" + std::string(60, ' ') + "X Y\n",
        hit + "W1AW 599 5\n",  // beside the longer line's stale bytes
        hit + "W1AW 599 5", hit + "W1AW\0 599 5\n"s, hit + "W1AW 599\0 5\n"s,
        hit + "W1AW\r599 5 14\n", hit + "W1AW 599 1\r4\n", hit + "W1AW 599\n",
        hit + "W1AW\n", hit, hit + "W1AW 599 5\n"}},
      // The line end at the first and last columns of the tail's chunks of
      // 16, each after a longer line's stale bytes.
      {"CQ-WW-CW",
       {first, long_hit, hit + "W1AW" + std::string(5, ' ') + "599 14\n",
        long_hit, hit + "W1AW" + std::string(6, ' ') + "599 14\n", long_hit,
        hit + "W1AW" + std::string(21, ' ') + "599 14\n", long_hit,
        hit + "W1AW" + std::string(22, ' ') + "599 14\n", long_hit,
        hit + "W1AW" + std::string(22, ' ') + "599 14", long_hit,
        hit + "W1AW 5 5\n"}},
      {"CQ-WW-CW",
       {first, hit + "DL1ABCDEFGHI 599 14\n", hit + "DL1ABCDEFGHIJ 599 14\n",
        hit + "DL1ABD ENN 14\n", hit + "DL1ABD 599 1234567\n", first}},
      {"CQ-WW-CW",
       {first, Qso("14026", "CW", "1200", "DL1ABD", "5"),
        "QSO: 14027 CW 2024-11-23 1200 K1ABC 599 05 DL1ABE" +
            std::string(51, ' ') + "599 14\n",
        "QSO: 14028 CW 2024-11-23 1200 K1ABC 599 05 DL1ABF" +
            std::string(52, ' ') + "599 14\n"}},
      // Lines that differ from the prefix only in the digits of its
      // frequency, time or sent exchange, as many digits, keep its runs; a
      // time the hour tables have no place for, another character or another
      // number of digits is read the other way.
      {"CQ-WW-CW",
       {first, Qso("14025", "CW", "1201", "DL1ABD", "14"),
        Qso("14025", "CW", "1202", "DL1ABE", "14"),
        Qso("14025", "CW", "1200", "DL1ABF", "14"),  // kept at 1202
        Qso("14026", "CW", "1203", "DL1ABG", "14"),
        Qso("14026", "CW", "1260", "DL1ABH", "14"),
        Qso("14026", "CW", "2359", "DL1ABI", "14"),
        Qso("14026", "CW", "2400", "DL1ABJ", "14"),
        Qso("14026", "CW", "2359", "DL1ABK", "14"),
        Qso("14026", "CW", "23x9", "DL1ABL", "14"),
        Qso("14026", "CW", "2359", "DL1ABM", "14")}},
      {"CQ-WW-CW",
       {first, Qso("14025", "CW", "1157", "DL1ABD", "14"),  // out of sequence
        Qso("14025", "CW", "1158", "DL1ABE", "14"), first,
        Qso("14025", "CW", "1205", "DL1ABH", "14"),
        Qso("14025", "CW", "1203", "DL1ABI", "14"),  // kept at 1205
        Qso("14025", "CW", "1202", "DL1ABJ", "14"),  // out of sequence
        "QSO: 14025 CW 2024-11-24 1200 K1ABC 599 05 DL1ABF 599 14\n",
        "QSO: 14025 CW 2024-11-24 1300 K1ABC 599 05 DL1ABG 599 14\n"}},
      {"CQ-WW-CW",
       {Qso("14025", "CW", "12a4", "DL1ABC", "14"),
        Qso("14025", "CW", "1204", "DL1ABD", "14"),
        Qso("14025", "CW", "12b4", "DL1ABE", "14"),
        Qso("14025", "CW", "1205", "DL1ABF", "14")}},
      {"CQ-WW-CW",
       {sent("1200", "9"), sent("1200", "8"), sent("1200", "10"),
        sent("1201", "11"), sent("1201", "1A"), sent("1202", "12"),
        sent("1202", "12"), sent("1203", "123"), sent("1203", "124"),
        sent("1203", "12 "), first}},
      {"CQ-WW-CW",
       {far_sent + "DL1ABC 599 14\n", far_sent + "DL1ABD 599 14\n",
        "QSO: 14026" + far_sent.substr(10) + "DL1ABE 599 14\n",
        far_sent + "DL1ABF 599 14\n",
        "QSO: 14027" + far_sent.substr(10, 56) + "X DL1ABG 599 14\n"}},
      {"ARRL-160", {first, Qso("1825", "CW", "1200", "W1AW", "5")}},
      {"CQ-WW-RTTY", {ry, ry, ry}},
      {"CQ-WW-RTTY",
       {ry, "QSO: 14085 RY 2024-11-23 1200 K1ABC 599 05 MA DL1ABC 599 14\n"}},
      {"CQ-WW-RTTY",
       {ry, "QSO: 14085 RY 2024-11-23 1200 K1ABC 599 05 DL1ABC 599 14\n", ry}},
      {"CQ-WW-RTTY",
       {ry,
        "QSO: 14085 RY 2024-11-23 1200 K1ABC 599 05 MA DL1ABC 599 14 DX X\n"}},
      {"CQ-WW-RTTY", {first, first, ry, first}},
      {"CQ-WW-RTTY",
       {ry, ry_hit + "DL1ABD 599 14 DX\n",
        ry_hit + "DL1ABE 599 14" + std::string(45, ' ') + "DX\n",
        ry_hit + "DL1ABF 599 14" + std::string(46, ' ') + "DX\n",
        ry_hit + "DL1ABG 599 14\n", ry_hit + "DL1ABH 599 14 DX\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contest);
    TestRun by_runs;
    TestRun by_step;
    SetContest(*by_runs.rs, c.contest);
    SetContest(*by_step.rs, c.contest);
    for (const std::string& line : c.lines) {
      SCOPED_TRACE(line);
      const Flow runs_flow = ReadFields(by_runs, line, true);
      const Flow step_flow = ReadFields(by_step, line, false);
      EXPECT_EQ(ReadState(*by_step.rs, step_flow,
                          by_step.console() + "|" + by_step.report()),
                ReadState(*by_runs.rs, runs_flow,
                          by_runs.console() + "|" + by_runs.report()));
    }
  }
}

TEST(RstExchangeLayout, StateOrProvinceOfArrlRttyAndArrl10) {
  struct Case {
    const char* exch;
    const char* key;
  };
  const Case cases[] = {
      {"123", "-DX-"}, {"CT", "CT"}, {"5W", "5W"}, {"", "-DX-"}};
  for (const char* contest : {"ARRL-RTTY", "ARRL-10"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(contest) + " " + c.exch);
      TestRun t;
      SetContest(*t.rs, contest);
      ASSERT_EQ(Flow::kNextLine,
                FeedQso(*t.rs, Qso("28025", "RY", "1900", "W1AW", c.exch)));
      EXPECT_EQ(c.key, t.rs->Multprefixes[1].view());
      EXPECT_EQ(1,
                t.rs->callareatot[1]);  // the call area without a country file
    }
  }
}

const char* const kCty =
    "United States:  05:  08:  NA:  37.53:  91.67:  5.0:  K:\n    K,W;\n"
    "Germany:  14:  28:  EU:  51.00:  -10.00:  -1.0:  DL:\n    DL;\n";

TEST(RstExchangeLayout, ArrlDxCountsStateFromDxAndCountryFromUs) {
  testing::TempDir dir;
  testing::WriteFile(dir.path() / "CTY.DAT", kCty);
  testing::ScopedCwd cwd(dir.path());

  TestRun dx;  // a DX station works U.S. states
  dx.rs->arrlsectionisdx = 1;
  SetContest(*dx.rs, "ARRL-DX-CW");
  EXPECT_EQ(Flow::kNextLine, loadCountryFile(*dx.rs));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*dx.rs, Qso("14025", "CW", "1200", "W1AW", "CT")));
  EXPECT_EQ("CT", dx.rs->Multprefixes[1].view());
  EXPECT_EQ(1, dx.rs->countryrow[1]);  // country K, record 1
  EXPECT_EQ(1u, dx.rs->CountryTotals[1][7]);
  EXPECT_EQ(1u, dx.rs->ContTotals[1][7]);  // North America
  EXPECT_EQ(1, dx.rs->callareatot[1]);     // once

  TestRun us;  // a U.S. station works countries
  SetContest(*us.rs, "ARRL-DX-CW");
  EXPECT_EQ(Flow::kNextLine, loadCountryFile(*us.rs));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*us.rs, Qso("14025", "CW", "1200", "DL1ABC", "100")));
  EXPECT_EQ("DL", us.rs->Multprefixes[1].view());
  EXPECT_EQ(1, us.rs->countryrow[3]);  // DL, record 3
  EXPECT_EQ(1u, us.rs->CountryTotals[1][7]);
  EXPECT_EQ(1, us.rs->callareatot[10]);

  TestRun nofile;  // without the country file the key is empty
  SetContest(*nofile.rs, "ARRL-DX-CW");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*nofile.rs, Qso("14025", "CW", "1200", "DL1ABC", "100")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*nofile.rs, Qso("14025", "CW", "1201", "F5AB", "100")));
  EXPECT_TRUE(nofile.rs->Multprefixes[1].empty());
  EXPECT_EQ(2u, nofile.rs->Multtotals[1][7]);
  EXPECT_EQ(2, nofile.rs->callareatot[10]);
}

TEST(RstExchangeLayout, MultiTwoReadsTheTransmitterOfGoodContactsOnly) {
  TestRun t;
  t.rs->multi2 = 1;
  SetContest(*t.rs, "CQ-WW-CW");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("14025", "CW", "1200", "DL1ABC", "14", " 0")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("14025", "CW", "1201", "DL1ABC", "14", " 1")));
  EXPECT_TRUE(t.rs->tx1.empty());  // the dupe's id is not read
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("7025", "CW", "1202", "F5AB", "14", " 1")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("7025", "CW", "1203", "G4AB", "14", "")));
  EXPECT_EQ("0", t.rs->tx0.view());
  EXPECT_EQ("1", t.rs->tx1.view());
  EXPECT_EQ(1u, t.rs->tx0totalnetq);
  EXPECT_EQ(1u,
            t.rs->tx1totalnetq);  // the line without an id counts for neither
  EXPECT_EQ(3u, t.rs->totalnetq);

  EXPECT_EQ(Flow::kStopRun,
            FeedQso(*t.rs, Qso("7025", "CW", "1204", "I2AB", "14", " 123")));
  EXPECT_NE(
      std::string::npos,
      t.console().find(
          "The transmitter id in position 55 of the following QSO: record is "
          "longer than 2 characters.\n"));
}

TEST(RstExchangeLayout, MixedCategoriesCountModesAsTransmitters) {
  TestRun t;
  static_cast<void>(t.rs->category.assign("SINGLE-OP ALL LOW MIXED"));
  t.rs->categoryismixed = true;  // as the header step leaves it
  SetContest(*t.rs, "IARU-HF");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("14025", "CW", "1200", "DL1ABC", "28")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("14025", "CW", "1201", "DL1ABC", "28")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("14225", "PH", "1202", "F5AB", "27")));
  EXPECT_EQ("CW", t.rs->tx0.view());
  EXPECT_EQ("PH", t.rs->tx1.view());
  EXPECT_EQ(1u, t.rs->tx0totalnetq);
  EXPECT_EQ(1u, t.rs->tx1totalnetq);

  // A mode first seen on a dupe is learned.
  TestRun d;
  static_cast<void>(d.rs->category.assign("MIXED"));
  d.rs->categoryismixed = true;  // as the header step leaves it
  SetContest(*d.rs, "IARU-HF");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*d.rs, Qso("14025", "CW", "1200", "DL1ABC", "28")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*d.rs, Qso("14025", "CW", "1201", "DL1ABC", "28")));
  d.rs->multiband = 0;
  d.rs->multimode = 0;  // make the next contact a dupe whatever its mode
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*d.rs, Qso("14225", "PH", "1202", "DL1ABC", "28")));
  EXPECT_EQ("PH", d.rs->tx1.view());
  EXPECT_EQ(0u, d.rs->tx1totalnetq);
}

// A multi-two log whose category says MIXED feeds its transmitter ids and its
// mode texts into the one pair of tables, the id first.
TEST(RstExchangeLayout, MultiTwoMixedFeedsIdsAndModesIntoTheSamePair) {
  TestRun t;
  t.rs->multi2 = 1;
  static_cast<void>(t.rs->category.assign("MULTI-TWO ALL HIGH MIXED"));
  t.rs->categoryismixed = true;  // as the header step leaves it
  SetContest(*t.rs, "CQ-WW-CW");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("14025", "CW", "1200", "DL1ABC", "14", " 0")));
  EXPECT_EQ("0", t.rs->tx0.view());
  EXPECT_EQ("CW", t.rs->tx1.view());
  EXPECT_EQ(1u, t.rs->tx0totalnetq);  // as transmitter 0
  EXPECT_EQ(1u, t.rs->tx1totalnetq);  // and as mode CW
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("14025", "CW", "1201", "F5AB", "14", " 1")));
  EXPECT_EQ(1u, t.rs->tx0totalnetq);
  EXPECT_EQ(2u, t.rs->tx1totalnetq);  // id 1 is neither; CW is tx1
  EXPECT_EQ(2u, t.rs->totalnetq);
}

TEST(RstExchangeLayout, CallAreaOncePerGoodContactWithOrWithoutCountryFile) {
  TestRun t;
  SetContest(*t.rs, "CQ-160-CW");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("1825", "CW", "2200", "W4AB", "NC")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Qso("1825", "CW", "2201", "W4AB", "NC")));  // dupe
  EXPECT_EQ(1, t.rs->callareatot[4]);
  EXPECT_EQ("NC", t.rs->Multprefixes[1].view());
  TestRun wpx;
  SetContest(*wpx.rs, "CQ-WPX-CW");
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*wpx.rs, Qso("14025", "CW", "1200", "W4AB", "001")));
  EXPECT_EQ(1, wpx.rs->callareatot[4]);
  EXPECT_TRUE(wpx.rs->Multprefixes[1].empty());  // no multiplier in CQ-WPX
}

TEST(RstExchangeLayout, OverlongReceivedFieldsAreRefused) {
  struct Case {
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {Qso("14025", "CW", "1200", "VP2E/K1ABCDEF", "14"),
       "The received callsign in position 44 of the following QSO: record is "
       "longer than 12 "
       "characters.\n"},
      {Qso("14025", "CW", "1200", "DL1ABC", "ABCDEFG"),
       "The received exchange in position 55 of the following QSO: record is "
       "longer than 6 "
       "characters.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestRun t;
    SetContest(*t.rs, "CQ-WW-CW");
    EXPECT_EQ(Flow::kStopRun, FeedQso(*t.rs, c.line));
    EXPECT_EQ(std::string("\nProbable Cabrillo File format error ...\n") +
                  c.message + c.line,
              t.console());
    EXPECT_EQ(0u, t.rs->totalgrossq);
  }
}

}  // namespace
}  // namespace quorvel
