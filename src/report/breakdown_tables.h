// The breakdown sections of the report: continents, call lengths, countries,
// multipliers and exchanges, each a band table.
#ifndef QUORVEL_REPORT_BREAKDOWN_TABLES_H_
#define QUORVEL_REPORT_BREAKDOWN_TABLES_H_

#include <vector>

#include "core/run_state.h"

namespace quorvel {

// Section 8: contacts by continent; the other continent codes only when
// worked.
void WriteContinentSummary(const RunState& rs);

// Section 9: contacts by length of the received call, 1 to 11.
void WriteCallLengths(const RunState& rs);

// A row of the country table: the country's main prefix and its counts.
struct CountryRow {
  const char* label;
  const BandRow* counts;
};

// The country table's rows in report order: every country with contacts, in
// the order of the country file, then the unknown country "???" when worked.
std::vector<CountryRow> CountryRows(const RunState& rs);

// Section 10: contacts by country, in the order of the country file; countries
// without contacts are left out.
void WriteCountrySummary(const RunState& rs);

// Section 11: the multipliers, largest share first; equal shares keep the
// order in which they were first worked.
void WriteMultiplierSummary(const RunState& rs);

// Section 12: the received names in ascending byte order, without a total.
void WriteExchangeSummary(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_BREAKDOWN_TABLES_H_
