#include "cabrillo/field_scanner.h"

#include <array>
#include <bit>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/run_stop.h"

namespace quorvel {
namespace {

constexpr std::int32_t kValueCap = std::numeric_limits<std::int32_t>::max();
// Minutes a contact may lie behind the one before on the same date.
constexpr std::uint32_t kTimeSlack = 2;

// The scan runs over the line's text and its terminating zero, which ends every
// step, so no step reads past the line: col never passes the terminator.
const char* LineText(const RunState& rs) { return rs.cabrecord.c_str(); }

// The bytes of cabrecord's storage from the start of its text: its capacity
// and a terminating zero. A step may read any of them; those past the text's
// own terminator are left from longer lines and never taken.
constexpr int kLineStorage =
    static_cast<int>(decltype(RunState::cabrecord)::kCapacity) + 1;

// The steps look at eight bytes at once where all eight lie in the storage:
// fields are padded with runs of blanks in most logs. A word holds its bytes
// least significant first, so its lowest marked byte is the first one.
using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101u;
constexpr Word kBlanks = kOnes * ' ';
constexpr Word kLineFeeds = kOnes * '\n';
constexpr Word kCrs = kOnes * '\r';
constexpr bool kWordScan = std::endian::native == std::endian::little;

Word LoadWord(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The high bit of each zero byte of `w`. Bytes above a zero one may be marked
// too (the borrow), never one below it: the lowest mark is exact.
Word ZeroBytes(Word w) { return (w - kOnes) & ~w & (kOnes * 0x80); }

// The first column from `col` whose byte `at_word` marks in its word, or
// `at_byte` tells, one byte at a time, where a word would reach past the
// storage.
template <class AtWord, class AtByte>
int ScanTo(const char* text, int col, AtWord at_word, AtByte at_byte) {
  if constexpr (kWordScan) {
    for (; col + 8 <= kLineStorage; col += 8) {
      const Word marks = at_word(LoadWord(text + col));
      if (marks != 0) return col + std::countr_zero(marks) / 8;
    }
  }
  while (!at_byte(text[col]))
    ++col;
  return col;
}

// The end of a token: a space or the line end (LF or the terminating zero),
// and a CR where the step says so.
template <bool kAtCr>
int TokenEnd(const char* text, int col) {
  return ScanTo(
      text, col,
      [](Word w) {
        const Word marks =
            ZeroBytes(w ^ kBlanks) | ZeroBytes(w ^ kLineFeeds) | ZeroBytes(w);
        return kAtCr ? marks | ZeroBytes(w ^ kCrs) : marks;
      },
      [](char c) { return c == ' ' || IsLineEnd(c) || (kAtCr && c == '\r'); });
}

Token TokenFrom(const RunState& rs, int start) {
  return {std::string_view(LineText(rs) + start,
                           static_cast<std::size_t>(rs.col - start)),
          start};
}

// Mode indexes 1 to 3 by the mode field's two bytes, CW, PH and RY; 0 for
// any other text.
std::int32_t ModeIndex(const FixedText<2>& mode) {
  if (mode.size() != 2) return 0;
  const char a = mode[0];
  const char b = mode[1];
  if (a == 'C' && b == 'W') return 1;
  if (a == 'P' && b == 'H') return 2;
  if (a == 'R' && b == 'Y') return 3;
  return 0;
}

// clang-format off
struct BandEdge { std::int32_t above; std::int32_t upto; std::int32_t band; };
constexpr BandEdge kBandEdges[] = {
  // above  upto   band
  {27999,   29700, 6},
  {20999,   21450, 5},
  {13999,   14350, 4},
  {6999,    7300,  3},
  {3499,    4000,  2},
  {1799,    2000,  1},
};
// clang-format on

// The report of a malformed line: the first piece, the field's message made
// from `format` and `args`, then the line as read.
[[gnu::format(printf, 3, 0)]] Flow ReportMalformed(RunState& rs,
                                                   FirstPiece piece,
                                                   const char* format,
                                                   std::va_list args) {
  char field[256];  // the longest field message has some 100 characters
  std::vsnprintf(field, sizeof field, format, args);
  if (piece == FirstPiece::kNamingContest) {
    return StopRun(rs, StopKind::kAtLineShown,
                   "\nProbable %s Cabrillo File format error ...\n%s",
                   rs.contestname.c_str(), field);
  }
  return StopRun(rs, StopKind::kAtLineShown,
                 "\nProbable Cabrillo File format error ...\n%s", field);
}

// The report of a field whose first character failed its test; `format` was
// checked at the call of expectField, its one %i takes the column.
[[gnu::format(printf, 3, 0)]] Flow ReportField(RunState& rs, FirstPiece piece,
                                               const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const Flow f = ReportMalformed(rs, piece, format, args);
  va_end(args);
  return f;
}

// The stop of a contact more than the slack behind the one before.
[[gnu::noinline, gnu::cold]] Flow StopOutOfSequence(RunState& rs) {
  return StopRun(rs, StopKind::kAtLineShown,
                 "\nThis QSO TIME is out of sequence by > 2 minutes.\n");
}

// The time-order rule for a contact on the date of the one before, whose
// comparison has begun: its date is the previous contact's and the
// reference's.
inline Flow ApplyTimeOrderOnDate(RunState& rs, std::uint32_t minute) {
  rs.thistxtimeint = minute;
  if (minute < rs.lasttxtimeint) {
    if (rs.lasttxtimeint - minute > kTimeSlack) return StopOutOfSequence(rs);
    // Loggers on two computers drift a little: such a contact keeps the
    // previous contact's minute.
    rs.thistxtimeint = rs.lasttxtimeint;
  }
  rs.lasttxtimeint = rs.thistxtimeint;
  return Flow::kNextLine;
}

// The decision on the time field, after it was read: accepted, clamped to the
// previous contact's minute, or out of sequence.
// Inline: a line that begins with the kept prefix has little else to do.
inline Flow ApplyTimeOrder(RunState& rs, std::uint32_t minute) {
  if (rs.timecompareswitch == 0) {
    rs.lasttxtimeint = minute;
    rs.timecompareswitch = 1;
  }
  if (rs.txdate == rs.lasttxdate) return ApplyTimeOrderOnDate(rs, minute);
  // A new date, earlier or later, restarts the comparison.
  static_cast<void>(rs.lasttxdate.assign(rs.txdate.view()));
  rs.thistxtimeint = minute;
  rs.lasttxtimeint = minute;
  return Flow::kNextLine;
}

// HHMM's value as minutes of the day, hours times 60 plus minutes.
std::uint32_t MinuteOf(std::int32_t hhmm) {
  return static_cast<std::uint32_t>((hhmm / 100) * 60 + hhmm % 100);
}

// The bits of the columns below `n`, at most 64.
std::uint64_t BitsBelow(int n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Where the first bytes of a line differ from the prefix's and where they are
// no digit, a bit per column.
struct PrefixColumns {
  std::uint64_t differ;
  std::uint64_t non_digit;
};

// The longest prefix whose fields' digits may differ: one word of columns.
constexpr int kDigitsPrefixCap = 64;

// The columns below the prefix's size, at most kDigitsPrefixCap. The line's
// terminator differs from every byte of the prefix, which holds no line end,
// so no column past the line's own text is taken as equal.
PrefixColumns ComparePrefix(const char* text, const LinePrefix& prefix) {
  static_assert(kDigitsPrefixCap <= kLinePrefixCap &&
                kDigitsPrefixCap <= kLineStorage);
  std::uint64_t differ = 0;
  std::uint64_t non_digit = 0;
#if defined(__SSE2__)
  // Both storages hold the 64 bytes.
  const __m128i below_zero = _mm_set1_epi8('0' - 1);
  const __m128i above_nine = _mm_set1_epi8('9' + 1);
  for (int col = 0; col < kDigitsPrefixCap; col += 16) {
    const __m128i line =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + col));
    const __m128i kept = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(prefix.bytes.data() + col));
    const auto equal = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(line, kept)));
    // A digit lies between '0' - 1 and '9' + 1, compared as signed bytes:
    // bytes above 0x7F are negative and no digits.
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(line, below_zero),
                                        _mm_cmplt_epi8(line, above_nine));
    const auto digits = static_cast<std::uint32_t>(_mm_movemask_epi8(digit));
    differ |= std::uint64_t{~equal & 0xFFFFu} << col;
    non_digit |= std::uint64_t{~digits & 0xFFFFu} << col;
  }
