/*
 * Checks which statistics sections the report holds and in what order. A run state is filled by
 * hand, writeReportSections writes its report, and SectionsIn reduces the text to a list such as
 * "3 4 5" by looking for one marker per section. That list is compared with literal expectations
 * for contests, flags and worked calls, and with the list SectionsNamed builds from
 * IsSectionWritten, so the two answers cannot drift apart unnoticed. A new section needs a marker,
 * a writer entry and changed expectations to be covered.
 */
#include "report/report_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "report/breakdown_tables.h"
#include "report/contest_tables.h"
#include "report/rate_analysis.h"
#include "report/rate_summaries.h"
#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// A text that only its section writes, by the section's place in the report.
const std::pair<int, const char*> kMarkers[] = {
    {1, "**  0  ****** Q S O"},
    {2, "**  1  ****** Q S O"},
    {3, "-------------- Q S O   R a t e   S u m m a r y"},
    {4, "Gross QSOs="},
    {5, "The best 60 minute rate"},
    {6, "The best 1 minute rates were:"},
    {7, " bandchanges and "},
    {8, "C o n t i n e n t   S u m m a r y"},
    {9, "Number of letters in callsigns"},
    {10, "C o u n t r y   S u m m a r y"},
    {11, "M u l t i p l i e r   S u m m a r y"},
    {12, "E x c h a n g e       S u m m a r y"},
    {13, "Sweepstakes Checks"},
    {14, "U.S. Call Areas Worked"},
    {15, "Sweepstakes Precedents"},
    {16, "Multi-band QSOs"},
    {17, "worked on 3 bands"},
    {18, "worked on 6 bands"},
    {19, "S i n g l e   B a n d   Q S O s"},
};

// The sections found in a report, in the order they stand, as "1 2 3 ...".
std::string SectionsIn(const std::string& report) {
  // The position stands first in the pair, so the plain sort below orders sections by their place
  // in the text, not by number. If section 4 stood before section 3, the result would read "4 3"
  // and the comparison would fail.
  std::vector<std::pair<std::size_t, int>> found;
  for (const auto& [section, marker] : kMarkers) {
    const std::size_t at = report.find(marker);
    // A missing marker adds nothing, and only its first hit counts, so a section is listed at most
    // once.
    if (at != std::string::npos) found.emplace_back(at, section);
  }
  std::sort(found.begin(), found.end());
  std::string out;
  for (const auto& f : found) {
    out += (out.empty() ? "" : " ") + std::to_string(f.second);
  }
  return out;
}

// Adds a call to the dupe sheet. The count is raised before it serves as the index, so in a new
// run the records start at 1. `bands` holds indexes into modeband.
void Worked(RunState& rs, const char* call, std::initializer_list<int> bands) {
  rs.totaldscalls += 1;
  callarray& rec = rs.dupesheet[rs.totaldscalls];
  static_cast<void>(rec.callworked.assign(call));
  for (int b : bands)
    rec.modeband[static_cast<std::size_t>(b)] = 1;
}

// A run whose flags let every section that depends on them be written: two
// transmitters, a single operator, the country file, a call on exactly three
// bands (80, 40 and 20 m) and one on all six.
void Prepare(RunState& rs, Contest contest) {
  rs.contest = contest;
  rs.hourstart = 3;
  rs.hourend = 4;
  rs.multi2 = 1;
  // Markers 1 and 2 look for these ids in the table headings.
  static_cast<void>(rs.tx0.assign("0"));
  static_cast<void>(rs.tx1.assign("1"));
  rs.singleop = 1;
  rs.ctydatfound = 1;
  // The order matters: later tests edit record 1 (K5ZD) to change the three-band call and record 2
  // (N6TR) to change the six-band call.
  Worked(rs, "K5ZD", {2, 3, 4});
  Worked(rs, "N6TR", {1, 2, 3, 4, 5, 6});
}

