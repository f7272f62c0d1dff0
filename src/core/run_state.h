// The run state: every value of one run in one struct, grouped by the unit
// that owns it, with the capacities that size its fields and tables.
#ifndef QUORVEL_CORE_RUN_STATE_H_
#define QUORVEL_CORE_RUN_STATE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "core/block_reader.h"
#include "core/contest_table.h"
#include "core/fixed_text.h"
#include "core/text_index.h"

namespace quorvel {

// Where a line handler sends the run next.
enum class [[nodiscard]] Flow{kNextLine, kEndOfLog, kStopRun};

// What stopped the run: it decides where the message goes and the exit status.
enum class StopKind {
  kNone,         // the run was not stopped
  kAtLine,       // the log's content at the current line: console, status 2
  kAtLineShown,  // the same, the message followed by the line as read
  kWholeLog,     // the log as a whole (no QSO: line, UTF-16 text): console and
                 // report, status 2
  kReadError,    // a file that cannot be read: console and report, status 1
};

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

// ---- core/run_stop ----
// The longest stop message is a file name and some 60 characters around it.
inline constexpr int kStopMessageCap = kFileNameCap + 64;

// ---- cabrillo/field_scanner: capacities of the contact's fields ----
inline constexpr int kCallCap = 12;
inline constexpr int kDateCap = 10;

// The first bytes of a QSO: line up to the blank after its sent exchange, and
// where its common and sent fields lie in them, with the frequency's and the
// time's values: a line that begins with the same bytes has the same fields
// at the same columns, so they need not be found again. Contest logs carry
// many contacts in a row on one frequency in one minute.
inline constexpr int kLinePrefixCap = 96;
inline constexpr int kPrefixFields = 7;  // frequency to sent exchange
struct LinePrefix {
  std::array<char, kLinePrefixCap> bytes{};
  std::uint8_t size{};  // 0: none kept; else the blank after the exchange + 1
  std::array<std::uint8_t, 2 * kPrefixFields> bounds{};  // each field's first
                                                         // column and the one
                                                         // after it
  std::int32_t khz{};      // the frequency's value
  std::uint32_t minute{};  // the time's minute of the day
  // Where the prefix has at most 64 bytes: the columns of its frequency, its
  // time and its sent exchange, a bit each, and the columns of those of them
  // that are all digits, where a later line's bytes may differ if digits.
  std::array<std::uint64_t, 3> digit_fields{};
  std::uint64_t digit_columns{};
  // The contact's common fields (frequency to sent call, the frequency's value,
  // band and mode) hold what these bytes give: the last QSO: line began with
  // them and its common fields were all kept. Only the field scanner writes
  // those fields, and each of its readings clears this first.
  bool stored{};
  // The sent RST and exchange (txrst, txexch) hold what these bytes give: the
  // last QSO: line began with them and its sent fields were kept from them.
  // Only the RST layout writes those fields, and each of its readings clears
  // this first.
  bool sent_stored{};
};

// ---- cabrillo/sweepstakes_layout ----
// Received checks 0 to 99; slot 100 is never reached.
inline constexpr std::size_t kCheckSlots = 101;

// ---- stats/dupe_sheet: the storage budget ----
// The sheet is budgeted as blocks of records of 19 bytes within 512 KiB; the
// capacity in distinct calls is what whole blocks hold.
inline constexpr std::uint64_t qsomemrequired = 19;  // bytes per record
inline constexpr std::int32_t callsinds = 3447;      // records per block
inline constexpr std::uint64_t bytesavail = 524288;  // bytes of the sheet
inline constexpr std::int32_t numdsptrs =
    static_cast<std::int32_t>(bytesavail / (callsinds * qsomemrequired));
inline constexpr std::int32_t kMaxQsos = numdsptrs * callsinds;
static_assert(numdsptrs == 8 && kMaxQsos == 27576);
static_assert(numdsptrs * callsinds * qsomemrequired <= bytesavail);
// The dupe index holds every record in 32768 slots of 4 bytes, up to 84 % of
// them filled: 128 KiB, half what one slot in two would take, so more of it
// stays in the processor's cache beside the records and the country tables.
inline constexpr std::size_t kDupeIndexSlots = 32768;
// Call lengths 0 to 12; the report shows 1 to 11.
inline constexpr int kLetterSlots = kCallCap + 1;

// Mode bits of the dupe sheet by mode index (none, CW, PH, RY).
inline constexpr std::array<std::uint8_t, 4> modebit = {0, 1, 2, 4};

// One distinct received call and the modes worked with it on each band; slot
// 0 of modeband marks contacts made before any known band.
struct callarray {
  FixedText<kCallCap> callworked{};  // the call as first worked
  std::array<std::uint8_t, kLastBand + 1> modeband{};  // OR of mode bits
};

// ---- stats/time_tallies ----
inline constexpr std::uint32_t kMinutesPerDay = 1440;
inline constexpr int kHourSlots = 53;      // 22h of day 0 to 02h of day 3
inline constexpr int kMinuteSlots = 4401;  // minutes of contest time 0 to 4400
using HourBandTable = std::array<BandRow, kHourSlots + 1>;  // row 0: totals

// ---- stats/keyed_tallies ----
inline constexpr int kMultSlots = 400;  // slot 0 unused, keys in 1 to 399
// Wide enough for every main prefix the country file can give (ARRL-DX counts
// countries as multipliers), whose width is that of a name key.
inline constexpr int kMultKeyCap = 11;
inline constexpr int kNameSlots = 501;  // slot 0 unused, keys in 1 to 500
inline constexpr int kNameKeyCap = 11;
inline constexpr std::size_t kKeyIndexSlots = 1024;

// The keys of a key table's slots 1 to `filed`, each under its first slot.
struct KeyIndex {
  TextIndex<kKeyIndexSlots> keys{};
  std::size_t filed{};  // leading filled slots entered in keys
};
// The slots of short keys a table was last asked for, each under its bytes:
// the keys of most multipliers (zones, states, sections) are a few bytes, and
// the same few dozen come back contact after contact. An entry only spares
// the hash of a key found before; a key that is not there is looked up in the
// table's index as before. Entries are placed by a multiplication of the
// key's bytes, not a keyed hash: texts that share an entry only push each
// other out, they never make a search longer.
struct ShortKeyCache {
  struct Entry {
    std::uint64_t bytes;  // the key's bytes, the first in the lowest byte
    std::uint32_t size;
    std::uint32_t slot;  // 0: the entry holds no key
  };
  std::array<Entry, 64> entries{};
};

static_assert(kMultSlots <= TextIndex<kKeyIndexSlots>::kMaxRecords &&
              kNameSlots <= TextIndex<kKeyIndexSlots>::kMaxRecords);

// ---- country/call_resolution ----
// Continent rows 1 to 6 are NA, SA, EU, AS, AF and OC; row 7 takes any other
// continent code.
inline constexpr std::size_t kOtherContinent = 7;
inline constexpr std::int32_t kNotUsCallArea = 10;  // after call areas 0 to 9
inline constexpr std::size_t kCallAreaSlots = kNotUsCallArea + 1;
// What a call resolved to, in one word of callcountry, so that a contact of a
// call worked before reads one place: the record (1 + the record from 1, 0 for
// none) below kCallAreaUnit, the call area above it, the continent's row from
// kKnownContShift, and from kKnownRowShift the country's row in CountryTotals
// once its first contact took one (0: not yet kept).
inline constexpr std::int32_t kCallAreaUnit = 1 << 24;
inline constexpr int kKnownAreaShift = 24;
inline constexpr int kKnownContShift = 28;
inline constexpr int kKnownRowShift = 32;
static_assert(kCallAreaUnit == 1 << kKnownAreaShift);
static_assert(kNotUsCallArea < 1 << (kKnownContShift - kKnownAreaShift));

// ---- country/country_file ----
inline constexpr int kCtyRecords = 100000;
static_assert(kCtyRecords + 1 < kCallAreaUnit);
inline constexpr int kCtyCallCap = 31;  // the real file's longest entry has 14
inline constexpr int kCtyPrefixCap = kNameKeyCap;
static_assert(kMultKeyCap >= kCtyPrefixCap);
inline constexpr std::size_t kCtyIndexSlots = 262144;
static_assert(kCtyIndexSlots >= 2 * kCtyRecords);
// Lengths of the stored texts of entries by their first two bytes, bit n for
// n bytes: the partial pass looks up only lengths that some entry has.
inline constexpr std::size_t kCtyLeadSlots = 256 * 256;
using CtyLengths = std::uint32_t;
static_assert(kCtyCallCap < 32, "a length is a bit of CtyLengths");
inline constexpr std::int32_t kUnknownCountry = -1;  // ctypfx of no country
// The country indexes are filed a bucket at a time, when a prefix first needs
// it: entries by the first byte of their text, the last bucket for empty ones.
inline constexpr std::size_t kCtyBuckets = 257;
// Words of the filter of filed texts: each bucket, when first filed, takes a
// run of words (one for every four of its texts, and the whole calls' stored
// texts with the bucket of "="), two bits of which stand for each text the
// indexes hold, so that most prefixes no entry has are answered without a
// lookup, and a short log touches a few pages of it.
inline constexpr std::size_t kCtyTextBitWords =
    (2 * kCtyRecords) / 4 + kCtyBuckets;

// The country tally gives a row to every country at its first contact,
// whatever the file holds. A call has one country, and every counted call is
// in the dupe sheet, so there are never more rows than the sheet has calls;
// row 0 holds the band totals.
inline constexpr std::size_t kCountryRows = kMaxQsos + 1;

// What the partial pass found (0: none) for the first bytes of prefixes, for
// texts of up to eight bytes. The pass tries only lengths that entries with the
// prefix's first two bytes have, and shorter than the prefix: its answer
// follows from as many of the prefix's bytes as the longest such length, and
// some 3,100 of those texts come back call after call in a full log of the real
// file. Four texts share a set, one cache line of words, placed by a
// multiplication of their bytes, not a keyed hash: texts that share a set only
// push each other out, and never make a search longer.
struct CtyShortCache {
  static constexpr std::size_t kWays = 4;
  static constexpr std::size_t kSets = 1024;
  // Per way, two words: the text's bytes (as WordsOf reads them), then its
  // size (0: the way holds no text) and, above bit 32, the record found.
  static constexpr std::size_t kSetWords = 2 * kWays;
  // A set more than the sets take: they begin at the first 64-byte boundary.
  std::array<std::uint64_t, (kSets + 1) * kSetWords> words{};
};

// One entry of the country file with its country's main prefix and continent.
struct countryprefix {
  FixedText<kCtyCallCap> ctycallsign{};  // the entry, a leading "=" kept
  bool overlong{};  // entry longer than ctycallsign: matches nothing
  FixedText<kCtyPrefixCap> ctyprefix{};  // main prefix of the entry's country
  FixedText<2> cont{};                   // continent code
  std::uint8_t contslot{};    // row of cont in ContTotals: 1 to 6, else 7
  std::int32_t ctycountry{};  // record (from 1) of its country's first entry,
                              // which stands for the country; 0: unknown
  std::int32_t bucketnext{};  // next record (from 1) in the bucket of its
                              // exact text, in file order; 0: the last
  std::int32_t wholenext{};   // next whole-call ("=") record; 0: the last
};

// What counting a contact needs of a record, in one word of ctyfacts: its
// ctycountry in the low bits, its contslot above them, and a mark when its
// country's main prefix is "K" (the country of the U.S. call areas). The words
// of a country's entries lie side by side, so the lookups of a log read a few
// lines of them instead of a 64-byte record each.
inline constexpr int kFactContShift = 17;
static_assert(kCtyRecords < (1 << kFactContShift));
inline constexpr std::uint32_t kFactCountryMask = (1u << kFactContShift) - 1;
static_assert(kOtherContinent < 8, "a contslot takes three bits");
inline constexpr std::uint32_t kFactDomestic = 1u << (kFactContShift + 3);

// Multiplier keys by slot.
using MultKeyTable = std::array<FixedText<kMultKeyCap>, kMultSlots>;

// The UTC hour of each hour slot.
using HourTable = std::array<std::int32_t, kHourSlots + 1>;

// Every value of one run. Zeroed however it is made, except the few start
// values given here; tables keep the 1-based slots the data defines.
struct RunState {
  // ---- driver: files and the current line ----
  FixedText<kFileNameCap> cabfilename{};  // name of the log
  FixedText<kFileNameCap> outfilename{};  // name of the report
  std::FILE* incabfile{};                 // the log, open for the run
  BlockReader logblock{};                 // the log's bytes read ahead
  std::FILE* outfile{};                   // the report, open for the run
  std::FILE* console{};                   // standard output, or a test's file
  std::FILE* consolein{};                 // standard input, or a test's file
  class TallySteps* tallysteps{};         // the thread taking the tallies
                                          // (cabrillo/rst_tallies); null: the
                                          // line loop takes them
  bool tallystepsinloop{};  // no thread takes the tallies: a test's choice,
                            // or a batch's, whose jobs take the cores already
  bool tallystepsanylog{};  // a test's choice: a thread for a log of any
                            // length, a pipe's too
  std::int32_t tallythreadsasked{};  // a test's choice: 1 or 2 threads take
                                     // the tallies; 0: as the machine allows
  std::int32_t tallythreads{};  // threads that took the tallies last: 0 none
  std::uint32_t tallystepsqueued{};  // contacts given to the thread
  FixedText<kRecordCap>
      cabrecord{};      // the line, its LF kept (CR LF read as LF)
  bool cabrecordcut{};  // a longer line's dropped part held more than blanks
  FixedText<kTagCap>
      thiscabheader{};           // the line's tag with its colon, or empty
  std::int32_t cablinenumber{};  // 1-based number of the line in cabrecord

