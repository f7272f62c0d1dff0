/*
 * Runs small logs through the real QSO step and checks the JSON object built from the resulting
 * state. Most tests choose a contest, feed QSO lines, set the contest window and then read single
 * keys of StatsJson; the header tests fill the state's text fields directly. Between them they
 * cover the key order, null sections, text encoding, a stopped run, operating time, the tables per
 * mode or transmitter, and an empty log.
 */
#include "report/json_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedGoodQso;
using testing::FeedQso;
using testing::SetContest;
using testing::SetContestWindow;
using testing::TestRun;

// Iteration follows insertion order, so comparing the result with a list checks the order of the
// keys as well as their presence.
std::vector<std::string> Keys(const Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it)
    keys.push_back(it.key());
  return keys;
}

// The keys are the contract: every one is there, in this order, null where
// the report has no such section.
TEST(JsonOutput, TheObjectHasEveryKeyInOrder) {
  TestRun t;
  SetContest(*t.rs, "CQ-WPX-SSB");
  FeedGoodQso(*t.rs, "QSO: 14205 PH 2024-03-30 0000 CB3A 59 1 K1AA 59 1\n");
  SetContestWindow(*t.rs);
  const Json j = StatsJson(*t.rs);
  const std::vector<std::string> expected = {"format",
                                             "version",
                                             "log",
                                             "stopped",
                                             "totals",
                                             "bands",
                                             "hours",
                                             "best_rates",
                                             "minute_histogram",
                                             "band_changes",
                                             "second_radio_qsos",
                                             "call_lengths",
                                             "multipliers",
                                             "countries",
                                             "continents",
                                             "names",
                                             "call_areas",
                                             "sweepstakes",
                                             "bands_per_station",
                                             "single_band",
                                             "three_band_stations",
                                             "six_band_stations",
                                             "transmitters",
                                             "modes",
                                             "operating_time"};
  // A key that is missing, added or moved fails here, so a change to StatsJson's keys must be made
  // in the list above too.
  EXPECT_EQ(expected, Keys(j));
  EXPECT_EQ("quorvel-stats", j["format"]);
  EXPECT_EQ(1, j["version"]);
  EXPECT_EQ((std::vector<std::string>{"160", "80", "40", "20", "15", "10"}),
            j["bands"].get<std::vector<std::string>>());
  // CQ-WPX has no multiplier, country, name, call-area or Sweepstakes table,
  // and a multi-operator log no band-change line.
  for (const char* key :
       {"band_changes", "second_radio_qsos", "multipliers", "countries",
        "continents", "names", "call_areas", "sweepstakes",
        "three_band_stations", "six_band_stations", "transmitters", "modes"}) {
    EXPECT_TRUE(j[key].is_null()) << key;
  }
  // One call on one band: element 0 counts the calls worked on a single band.
  EXPECT_EQ(std::vector<int>({1, 0, 0, 0, 0, 0}),
            j["bands_per_station"].get<std::vector<int>>());
  // 14205 kHz is in the 20 m band, the fourth in the order 160, 80, 40, 20, 15, 10.
  EXPECT_EQ(std::vector<int>({0, 0, 0, 1, 0, 0}),
            j["single_band"].get<std::vector<int>>());
  EXPECT_EQ((std::vector<std::string>{"break_minutes", "minutes_on", "periods",
                                      "breaks"}),
            Keys(j["operating_time"]));
  // The length that counts as a break depends on the contest: 60 minutes here, 30 for the CQ-WW
  // log further down.
  EXPECT_EQ(60, j["operating_time"]["break_minutes"]);
}

TEST(JsonOutput, TheLogsHeaderAndTheContestKey) {
  TestRun t;
  RunState& rs = *t.rs;
  SetContest(rs, "ARRL-SS-CW");
  static_cast<void>(rs.callsign.assign("N5KO"));
  static_cast<void>(rs.category.assign("SINGLE-OP"));
  static_cast<void>(rs.categoryTx.assign("ONE"));
  static_cast<void>(rs.operators.assign("N5KO K6AW"));
  // Has to be a copy: the object returned by StatsJson is a temporary, and a plain reference to
  // its "log" member would dangle after this statement.
  const Json log = StatsJson(rs)["log"];
  EXPECT_EQ("N5KO", log["callsign"]);
  EXPECT_EQ("ARRL-SS-CW", log["contest"]);
  // The profile's name, shared by the modes of the contest, so the CW of the log's own name is
  // gone.
  EXPECT_EQ("ARRL-SS", log["contest_key"]);
  EXPECT_EQ("SINGLE-OP", log["category_operator"]);
  EXPECT_EQ("ONE", log["category_transmitter"]);
  EXPECT_EQ("N5KO K6AW", log["operators"]);
  // A contest without a profile still reports the name from the log; only the key is null.
  TestRun unknown;
  SetContest(*unknown.rs, "ARRL-VHF-JUN");
  EXPECT_TRUE(StatsJson(*unknown.rs)["log"]["contest_key"].is_null());
  EXPECT_EQ("ARRL-VHF-JUN", StatsJson(*unknown.rs)["log"]["contest"]);
}