TEST(ReportSections, EachContestGetsItsSectionsInTheReportsOrder) {
  struct Case {
    Contest contest;
    int isdx;
    const char* sections;
  };
  // The two kArrlDx rows differ only in isdx: with 1 the continent summary (8) goes and the call
  // areas (14) come in. Only kNaSprint has the three-band list (17), and only kArrlSs has 13 and
  // 15.
  const Case cases[] = {
      {Contest::kArrlDx, 0, "1 2 3 4 5 6 7 8 9 10 11 16 18 19"},
      {Contest::kArrlDx, 1, "1 2 3 4 5 6 7 9 10 11 14 16 18 19"},
      {Contest::kArrlRtty, 0, "1 2 3 4 5 6 7 8 9 10 11 14 16 18 19"},
      {Contest::kArrl10, 0, "1 2 3 4 5 6 8 9 10 11 14"},
      {Contest::kArrlSs, 0, "1 2 3 4 5 6 7 8 9 11 13 14 15"},
      {Contest::kArrl160, 0, "1 2 3 4 5 6 8 9 10 11 14"},
      {Contest::kCaQsoParty, 0, "1 2 3 4 5 6 7 8 9 10 11 14 16 18 19"},
      {Contest::kCqWw, 0, "1 2 3 4 5 6 7 8 9 10 11 16 18 19"},
      {Contest::kCq160, 0, "1 2 3 4 5 6 8 9 10 11 14"},
      {Contest::kCqWpx, 0, "1 2 3 4 5 6 7 8 9 16 18 19"},
      {Contest::kNaqp, 0, "1 2 3 4 5 6 7 8 9 11 12 14 16 18 19"},
      {Contest::kNaSprint, 0, "1 2 3 4 5 6 7 8 9 11 12 14 16 17 18 19"},
      {Contest::kIaruHf, 0, "1 2 3 4 5 6 7 8 9 11 16 18 19"},
      {Contest::kFieldDay, 0, "1 2 3 4 5 6 8 9 11"},
      {Contest::kStewPerry, 0, "1 2 3 4 5 6 8 9"},
      // No contest at report time: only what does not depend on it.
      {Contest::kNone, 0, "1 2 3 4 5 6 8 9"},
  };
  for (const Case& c : cases) {
    // A new run per case keeps one case's report text and dupe sheet records out of the next.
    TestRun t;
    Prepare(*t.rs, c.contest);
    t.rs->arrlsectionisdx = c.isdx;
    SCOPED_TRACE(std::to_string(static_cast<int>(c.contest)) + " dx " +
                 std::to_string(c.isdx));
    writeReportSections(*t.rs);
    EXPECT_EQ(c.sections, SectionsIn(t.report()));
  }
}

// The sections that IsSectionWritten names for a run, as "1 2 3 ...".
std::string SectionsNamed(const RunState& rs) {
  // The first writer covers both transmitter tables and so stands for two numbers. The functions
  // are only handed to IsSectionWritten here, not called.
  const std::pair<void (*)(const RunState&), const char*> writers[] = {
      {WriteTransmitterSummaries, "1 2"},
      {WriteOverallSummary, "3"},
      {WriteCounts, "4"},
      {WriteBestRates, "5"},
      {WriteBestMinutes, "6"},
      {WriteBandChanges, "7"},
      {WriteContinentSummary, "8"},
      {WriteCallLengths, "9"},
      {WriteCountrySummary, "10"},
      {WriteMultiplierSummary, "11"},
      {WriteExchangeSummary, "12"},
      {WriteSweepstakesChecks, "13"},
      {WriteCallAreas, "14"},
      {WritePrecedents, "15"},
      {WriteMultiBand, "16"},
      {WriteThreeBandList, "17"},
      {WriteSixBandList, "18"},
      {WriteSingleBand, "19"},
  };
  std::string out;
  for (const auto& [write, sections] : writers) {
    if (IsSectionWritten(rs, write))
      out += (out.empty() ? "" : " ") + std::string(sections);
  }
  return out;
}

