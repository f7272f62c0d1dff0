/*
 * Tests the rate chart by feeding log lines into a run, drawing it into a temporary file and
 * parsing the result with tinyxml2. Elements are then found by id or class and compared with the
 * run's own hour tables, so the ids and class names in the writer are part of what is tested. Most
 * cases share the log of FeedMultiTwo, and their expected numbers follow from its eight contacts.
 * XmlText is also tested directly, byte by byte.
 */
#include "report/svg_chart.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::Contents;
using testing::FeedGoodQso;
using testing::FeedQso;
using testing::SetContest;
using testing::TestRun;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

std::string Chart(RunState& rs) {
  // The hour window comes from the profile of the run's contest, so SetContest has to be called
  // first. The run passed in is changed by this.
  rs.hourstart = ProfileOf(rs.contest).hourstart;
  rs.hourend = ProfileOf(rs.contest).hourend;
  std::FILE* file = std::tmpfile();
  WriteRateChart(rs, file);
  std::string svg = Contents(file);
  std::fclose(file);
  return svg;
}

bool HasClass(const XMLElement* e, const char* cls) {
  const char* c = e->Attribute("class");
  // Compares the whole attribute, so "bar" does not match the group "bars". An element given two
  // classes would match neither of them.
  return c != nullptr && std::string(c) == cls;
}

// Every element under `root` (itself included), depth first.
void Walk(const XMLElement* e, std::vector<const XMLElement*>& out) {
  out.push_back(e);
  // Steps over text nodes, so only elements are collected.
  for (const XMLElement* c = e->FirstChildElement(); c != nullptr;
       c = c->NextSiblingElement())
    Walk(c, out);
}

// The pointers belong to the XMLDocument, which must stay alive while the list is in use.
std::vector<const XMLElement*> All(const XMLElement* root) {
  std::vector<const XMLElement*> out;
  Walk(root, out);
  return out;
}

// Gives the first match, or null if there is none, so the callers assert before going on.
const XMLElement* ById(const XMLElement* root, const char* id) {
  for (const XMLElement* e : All(root)) {
    const char* v = e->Attribute("id");
    if (v != nullptr && std::string(v) == id) return e;
  }
  return nullptr;
}

std::vector<const XMLElement*> ByClass(const XMLElement* root,
                                       const char* cls) {
  // The matches keep document order. The tests lean on this when they take the i-th bar for the
  // i-th hour.
  std::vector<const XMLElement*> out;
  for (const XMLElement* e : All(root)) {
    if (HasClass(e, cls)) out.push_back(e);
  }
  return out;
}

std::string TextOf(const XMLElement* e) {
  // GetText gives null for an element that does not begin with text; an empty string is simpler to
  // compare.
  const char* t = e->GetText();
  return t == nullptr ? std::string() : t;
}

// A CQ-WW log over both days on five bands, multi-two.
void FeedMultiTwo(RunState& rs) {
  SetContest(rs, "CQ-WW-SSB");
  rs.multi2 = 1;
  static_cast<void>(rs.callsign.assign("K3XX"));
  // The last column is the transmitter: five contacts on 0 and three on 1. The first hour holds
  // four of them, two on 20 m and one each on 40 m and 80 m, and is the busiest. Nothing is on 160
  // m, so the case of an empty band is covered too.
  const char* lines[] = {
      "QSO: 14205 PH 2023-10-28 0000 K3XX 59 05 K1AA 59 05 0\n",
      "QSO: 14210 PH 2023-10-28 0001 K3XX 59 05 K2AA 59 05 0\n",
      "QSO: 7105 PH 2023-10-28 0002 K3XX 59 05 K3AA 59 05 1\n",
      "QSO: 3805 PH 2023-10-28 0030 K3XX 59 05 K4AA 59 05 1\n",
      "QSO: 28405 PH 2023-10-28 0300 K3XX 59 05 K5AA 59 05 0\n",
      "QSO: 21205 PH 2023-10-28 2359 K3XX 59 05 K6AA 59 05 0\n",
      "QSO: 21205 PH 2023-10-29 0010 K3XX 59 05 K7AA 59 05 1\n",
      "QSO: 14205 PH 2023-10-29 2300 K3XX 59 05 K8AA 59 05 0\n",
  };
  for (const char* line : lines)
    FeedGoodQso(rs, line);
}