#else
  for (int col = 0; col < prefix.size; ++col) {
    const std::uint64_t bit = std::uint64_t{1} << col;
    if (text[col] != prefix.bytes[static_cast<std::size_t>(col)]) differ |= bit;
    if (!IsDigit(text[col])) non_digit |= bit;
  }
#endif
  return {differ & BitsBelow(prefix.size), non_digit};
}

// The fields whose digits may differ in a line that still begins with the
// prefix, each with its index among the prefix's fields and its bit in
// LineMap::ChangedFields(): their runs stay where they were when their bytes
// are digits, as many as before.
struct DigitField {
  std::size_t field;
  int bit;
};
constexpr DigitField kDigitFields[] = {
    {0, LineMap::kChangedFrequency},
    {3, LineMap::kChangedTime},
    {6, LineMap::kChangedExchange},
};

// The fields of kDigitFields in which a line differs from a prefix of at most
// kDigitsPrefixCap bytes, where it differs nowhere else and only in digits,
// in fields whose prefix bytes are all digits (so the line's are too); -1 for
// any other line.
int ChangedDigitFields(const char* text, const LinePrefix& prefix) {
  if (prefix.size > kDigitsPrefixCap) return -1;
  const PrefixColumns columns = ComparePrefix(text, prefix);
  if ((columns.differ & (columns.non_digit | ~prefix.digit_columns)) != 0) {
    return -1;
  }
  int changed = 0;
  for (std::size_t i = 0; i < std::size(kDigitFields); ++i) {
    if ((columns.differ & prefix.digit_fields[i]) != 0) {
      changed |= kDigitFields[i].bit;
    }
  }
  return changed;
}

}  // namespace

