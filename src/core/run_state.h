#ifndef QUORVEL_CORE_RUN_STATE_H_
#define QUORVEL_CORE_RUN_STATE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/contest_table.h"
#include "core/fixed_text.h"
#include "core/text_index.h"

namespace quorvel {

// Where a line handler sends the run next.
enum class [[nodiscard]] Flow{kNextLine, kEndOfLog, kStopRun};

// Band indexes: 1 to 6 are 160, 80, 40, 20, 15 and 10 m; 0 is no known band.
inline constexpr std::size_t kFirstBand = 1;
inline constexpr std::size_t kLastBand = 6;

// Counters per band: slot 0 counts contacts made before any known band, slots
// kFirstBand to kLastBand the bands, slot kTotalSlot the row's total.
inline constexpr std::size_t kTotalSlot = kLastBand + 1;
using BandRow = std::array<std::uint32_t, kTotalSlot + 1>;

// ---- driver: files and the current line ----
inline constexpr int kRecordTextCap = 253;  // a line's text before its LF
inline constexpr int kRecordCap = kRecordTextCap + 1;  // with its LF
inline constexpr std::string_view cabqso = "QSO:";     // the tag of a contact
inline constexpr int kTagCap = 31;         // a tag, its colon included
inline constexpr int kFileNameCap = 4095;  // the platform's path limit

// ---- cabrillo/field_scanner: capacities of the contact's fields ----
inline constexpr int kCallCap = 12;
inline constexpr int kDateCap = 10;

// ---- stats/dupe_sheet: storage budget ----
inline constexpr std::uint64_t qsomemrequired =
    19;  // bytes per record of the budget
inline constexpr std::int32_t callsinds = 3447;  // records per block
inline constexpr std::uint64_t bytesavail =
    524288;  // byte budget of the whole sheet
inline constexpr std::int32_t numdsptrs =
    static_cast<std::int32_t>(bytesavail / (callsinds * qsomemrequired));
inline constexpr std::int32_t kMaxQsos =
    numdsptrs * callsinds;  // distinct calls
static_assert(numdsptrs == 8 && kMaxQsos == 27576);
static_assert(numdsptrs * callsinds * qsomemrequired <= bytesavail);
inline constexpr std::size_t kDupeIndexSlots = 65536;
static_assert(kDupeIndexSlots >= 2 * kMaxQsos);
inline constexpr int kLetterSlots =
    13;  // call lengths 0 to 12; the report shows 1 to 11

// Mode bits of the dupe sheet by mode index (none, CW, PH, RY).
inline constexpr std::array<std::uint8_t, 4> modebit = {0, 1, 2, 4};

// One distinct received call and the modes worked with it on each band.
struct callarray {
  FixedText<kCallCap> callworked;  // the call as first worked
  std::array<std::uint8_t, 7>
      modeband;  // OR of mode bits per band; 0 = before any band
};

// ---- stats/time_tallies ----
inline constexpr std::uint32_t kMinutesPerDay = 1440;
inline constexpr int kHourSlots = 53;      // 22h of day 0 to 02h of day 3
inline constexpr int kMinuteSlots = 4401;  // minutes of contest time 0 to 4400

// ---- stats/keyed_tallies ----
inline constexpr int kMultSlots = 400;  // slot 0 unused, keys in 1 to 399
inline constexpr int kMultKeyCap = 9;
inline constexpr int kNameSlots = 501;  // slot 0 unused, keys in 1 to 500
inline constexpr int kNameKeyCap = 11;

// ---- country/call_resolution ----
// Continent rows 1 to 6 are NA, SA, EU, AS, AF and OC; this one takes any
// other continent code.
inline constexpr std::size_t kOtherContinent = 7;

// ---- country/country_file ----
inline constexpr int kCtyRecords = 100000;
inline constexpr int kCtyCallCap = 31;  // the real file's longest entry has 14
inline constexpr int kCtyPrefixCap = kNameKeyCap;
inline constexpr std::size_t kCtyIndexSlots = 262144;
static_assert(kCtyIndexSlots >= 2 * kCtyRecords);
inline constexpr std::int32_t kUnknownCountry =
    -1;  // `ctypfx` of an unresolved call

// One entry of the country file with its country's main prefix and continent.
struct countryprefix {
  FixedText<kCtyCallCap> ctycallsign;  // the entry, a leading "=" kept
  bool overlong;  // entry longer than ctycallsign: matches nothing
  FixedText<kCtyPrefixCap> ctyprefix;  // main prefix of the entry's country
  FixedText<2> cont;                   // continent code
};

// Every value of one run. Zeroed however it is made, except the few start
// values given here; tables keep the 1-based slots the data defines.
struct RunState {
  // ---- driver: files and the current line ----
  FixedText<kFileNameCap> cabfilename;  // name of the log
  FixedText<kFileNameCap> outfilename;  // name of the report
  std::FILE* incabfile{};               // the log
  std::FILE* outfile{};                 // the report
  std::FILE* console{};                 // standard output, or a test's file
  std::FILE* consolein{};               // standard input, or a test's file
  FixedText<kRecordCap>
      cabrecord;        // the line, its line feed kept (CR LF read as LF)
  bool cabrecordcut{};  // a longer line's dropped part held more than blanks
  FixedText<kTagCap>
      thiscabheader;  // the line's tag, its colon included; empty if none