// The picture is checked from the run's figures, not against a copy of it.
TEST(SvgChart, ABarPerHourStackedByBandInProportionToTheCounts) {
  TestRun t;
  FeedMultiTwo(*t.rs);
  const std::string svg = Chart(*t.rs);
  XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str())) << svg;
  const XMLElement* root = doc.RootElement();
  ASSERT_NE(nullptr, root);
  const XMLElement* rates = ById(root, "rates");
  ASSERT_NE(nullptr, rates);
  const std::vector<const XMLElement*> bars = ByClass(rates, "bar");
  ASSERT_EQ(48u, bars.size());  // CQ-WW's window: 48 hours
  const char* bands[] = {"", "160", "80", "40", "20", "15", "10"};
  double unit = 0;  // height of one contact
  for (std::size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(i);
    // The first hour of this contest's window stands at index 3 of the table, so bar i belongs to
    // entry 3 + i.
    const BandRow& row = t.rs->HourBandTotals[3 + i];
    std::map<std::string, double> heights;
    for (const XMLElement* r = bars[i]->FirstChildElement("rect"); r != nullptr;
         r = r->NextSiblingElement("rect")) {
      heights[r->Attribute("class")] = r->DoubleAttribute("height");
    }
    std::size_t segments = 0;
    for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
      const std::string cls = std::string("band-") + bands[b];
      if (row[b] == 0) {
        EXPECT_EQ(0u, heights.count(cls)) << cls;
        continue;
      }
      ++segments;
      ASSERT_EQ(1u, heights.count(cls)) << cls;
      // The unit is taken from the first segment found, one contact on 80 m in the first hour, and
      // each later segment has to agree with it. The test thus holds whatever the plot's height
      // is. The tolerance allows for the three decimals printed.
      if (unit == 0) unit = heights[cls] / row[b];
      EXPECT_NEAR(unit * row[b], heights[cls], 0.01) << cls;
    }
    // Catches rects of a class that no band with contacts accounts for.
    EXPECT_EQ(segments, heights.size());
  }
  // Had no segment been compared, the unit would still be 0.
  EXPECT_GT(unit, 0);
}

TEST(SvgChart, SelfContainedWithTitleDescriptionAndLegend) {
  TestRun t;
  FeedMultiTwo(*t.rs);
  const std::string svg = Chart(*t.rs);
  XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str()));
  const XMLElement* root = doc.RootElement();
  EXPECT_STREQ("svg", root->Name());
  EXPECT_STREQ("1.1", root->Attribute("version"));
  EXPECT_STREQ("http://www.w3.org/2000/svg", root->Attribute("xmlns"));
  ASSERT_NE(nullptr, root->Attribute("viewBox"));
  ASSERT_NE(nullptr, root->FirstChildElement("title"));
  EXPECT_NE(std::string::npos,
            TextOf(root->FirstChildElement("title")).find("K3XX"));
  ASSERT_NE(nullptr, root->FirstChildElement("desc"));
  // No scripts, images or references may occur, so the picture can be shown without fetching
  // anything.
  for (const XMLElement* e : All(root)) {
    EXPECT_STRNE("script", e->Name());
    EXPECT_STRNE("image", e->Name());
    EXPECT_EQ(nullptr, e->Attribute("href"));
    EXPECT_EQ(nullptr, e->Attribute("xlink:href"));
  }
  const std::vector<const XMLElement*> legends = ByClass(root, "legend");
  ASSERT_EQ(1u, legends.size());
  std::vector<std::string> names;
  for (const XMLElement* e : All(legends[0])) {
    if (std::string(e->Name()) == "text") names.push_back(TextOf(e));
  }
  for (const char* band : {"160 m", "80 m", "40 m", "20 m", "15 m", "10 m"}) {
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), band)) << band;
  }
  // Each legend swatch has its band's colour, the colour of its bars.
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
    // Depends on WriteLegend writing the text directly after its swatch, with fill as the last
    // attribute of the rect.
    EXPECT_NE(std::string::npos,
              svg.find(std::string("fill=\"") + kBandColours[b] + "\"/><text"))
        << b;
  }
}

TEST(SvgChart, DayMarksCumulativeLineBestWindowAndPeriods) {
  TestRun t;
  FeedMultiTwo(*t.rs);
  const std::string svg = Chart(*t.rs);
  XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str()));
  // The search is limited to the main plot because the panel of this log draws day marks of its
  // own, which would double the count.
  const XMLElement* rates = ById(doc.RootElement(), "rates");
  ASSERT_NE(nullptr, rates);
  // Midnight begins day 1 and day 2 in the window.
  EXPECT_EQ(2u, ByClass(rates, "day-mark").size());
  // The cumulative line: the start and one point per hour, rising to the
  // window's total.
  const std::vector<const XMLElement*> lines = ByClass(rates, "cumulative");
  ASSERT_EQ(1u, lines.size());
  const std::string points = lines[0]->Attribute("points");
  // Each point is printed with one comma between x and y, so commas count points: 48 hours and the
  // start.
  EXPECT_EQ(49, std::count(points.begin(), points.end(), ','));
  // The best 60 minutes, 0000 to 0059 with 4 contacts, are shaded.
  EXPECT_EQ(1u, ByClass(rates, "best-window").size());
  EXPECT_NE(std::string::npos, svg.find("best 60 min: 4/hour"));
  // Gaps of 30 minutes or more part 0000-0030, 0300, 2359-0010 and 2300.
  EXPECT_EQ(4u, ByClass(rates, "period").size());
}

