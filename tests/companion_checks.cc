/*
 * Compares a run's JSON with the figures parsed from its text report, and its SVG chart with that
 * JSON, so the chart is tied to the report through the JSON. The two entry points at the end split
 * the work among helpers, one per section. An ASSERT in a helper leaves that helper only; its
 * caller goes on to the next section, so one run can show several mismatches. Size checks
 * therefore stand in the same function as the indexing they guard.
 */
#include "companion_checks.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <vector>

namespace quorvel::testing {
namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Keeps the array's order, since callers compare the result with report columns position by
// position.
std::vector<long> Numbers(const Json& array) {
  std::vector<long> out;
  for (const Json& v : array)
    out.push_back(v.get<long>());
  return out;
}

// The clamp keeps a row of fewer than n numbers from being read past its end; the shorter result
// then fails the caller's comparison.
std::vector<long> First(const std::vector<long>& v, std::size_t n) {
  return std::vector<long>(v.begin(), v.begin() + std::min(n, v.size()));
}

// A band table of the report against the JSON's rows [{key, by_band, total}].
void ExpectKeyRows(const char* what, const std::optional<ReportTable>& table,
                   const Json& rows) {
  SCOPED_TRACE(what);
  if (!table) {
    // A section missing from the report has to be null here; an empty array would fail.
    EXPECT_TRUE(rows.is_null());
    return;
  }
  ASSERT_TRUE(rows.is_array());
  ASSERT_EQ(table->rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& row = table->rows[i];
    EXPECT_EQ(row.label, rows[i]["key"].get<std::string>()) << i;
    EXPECT_EQ(First(row.numbers, 6), Numbers(rows[i]["by_band"])) << i;
    // A row is six band counts and then the total, so its size has to be settled before index 6 is
    // read. The comparison above needs no such guard because First clamps.
    ASSERT_EQ(7u, row.numbers.size());
    EXPECT_EQ(row.numbers[6], rows[i]["total"].get<long>()) << i;
  }
}

template <class T>
void ExpectOptional(const char* what, const std::optional<T>& report,
                    const Json& j) {
  SCOPED_TRACE(what);
  if (!report) {
    // Absent and zero are different: a report figure of 0 needs a 0 in the JSON, not null.
    EXPECT_TRUE(j.is_null());
    return;
  }
  ASSERT_FALSE(j.is_null());
  EXPECT_EQ(*report, j.get<T>());
}

void ExpectHours(const ReportTable& table, const Json& hours, bool cumulative) {
  ASSERT_EQ(table.rows.size(), hours.size());
  for (std::size_t i = 0; i < hours.size(); ++i) {
    SCOPED_TRACE(table.rows[i].label);
    const std::vector<long>& n = table.rows[i].numbers;
    EXPECT_EQ(table.rows[i].label, hours[i]["hour"].get<std::string>());
    EXPECT_EQ(First(n, 6), Numbers(hours[i]["by_band"]));
    ASSERT_GE(n.size(), 7u);
    EXPECT_EQ(n[6], hours[i]["total"].get<long>());
    // Only the overall hour table has an eighth column, the running total; the transmitter tables
    // pass false and stop at the seventh.
    if (cumulative) {
      ASSERT_EQ(8u, n.size());
      EXPECT_EQ(n[7], hours[i]["cumulative"].get<long>());
    }
  }
}

void ExpectTransmitters(const ReportText& r, const Json& j) {
  // Transmitter and mode tables have the same layout, and the report side keeps either kind in
  // r.transmitters. If both keys are null this refers to a null value, which is right only when
  // the report has no such tables.
  const Json& tables =
      j["transmitters"].is_null() ? j["modes"] : j["transmitters"];
  if (r.transmitters.empty()) {
    EXPECT_TRUE(j["transmitters"].is_null());
    EXPECT_TRUE(j["modes"].is_null());
    return;
  }
  ASSERT_EQ(r.transmitters.size(), tables.size());
  for (std::size_t k = 0; k < tables.size(); ++k) {
    SCOPED_TRACE("transmitter table " + std::to_string(k));
    const ReportTable& t = r.transmitters[k].second;
    EXPECT_EQ(r.transmitters[k].first, tables[k]["id"].get<std::string>());
    ExpectHours(t, tables[k]["hours"], false);
    // The table's own total row: six band sums, then the grand total.
    ASSERT_EQ(7u, t.total.size());
    EXPECT_EQ(First(t.total, 6), Numbers(tables[k]["by_band"]));
    EXPECT_EQ(t.total[6], tables[k]["total"].get<long>());
  }
}

void ExpectRates(const ReportText& r, const Json& j) {
  for (const char* width : {"60", "30", "10"}) {
    SCOPED_TRACE(width);
    // Turns a missing rate line into a test failure before at() could throw.
    ASSERT_EQ(1u, r.best.count(width));
    const BestRateLine& line = r.best.at(width);
    const Json& best = j["best_rates"][width];
    EXPECT_EQ(line.per_hour, best["per_hour"].get<long>());
    EXPECT_EQ(line.from, best["from"].get<std::string>());
    EXPECT_EQ(line.to, best["to"].get<std::string>());
  }
  std::vector<std::pair<long, long>> histogram;
  for (const Json& line : j["minute_histogram"]) {
    histogram.emplace_back(line["qsos_per_minute"].get<long>(),
                           line["minutes"].get<long>());
  }
  // Compares whole lists, so a missing, extra or reordered line fails as well as a wrong count.
  EXPECT_EQ(r.histogram, histogram);
  if (r.band_changes) {
    EXPECT_EQ(r.band_changes->first, j["band_changes"].get<long>());
    EXPECT_EQ(r.band_changes->second, j["second_radio_qsos"].get<long>());
  } else {
    EXPECT_TRUE(j["band_changes"].is_null());
    EXPECT_TRUE(j["second_radio_qsos"].is_null());
  }
}

void ExpectContestTables(const ReportText& r, const Json& j) {
  std::vector<std::pair<long, long>> lengths;
  for (const Json& l : j["call_lengths"])
    lengths.emplace_back(l["letters"].get<long>(), l["worked"].get<long>());
  EXPECT_EQ(r.call_lengths, lengths);
  ExpectKeyRows("continents", r.continents, j["continents"]);
  ExpectKeyRows("countries", r.countries, j["countries"]);
  ExpectKeyRows("multipliers", r.multipliers, j["multipliers"]);
  ExpectKeyRows("names", r.names, j["names"]);
  ExpectOptional("multi-band", r.multi_band, j["bands_per_station"]);
  ExpectOptional("single band", r.single_band, j["single_band"]);
  ExpectOptional("three bands", r.three_band_stations,
                 j["three_band_stations"]);
  ExpectOptional("six bands", r.six_band_stations, j["six_band_stations"]);
  if (r.call_areas) {
    ASSERT_TRUE(j["call_areas"].is_array());
    std::vector<long> areas;
    for (const Json& a : j["call_areas"])
      areas.push_back(a["qsos"].get<long>());
    EXPECT_EQ(*r.call_areas, areas);
  } else {
    EXPECT_TRUE(j["call_areas"].is_null());
  }
  // The checks stand for both parts of the section: the precedents are dereferenced below without
  // a test of their own, so the two have to be set together.
  if (r.sweepstakes_checks) {
    ASSERT_TRUE(j["sweepstakes"].is_object());
    EXPECT_EQ(*r.sweepstakes_checks, Numbers(j["sweepstakes"]["checks"]));
    std::vector<long> precedents;
    // This order has to be the one in which the report's precedents are stored, because the JSON
    // is looked up by letter and the result compared by position.
    for (const char* p : {"A", "B", "Q", "M", "U", "S"})
      precedents.push_back(j["sweepstakes"]["precedents"][p].get<long>());
    EXPECT_EQ(*r.sweepstakes_precedents, precedents);
  } else {
    EXPECT_TRUE(j["sweepstakes"].is_null());
  }
}

// Depth-first list of the elements under `e`, itself first.
void Walk(const XMLElement* e, std::vector<const XMLElement*>& out) {
  out.push_back(e);
  for (const XMLElement* c = e->FirstChildElement(); c != nullptr;
       c = c->NextSiblingElement())
    Walk(c, out);
}

// Matches the whole attribute value, so a class of several words is not found by one of them.
// Results keep document order, which lets callers pair the i-th element with the i-th hour. The
// pointers belong to the XMLDocument and are valid only while it lives.
std::vector<const XMLElement*> WithAttribute(const XMLElement* root,
                                             const char* name,
                                             const std::string& value) {
  std::vector<const XMLElement*> all;
  Walk(root, all);
  std::vector<const XMLElement*> out;
  for (const XMLElement* e : all) {
    const char* v = e->Attribute(name);
    if (v != nullptr && value == v) out.push_back(e);
  }
  return out;
}

// Heights in proportion to counts: one unit per contact, the same for all.
class Proportion {
 public:
  void Expect(double height, long count, const std::string& where) {
    if (count == 0) {
      EXPECT_NEAR(0.0, height, 0.01) << where;
      return;
    }
    // The first nonzero count sets the scale. A height of 30 for 10 contacts makes the unit 3, and
    // a later count of 4 must then be 12 high, within 0.01. Zero counts return earlier, so they
    // neither set the unit nor divide by zero.
    if (unit_ == 0) unit_ = height / static_cast<double>(count);
    EXPECT_NEAR(unit_ * static_cast<double>(count), height, 0.01) << where;
  }