  // ---- driver/qso_record: the contest and the first-QSO gate ----
  Contest contest{};          // contest key of the current contestname
  std::int32_t qsorecords{};  // QSO: lines that passed the capacity check
  std::int32_t multiband{};   // dupe rule: repeats on other bands are good
  std::int32_t multimode{};   // dupe rule: repeats in other modes are good
  std::int32_t hourstart{};   // first hour slot of the contest window
  std::int32_t hourend{};     // last hour slot of the contest window

  // ---- cabrillo/header_tags ----
  FixedText<63> contestname;  // CONTEST:, upper-cased
  FixedText<63> category;     // CATEGORY-OPERATOR: or CATEGORY:
  FixedText<63> categoryTx;   // CATEGORY-TRANSMITTER:
  FixedText<31> callsign;     // CALLSIGN:
  FixedText<98> operators;    // OPERATORS:, first 98 characters
  FixedText<254> buffer;      // ARRL-SECTION: value, scratch
  std::int32_t singleop{};    // 1: single-operator entry
  std::int32_t
      multi2{};  // 1: multi-two entry, QSO: lines carry a transmitter id
  std::int32_t arrlsectionisdx{};  // 1: the log's own section is DX
  std::int32_t cabversion{2};      // 3 once a version-3 category tag was read

  // ---- cabrillo/field_scanner: scan state and the contact's fields ----
  std::int32_t col{};    // scan position, 0-based, in cabrecord
  std::int32_t nfreq{};  // frequency in kHz
  std::int32_t band{};   // 1 to 6 (160 to 10 m); 0 before any known band
  std::int32_t mode{};   // 1 CW, 2 PH, 3 RY; 0 before any known mode
  FixedText<kDateCap> lasttxdate;  // date of the previous contact
  std::uint32_t
      lasttxtimeint{};  // accepted minute of day of the previous contact
  std::uint32_t
      thistxtimeint{};  // minute of day of this contact, after the order rule
  std::int32_t
      timecompareswitch{};  // 1 once the first QSO: line set the reference
  FixedText<5> txfreq;
  FixedText<2> txmode;
  FixedText<kDateCap> txdate;
  FixedText<4> txtime;
  FixedText<kCallCap> txcall;
  FixedText<kCallCap> rxcall;
  FixedText<4> txrst;
  FixedText<6> txexch;
  FixedText<4> rxrst;
  FixedText<6> rxexch;
  FixedText<7> stprov;
  FixedText<2> txxmtr;
  FixedText<4> txnr;
  FixedText<1> txprecedent;
  FixedText<2> txcheck;
  FixedText<3> txsection;
  FixedText<4> rxnr;
  FixedText<1> rxprecedent;
  FixedText<2> rxcheck;
  FixedText<3> rxsection;
  FixedText<10> txname;
  FixedText<3> txqth;
  FixedText<10> rxname;
  FixedText<3> rxqth;

  // ---- stats/dupe_sheet ----
  std::array<callarray, kMaxQsos + 1>
      dupesheet{};                       // records 1 to totaldscalls, in order
  TextIndex<kDupeIndexSlots> dupeindex;  // call -> its record
  std::uint64_t maxqsos{};               // capacity in distinct calls
  std::uint32_t totalgrossq{};           // contacts entered, dupes included
  std::int32_t totaldupes{};
  std::uint32_t totalnetq{};     // good contacts
  std::uint32_t totaldscalls{};  // distinct calls stored
  std::array<std::uint32_t, kLetterSlots>
      lettercount{};        // good contacts by call length
  std::int32_t notadupe{};  // result of the latest check: 1 good