// Header values are whatever bytes the log held; the text is UTF-8 all the
// same, and reads back.
TEST(JsonOutput, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: written in
  // one piece, the A, B and C after \xFF would become part of the escape.
  const Case cases[] = {
      {"DL\xC3\x9C", "DL\xC3\x9C"},  // valid UTF-8 is kept
      {"\xFF"
       "ABC",
       "\xEF\xBF\xBD"
       "ABC"},                       // a stray byte
      {"AB\xC3", "AB\xEF\xBF\xBD"},  // cut short
      {"\"Q\"\\", "\"Q\"\\"},        // quotes and backslashes
      {"A\x01"
       "B",
       "A\x01"
       "B"},  // a control, escaped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    TestRun t;
    static_cast<void>(t.rs->operators.assign(c.in));
    const std::string text = JsonText(StatsJson(*t.rs));
    // The parser rejects invalid UTF-8, so getting a value back already shows that the text is
    // well formed; the comparison then checks the characters.
    const Json back = Json::parse(text);
    EXPECT_EQ(c.out, back["log"]["operators"].get<std::string>());
  }
}

TEST(JsonOutput, AStoppedRunSaysWhyAndWhere) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-CW");
  FeedGoodQso(*t.rs, "QSO: 14005 CW 2023-11-25 0000 N0XX 599 05 K1AA 599 05\n");
  // Taken before the bad line, to show that the key is null as long as nothing has stopped the
  // run.
  EXPECT_TRUE(StatsJson(*t.rs)["stopped"].is_null());
  // 2400 is no valid time of day, since the last minute is 2359, so this line ends the run.
  EXPECT_EQ(Flow::kStopRun,
            FeedQso(*t.rs, "QSO: 14005 CW 2023-11-25 2400 N0XX 599 05\n"));
  const Json j = StatsJson(*t.rs);
  ASSERT_TRUE(j["stopped"].is_object());
  // The record is reported without its line end.
  EXPECT_EQ("QSO: 14005 CW 2023-11-25 2400 N0XX 599 05", j["stopped"]["line"]);
  // Position 26 counts from 1: "QSO: " takes 5 characters, "14005 " 6, "CW " 3 and the date with
  // its space 11, which makes 25 before the time.
  EXPECT_EQ(
      "Probable Cabrillo File format error ...\nA QSO TIME before 2400 was "
      "expected in position 26 of the following QSO: record.",
      j["stopped"]["message"]);
  // What was read before the stop is counted, in the contest's window.
  EXPECT_EQ(1, j["totals"]["net"]);
  // The full 48 hours are listed although this test never calls SetContestWindow.
  EXPECT_EQ(48u, j["hours"].size());
  EXPECT_EQ(1, j["hours"][0]["total"]);
}

TEST(JsonOutput, OperatingPeriodsAndBreaksAsDayAndTime) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-CW");
  // The first two contacts are 25 minutes apart, less than the break length of 30, so they share a
  // period that runs over midnight. The third comes 60 minutes after the second and opens a new
  // period.
  FeedGoodQso(*t.rs, "QSO: 14005 CW 2023-11-25 2340 N0XX 599 05 K1AA 599 05\n");
  FeedGoodQso(*t.rs, "QSO: 14005 CW 2023-11-26 0005 N0XX 599 05 K2BB 599 05\n");
  FeedGoodQso(*t.rs, "QSO: 14005 CW 2023-11-26 0105 N0XX 599 05 K3CC 599 05\n");
  SetContestWindow(*t.rs);
  const Json ot = StatsJson(*t.rs)["operating_time"];
  EXPECT_EQ(30, ot["break_minutes"]);
  // The first period has 20 minutes from 2340 to 2359 and 6 from 0000 to 0005. A period with a
  // single contact counts as 1 minute.
  EXPECT_EQ(26 + 1, ot["minutes_on"]);
  const Json expected_periods = Json::parse(R"([
    {"start_day": 1, "start": "2340", "end_day": 2, "end": "0005",
     "minutes": 26, "contacts": 2},
    {"start_day": 2, "start": "0105", "end_day": 2, "end": "0105",
     "minutes": 1, "contacts": 1}])");
  EXPECT_EQ(expected_periods, ot["periods"]);
  // The break starts at the last contact before it, which is already on day 2.
  const Json expected_breaks = Json::parse(R"([
    {"start_day": 2, "start": "0005", "end_day": 2, "end": "0105",
     "minutes": 60}])");
  EXPECT_EQ(expected_breaks, ot["breaks"]);
}