  // ---- core/run_stop: what stopped the run, for the outputs that tell it ----
  StopKind stopkind{};  // kNone unless a stop ended the run
  FixedText<kStopMessageCap>
      stopmessage{};  // the message as printed, without the line shown after it
  FixedText<kRecordTextCap>
      stopline{};                 // the log line it concerns, without its
                                  // line end; empty for the whole log
  std::int32_t stoplinenumber{};  // that line's 1-based number, or 0

  // ---- driver: the companion files ----
  FixedText<kFileNameCap> chartfilename{};  // --chart FILE; empty: no chart
  FixedText<kFileNameCap> jsonfilename{};   // --json FILE; empty: no JSON
  std::int32_t breakminutes{};  // --break-minutes N, 1 to 1440; 0: the
                                // contest's break length

  // ---- driver/qso_record: the contest and the first-QSO gate ----
  Contest contest{};          // key of the current contestname, or kNone
  std::int32_t qsorecords{};  // QSO: lines that passed the first-QSO gate
  std::int32_t multiband{};   // dupe rule, set by the first-QSO gate
  std::int32_t multimode{};   // dupe rule, set by the first-QSO gate
  std::int32_t hourstart{};   // first hour slot of the window, set at the end
                              // of the log by setHourWindow
  std::int32_t hourend{};     // last hour slot of the window, likewise