bool IsLineEnd(char c) { return c == '\n' || c == '\0'; }

void SetDigitFields(LinePrefix& prefix) {
  prefix.digit_columns = 0;
  for (std::size_t i = 0; i < std::size(kDigitFields); ++i) {
    const std::size_t field = kDigitFields[i].field;
    const int start = prefix.bounds[2 * field];
    const int end = prefix.bounds[2 * field + 1];
    // Every field ends before the prefix's last column, the blank after the
    // sent exchange: where the prefix has at most 64 bytes, below 64.
    const std::uint64_t mask =
        end > kDigitsPrefixCap - 1 ? 0 : BitsBelow(end) & ~BitsBelow(start);
    prefix.digit_fields[i] = mask;
    bool digits = true;
    for (int col = start; col < end; ++col) {
      digits = digits && IsDigit(prefix.bytes[static_cast<std::size_t>(col)]);
    }
    if (digits) prefix.digit_columns |= mask;
  }
}

LineMap::LineMap(const RunState& rs) : text_(LineText(rs)) {
  if (rs.cabrecord.size() > kRunLineCap) {
    ClearWhole();
    MapFrom(0);
    return;
  }
  const LinePrefix& prefix = rs.lineprefix;
  // The prefix holds no line end, so the line's text and terminator reach at
  // least to its size, within the line's storage.
  static_assert(kLinePrefixCap <= kLineStorage);
  if (prefix.size != 0) {
    const int changed =
        std::memcmp(text_, prefix.bytes.data(), prefix.size) == 0
            ? 0
            : ChangedPrefixFields(prefix);
    if (changed >= 0) {
      changed_ = changed;
      prefix_end_ = prefix.size - 1;
      MapTail();
      return;
    }
  }
  ClearWhole();
  MapFrom(0);
  MapRuns(static_cast<int>(cabqso.size()));
}

int LineMap::ChangedPrefixFields(const LinePrefix& prefix) {
  const int changed = ChangedDigitFields(text_, prefix);
  if (changed > 0 && (changed & kChangedTime) != 0) {
    // A time the hour tables have no place for is read step by step, which
    // gives its message.
    const int start = prefix.bounds[6];
    changed_minute_ = MinuteOf(LeadingValue(
        {text_ + start, static_cast<std::size_t>(prefix.bounds[7] - start)}));
    if (changed_minute_ >= kMinutesPerDay) return -1;
  }
  return changed;
}

void LineMap::MapPrefixHit() const {
  whole_ = true;
  mapped_from_ = prefix_end_ / 16 * 16;
  ClearWhole();
  MapFrom(mapped_from_);
  MapRuns(prefix_end_ + 1);
}

