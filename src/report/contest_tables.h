// The last sections of the report: the Sweepstakes checks and precedents, the
// U.S. call areas, and the tables drawn from the dupe sheet at report time.
#ifndef QUORVEL_REPORT_CONTEST_TABLES_H_
#define QUORVEL_REPORT_CONTEST_TABLES_H_

#include <array>
#include <cstdint>

#include "core/run_state.h"

namespace quorvel {

// Distinct calls by the number of bands they were worked on, 0 to 6; slot 0
// takes calls worked before any known band only.
using BandCounts = std::array<std::uint32_t, kLastBand + 1>;
BandCounts CountCallsByBands(const RunState& rs);

// Whether some call was worked on exactly `bands` bands: what
// CountCallsByBands(rs)[bands] != 0 tells, from the first such call.
bool AnyCallOnBands(const RunState& rs, int bands);

// Section 13: good contacts by received check, 00 to 99.
void WriteSweepstakesChecks(const RunState& rs);

// Section 14: good contacts by U.S. call area 0 to 9; other calls are in no
// line and not in the total.
void WriteCallAreas(const RunState& rs);

// Section 15: good contacts by precedent.
void WritePrecedents(const RunState& rs);

// Section 16: distinct calls by the number of bands worked, 1 to 6.
void WriteMultiBand(const RunState& rs);

// Section 17: every call worked on 80, 40 and 20 m, six to a line.
void WriteThreeBandList(const RunState& rs);

// Section 18: every call worked on all six bands, six to a line.
void WriteSixBandList(const RunState& rs);

// Section 19: calls worked on one band only, by band.
void WriteSingleBand(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_CONTEST_TABLES_H_