  // ---- cabrillo/header_tags ----
  FixedText<63> contestname{};  // CONTEST:, upper-cased
  FixedText<63> category{};     // CATEGORY-OPERATOR:, or CATEGORY: of v2 logs
  FixedText<63> categoryTx{};   // CATEGORY-TRANSMITTER:
  FixedText<31> callsign{};     // CALLSIGN:
  FixedText<98> operators{};    // OPERATORS:, first 98 characters
  FixedText<254> buffer{};      // ARRL-SECTION: value, scratch of its line
  std::int32_t singleop{};      // 1: single-operator entry
  std::int32_t multi2{};        // 1: multi-two entry, with transmitter ids
  std::int32_t arrlsectionisdx{};  // 1: the log's own section is DX
  std::int32_t cabversion{2};      // 3 once a version-3 category tag was read
  bool categoryismixed{};          // category has MIXED: modes as transmitters

  // ---- cabrillo/field_scanner: scan state and the contact's fields ----
  std::int32_t col{};    // scan position, 0-based, in cabrecord
  std::int32_t nfreq{};  // frequency in kHz
  std::int32_t band{};   // 1 to 6 (160 to 10 m); 0 before any known band
  std::int32_t mode{};   // 1 CW, 2 PH, 3 RY; 0 before any known mode
  FixedText<kDateCap> lasttxdate{};  // date of the previous contact
  std::uint32_t lasttxtimeint{};  // accepted minute of day of the previous one
  std::uint32_t thistxtimeint{};  // minute of day of this contact, after the
                                  // time-order rule
  std::int32_t timecompareswitch{};  // 1 once the first QSO: line set the
                                     // reference date and time
  LinePrefix lineprefix{};  // the last line whose common and sent fields were
                            // all whole runs
  // The contact as read; the fields marked "passed" are read only to move
  // the scan past them and keep what fits.
  FixedText<5> txfreq{};         // frequency digits, passed
  FixedText<2> txmode{};         // mode as written
  FixedText<kDateCap> txdate{};  // date as written
  FixedText<4> txtime{};         // time as written, HHMM
  FixedText<kCallCap> txcall{};  // sent call, passed
  FixedText<kCallCap> rxcall{};  // received call
  FixedText<4> txrst{};          // sent RST, passed
  FixedText<6> txexch{};         // sent exchange, passed
  FixedText<4> rxrst{};          // received RST, passed
  FixedText<6> rxexch{};         // received exchange
  FixedText<7> stprov{};         // state-or-province multiplier key
  FixedText<2> txxmtr{};         // transmitter id of multi-two logs
  FixedText<4> txnr{};           // sent serial number, passed
  FixedText<1> txprecedent{};    // sent precedent, passed
  FixedText<2> txcheck{};        // sent check, passed
  FixedText<3> txsection{};      // sent section, passed
  FixedText<4> rxnr{};           // received serial number, passed
  FixedText<1> rxprecedent{};    // received precedent, its first letter
  FixedText<2> rxcheck{};        // received check, digits
  FixedText<3> rxsection{};      // received section
  FixedText<10> txname{};        // sent name or category, passed
  FixedText<3> txqth{};          // sent location or section, passed
  FixedText<10> rxname{};        // received name (category: passed)
  FixedText<3> rxqth{};          // received location or section