// The per-mode tables of a mixed-mode log come as "modes", those of a
// multi-two log as "transmitters", each with both ids as the report has them.
TEST(JsonOutput, TablesPerModeOrPerTransmitter) {
  TestRun mixed;
  SetContest(*mixed.rs, "IARU-HF");
  static_cast<void>(mixed.rs->category.assign("SINGLE-OP ALL LOW MIXED"));
  // Feeding lines does not go through the header, so the flag has to be set by hand, before the
  // first contact.
  mixed.rs->categoryismixed = true;  // as the header step leaves it
  FeedGoodQso(*mixed.rs,
              "QSO: 14005 CW 2023-07-08 1200 N0XX 599 08 K1AA 599 08\n");
  SetContestWindow(*mixed.rs);
  const Json m = StatsJson(*mixed.rs);
  EXPECT_TRUE(m["transmitters"].is_null());
  ASSERT_EQ(2u, m["modes"].size());
  EXPECT_EQ("CW", m["modes"][0]["id"]);
  EXPECT_EQ(1, m["modes"][0]["total"]);
  // Only CW was worked, so the second mode has no name yet; its entry is there all the same, with
  // a total of 0.
  EXPECT_EQ("", m["modes"][1]["id"]);
  EXPECT_EQ(0, m["modes"][1]["total"]);
  EXPECT_EQ(1, m["modes"][0]["hours"][0]["total"]);  // 1200, the window's first
  EXPECT_EQ(24u, m["modes"][0]["hours"].size());

  TestRun m2;
  SetContest(*m2.rs, "CQ-WW-SSB");
  // With multi2 set, the number at the end of each QSO line below tells which transmitter made the
  // contact.
  m2.rs->multi2 = 1;
  FeedGoodQso(*m2.rs,
              "QSO: 14205 PH 2023-10-28 0000 N0XX 59 05 K1AA 59 05 0\n");
  FeedGoodQso(*m2.rs, "QSO: 7105 PH 2023-10-28 0001 N0XX 59 05 K2BB 59 05 1\n");
  SetContestWindow(*m2.rs);
  const Json j = StatsJson(*m2.rs);
  EXPECT_TRUE(j["modes"].is_null());
  ASSERT_EQ(2u, j["transmitters"].size());
  EXPECT_EQ("0", j["transmitters"][0]["id"]);
  // Each contact is counted for its own transmitter only: 14205 kHz is 20 m, the fourth element,
  // and 7105 kHz is 40 m, the third.
  EXPECT_EQ(std::vector<int>({0, 0, 0, 1, 0, 0}),
            j["transmitters"][0]["by_band"].get<std::vector<int>>());
  EXPECT_EQ("1", j["transmitters"][1]["id"]);
  EXPECT_EQ(std::vector<int>({0, 0, 1, 0, 0, 0}),
            j["transmitters"][1]["by_band"].get<std::vector<int>>());
}

// No good contact: the rates read 0 from 0000 to 0000 and the histogram is
// empty, as in the report.
TEST(JsonOutput, ARunWithoutAGoodContact) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-CW");
  SetContestWindow(*t.rs);
  const Json j = StatsJson(*t.rs);
  // Comparing against parsed text works because JSON integers compare by value, whether they are
  // stored signed or unsigned.
  const Json zero =
      Json::parse(R"({"per_hour": 0, "from": "0000", "to": "0000"})");
  EXPECT_EQ(zero, j["best_rates"]["60"]);
  EXPECT_EQ(zero, j["best_rates"]["10"]);
  // No minute had a contact, so no rate starts the list and not even lines of zero are written.
  EXPECT_TRUE(j["minute_histogram"].empty());
  EXPECT_EQ(0, j["operating_time"]["minutes_on"]);
  EXPECT_TRUE(j["operating_time"]["periods"].empty());
  EXPECT_TRUE(j["operating_time"]["breaks"].empty());
  // One multiplier row without a key, as the report writes it.
  ASSERT_EQ(1u, j["multipliers"].size());
  EXPECT_EQ("", j["multipliers"][0]["key"]);
}

}  // namespace
}  // namespace quorvel