void LineMap::MapTail() {
  // The prefix's last column is the blank after the sent exchange, so the
  // column before the tail is in no run. The tail lies within the line's
  // storage; the bytes from the line end on, stale ones included, are in no
  // run.
  static_assert(kLinePrefixCap + kTailColumns <= kLineStorage);
  whole_ = false;
  const char* const tail = text_ + prefix_end_ + 1;
  std::uint64_t blanks = 0;
  std::uint64_t ends = 0;
#if defined(__SSE2__)
  const __m128i spaces = _mm_set1_epi8(' ');
  const __m128i line_feeds = _mm_set1_epi8('\n');
  const __m128i zeros = _mm_setzero_si128();
  for (int col = 0; col < kTailColumns; col += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail + col));
    const __m128i end_bytes = _mm_cmpeq_epi8(
        _mm_min_epu8(bytes, _mm_xor_si128(bytes, line_feeds)), zeros);
    blanks |= std::uint64_t{static_cast<std::uint32_t>(
                  _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, spaces)))}
              << col;
    const auto chunk_ends =
        static_cast<std::uint32_t>(_mm_movemask_epi8(end_bytes));
    ends |= std::uint64_t{chunk_ends} << col;
    // The columns past the line end are in no run: they need no bytes.
    if (chunk_ends != 0) break;
  }
#else
  for (int col = 0; col < kTailColumns; ++col) {
    const std::uint64_t bit = std::uint64_t{1} << col;
    if (tail[col] == ' ') blanks |= bit;
    if (IsLineEnd(tail[col])) {
      ends |= bit;
      break;
    }
  }
#endif
  std::uint64_t in_run = ~blanks;
  // Below the first end bit, where there is one.
  if (ends != 0) in_run &= (ends & (std::uint64_t{0} - ends)) - 1;
  tail_edges_ = in_run ^ (in_run << 1);
}

void LineMap::MapFrom(int from) const {
  // Every column up to the line end, the first LF or zero byte, is mapped: no
  // search passes it, since it stops every search. The terminator's zero at
  // the latest ends the line.
  const char* const text = text_;
  int col = from;
#if defined(__SSE2__)
  const __m128i spaces = _mm_set1_epi8(' ');
  const __m128i line_feeds = _mm_set1_epi8('\n');
  const __m128i zeros = _mm_setzero_si128();
  std::uint64_t blanks = 0;
  std::uint64_t ends = 0;
  for (; col + 16 <= kLineStorage; col += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + col));
    // A byte is LF or zero where the smaller of it and it XOR LF is zero.
    const __m128i end_bytes = _mm_cmpeq_epi8(
        _mm_min_epu8(bytes, _mm_xor_si128(bytes, line_feeds)), zeros);
    const auto chunk_ends =
        static_cast<std::uint32_t>(_mm_movemask_epi8(end_bytes));
    const int shift = col % 64;
    blanks |= std::uint64_t{static_cast<std::uint32_t>(
                  _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, spaces)))}
              << shift;
    ends |= std::uint64_t{chunk_ends} << shift;
    if (chunk_ends != 0 || shift == 48) {
      const auto w = static_cast<std::size_t>(col) / 64;
      blanks_[w] = blanks;
      ends_[w] = ends;
      if (chunk_ends != 0) return;
      blanks = 0;
      ends = 0;
    }
  }
  blanks_[static_cast<std::size_t>(col) / 64] = blanks;
  ends_[static_cast<std::size_t>(col) / 64] = ends;
#endif
  for (;; ++col) {
    const auto w = static_cast<std::size_t>(col) / 64;
    const std::uint64_t bit = std::uint64_t{1} << (col % 64);
    const char c = text[col];
    if (c == ' ') blanks_[w] |= bit;
    if (IsLineEnd(c)) {
      ends_[w] |= bit;
      return;
    }
  }
}

void LineMap::MapRuns(int first) const {
  // The runs lie between `first` and the line end, the first end bit (the
  // terminator's at the latest); the column before `first` is in none.
  std::size_t end_word = 0;
  while (ends_[end_word] == 0)
    ++end_word;
  const int line_end =
      static_cast<int>(end_word * 64) + std::countr_zero(ends_[end_word]);
  std::uint64_t carry = 0;  // whether the column before the word is in a run
  for (auto w = static_cast<std::size_t>(first) / 64; w <= end_word; ++w) {
    const int base = static_cast<int>(w * 64);
    std::uint64_t in_run = ~blanks_[w];
    if (w == end_word) in_run &= ~(~std::uint64_t{0} << (line_end - base));
    if (first > base) in_run &= ~std::uint64_t{0} << (first - base);
    edges_[w] = in_run ^ ((in_run << 1) | carry);
    carry = in_run >> 63;
  }
}

