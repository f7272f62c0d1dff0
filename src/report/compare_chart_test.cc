#include "report/compare_chart.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::Contents;
using testing::SetContest;
using testing::TestRun;

// Two CQ-WPX runs: the log makes 3 contacts in the first hour, the other 1;
// in the second hour the other makes 2 and the log none. The chart has a bar
// above zero for the first hour, one as long below it for the second, and
// none for the hours alike; the names are escaped.
TEST(CompareChart, BarsFollowTheHourlyDifference) {
  TestRun log;
  TestRun other;
  for (RunState* rs : {log.rs.get(), other.rs.get()}) {
    SetContest(*rs, "CQ-WPX-CW");
    rs->hourstart = ProfileOf(rs->contest).hourstart;
    rs->hourend = ProfileOf(rs->contest).hourend;
  }
  ASSERT_TRUE(log.rs->callsign.assign("K<1>&A"));
  const auto slot = static_cast<std::size_t>(log.rs->hourstart);
  log.rs->HourBandTotals[slot][kTotalSlot] = 3;
  other.rs->HourBandTotals[slot][kTotalSlot] = 1;
  other.rs->HourBandTotals[slot + 1][kTotalSlot] = 2;

  std::FILE* out = std::tmpfile();
  WriteCompareChart(*log.rs, *other.rs, out);
  const std::string svg = Contents(out);
  std::fclose(out);

  tinyxml2::XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str())) << svg;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("svg");
  ASSERT_NE(nullptr, root);
  EXPECT_NE(std::string::npos,
            std::string(root->FirstChildElement("title")->GetText())
                .find("K<1>&A against"));
  std::vector<std::pair<std::string, double>> bars;
  for (const tinyxml2::XMLElement* g = root->FirstChildElement("g"); g;
       g = g->NextSiblingElement("g")) {
    if (std::string(g->Attribute("class")) != "difference") continue;
    for (const tinyxml2::XMLElement* r = g->FirstChildElement("rect"); r;
         r = r->NextSiblingElement("rect")) {
      bars.emplace_back(r->Attribute("class"), r->DoubleAttribute("height"));
    }
  }
  ASSERT_EQ(2u, bars.size());
  EXPECT_EQ("lead-log", bars[0].first);
  EXPECT_EQ("lead-other", bars[1].first);
  EXPECT_NEAR(bars[0].second, bars[1].second, 1e-6);  // +2 and -2
}

}  // namespace
}  // namespace quorvel