// The companions ask which sections the report has; the answer is the report's
// own, for every contest and flag.
TEST(ReportSections, IsSectionWrittenAnswersAsTheReportIsWritten) {
  const Contest contests[] = {
      Contest::kNone,       Contest::kArrlDx,   Contest::kArrlRtty,
      Contest::kArrl10,     Contest::kArrlSs,   Contest::kArrl160,
      Contest::kCaQsoParty, Contest::kCqWw,     Contest::kCq160,
      Contest::kCqWpx,      Contest::kNaqp,     Contest::kNaSprint,
      Contest::kIaruHf,     Contest::kFieldDay, Contest::kStewPerry};
  for (Contest contest : contests) {
    // The two bits of `variant` are separate switches: bit 0 is the isdx flag, bit 1 turns off
    // what the conditional sections depend on. Variant 3 does both.
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(std::to_string(static_cast<int>(contest)) + " variant " +
                   std::to_string(variant));
      TestRun t;
      Prepare(*t.rs, contest);
      t.rs->arrlsectionisdx = variant & 1;
      if ((variant & 2) != 0) {
        t.rs->multi2 = 0;
        t.rs->singleop = 0;
        t.rs->ctydatfound = 0;
        // N6TR is left with five bands, so no call is on all six. K5ZD keeps its three, so the
        // three-band list can still appear.
        t.rs->dupesheet[2].modeband[6] = 0;
      }
      writeReportSections(*t.rs);
      EXPECT_EQ(SectionsIn(t.report()), SectionsNamed(*t.rs));
    }
  }
  TestRun t;
  // A null pointer is none of the section writers, so it must match no section.
  EXPECT_FALSE(IsSectionWritten(*t.rs, nullptr));
}

TEST(ReportSections, SectionsThatFollowTheLogsFlagsAndCalls) {
  struct Case {
    const char* what;
    void (*change)(RunState& rs);
    const char* sections;
  };
  // The cases use kNaSprint because its report has both the three-band and the six-band list, so a
  // change to either shows. Each expected list is the first one less the sections its change
  // removes.
  const Case cases[] = {
      {"as prepared", [](RunState&) {},
       "1 2 3 4 5 6 7 8 9 11 12 14 16 17 18 19"},
      {"not multi-two", [](RunState& rs) { rs.multi2 = 0; },
       "3 4 5 6 7 8 9 11 12 14 16 17 18 19"},
      {"mixed mode alone",
       [](RunState& rs) {
         // Clearing multi2 leaves the category as the only reason for sections 1 and 2.
         rs.multi2 = 0;
         static_cast<void>(rs.category.assign("SINGLE-OP ALL LOW MIXED"));
       },
       "1 2 3 4 5 6 7 8 9 11 12 14 16 17 18 19"},
      {"multi-operator", [](RunState& rs) { rs.singleop = 0; },
       "1 2 3 4 5 6 8 9 11 12 14 16 17 18 19"},
      {"no country file", [](RunState& rs) { rs.ctydatfound = 0; },
       "1 2 3 4 5 6 7 9 11 12 14 16 17 18 19"},
      // The three-band list follows the calls on exactly three bands, even
      // though a call on four bands would be listed.
      {"no call on exactly three bands",
       [](RunState& rs) { rs.dupesheet[1].modeband[5] = 1; },
       "1 2 3 4 5 6 7 8 9 11 12 14 16 18 19"},
      {"no call on six bands",
       [](RunState& rs) { rs.dupesheet[2].modeband[6] = 0; },
       "1 2 3 4 5 6 7 8 9 11 12 14 16 17 19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRun t;
    Prepare(*t.rs, Contest::kNaSprint);
    // The change must follow Prepare, which would otherwise set the flags again and add the calls
    // too late to be edited.
    c.change(*t.rs);
    writeReportSections(*t.rs);
    EXPECT_EQ(c.sections, SectionsIn(t.report()));
  }
}

// A mixed-mode log's per-mode tables come first even when only one mode was
// worked; without them the overall summary opens the statistics.
TEST(ReportSections, TheFirstSectionFollowsTheCategory) {
  TestRun mixed;
  mixed.rs->hourstart = 3;
  mixed.rs->hourend = 3;
  static_cast<void>(mixed.rs->category.assign("SINGLE-OP ALL LOW MIXED"));
  writeReportSections(*mixed.rs);
  // Position 0 pins the heading to the very start of the report. No transmitter id is set in this
  // run, so only blanks stand between the asterisks.
  EXPECT_EQ(0u, mixed.report().find("\n\n**    ****** Q S O"));
  TestRun plain;
  plain.rs->hourstart = 3;
  plain.rs->hourend = 3;
  writeReportSections(*plain.rs);
  EXPECT_EQ(0u, plain.report().find("\n\n-------------- Q S O"));
}

}  // namespace
}  // namespace quorvel
