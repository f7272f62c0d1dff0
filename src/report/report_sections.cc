/*
 * Decides which sections the report has and writes them in order. A constant table pairs each
 * section's writer with a condition on the run state, and one loop goes through it from top to
 * bottom, so the order of the entries is the order of the report. The conditions combine what the
 * contest's profile asks for with what is known of this log. The same table answers whether a
 * given section is written, so both answers rest on one rule.
 */
#include "report/report_sections.h"

#include <string_view>

#include "report/breakdown_tables.h"
#include "report/contest_tables.h"
#include "report/rate_analysis.h"
#include "report/rate_summaries.h"

namespace quorvel {
namespace {

const ContestProfile& Row(const RunState& rs) { return ProfileOf(rs.contest); }

bool Always(const RunState& /*rs*/) { return true; }

// Multi-two logs get a table per transmitter, mixed-mode logs one per mode.
bool PerTransmitterOrMode(const RunState& rs) {
  // The text may stand anywhere in the category, but must be in capitals to match.
  return rs.multi2 != 0 ||
         rs.category.view().find("MIXED") != std::string_view::npos;
}

bool BandChanges(const RunState& rs) {
  // Both must hold: a contest whose profile has band changes still gets no such section in a log
  // that is not single operator.
  return rs.singleop != 0 && Row(rs).band_changes;
}

// A DX station's own log has no continent summary.
bool ContinentSummary(const RunState& rs) {
  return rs.ctydatfound != 0 && rs.arrlsectionisdx == 0;
}

bool CountrySummary(const RunState& rs) {
  return rs.ctydatfound != 0 && Row(rs).country_file;
}

bool MultiplierSummary(const RunState& rs) {
  return Row(rs).multiplier_summary;
}

bool ExchangeSummary(const RunState& rs) { return Row(rs).exchange_summary; }

bool SweepstakesTables(const RunState& rs) {
  return Row(rs).sweepstakes_tables;
}

bool CallAreas(const RunState& rs) {
  switch (Row(rs).call_areas) {
    case CallAreaTable::kNo:
      return false;
    case CallAreaTable::kYes:
      return true;
    case CallAreaTable::kIfSectionDx:
      return rs.arrlsectionisdx != 0;
  }
  // Reached only if call_areas holds none of the listed values. The switch has no default, so
  // compilers that check enum switches can warn when a new value is not handled.
  return false;
}

bool MultiBandTables(const RunState& rs) { return Row(rs).multi_band_tables; }

// The list follows the count of calls worked on exactly three bands.
bool ThreeBandList(const RunState& rs) {
  // The profile is tested first, so the calls are searched only for contests that have the list. A
  // log without a matching call leaves the section out.
  return Row(rs).three_band_list && AnyCallOnBands(rs, 3);
}

bool SixBandList(const RunState& rs) {
  return Row(rs).multi_band_tables &&
         AnyCallOnBands(rs, static_cast<int>(kLastBand));
}

// The two pointers differ in return type, so an entry with writer and condition swapped does not
// compile. The first entry stands for two sections, which is why the table has one row fewer than
// the report has section numbers.
struct Section {
  void (*write)(const RunState& rs);
  bool (*written)(const RunState& rs);
};

// clang-format off
constexpr Section kSections[] = {
  // section                    written when
  {WriteTransmitterSummaries,   PerTransmitterOrMode},  // 1 and 2
  {WriteOverallSummary,         Always},                // 3
  {WriteCounts,                 Always},                // 4
  {WriteBestRates,              Always},                // 5
  {WriteBestMinutes,            Always},                // 6
  {WriteBandChanges,            BandChanges},           // 7
  {WriteContinentSummary,       ContinentSummary},      // 8
  {WriteCallLengths,            Always},                // 9
  {WriteCountrySummary,         CountrySummary},        // 10
  {WriteMultiplierSummary,      MultiplierSummary},     // 11
  {WriteExchangeSummary,        ExchangeSummary},       // 12
  {WriteSweepstakesChecks,      SweepstakesTables},     // 13
  {WriteCallAreas,              CallAreas},             // 14
  {WritePrecedents,             SweepstakesTables},     // 15
  {WriteMultiBand,              MultiBandTables},       // 16
  {WriteThreeBandList,          ThreeBandList},         // 17
  {WriteSixBandList,            SixBandList},           // 18
  {WriteSingleBand,             MultiBandTables},       // 19
};
// clang-format on

}  // namespace

void writeReportSections(const RunState& rs) {
  for (const Section& section : kSections) {
    // Conditions are evaluated just before each section, on a run state that the writers receive
    // as const.
    if (section.written(rs)) section.write(rs);
  }
}

// The writer's address is the key, so each writer may stand in the table only once for the answer
// to be clear. A function that is not in the table gives false.
bool IsSectionWritten(const RunState& rs, void (*write)(const RunState& rs)) {
  for (const Section& section : kSections) {
    if (section.write == write) return section.written(rs);
  }
  return false;
}

}  // namespace quorvel