  // ---- stats/dupe_sheet ----
  std::array<callarray, kMaxQsos + 1>
      dupesheet{};  // records 1 to totaldscalls, in order first worked
  TextIndex<kDupeIndexSlots, kMaxQsos> dupeindex{};  // call -> its record
  std::uint64_t maxqsos{};      // capacity in distinct calls, by SetupDupesheet
  std::uint32_t totalgrossq{};  // contacts entered, dupes included
  std::int32_t totaldupes{};    // dupes
  std::uint32_t totalnetq{};    // good contacts
  std::uint32_t totaldscalls{};  // distinct calls stored
  std::array<std::uint32_t, kLetterSlots>
      lettercount{};        // good contacts by length of the received call
  std::int32_t notadupe{};  // result of the latest check: 1 good, 0 dupe
  std::int32_t dupeslot{};  // record of the latest contact's call; 0 when
                            // that contact had none (the sheet was full)

  std::int32_t dupeslotline{};  // cablinenumber of the contact dupeslot was
                                // set for: a line has one contact
  FixedText<kCallCap> dupehintcall{};  // the call guessed for this line a line
                                       // ahead (driver), if any
  std::uint64_t dupehinthash{};  // its hash in the dupe index, when the index
                                 // had started
  bool dupehinted{};             // dupehintcall and dupehinthash hold a guess