void skipSpaces(RunState& rs) {
  rs.col = ScanTo(
      LineText(rs), rs.col, [](Word w) { return w ^ kBlanks; },
      [](char c) { return c != ' '; });
}

Token takeToken(RunState& rs, StopAt stop) {
  const int start = rs.col;
  rs.col = stop == StopAt::kSpaceOrCr ? TokenEnd<true>(LineText(rs), start)
                                      : TokenEnd<false>(LineText(rs), start);
  return TokenFrom(rs, start);
}

Token takeDigits(RunState& rs) {
  const char* const text = LineText(rs);
  const int start = rs.col;
  int col = start;
  while (IsDigit(text[col]))
    ++col;
  rs.col = col;
  return TokenFrom(rs, start);
}

std::int32_t LeadingValue(std::string_view text) {
  std::int32_t v = 0;
  // Nine digits or fewer cannot pass the largest value.
  if (text.size() <= 9) {
    for (char c : text) {
      if (!IsDigit(c)) break;
      v = v * 10 + (c - '0');
    }
    return v;
  }
  for (char c : text) {
    if (!IsDigit(c)) break;
    const int digit = c - '0';
    v = v > (kValueCap - digit) / 10 ? kValueCap : v * 10 + digit;
  }
  return v;
}

Flow reportFormatError(RunState& rs, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const Flow f = ReportMalformed(rs, FirstPiece::kCommon, format, args);
  va_end(args);
  return f;
}

Flow reportTooLong(RunState& rs, const char* what, int pos, int capacity) {
  return reportFormatError(
      rs,
      "The %s in position %i of the following QSO: record is longer than %i "
      "characters.\n",
      what, pos + 1, capacity);
}

std::optional<Token> expectField(RunState& rs, FieldShape shape,
                                 const char* format) {
  skipSpaces(rs);
  if (!shape.first(charAtCol(rs))) {
    static_cast<void>(ReportField(rs, shape.piece, format, rs.col + 1));
    return std::nullopt;
  }
  switch (shape.take) {
    case Take::kToSpace:
      return takeToken(rs, StopAt::kSpace);
    case Take::kToSpaceOrCr:
      return takeToken(rs, StopAt::kSpaceOrCr);
    case Take::kDigits:
      return takeDigits(rs);
  }
  return takeDigits(rs);
}

Flow reportFieldStart(RunState& rs, FirstPiece piece, const char* format) {
  return ReportField(rs, piece, format, rs.col + 1);
}