  // ---- stats/time_tallies ----
  std::array<std::int32_t, kHourSlots + 1>
      Hourprefixes{};  // UTC hour of slots 1 to 53
  std::array<BandRow, kHourSlots + 1> HourBandTotals{};  // row 0: band totals
  std::array<BandRow, kHourSlots + 1> tx0HourBandTotals{};
  std::array<BandRow, kHourSlots + 1> tx1HourBandTotals{};
  std::int32_t hoursub{1};  // current hour slot, never decreases
  bool hourslotfound{};     // the contact being counted has an hour slot
  std::int32_t thishour{};  // UTC hour of the contact being counted
  std::array<std::int32_t, kMinuteSlots>
      minuterates{};             // good contacts per minute
  std::uint32_t qsotime{};       // minute of contest time of the contact
  std::uint32_t dayadjust{};     // 1440 per backward step of the clock
  std::uint32_t priorqsotime{};  // qsotime of the previous good contact
  std::int32_t itxfreq{};        // frequency of the contact, kHz
  std::int32_t itxfreq1{};       // whole MHz of the latest good contact
  std::int32_t itxfreq2{};       // ... of the one before
  std::int32_t itxfreq3{};       // ... of the one before that
  std::int32_t bandchanges{};
  std::int32_t secondradioqsos{};
  FixedText<2> tx0;  // first transmitter id or mode seen
  FixedText<2> tx1;  // first one differing from tx0
  std::uint32_t tx0totalnetq{};
  std::uint32_t tx1totalnetq{};

  // ---- stats/keyed_tallies ----
  std::array<FixedText<kMultKeyCap>, kMultSlots> Multprefixes{};
  std::array<BandRow, kMultSlots> Multtotals{};  // row 0: band totals
  std::array<float, kMultSlots> Multpct{};
  std::array<FixedText<kNameKeyCap>, kNameSlots>
      Names{};  // names, or country main prefixes
  std::array<BandRow, kNameSlots>
      Nametotals{};  // row 0: band totals of countries
  std::array<float, kNameSlots> Namepct{};

  // ---- country/country_file ----
  std::array<countryprefix, kCtyRecords> ctytable{};  // entries in file order
  TextIndex<kCtyIndexSlots> ctyexact;    // match text (no "=") -> first record
  TextIndex<kCtyIndexSlots> ctypartial;  // stored text -> first record
  std::int32_t ctypfx{};  // fill cursor, then the resolved record (0-based)
  std::int32_t numberofctydatcalls{};  // entries loaded
  std::int32_t numberofctyprefixes{};  // countries read
  std::int32_t ctydatfound{};          // 1: the country file was opened

  // ---- country/call_resolution ----
  FixedText<kCallCap> rxcallpfx;  // derived prefix of rxcall
  std::int32_t nlswitch{1};       // 1 until the first unknown-prefix note
  std::array<BandRow, kOtherContinent + 1>
      ContTotals{};         // rows 1 to 7 by continent, row 0 totals
  std::int32_t callarea{};  // 0 to 9 U.S. call area, 10 anything else
  std::array<std::int32_t, 11> callareatot{};

  // ---- cabrillo/sweepstakes_layout ----
  std::int32_t precedenta{};
  std::int32_t precedentb{};
  std::int32_t precedentm{};
  std::int32_t precedentq{};
  std::int32_t precedents{};
  std::int32_t precedentu{};
  std::array<std::int32_t, 101>
      sschecktot{};         // good contacts by received check 0 to 99
  char precedent{};         // upper-cased received precedent
  std::int32_t checksub{};  // value of the received check

  // ---- report: working values ----
  std::uint32_t cumtx0qsos{};
  std::uint32_t cumtx1qsos{};
  std::uint32_t cumulativeqsos{};
  std::array<float, kHourSlots + 2>
      tx0Hourpct{};  // cumulative shares by hour slot
  std::array<float, kHourSlots + 2> tx1Hourpct{};
  std::int32_t m1{};  // first busy minute
  std::int32_t m2{};  // last busy minute
  std::int32_t best60{};
  std::int32_t best30{};
  std::int32_t best10{};
  std::int32_t best60start{};
  std::int32_t best60end{};
  std::array<std::int32_t, 101>
      bestminutes{};  // minutes of the window by their count
  float pct2r{};
  std::array<float, 8> Contpct{};
  std::int32_t numprefixes{};
  std::array<float, 100> sscheckpct{};
  std::array<float, 10> callareapct{};
  float precpcta{};
  float precpctb{};
  float precpctq{};
  float precpctm{};
  float precpctu{};
  float precpcts{};
  std::int32_t callareatotal{};
  std::array<std::uint32_t, 7> bandcountqsos{};
};

}  // namespace quorvel

#endif  // QUORVEL_CORE_RUN_STATE_H_