  // ---- stats/time_tallies ----
  // The tallies' thread writes these while it runs: from a line of their own,
  // past the dupe sheet's fields that the line loop writes at every contact.
  alignas(64) HourTable Hourprefixes{};  // UTC hour of slots 1 to 53, set by
                                         // buildHourTable
  HourBandTable HourBandTotals{};        // good contacts by hour slot and band
  HourBandTable tx0HourBandTotals{};     // the same for tx0
  HourBandTable tx1HourBandTotals{};     // the same for tx1
  std::int32_t hoursub{1};               // current hour slot, never decreases
  bool hourslotfound{};     // the contact being counted has an hour slot
  std::int32_t thishour{};  // UTC hour of the contact being counted
  std::array<std::int32_t, kMinuteSlots>
      minuterates{};               // good contacts by minute of contest time
  std::uint32_t qsotime{};         // minute of contest time of the contact
  std::uint32_t dayadjust{};       // kMinutesPerDay per backward clock step
  std::uint32_t priorqsotime{};    // qsotime of the previous good contact
  std::int32_t itxfreq{};          // frequency of the contact, kHz
  std::int32_t itxfreq1{};         // whole MHz of the latest good contact
  std::int32_t itxfreq2{};         // ... of the one before
  std::int32_t itxfreq3{};         // ... of the one before that
  std::int32_t bandchanges{};      // of a single-operator log
  std::int32_t secondradioqsos{};  // of a single-operator log
  FixedText<2> tx0{};              // first transmitter id or mode seen
  FixedText<2> tx1{};              // first one differing from tx0
  std::uint32_t tx0totalnetq{};    // good contacts counted for tx0
  std::uint32_t tx1totalnetq{};    // good contacts counted for tx1