 private:
  // 0 means that no scale has been set yet.
  double unit_ = 0;
};

void ExpectBars(const XMLElement* rates, const Json& hours) {
  const std::vector<const XMLElement*> bars =
      WithAttribute(rates, "class", "bar");
  ASSERT_EQ(hours.size(), bars.size());
  // Has to follow the column order of by_band, since the index picks both the class name and the
  // count.
  const char* bands[] = {"160", "80", "40", "20", "15", "10"};
  // One scale for the whole chart: hours and bands alike must use the same height per contact.
  Proportion p;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // Heights are added up by class, so a band drawn as several rects counts as one segment. A
    // band without a rect is taken as height 0, which passes only if its count is 0.
    std::map<std::string, double> heights;
    for (const XMLElement* r = bars[i]->FirstChildElement("rect"); r != nullptr;
         r = r->NextSiblingElement("rect"))
      heights[r->Attribute("class")] += r->DoubleAttribute("height");
    for (std::size_t b = 0; b < 6; ++b) {
      const std::string cls = std::string("band-") + bands[b];
      p.Expect(heights.count(cls) != 0 ? heights[cls] : 0.0,
               hours[i]["by_band"][b].get<long>(),
               "hour " + std::to_string(i) + " " + cls);
    }
  }
}

void ExpectPanel(const XMLElement* root, const Json& j) {
  const std::vector<const XMLElement*> panel =
      WithAttribute(root, "id", "panel");
  const Json& tables =
      j["transmitters"].is_null() ? j["modes"] : j["transmitters"];
  if (tables.is_null()) {
    EXPECT_TRUE(panel.empty());
    return;
  }
  ASSERT_EQ(1u, panel.size());
  // Shared by both tables, so their bars must be drawn to one common scale, though it may differ
  // from that of the main chart.
  Proportion p;
  for (std::size_t k = 0; k < 2; ++k) {
    const std::vector<const XMLElement*> bars =
        WithAttribute(panel[0], "class", "tx" + std::to_string(k));
    const Json& hours = tables[k]["hours"];
    ASSERT_EQ(hours.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      p.Expect(bars[i]->DoubleAttribute("height"),
               hours[i]["total"].get<long>(),
               "panel " + std::to_string(k) + " hour " + std::to_string(i));
    }
  }
}

}  // namespace