TEST(SvgChart, AMultiTwoLogHasAPanelPerTransmitter) {
  TestRun t;
  FeedMultiTwo(*t.rs);
  const std::string svg = Chart(*t.rs);
  XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str()));
  const XMLElement* panel = ById(doc.RootElement(), "panel");
  ASSERT_NE(nullptr, panel);
  const std::vector<const XMLElement*> tx0 = ByClass(panel, "tx0");
  const std::vector<const XMLElement*> tx1 = ByClass(panel, "tx1");
  ASSERT_EQ(48u, tx0.size());
  ASSERT_EQ(48u, tx1.size());
  double unit = 0;
  for (std::size_t i = 0; i < 48; ++i) {
    const std::uint32_t n0 = t.rs->tx0HourBandTotals[3 + i][kTotalSlot];
    const std::uint32_t n1 = t.rs->tx1HourBandTotals[3 + i][kTotalSlot];
    // The busiest hour has two contacts per transmitter, so the panel's scale ends at 2 and one
    // contact is 110 / 2 = 55 units high. The unit is measured on transmitter 0 only; that it also
    // fits transmitter 1 shows that both share a scale.
    if (unit == 0 && n0 != 0) unit = tx0[i]->DoubleAttribute("height") / n0;
    EXPECT_NEAR(unit * n0, tx0[i]->DoubleAttribute("height"), 0.01) << i;
    EXPECT_NEAR(unit * n1, tx1[i]->DoubleAttribute("height"), 0.01) << i;
  }
  // The closing bracket right after the label singles out the key, since in the tooltips a comma
  // follows it.
  EXPECT_NE(std::string::npos, svg.find(">transmitter 0<"));
  EXPECT_NE(std::string::npos, svg.find(">transmitter 1<"));

  // One transmitter and one mode leave nothing to split, so the panel must be missing.
  TestRun single;
  SetContest(*single.rs, "CQ-WW-SSB");
  FeedGoodQso(*single.rs,
              "QSO: 14205 PH 2023-10-28 0000 K3XX 59 05 K1AA 59 05\n");
  const std::string plain = Chart(*single.rs);
  XMLDocument plain_doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, plain_doc.Parse(plain.c_str()));
  EXPECT_EQ(nullptr, ById(plain_doc.RootElement(), "panel"));
}

TEST(SvgChart, AStoppedRunSaysSoAndHeaderBytesStayWellFormed) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-CW");
  // The call sign mixes markup characters with a byte that cannot occur in UTF-8, so the document
  // parses only if both are dealt with.
  static_cast<void>(t.rs->callsign.assign("<K1&A>\xFF"));
  FeedGoodQso(*t.rs, "QSO: 14005 CW 2023-11-25 0000 N0XX 599 05 K1AA 599 05\n");
  // The time 2400 is what stops the run here. The result is dropped because the chart is meant to
  // show the stop.
  static_cast<void>(
      FeedQso(*t.rs, "QSO: 14005 CW 2023-11-25 2400 N0XX 599 05 <&>\n"));
  const std::string svg = Chart(*t.rs);
  XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str())) << svg;
  const std::vector<const XMLElement*> stopped =
      ByClass(doc.RootElement(), "stopped");
  // One element for the message and one for the line. The parser has undone the escaping, so the
  // second equals the line as fed, without its newline. At 45 bytes it is below the cut, so no
  // dots follow.
  ASSERT_EQ(2u, stopped.size());
  EXPECT_EQ("QSO: 14005 CW 2023-11-25 2400 N0XX 599 05 <&>",
            TextOf(stopped[1]));
  EXPECT_NE(std::string::npos,
            TextOf(doc.RootElement()->FirstChildElement("title"))
                .find("<K1&A>\xEF\xBF\xBD"));
}

TEST(SvgChart, XmlTextEscapesMarkupAndReplacesWhatXmlCannotHold) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Bad sequences are given up one byte at a time, so the overlong pair yields two replacements
  // and the surrogate three. The case with a NUL passes its length, as the string would otherwise
  // end there, and its expected text is split before the b, which would be read as a further digit
  // of the hex escape.
  const Case cases[] = {
      {"K1ABC", "K1ABC"},
      {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&apos;"},
      {"DL\xC3\x9C", "DL\xC3\x9C"},              // two-byte UTF-8 kept
      {"\xE2\x80\x94", "\xE2\x80\x94"},          // three bytes kept
      {"\xF0\x9F\x93\xBB", "\xF0\x9F\x93\xBB"},  // four bytes kept
      {"\xFF", "\xEF\xBF\xBD"},                  // no lead byte
      {"\xC3", "\xEF\xBF\xBD"},                  // cut at the end
      {"\xC3(", "\xEF\xBF\xBD("},                // cut by a character
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},                                         // NUL
      {"\x01\t\x1F", "\xEF\xBF\xBD\t\xEF\xBF\xBD"},  // controls but tab
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD"},              // U+FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, XmlText(c.in));
  }
}

}  // namespace
}  // namespace quorvel
