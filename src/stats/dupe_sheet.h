// The dupe sheet: every distinct received call with the bands and modes it
// was worked on. It decides dupe or good under the contest's rule and keeps
// the contact counters.
//
// Its capacity is a fixed budget: records of 19 bytes in blocks of 3447,
// within 512 KiB, make 8 blocks and 27576 distinct calls. Once they are all
// stored, dupes and repeats of stored calls are still entered; a contact whose
// call would be a new record stops the run.
#ifndef QUORVEL_STATS_DUPE_SHEET_H_
#define QUORVEL_STATS_DUPE_SHEET_H_

#include <cstdint>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// Sets the sheet's capacity and prints it on the console.
void SetupDupesheet(RunState& rs);

// Enters the current contact in the dupe sheet under the contest's dupe rule,
// sets notadupe and counts it; a good contact is also filed in the time
// tallies. A new call with no record left stops the run (kStopRun) with the
// capacity message, the contact counted nowhere.
Flow UpdateDupesheet(RunState& rs);

// Hints for the received call of a contact still to come, guessed from its
// line: they only ask the memory for what UpdateDupesheet and the country step
// will read for it, and change nothing. A wrong guess costs only the hint.
//
// Asks for the index slot of `call`; gives its hash for HintDupeRecord.
std::uint64_t HintDupeSlot(const RunState& rs, std::string_view call);

// A line later, with the slot at hand: asks for the record whose slot carries
// the call's tag first and for the country it resolved to. True when no slot
// near it carries the tag: most likely a new call, whose country is looked up.
bool HintDupeRecord(const RunState& rs, std::uint64_t h);

}  // namespace quorvel

#endif  // QUORVEL_STATS_DUPE_SHEET_H_