void ExpectJsonMatchesReport(const Json& j, const ReportText& r) {
  ASSERT_TRUE(r.has_statistics);
  EXPECT_EQ(r.gross, j["totals"]["gross"].get<long>());
  EXPECT_EQ(r.dupes, j["totals"]["dupes"].get<long>());
  EXPECT_EQ(r.net, j["totals"]["net"].get<long>());
  EXPECT_EQ(r.unique_calls, j["totals"]["unique_calls"].get<long>());
  ASSERT_EQ(7u, r.hours.total.size());
  EXPECT_EQ(First(r.hours.total, 6), Numbers(j["totals"]["by_band"]));
  // Checks the report against itself: the grand total of its hour table has to be its net count.
  EXPECT_EQ(r.hours.total[6], r.net);
  ExpectHours(r.hours, j["hours"], true);
  ExpectRates(r, j);
  ExpectTransmitters(r, j);
  ExpectContestTables(r, j);
}

void ExpectChartMatchesJson(const std::string& svg, const Json& j) {
  // Has to outlive every element pointer below, as they all point into this document.
  XMLDocument doc;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(svg.c_str()));
  const XMLElement* root = doc.RootElement();
  ASSERT_NE(nullptr, root);
  EXPECT_STREQ("svg", root->Name());
  EXPECT_STREQ("1.1", root->Attribute("version"));
  EXPECT_NE(nullptr, root->Attribute("viewBox"));
  EXPECT_NE(nullptr, root->FirstChildElement("title"));
  EXPECT_NE(nullptr, root->FirstChildElement("desc"));
  const std::vector<const XMLElement*> rates =
      WithAttribute(root, "id", "rates");
  ASSERT_EQ(1u, rates.size());
  ExpectBars(rates[0], j["hours"]);
  std::vector<const XMLElement*> legend_parts;
  const std::vector<const XMLElement*> legends =
      WithAttribute(root, "class", "legend");
  ASSERT_EQ(1u, legends.size());
  // Searches the legend at any depth, so labels may sit inside nested groups.
  Walk(legends[0], legend_parts);
  std::vector<std::string> texts;
  for (const XMLElement* e : legend_parts) {
    // GetText gives null for an element that does not begin with text, and a string cannot be
    // built from null.
    if (std::string(e->Name()) == "text" && e->GetText() != nullptr)
      texts.emplace_back(e->GetText());
  }
  for (const char* band : {"160 m", "80 m", "40 m", "20 m", "15 m", "10 m"}) {
    // Looks for presence only: the labels may come in any order and among other texts.
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), band)) << band;
  }
  ExpectPanel(root, j);
}

}  // namespace quorvel::testing