  // ---- stats/keyed_tallies ----
  // The tallies' thread counts the state-or-country multiplier, from a line
  // of its own.
  alignas(64) MultKeyTable Multprefixes{};  // multiplier keys from slot 1, in
                                            // order first worked
  std::array<BandRow, kMultSlots> Multtotals{};  // row 0: band totals
  KeyIndex multindex{};                          // Multprefixes' keys
  ShortKeyCache multcache{};                     // short keys of Multprefixes
  std::array<FixedText<kNameKeyCap>, kNameSlots>
      Names{};  // received names, after the main prefixes of a country file
  std::array<BandRow, kNameSlots> Nametotals{};  // by name
  KeyIndex nameindex{};                          // Names' keys

  // ---- country/country_file ----
  BlockReader ctyblock{};  // the country file's bytes while it is read
  std::array<std::uint32_t, kCtyRecords>
      ctyfacts{};  // by record (0-based): its count's facts (kFactContShift),
                   // set with ctytable
  std::array<countryprefix, kCtyRecords>
      ctytable{};  // entries in file order, set by loadCountryFile
  TextIndex<kCtyIndexSlots> ctyexact{};    // text after any "=" -> record
  TextIndex<kCtyIndexSlots> ctypartial{};  // stored text -> record
  std::array<CtyLengths, kCtyLeadSlots>
      ctypartiallengths{};  // by first two bytes: lengths of stored texts
  std::array<std::uint64_t, kCtyRecords>
      ctyhash{};  // exact texts' hashes of the filed records, in filing order
  std::array<std::int32_t, kCtyBuckets>
      ctyhashfirst{};  // 1 + where each filed bucket's hashes begin; 0: none
  std::int32_t ctyhashcount{};  // hashes kept in ctyhash
  std::array<std::uint64_t, kCtyTextBitWords>
      ctytextbits{};  // filter of the texts filed in ctyexact and ctypartial
  std::array<std::uint32_t, kCtyBuckets>
      ctybitsfirst{};  // first word of each bucket's run in ctytextbits
  std::array<std::uint32_t, kCtyBuckets>
      ctybitswords{};           // words of each bucket's run; 0: none yet
  std::uint32_t ctybitsused{};  // words of ctytextbits given to buckets
  std::array<std::int32_t, kCtyBuckets>
      ctybucketfirst{};  // first record (from 1) of each bucket; 0: empty
  std::array<bool, kCtyBuckets>
      ctybucketfiled{};  // the bucket's entries are in the indexes
  std::array<std::int32_t, kCtyBuckets>
      ctybucketsize{};  // records of each bucket
  std::array<std::int32_t, kCtyBuckets>
      ctybucketplain{};  // records of each bucket without "=": its texts in
                         // ctypartial
  std::int32_t ctyplaincount{};    // records without "=" in the buckets
  std::int32_t ctywholefirst{};    // first whole-call record (from 1); 0: none
  std::int32_t ctywholecount{};    // whole-call records
  std::int32_t ctyfiledrecords{};  // records filed in ctyexact, at most
                                   // ctyindexroom
  std::int32_t ctyindexroom{};     // records ctyexact was started for
  std::int32_t ctypartialfiled{};  // texts filed in ctypartial, at most
                                   // ctypartialroom
  std::int32_t ctypartialroom{};   // texts ctypartial was started for
  bool ctywholecallsfiled{};       // the "=" entries are in ctypartial too
  std::int32_t ctypfx{};  // fill cursor while loading, then the record that
                          // Findcountryprefix resolved (0-based)
  std::int32_t numberofctydatcalls{};  // entries loaded by loadCountryFile
  std::int32_t numberofctyprefixes{};  // countries read by loadCountryFile
  std::int32_t ctydatfound{};  // 1: loadCountryFile opened the file at the
                               // first-QSO gate
  class CountrySnapshot* sharedcountry{};  // a batch's file; null: load it