namespace {

// The band nfreq lies in; a frequency outside every band leaves the band.
void SetBand(RunState& rs) {
  for (const BandEdge& e : kBandEdges) {
    if (rs.nfreq > e.above && rs.nfreq <= e.upto) {
      rs.band = e.band;
      return;
    }
  }
}

// Frequency in kHz, and the band it lies in. All its digits count, so that a
// longer number is not read as a shorter one in another band. A frequency
// outside every band leaves the band of the previous contact.
Flow ReadFrequency(RunState& rs, const LineMap& map) {
  const std::optional<Token> freq = expectField(
      rs, map, {IsDigit, Take::kDigits},
      "Transmit frequency was expected in position %i of the following:\n");
  if (!freq) return Flow::kStopRun;
  keepCut(rs.txfreq, *freq);
  rs.nfreq = LeadingValue(freq->text);
  SetBand(rs);
  return Flow::kNextLine;
}

// An unknown mode leaves the mode of the previous contact.
void SetMode(RunState& rs) {
  if (const std::int32_t m = ModeIndex(rs.txmode); m != 0) rs.mode = m;
}

void ReadMode(RunState& rs, const LineMap& map) {
  skipSpaces(rs, map);
  keepCut(rs.txmode, takeToken(rs, map, StopAt::kSpace));
  SetMode(rs);
}

// The first contact's date is the reference of the time-order rule.
Flow ReadDate(RunState& rs, const LineMap& map) {
  skipSpaces(rs, map);
  if (Flow f = keepWhole(rs, rs.txdate, takeToken(rs, map, StopAt::kSpace),
                         "QSO date");
      f != Flow::kNextLine) {
    return f;
  }
  if (rs.timecompareswitch == 0) {
    static_cast<void>(rs.lasttxdate.assign(rs.txdate.view()));
  }
  return Flow::kNextLine;
}

// HHMM as minutes of the day, hours times 60 plus minutes, under the
// time-order rule.
Flow ReadTime(RunState& rs, const LineMap& map) {
  skipSpaces(rs, map);
  const Token time = takeToken(rs, map, StopAt::kSpace);
  if (Flow f = keepWhole(rs, rs.txtime, time, "QSO TIME");
      f != Flow::kNextLine) {
    return f;
  }
  const std::uint32_t minute = MinuteOf(LeadingValue(rs.txtime.view()));
  if (minute >= kMinutesPerDay) {
    // The hour tables have no place for an hour of 24 or more.
    return reportFormatError(
        rs,
        "A QSO TIME before 2400 was expected in position %i of the following "
        "QSO: record.\n",
        time.pos + 1);
  }
  return ApplyTimeOrder(rs, minute);
}

// The value of a run of at most nine digits, or -1 when it holds another
// character or is longer.
std::int32_t DigitsValue(std::string_view text) {
  if (text.size() > 9) return -1;
  std::int32_t v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The value of a run of one to eight digits, all digits, whose line's storage
// holds eight bytes from its first column: DigitsValue's, from one word.
std::int32_t DigitWordValue(const RunState& rs, Run run) {
  const int n = run.end - run.start;
  if (!kWordScan || n > 8) return DigitsValue(RunText(rs, run));
  // The run's digits, first in the lowest byte, moved to the word's top:
  // the bytes below them read as leading zeros and those after the run go.
  Word w = LoadWord(LineText(rs) + run.start) << (8 * (8 - n));
  w &= kOnes * 0x0F;
  // Pairs of digits, then fours, then the eight, each step its value.
  w = (w * (1 + (10 << 8))) >> 8;
  w = ((w & 0x00FF00FF00FF00FFu) * (1 + (100 << 16))) >> 16;
  w = ((w & 0x0000FFFF0000FFFFu) * (1 + (10000ull << 32))) >> 32;
  return static_cast<std::int32_t>(w);
}

// Stores the common fields from their runs and values, as the steps one by
// one would store them.
Flow StoreCommonRuns(RunState& rs, const CommonRuns& found) {
  const auto& [freq, mode, date, time, call] = found.runs;
  keepRun(rs, rs.txfreq, freq);
  rs.nfreq = found.khz;
  SetBand(rs);
  keepRun(rs, rs.txmode, mode);
  SetMode(rs);
  keepRun(rs, rs.txdate, date);
  if (rs.timecompareswitch == 0) keepRun(rs, rs.lasttxdate, date);
  keepRun(rs, rs.txtime, time);
  rs.col = time.end;
  if (Flow f = ApplyTimeOrder(rs, found.minute); f != Flow::kNextLine) {
    return f;
  }
  keepRun(rs, rs.txcall, call);
  rs.col = call.end;
  return Flow::kNextLine;
}

// The common fields of a line where each is a whole run and no field's rule
// refuses it, which is nearly every line: the same stores as the steps one by
// one, from the runs' bounds, kept with the map. Empty, with nothing changed,
// for any other line: the steps then read it and give its message.
[[gnu::noinline]] std::optional<Flow> ReadCommonRuns(RunState& rs,
                                                     const LineMap& map) {
  RunCursor runs(map, static_cast<int>(cabqso.size()) - 1);
  CommonRuns& found = map.CommonRunsOfLine();
  auto& [freq, mode, date, time, call] = found.runs;
  if (!runs.Next(freq) || !runs.Next(mode) || !runs.Next(date) ||
      !runs.Next(time) || !runs.Next(call)) {
    return std::nullopt;
  }
  // Only digits make the frequency a whole run, and a shorter number than
  // ten digits is its own value.
  found.khz = DigitsValue(RunText(rs, freq));
  const std::string_view time_text = RunText(rs, time);
  if (found.khz < 0 ||
      date.end - date.start >
          static_cast<int>(decltype(rs.txdate)::kCapacity) ||
      time_text.size() > decltype(rs.txtime)::kCapacity) {
    return std::nullopt;
  }
  found.minute = MinuteOf(LeadingValue(time_text));
  if (found.minute >= kMinutesPerDay) return std::nullopt;
  found.found = true;
  return StoreCommonRuns(rs, found);
}

// The prefix takes the bytes of a line that differs from it only in the
// digits of some of its fields (as many digits), and the values of a new
// frequency or time; where the common fields hold the prefix's values
// (`stored`), they take the new ones too.
[[gnu::noinline]] void TakeChangedFields(RunState& rs, const LineMap& map,
                                         bool stored) {
  LinePrefix& prefix = rs.lineprefix;
  // Such a prefix has at most kDigitsPrefixCap bytes: they are copied at that
  // fixed length, and those past its size are never read.
  std::memcpy(prefix.bytes.data(), rs.cabrecord.c_str(), kDigitsPrefixCap);
  if ((map.ChangedFields() & LineMap::kChangedFrequency) != 0) {
    const Run freq = {prefix.bounds[0], prefix.bounds[1]};
    // Its digits changed, and only to digits.
    prefix.khz = DigitWordValue(rs, freq);
    if (stored) {
      keepRun(rs, rs.txfreq, freq);
      rs.nfreq = prefix.khz;
      SetBand(rs);
    }
  }
  if ((map.ChangedFields() & LineMap::kChangedTime) != 0) {
    prefix.minute = map.ChangedMinute();
    if (stored) keepRun(rs, rs.txtime, {prefix.bounds[6], prefix.bounds[7]});
  }
}

// The common fields stored from the prefix's runs and values.
[[gnu::noinline]] Flow StoreCommonFromPrefix(RunState& rs) {
  const LinePrefix& prefix = rs.lineprefix;
  CommonRuns found;
  for (std::size_t i = 0; i < found.runs.size(); ++i) {
    found.runs[i] = {prefix.bounds[2 * i], prefix.bounds[2 * i + 1]};
  }
  found.khz = prefix.khz;
  found.minute = prefix.minute;
  return StoreCommonRuns(rs, found);
}

// The common fields of a line that begins with the kept prefix: its runs are
// the prefix's, and so are its values but a changed frequency's or time's,
// which the prefix takes first. Where the fields hold the prefix's values
// already (`stored`), only the changed fields, the time-order rule and the
// scan's column remain.
Flow ReadCommonFromPrefix(RunState& rs, const LineMap& map, bool stored) {
  LinePrefix& prefix = rs.lineprefix;
  if (map.ChangedFields() != 0) TakeChangedFields(rs, map, stored);
  Flow f = Flow::kNextLine;
  if (stored) {
    rs.col = prefix.bounds[7];  // after the time
    // The last line's time-order rule passed on this date, which left it the
    // reference's.
    f = ApplyTimeOrderOnDate(rs, prefix.minute);
    if (f == Flow::kNextLine) rs.col = prefix.bounds[9];  // after the call
  } else {
    f = StoreCommonFromPrefix(rs);
  }
  prefix.stored = f == Flow::kNextLine;
  return f;
}

}  // namespace

Flow readCommonFields(RunState& rs) {
  return readCommonFields(rs, LineMap(rs));
}

Flow readCommonFields(RunState& rs, const LineMap& map) {
  const bool stored = std::exchange(rs.lineprefix.stored, false);
  if (!rs.cabrecordcut) {
    if (map.PrefixHit()) return ReadCommonFromPrefix(rs, map, stored);
    if (const std::optional<Flow> f = ReadCommonRuns(rs, map)) return *f;
  }
  return readCommonFieldsByStep(rs, map);
}

Flow readCommonFieldsByStep(RunState& rs, const LineMap& map) {
  rs.lineprefix.stored = false;
  if (rs.cabrecordcut) {
    return reportFormatError(
        rs, "The following QSO: record is longer than %i characters.\n",
        kRecordTextCap);
  }
  // The scan starts right after the tag.
  rs.col = static_cast<std::int32_t>(cabqso.size());
  if (Flow f = ReadFrequency(rs, map); f != Flow::kNextLine) return f;
  ReadMode(rs, map);
  if (Flow f = ReadDate(rs, map); f != Flow::kNextLine) return f;
  if (Flow f = ReadTime(rs, map); f != Flow::kNextLine) return f;
  skipSpaces(rs, map);
  keepCut(rs.txcall, takeToken(rs, map, StopAt::kSpace));
  return Flow::kNextLine;
}

}  // namespace quorvel
