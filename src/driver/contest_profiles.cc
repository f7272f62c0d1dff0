/*
 * Holds one table row per supported contest and answers lookups from it. A run turns the CONTEST:
 * value into a key with ContestKeyOf, and the other functions work from that key. kNone has no
 * row, so its hour window is kept apart from the table.
 */
#include "driver/contest_profiles.h"

#include <array>

namespace quorvel {
namespace {

using L = QsoLayout;
using C = Contest;

// clang-format off
constexpr std::array<ContestProfile, 14> kProfiles = {{
  // key            name            equal  layout            cty    band mode start end
  {C::kArrlDx,      "ARRL-DX",      false, L::kRstExchange,  true,  1,   0,   3,    50},
  {C::kArrlRtty,    "ARRL-RTTY",    true,  L::kRstExchange,  true,  1,   0,   21,   50},
  {C::kArrl10,      "ARRL-10",      true,  L::kRstExchange,  true,  0,   1,   3,    50},
  {C::kArrlSs,      "ARRL-SS",      false, L::kSweepstakes,  false, 0,   0,   24,   53},
  {C::kArrl160,     "ARRL-160",     true,  L::kRstExchange,  true,  0,   0,   1,    43},
  {C::kCaQsoParty,  "CA-QSO-PARTY", false, L::kRstExchange,  true,  1,   1,   19,   48},
  {C::kCqWw,        "CQ-WW",        false, L::kRstExchange,  true,  1,   0,   3,    50},
  {C::kCq160,       "CQ-160",       false, L::kRstExchange,  true,  0,   0,   1,    48},
  {C::kCqWpx,       "CQ-WPX",       false, L::kRstExchange,  false, 1,   0,   3,    50},
  {C::kNaqp,        "NAQP",         false, L::kNaqp,         false, 1,   0,   21,   32},
  {C::kNaSprint,    "NA-SPRINT",    false, L::kSprint,       false, 1,   0,   3,    6},
  {C::kIaruHf,      "IARU-HF",      true,  L::kRstExchange,  false, 1,   1,   15,   38},
  {C::kFieldDay,    "FIELD-DAY",    true,  L::kFieldDay,     false, 1,   1,   21,   48},
  {C::kStewPerry,   "STEW-PERRY",   true,  L::kRstExchange,  false, 0,   0,   3,    50},
}};
// clang-format on

constexpr int kNoneHourStart = 3;
constexpr int kNoneHourEnd = 50;

}  // namespace

// The first matching row wins and case counts. "CQ-WW-CW" begins with "CQ-WW" and gives kCqWw,
// while "ARRL-10-X" gives kNone because that row must equal. A new row "CQ-WW-X" placed after
// "CQ-WW" would not be reached.
Contest ContestKeyOf(std::string_view contestname) {
  for (const ContestProfile& p : kProfiles) {
    // The array size must equal the number of rows, as a spare row would have a null name here.
    const std::string_view name = p.name;
    const bool match = p.must_equal
                           ? contestname == name
                           : contestname.substr(0, name.size()) == name;
    if (match) return p.key;
  }
  return Contest::kNone;
}

// The reference points into the constant table and stays valid for the whole program. A new key
// needs its own row.
const ContestProfile& ProfileOf(Contest key) {
  for (const ContestProfile& p : kProfiles) {
    if (p.key == key) return p;
  }
  return kProfiles[0];  // not reached for a supported key
}

void setHourWindow(RunState& rs) {
  // kNone must be handled before ProfileOf is called.
  if (rs.contest == Contest::kNone) {
    rs.hourstart = kNoneHourStart;
    rs.hourend = kNoneHourEnd;
    return;
  }
  const ContestProfile& p = ProfileOf(rs.contest);
  rs.hourstart = p.hourstart;
  rs.hourend = p.hourend;
}

}  // namespace quorvel
