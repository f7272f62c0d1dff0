/*
 * Feeds two short logs through the test helpers and checks the comparison object built from them:
 * its key order, its two statistics objects and its call groups.
 */
#include "report/compare_json.h"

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

// The keys are the contract: each side is its single run's object, and the
// calls come in three groups with every call listed.
TEST(CompareJson, SidesAreTheRunsStatisticsAndCallsComeInThreeGroups) {
  TestRun log;
  TestRun other;
  SetContest(*log.rs, "CQ-WPX-CW");
  SetContest(*other.rs, "CQ-WPX-CW");
  // The log works DL1ABC on 20 m and K1AA on 40 m; the other works K1AA and JA1XYZ, both on 20 m.
  // K1AA is thus shared as a call but on no band.
  FeedGoodQso(*log.rs,
              "QSO: 14025 CW 2023-05-27 0000 N5XJ 599 1 DL1ABC 599 1\n");
  FeedGoodQso(*log.rs, "QSO:  7025 CW 2023-05-27 0001 N5XJ 599 2 K1AA 599 2\n");
  FeedGoodQso(*other.rs,
              "QSO: 14025 CW 2023-05-27 0005 K4ZZ 599 1 K1AA 599 1\n");
  FeedGoodQso(*other.rs,
              "QSO: 14025 CW 2023-05-27 0006 K4ZZ 599 2 JA1XYZ 599 2\n");
  SetContestWindow(*log.rs);
  SetContestWindow(*other.rs);

  const Json j = CompareJson(*log.rs, *other.rs);
  // Keys are collected by iteration because their order is checked too, not just their presence.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(
      (std::vector<std::string>{"format", "version", "log", "other", "calls"}),
      keys);
  EXPECT_EQ("quorvel-compare", j["format"]);
  EXPECT_EQ(1, j["version"]);
  EXPECT_EQ(StatsJson(*log.rs), j["log"]);
  EXPECT_EQ(StatsJson(*other.rs), j["other"]);
  // K1AA is in the both list, yet that group's bands are all 0. Its 40 m contact counts in
  // only_log and its 20 m contact in only_other, which makes 2 there with JA1XYZ.
  const Json want = Json::parse(R"({
    "both": {"total": 1, "by_band": [0, 0, 0, 0, 0, 0], "calls": ["K1AA"]},
    "only_log": {"total": 1, "by_band": [0, 0, 1, 1, 0, 0],
                 "calls": ["DL1ABC"]},
    "only_other": {"total": 1, "by_band": [0, 0, 0, 2, 0, 0],
                   "calls": ["JA1XYZ"]}})");
  EXPECT_EQ(want, j["calls"]);
}

}  // namespace
}  // namespace quorvel
