// The contest table: one row for each contest the program knows and one for
// none, holding everything that differs between contests. Code reads the row
// of the run's contest key and never names a contest.
#ifndef QUORVEL_CORE_CONTEST_TABLE_H_
#define QUORVEL_CORE_CONTEST_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel {

// The contest key: one of the fourteen supported contests, or kNone for any
// other CONTEST: value. The keys index the contest table in this order.
enum class Contest {
  kNone,
  kArrlDx,
  kArrlRtty,
  kArrl10,
  kArrlSs,
  kArrl160,
  kCaQsoParty,
  kCqWw,
  kCq160,
  kCqWpx,
  kNaqp,
  kNaSprint,
  kIaruHf,
  kFieldDay,
  kStewPerry,
};
inline constexpr std::size_t kContestRows = 15;  // the fourteen and none
inline constexpr std::size_t kOtherNames = 2;    // other names of one contest

// How a CONTEST: value selects a contest: it equals the name, or begins with
// it and goes on with anything.
enum class Match { kEquals, kBegins };

// Which reader takes the rest of a contest's QSO: lines. kNone reads nothing:
// the reading ends there as at the end of the log.
enum class QsoLayout {
  kNone,
  kRstExchange,
  kSweepstakes,
  kNaqp,
  kSprint,
  kFieldDay
};

// What the RST-and-exchange layout counts as the multiplier of a good contact.
// The other layouts always count their own field (section or location).
enum class RstMultiplier {
  kNone,              // no multiplier
  kCqZone,            // the received exchange: a CQ zone, or a county or state
  kTopBandLocation,   // the received exchange: a state, province or country
  kIaruExchange,      // the received exchange: an ITU zone or a society
  kDxStateOrCountry,  // from a DX log the received state, else the country
  kStateOrProvince,   // the received exchange; "-DX-" when all digits
};

// When the report lists the U.S. call areas worked.
enum class CallAreaTable { kNo, kYes, kIfSectionDx };

// One row of the contest table.
struct ContestProfile {
  Contest key;
  const char* name;  // the contest's CONTEST: name; empty for none
  Match match;
  // The names today's loggers write for the contest, each selecting it only as
  // the whole value; unused places are null.
  std::array<const char*, kOtherNames> other_names;
  QsoLayout layout;
  // The country file is loaded at the first contact, each good contact's
  // country and continent are counted, and the report has the country summary.
  bool country_file;
  std::int32_t multiband;  // dupe rule: a repeat on another band is good
  std::int32_t multimode;  // dupe rule: a repeat in another mode is good
  std::int32_t hourstart;  // first hour slot of the contest window
  std::int32_t hourend;    // last hour slot of the contest window
  bool pad_zone;           // a one-digit received exchange gets a leading 0
  bool ry_fields;          // RY lines carry one more field after each exchange
  RstMultiplier rst_multiplier;
  // The report sections that depend on the contest.
  bool band_changes;         // the band-change line of single-operator logs
  bool multiplier_summary;   // the multiplier summary
  bool exchange_summary;     // the exchange summary (received names)
  bool sweepstakes_tables;   // the Sweepstakes checks and precedents
  CallAreaTable call_areas;  // the U.S. call areas worked
  bool multi_band_tables;    // multi-band, six-band and single-band tables
  bool three_band_list;      // the stations worked on 80, 40 and 20 m
  // The shortest gap between two good contacts that is a break in the
  // operating time: the off-time rule operators know for the contest.
  std::int32_t break_minutes;
};

// The contest key of a CONTEST: value (upper-cased, as stored), or kNone.
Contest ContestKeyOf(std::string_view contestname);

// The contest table's rows, one per key in the keys' order.
extern const std::array<ContestProfile, kContestRows> kContestProfiles;

// The row of a contest key; kNone has a row of its own. Inline: every contact
// reads its contest's row.
inline const ContestProfile& ProfileOf(Contest key) {
  return kContestProfiles[static_cast<std::size_t>(key)];
}

// Whether the program reads logs of this contest (every key but kNone).
bool IsSupported(Contest key);

}  // namespace quorvel

#endif  // QUORVEL_CORE_CONTEST_TABLE_H_