  // ---- country/call_resolution ----
  FixedText<kCallCap> rxcallpfx{};  // prefix of rxcall, set by getRxCallPfx
  CtyShortCache ctyshortcache{};    // short texts of the partial pass
  std::int32_t nlswitch{1};         // 1 until the first unknown-prefix note
  std::array<std::uint64_t, kMaxQsos + 1>
      callcountry{};  // by dupe-sheet record: what its call resolved to
                      // (kKnownRowShift); 0 until resolved
  std::size_t callcountrywritten{};  // words of callcountry whose pages were
                                     // written before any was read
  std::array<BandRow, kOtherContinent + 1>
      ContTotals{};  // rows 1 to 7 by continent, row 0: band totals
  std::array<std::int32_t, kCtyRecords + 1>
      countryrow{};  // by ctycountry: its row in CountryTotals, 0 until worked
  std::array<BandRow, kCountryRows>
      CountryTotals{};         // rows 1 to countryrows, row 0: band totals
  std::int32_t countryrows{};  // rows of CountryTotals taken
  std::int32_t callarea{};     // set by getcallarea: 0 to 9 a U.S. call area,
                               // kNotUsCallArea anything else
  std::array<std::int32_t, kCallAreaSlots>
      callareatot{};  // good contacts by callarea

  // ---- cabrillo/sweepstakes_layout ----
  std::int32_t precedenta{};  // good contacts with received precedent A
  std::int32_t precedentb{};  // ... B
  std::int32_t precedentm{};  // ... M
  std::int32_t precedentq{};  // ... Q
  std::int32_t precedents{};  // ... S
  std::int32_t precedentu{};  // ... U
  std::array<std::int32_t, kCheckSlots>
      sschecktot{};         // good contacts by received check
  char precedent{};         // upper-cased received precedent of the contact
  std::int32_t checksub{};  // value of the received check of the contact
};

// Releases a run state made by NewRunState.
struct RunStateFree {
  void operator()(RunState* rs) const;
};
using RunStatePtr = std::unique_ptr<RunState, RunStateFree>;

// A new run state, every field at its initialiser, or null when memory is
// short. Its storage comes zeroed from the system, page by page as it is
// first touched: a run pays only for the parts of the tables it writes.
RunStatePtr NewRunState();

}  // namespace quorvel

#endif  // QUORVEL_CORE_RUN_STATE_H_
