#include "core/contest_table.h"

#include <array>

namespace quorvel {
namespace {

using A = CallAreaTable;
using C = Contest;
using L = QsoLayout;
using M = RstMultiplier;
constexpr Match kEquals = Match::kEquals;
constexpr Match kBegins = Match::kBegins;

// Row 0 stands for no contest: its lines are not read, its window is two whole
// days and the report has only the sections that do not depend on the contest.
// clang-format off
constexpr std::array<ContestProfile, kContestRows> kContestTable = {{
//                                                                                       dupe rule window                  rst                   report sections                                             break
// key             name            match    other names          layout           cty    band mode start end pad    ry     multiplier            bandchg mults  exch   ss     call areas       multi  3band  minutes
  {C::kNone,       "",             kEquals, {},                  L::kNone,        false, 0,   0,   3,    50, false, false, M::kNone,             false,  false, false, false, A::kNo,          false, false, 30},
  {C::kArrlDx,     "ARRL-DX",      kBegins, {},                  L::kRstExchange, true,  1,   0,   3,    50, false, false, M::kDxStateOrCountry, true,   true,  false, false, A::kIfSectionDx, true,  false, 30},
  {C::kArrlRtty,   "ARRL-RTTY",    kEquals, {},                  L::kRstExchange, true,  1,   0,   21,   50, false, false, M::kStateOrProvince,  true,   true,  false, false, A::kYes,         true,  false, 30},
  {C::kArrl10,     "ARRL-10",      kEquals, {},                  L::kRstExchange, true,  0,   1,   3,    50, false, false, M::kStateOrProvince,  false,  true,  false, false, A::kYes,         false, false, 30},
  {C::kArrlSs,     "ARRL-SS",      kBegins, {},                  L::kSweepstakes, false, 0,   0,   24,   53, false, false, M::kNone,             true,   true,  false, true,  A::kYes,         false, false, 30},
  {C::kArrl160,    "ARRL-160",     kEquals, {},                  L::kRstExchange, true,  0,   0,   1,    43, false, false, M::kTopBandLocation,  false,  true,  false, false, A::kYes,         false, false, 30},
  {C::kCaQsoParty, "CA-QSO-PARTY", kBegins, {"NCCC-CQP", "CQP"}, L::kRstExchange, true,  1,   1,   19,   48, false, false, M::kCqZone,           true,   true,  false, false, A::kYes,         true,  false, 30},
  {C::kCqWw,       "CQ-WW",        kBegins, {},                  L::kRstExchange, true,  1,   0,   3,    50, true,  true,  M::kCqZone,           true,   true,  false, false, A::kNo,          true,  false, 30},
  {C::kCq160,      "CQ-160",       kBegins, {},                  L::kRstExchange, true,  0,   0,   1,    48, true,  false, M::kTopBandLocation,  false,  true,  false, false, A::kYes,         false, false, 30},
  {C::kCqWpx,      "CQ-WPX",       kBegins, {},                  L::kRstExchange, false, 1,   0,   3,    50, false, false, M::kNone,             true,   false, false, false, A::kNo,          true,  false, 60},
  {C::kNaqp,       "NAQP",         kBegins, {},                  L::kNaqp,        false, 1,   0,   21,   32, false, false, M::kNone,             true,   true,  true,  false, A::kYes,         true,  false, 30},
  {C::kNaSprint,   "NA-SPRINT",    kBegins, {},                  L::kSprint,      false, 1,   0,   3,    6,  false, false, M::kNone,             true,   true,  true,  false, A::kYes,         true,  true,  30},
  {C::kIaruHf,     "IARU-HF",      kEquals, {},                  L::kRstExchange, false, 1,   1,   15,   38, true,  false, M::kIaruExchange,     true,   true,  false, false, A::kNo,          true,  false, 30},
  {C::kFieldDay,   "FIELD-DAY",    kEquals, {"ARRL-FD", "FD"},   L::kFieldDay,    false, 1,   1,   21,   48, false, false, M::kNone,             false,  true,  false, false, A::kNo,          false, false, 30},
  {C::kStewPerry,  "STEW-PERRY",   kEquals, {},                  L::kRstExchange, false, 0,   0,   3,    50, false, false, M::kNone,             false,  false, false, false, A::kNo,          false, false, 30},
}};
// clang-format on

constexpr bool RowsFollowTheKeys() {
  for (std::size_t i = 0; i < kContestTable.size(); ++i) {
    if (kContestTable[i].key != static_cast<Contest>(i)) return false;
  }
  return true;
}
static_assert(RowsFollowTheKeys(), "the table's rows stand in key order");
static_assert(static_cast<std::size_t>(Contest::kStewPerry) + 1 == kContestRows,
              "every key has a row");

// Whether a CONTEST: value selects the row: by the contest's name under the
// row's match, or as the whole of one of the other names.
constexpr bool Matches(const ContestProfile& p, std::string_view contestname) {
  const std::string_view name = p.name;
  const bool by_name = p.match == Match::kEquals
                           ? contestname == name
                           : contestname.substr(0, name.size()) == name;
  if (by_name) return true;
  for (const char* other : p.other_names) {
    if (other != nullptr && contestname == other) return true;
  }
  return false;
}

constexpr int RowsSelectedBy(std::string_view contestname) {
  int rows = 0;
  for (std::size_t i = 1; i < kContestTable.size(); ++i) {
    if (Matches(kContestTable[i], contestname)) ++rows;
  }
  return rows;
}

// Every name of a contest selects its row and no other, so a value matches at
// most one row: no name begins another that matches by beginning, and no two
// names are the same.
constexpr bool EveryNameSelectsOneRow() {
  for (std::size_t i = 1; i < kContestTable.size(); ++i) {
    const ContestProfile& p = kContestTable[i];
    if (RowsSelectedBy(p.name) != 1 || !Matches(p, p.name)) return false;
    for (const char* other : p.other_names) {
      if (other != nullptr && RowsSelectedBy(other) != 1) return false;
    }
  }
  return true;
}
static_assert(EveryNameSelectsOneRow(), "a CONTEST: value selects one row");

}  // namespace

Contest ContestKeyOf(std::string_view contestname) {
  // Row 0 stands for no contest and matches nothing. At most one row matches
  // (checked above), so the order of the search does not matter.
  for (std::size_t i = 1; i < kContestTable.size(); ++i) {
    if (Matches(kContestTable[i], contestname)) return kContestTable[i].key;
  }
  return Contest::kNone;
}

constinit const std::array<ContestProfile, kContestRows> kContestProfiles =
    kContestTable;

bool IsSupported(Contest key) { return key != Contest::kNone; }

}  // namespace quorvel
