#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cabrillo/rst_tallies.h"
#include "driver/program_driver.h"
#include "test_util.h"

namespace quorvel {
namespace {

using testing::Contents;
using testing::ReadFile;
using testing::ScopedCwd;
using testing::TempDir;
using testing::WriteFile;

// A few countries, each with its continent, in the country file's order.
constexpr const char* kCountryFile =
    "Finland:                  15:  18:  EU:   63.78:   -27.08:    -2.0:  OH:\n"
    "    OH;\n"
    "United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    AA,K,N,W;\n"
    "Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  "
    "KH6:\n"
    "    KH6,KH7;\n"
    "Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:\n"
    "    VA,VE;\n"
    "Germany:                  14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DL;\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    JA,7K;\n"
    "Brazil:                   11:  15:  SA:  -10.00:    53.00:     3.0:  PY:\n"
    "    PP,PY;\n";

// What a run of the program leaves: its exit status, console, report and
// companions (JSON and chart), and its run state for the tallies.
struct Outcome {
  ExitStatus status;
  std::string console;
  std::string report;
  std::string json;
  std::string chart;
  RunStatePtr rs;
};

// Runs the program in-process on `log` with the country file above and both
// companions asked for, the tallies kept in the line loop or handed to their
// thread, or to two where the contest allows (`threads`).
Outcome RunLog(const std::string& log, bool in_loop,
               const char* country_file = kCountryFile, int threads = 1) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  WriteFile("log", log);
  WriteFile("CTY.DAT", country_file);
  Outcome out{ExitStatus::kReportWritten, {}, {}, {}, {}, NewRunState()};
  RunState& rs = *out.rs;
  rs.console = std::tmpfile();
  static_cast<void>(rs.jsonfilename.assign("log.json"));
  static_cast<void>(rs.chartfilename.assign("log.svg"));
  rs.tallystepsinloop = in_loop;
  // A short log too: the thread's rules are the same for any length.
  rs.tallystepsanylog = !in_loop;
  rs.tallythreadsasked = threads;
  std::string prog = "quorvel";
  std::string in = "log";
  std::string report = "report";
  char* argv[] = {prog.data(), in.data(), report.data(), nullptr};
  out.status = RunProgram(rs, 3, argv);
  out.console = Contents(rs.console);
  std::fclose(rs.console);
  rs.console = nullptr;
  out.report = ReadFile("report");
  out.json = ReadFile("log.json");
  out.chart = ReadFile("log.svg");
  return out;
}

// A CQ-WW-CW contact line of the single operator OH2XX, the received
// exchange as given (blanks for none: the line ends in them).
std::string CqWw(const char* khz, const char* time, const char* call,
                 const char* exch) {
  char line[128];
  std::snprintf(line, sizeof line,
                "QSO: %5s CW 2023-11-25 %s OH2XX         599 15     %-13s 599 "
                "%s\n",
                khz, time, call, exch);
  return line;
}

const std::string kCqWwHead =
    "START-OF-LOG: 3.0\nCALLSIGN: OH2XX\nCONTEST: CQ-WW-CW\n"
    "CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-TRANSMITTER: ONE\n";

// Unknown prefixes and lines without an exchange interleaved, dupes (one of
// them without its exchange), calls repeated on another band and calls with
// "/". Lines L1 to L11 of the contacts:
const std::string kCqWwNotes =
    kCqWwHead +                                 //
    CqWw("14025", "1200", "K1ABC", "05") +      // L1  K, 20 m
    CqWw("14026", "1201", "ZZ9ZZ", "40") +      // L2  ???, 20 m: noted
    CqWw("14027", "1202", "W2XYZ", "  ") +      // L3  no exchange: K
    CqWw("14028", "1203", "ZZ9ZZ", "40") +      // L4  dupe: no step
    CqWw(" 7010", "1204", "ZZ9ZZ", "40") +      // L5  ???, 40 m: noted
    CqWw("14011", "1205", "DL1ABC/P", "14") +   // L6  DL, 20 m
    CqWw(" 7012", "1206", "KH6/W1ABC", "31") +  // L7  KH6, 40 m
    CqWw(" 7013", "1207", "DL1ABC/P", "14") +   // L8  DL again, 40 m
    CqWw("14030", "1208", "QQ1ZZ", "  ") +      // L9  no exchange, ???
    CqWw("14031", "1209", "K1ABC", "  ") +      // L10 dupe, no exchange
    CqWw("21020", "1210", "W2XYZ", "05") +      // L11 K again, 15 m
    "END-OF-LOG:\n";

// A generated CQ-WW-CW log of `contacts` contacts from `calls` calls, worked
// over and over on three bands (dupes, repeats on another band), some of them
// of unknown prefixes, every 97th line without its exchange and a run of 200
// such lines from the 10,000th on (more notes than the thread keeps). A
// mixed-mode entry's lines alternate CW and PH by the minute, and its modes are
// tallied in the loop while the thread takes the country steps.
std::string LongCqWwLog(int contacts, int calls, bool mixed) {
  std::string log =
      "START-OF-LOG: 3.0\nCALLSIGN: OH2XX\nCONTEST: CQ-WW-CW\n"
      "CATEGORY-OPERATOR: SINGLE-OP" +
      std::string(mixed ? " ALL MIXED" : "") + "\n";
  const char* const bands[] = {"14025", " 7025", "21025"};
  const char* const heads[] = {"K", "DL", "JA", "PY", "ZZ", "VE", "KH6", "QQ"};
  for (int i = 0; i < contacts; ++i) {
    // 37 has no factor in common with the numbers of calls used: every call
    // comes round once in `calls` lines.
    const int n = (i * 37) % calls;
    std::string call = std::string(heads[n % 8]) + std::to_string(n % 10);
    for (int rest = n / 10, k = 0; k < 3; ++k, rest /= 26)
      call += static_cast<char>('A' + rest % 26);
    const int minute = i / 45;  // 45 contacts a minute: within one day
    char line[128];
    std::snprintf(line, sizeof line,
                  "QSO: %s %s 2023-11-25 %02d%02d OH2XX 599 15 %s 599 %s\n",
                  bands[(i / calls) % 3],
                  mixed && minute % 2 == 1 ? "PH" : "CW", minute / 60 % 24,
                  minute % 60, call.c_str(),
                  i % 97 == 96 || (i >= 10000 && i < 10200)
                      ? "  "
                      : std::to_string(10 + n % 30).c_str());
    log += line;
  }
  return log + "END-OF-LOG:\n";
}

// The thread takes the tallies the line loop would: for every log the two
// give the same console, report, companions and exit status, and the
// threaded run did hand its contacts to the thread.
TEST(RstTallies, TheThreadGivesEveryByteTheLineLoopGives) {
  if (std::thread::hardware_concurrency() < 2) {
    GTEST_SKIP() << "one core: the tallies are never handed to a thread";
  }
  const std::string mixed_head =
      "START-OF-LOG: 2.0\nCALLSIGN: OH2XX\nCONTEST: CQ-WW-CW\n"
      "CATEGORY: SINGLE-OP ALL LOW MIXED\n";
  const auto ww = [](const char* khz, const char* mode, const char* time,
                     const char* call, const char* exch) {
    return "QSO: " + std::string(khz) + " " + mode + " 2023-11-25 " + time +
           " OH2XX 599 15 " + call + " 599 " + exch + "\n";
  };
  const auto dx = [](const char* contest, const char* section) {
    return "START-OF-LOG: 3.0\nCONTEST: " + std::string(contest) +
           "\nCALLSIGN: K1XX\nARRL-SECTION: " + section +
           "\nCATEGORY-OPERATOR: SINGLE-OP\n";
  };
  const auto us = [](const char* khz, const char* time, const char* call,
                     const char* exch) {
    return "QSO: " + std::string(khz) + " CW 2024-03-02 " + time +
           " K1XX 599 CT " + call + " 599 " + exch + "\n";
  };
  struct Case {
    const char* name;
    std::string log;
    ExitStatus status = ExitStatus::kReportWritten;
    std::uint32_t queued = 1;  // steps handed to the thread, at least
    // Tallies worked by hand, where a case has them.
    std::function<void(const RunState&)> check = nullptr;
    const char* country_file = kCountryFile;
    // Two threads take the tallies when asked: the multiplier needs no
    // country.
    bool two_threads = true;
  };
  const std::string cqww_body = kCqWwNotes.substr(kCqWwHead.size());
  const std::vector<Case> cases = {
      {"CqWwNotesDupesRepeatsAndPortables", kCqWwNotes},
      {"ArrlDxFromTheUs",  // the country's prefix, after the country step
       dx("ARRL-DX-CW", "CT") + us("14025", "0000", "DL1AAA", "KW") +
           us("14026", "0001", "JA1BBB", "100") +
           us("14027", "0002", "DL1AAA", "KW") +
           us("21025", "0003", "DL1AAA", "KW") +
           us("21026", "0004", "ZZ1ZZ", "100") +
           us("7025", "0005", "DL2CCC/P", "") +
           us("7026", "0006", "PY2DDD", "400") + "END-OF-LOG:\n",
       ExitStatus::kReportWritten, 1, nullptr, kCountryFile, false},
      {"ArrlDxFromDx",  // the exchange: the state or province
       dx("ARRL-DX-CW", "DX") + us("14025", "0000", "K1AA", "MA") +
           us("14026", "0001", "VE3BB", "ON") +
           us("14027", "0002", "K1AA", "MA") +
           us("7025", "0003", "K1AA", "MA") +
           us("7026", "0004", "ZZ1ZZ", "TX") + us("7027", "0005", "W6CC", "") +
           "END-OF-LOG:\n"},
      {"Arrl10",  // state or province; an all-digit exchange is -DX-
       "START-OF-LOG: 2.0\nCONTEST: ARRL-10\nCALLSIGN: N5XJ\n"
       "CATEGORY: SINGLE-OP ALL HIGH MIXED\n"
       "QSO: 28025 CW 2023-12-09 0005 N5XJ 599 TX K1AA 599 MA\n"
       "QSO: 28030 CW 2023-12-09 0010 N5XJ 599 TX DL1ABC 599 123\n"
       "QSO: 28400 PH 2023-12-09 0100 N5XJ 59  TX K1AA 59  MA\n"
       "QSO: 28410 PH 2023-12-09 0130 N5XJ 59  TX K1AA 59  MA\n"
       "QSO: 29600 PH 2023-12-09 1500 N5XJ 59  TX VE3ABC 59  ON\n"
       "QSO: 28035 CW 2023-12-09 1510 N5XJ 599 TX ZZ9ZZ 599   \n"
       "QSO: 28040 CW 2023-12-10 0200 N5XJ 599 TX JA1XYZ 599 25\n"
       "END-OF-LOG:\n"},
      {"Cq160",  // the top-band location
       "START-OF-LOG: 3.0\nCONTEST: CQ-160-CW\nCALLSIGN: K1XX\n"
       "CATEGORY-OPERATOR: SINGLE-OP\n"
       "QSO: 1825 CW 2024-01-27 2200 K1XX 599 CT W1AW 599 CT\n"
       "QSO: 1826 CW 2024-01-27 2201 K1XX 599 CT DL1ABC 599 DL\n"
       "QSO: 1827 CW 2024-01-27 2202 K1XX 599 CT W1AW 599 CT\n"
       "QSO: 1828 CW 2024-01-27 2203 K1XX 599 CT ZZ9ZZ 599   \n"
       "QSO: 1829 CW 2024-01-27 2204 K1XX 599 CT VE3AA/P 599 ON\n"
       "END-OF-LOG:\n"},
      {"CaQsoParty",
       "START-OF-LOG: 3.0\nCONTEST: CA-QSO-PARTY\nCALLSIGN: K6XX\n"
       "CATEGORY-OPERATOR: SINGLE-OP\n"
       "QSO: 14025 CW 2024-10-05 1600 K6XX 599 SCLA W1AW 599 CT\n"
       "QSO: 14200 PH 2024-10-05 1601 K6XX 59  SCLA W1AW 59  CT\n"
       "QSO: 14026 CW 2024-10-05 1602 K6XX 599 SCLA W1AW 599 CT\n"
       "QSO: 7025 CW 2024-10-05 1603 K6XX 599 SCLA ZZ9ZZ 599 DX\n"
       "QSO: 7026 CW 2024-10-05 1604 K6XX 599 SCLA JA1ABC 599   \n"
       "END-OF-LOG:\n"},
      {"MixedModesAsTransmittersDupesTeachTheirMode",
       // A line's mode as written is its transmitter; FM keeps the mode of
       // the line before (PH after L1, CW after L3). The dupe L2 makes FM the
       // second transmitter before the good CW contact L3 could: PH counts L1
       // and L6, FM L4, CW nothing.
       mixed_head + ww("14200", "PH", "1200", "K1ABC", "05") +
           ww("14210", "FM", "1201", "K1ABC", "05") +
           ww(" 7025", "CW", "1202", "DL1ABC", "14") +
           ww(" 7080", "FM", "1203", "JA1ABC", "25") +
           ww("14026", "CW", "1204", "ZZ9ZZ", "  ") +
           ww("21200", "PH", "1205", "K1ABC", "05") + "END-OF-LOG:\n",
       ExitStatus::kReportWritten, 1,
       [](const RunState& rs) {
         EXPECT_EQ("PH", rs.tx0.view());
         EXPECT_EQ("FM", rs.tx1.view());
         EXPECT_EQ(2u, rs.tx0totalnetq);
         EXPECT_EQ(1u, rs.tx1totalnetq);
         EXPECT_EQ(5u, rs.totalnetq);
       }},
      {"HeaderLinesBetweenContacts",  // the loop takes the rest
       kCqWwHead + CqWw("14025", "1200", "ZZ9ZZ", "40") +
           CqWw("14026", "1201", "K1ABC", "  ") +
           "SOAPBOX: a header line between contacts\n" +
           CqWw("14027", "1202", "QQ1ZZ", "40") +
           CqWw("14028", "1203", "K1ABC", "  ") + "OPERATORS: OH2XX\n" +
           CqWw(" 7010", "1204", "ZZ9ZZ", "40") + "END-OF-LOG:\n"},
      {"TheContestChangedMidLog",  // to a contest of no country file
       kCqWwHead + CqWw("14025", "1200", "ZZ9ZZ", "40") +
           CqWw("14026", "1201", "K1ABC", "  ") + "CONTEST: CQ-WPX-CW\n" +
           CqWw("14027", "1202", "QQ1ZZ", "40") +
           CqWw("14028", "1203", "K1ABC", "  ") + "END-OF-LOG:\n"},
      {"TheContestChangedToAnotherOfTheLayout",
       kCqWwHead + CqWw("14025", "1200", "ZZ9ZZ", "40") +
           CqWw("14026", "1201", "K1ABC", "  ") + "CONTEST: ARRL-DX-CW\n" +
           CqWw("14027", "1202", "QQ1ZZ", "MA") +
           CqWw("14028", "1203", "DL1ABC", "KW") + "END-OF-LOG:\n"},
      {"NoEndOfLogLine",
       kCqWwHead + cqww_body.substr(0, cqww_body.rfind("END-OF-LOG:"))},
      {"ALastLineWithoutItsLineEnd",  // L10 last, its exchange missing
       kCqWwHead + cqww_body.substr(0, cqww_body.rfind("QSO: 21020") - 1)},
      {"ALongMixedLogOfFewCalls", LongCqWwLog(20000, 300, true),
       ExitStatus::kReportWritten, 900},
      // More good contacts than the ring's 32,768 steps: it goes round.
      {"ALongLogOfManyCallsTurnsTheRingOver", LongCqWwLog(60000, 20011, false),
       ExitStatus::kReportWritten, 50000},
      {"ARunStoppedAtABadLine",  // the notes before it, none after
       kCqWwHead + cqww_body.substr(0, cqww_body.rfind("QSO: 14031")) +
           "QSO: 14031 CW 2023-11-25 1209 OH2XX 599 15 K1ABC X99 05\n" +
           CqWw("21020", "1210", "ZZ8ZZ", "05") + "END-OF-LOG:\n",
       ExitStatus::kStoppedEarly},
      // A country file of no country: its note where it always stood, before
      // the progress lines or a stop, and no thread (the loop counts the call
      // areas alone).
      {"ACountryFileOfNoCountry", LongCqWwLog(2000, 300, false),
       ExitStatus::kReportWritten, 0, nullptr, "no country here\n"},
      {"ACountryFileOfNoCountryThenAStop",
       kCqWwHead + "QSO: 14031 CW 2023-11-25 1209 OH2XX 599 15 K1ABC X99 05\n" +
           "END-OF-LOG:\n",
       ExitStatus::kStoppedEarly, 0, nullptr, "no country here\n"},
      {"ARunStoppedLateInALongLog",
       [] {
         std::string log = LongCqWwLog(9000, 300, true);
         log.resize(log.rfind("END-OF-LOG:"));
         return log + "QSO: X     CW 2023-11-25 2300 OH2XX 599 15 K1A 599 5\n";
       }(),
       ExitStatus::kStoppedEarly, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome loop = RunLog(c.log, true, c.country_file);
    EXPECT_EQ(0u, loop.rs->tallystepsqueued);
    if (c.check) c.check(*loop.rs);
    // One thread, then two where the contest's multiplier needs no country.
    for (const int threads : {1, 2}) {
      SCOPED_TRACE(threads);
      const Outcome thread = RunLog(c.log, false, c.country_file, threads);
      EXPECT_GE(thread.rs->tallystepsqueued, c.queued);
      if (c.queued > 0) {
        EXPECT_EQ(threads == 2 && c.two_threads ? 2 : 1,
                  thread.rs->tallythreads);
      }
      EXPECT_EQ(c.status, thread.status);
      EXPECT_EQ(loop.status, thread.status);
      EXPECT_EQ(loop.console, thread.console);
      EXPECT_EQ(loop.report, thread.report);
      if (c.status == ExitStatus::kReportWritten) {
        EXPECT_NE("", thread.json);
        EXPECT_NE("", thread.chart);
      }
      EXPECT_EQ(loop.json, thread.json);
      EXPECT_EQ(loop.chart, thread.chart);
      if (c.check) c.check(*thread.rs);
    }
  }
}

// The report's row of a breakdown: the label, then each band's count, the
// total and its share of `of`, as the band rows are written.
std::string Row(const char* label, std::vector<int> counts, int of) {
  char row[128];
  int total = 0;
  for (int n : counts)
    total += n;
  std::snprintf(row, sizeof row, "%-11s%7d%7d%7d%7d%7d%7d%7d%7.1f\n", label,
                counts[0], counts[1], counts[2], counts[3], counts[4],
                counts[5], total, 100.0 * total / of);
  return row;
}

// The first case worked by hand, with and without the thread: the notes in
// line order, and the tallies the thread takes.
TEST(RstTallies, NotesStandInLineOrderAndTheTalliesCountAsWorkedByHand) {
  const auto line = [](std::size_t n) {  // contact line Ln, its line end kept
    std::size_t at = kCqWwHead.size();
    for (std::size_t i = 1; i < n; ++i)
      at = kCqWwNotes.find('\n', at) + 1;
    return kCqWwNotes.substr(at, kCqWwNotes.find('\n', at) + 1 - at);
  };
  const std::string missing =
      "\n-->Exchange missing from the following line:\n";
  // The first unknown prefix has a line of its own before it; a dupe has no
  // country step, so no note of its prefix, but its missing exchange is
  // noted; the note of a line without its exchange comes before its prefix's.
  const std::string notes =
      "\n\n--> ZZ9ZZ has an unknown country prefix." + missing + line(3) +
      "\n--> ZZ9ZZ has an unknown country prefix." + missing + line(9) +
      "\n--> QQ1ZZ has an unknown country prefix." + missing + line(10);
  for (const bool in_loop : {true, false}) {
    SCOPED_TRACE(in_loop ? "in the loop" : "on the thread");
    const Outcome run = RunLog(kCqWwNotes, in_loop);
    const RunState& rs = *run.rs;
    ASSERT_EQ(ExitStatus::kReportWritten, run.status);
    const std::string echo = "\nCATEGORY-TRANSMITTER: ONE";
    const std::size_t from = run.report.find(echo) + echo.size();
    EXPECT_EQ(notes,
              run.report.substr(
                  from, run.report.find("\n\n-------------- Q S O") - from));

    // Good: L1-L3, L5-L9, L11; L4 and L10 are dupes.
    EXPECT_EQ(9u, rs.totalnetq);
    EXPECT_EQ(11u, rs.totalgrossq);
    // MHz of the good contacts: 14 14 14 7 14 7 7 14 21; the dupes at 14 are
    // no part of it. Changes at L5, L6, L7, L9, L11; L6 and L7 go back to the
    // band before the last.
    EXPECT_EQ(5, rs.bandchanges);
    EXPECT_EQ(2, rs.secondradioqsos);
    // Bands of the good contacts: 40 m L5 L7 L8, 20 m L1 L2 L3 L6 L9, 15 m L11;
    // none on 160, 80 or 10 m.
    EXPECT_EQ(0u, rs.CountryTotals[0][1] + rs.CountryTotals[0][2] +
                      rs.CountryTotals[0][6]);
    EXPECT_EQ(3u, rs.CountryTotals[0][3]);
    EXPECT_EQ(5u, rs.CountryTotals[0][4]);
    EXPECT_EQ(1u, rs.CountryTotals[0][5]);
    // The country rows, in the country file's order, the unknown one last:
    // K L1 L3 L11, KH6 L7, DL L6 L8 (the portable and its repeat), ??? L2 L5
    // L9.
    const std::string countries =
        Row("K", {0, 0, 0, 2, 1, 0}, 9) + Row("KH6", {0, 0, 1, 0, 0, 0}, 9) +
        Row("DL", {0, 0, 1, 1, 0, 0}, 9) + Row("???", {0, 0, 1, 2, 0, 0}, 9);
    EXPECT_NE(std::string::npos,
              run.report.find("-------\n" + countries + "-------"))
        << run.report;
    // The zones in the order first worked, each with its good contacts; a
    // missing exchange counts under 00.
    const char* const zones[] = {"05", "40", "00", "14", "31"};
    const unsigned counts[] = {2, 2, 2, 2, 1};
    for (std::size_t s = 0; s < 5; ++s) {
      EXPECT_EQ(zones[s], rs.Multprefixes[s + 1].view());
      EXPECT_EQ(counts[s], rs.Multtotals[s + 1][kTotalSlot]);
    }
    EXPECT_TRUE(rs.Multprefixes[6].empty());
  }
}

// The call of the next line is guessed a line ahead at the column where the
// call of the line before began, after a blank, and the dupe sheet takes the
// guess's hash when the guess is the line's call. L4 is written shorter: the
// guess reads its received RST, "599", not its call K1. Each dupe must still
// find its call's record: L4 and L5 are dupes of L1 and L2.
TEST(RstTallies, ACallGuessedWrongALineAheadStillFindsItsRecord) {
  const std::string q = "QSO: 14025 CW 2023-11-25 ";
  const std::string log = kCqWwHead + q + "1200 OH2XX 599 15 K1 599 05\n" + q +
                          "1201 OH2XX 599 15 DL1ABC 599 14\n" + q +
                          "1202 OH2XX 599 15 JA1ABC 599 25\n" + q +
                          "1203 OH2 599 1 K1 599 05\n" + q +
                          "1204 OH2XX 599 15 DL1ABC 599 14\n" + "END-OF-LOG:\n";
  for (const bool in_loop : {true, false}) {
    SCOPED_TRACE(in_loop ? "in the loop" : "on the thread");
    const Outcome run = RunLog(log, in_loop);
    EXPECT_EQ(ExitStatus::kReportWritten, run.status);
    EXPECT_EQ(2, run.rs->totaldupes);
    EXPECT_EQ(3u, run.rs->totalnetq);
    EXPECT_EQ(3u, run.rs->totaldscalls);
  }
}

}  // namespace
}  // namespace quorvel
