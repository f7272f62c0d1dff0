// The scanning steps every QSO: layout reads its fields with, the report of a
// malformed line, and the fields common to all layouts.
#ifndef QUORVEL_CABRILLO_FIELD_SCANNER_H_
#define QUORVEL_CABRILLO_FIELD_SCANNER_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/char_class.h"
#include "core/run_state.h"

namespace quorvel {

// Characters that end a token besides the line end (LF or the end of the text),
// which ends every step so that no step reads past its line.
enum class StopAt { kSpace, kSpaceOrCr };

// A token as scanned: its text in cabrecord and the 0-based column it began at.
struct Token {
  std::string_view text;
  int pos;
};

// The line end as the steps see it: the line feed or the end of the text.
bool IsLineEnd(char c);

// Advances col over spaces (only the space character).
void skipSpaces(RunState& rs);

// Takes the characters at col up to a stop character; col is left on the stop.
Token takeToken(RunState& rs, StopAt stop);

// Takes the decimal digits at col; col is left on the first other character.
Token takeDigits(RunState& rs);

// The character at col; '\0' at the end of the text.
inline char charAtCol(const RunState& rs) {
  return rs.cabrecord.c_str()[rs.col];
}

// The value of the leading decimal digits of `text` (0 when there are none);
// larger values stay at the largest 32-bit value.
std::int32_t LeadingValue(std::string_view text);

// Reports a malformed QSO: line: the common first piece, the message with its
// arguments (the column is col + 1 of the failing character), then the line.
// Returns kStopRun, where the run goes next.
[[gnu::format(printf, 2, 3)]] Flow reportFormatError(RunState& rs,
                                                     const char* format, ...);

// How a field is taken once its first character passed its test.
enum class Take { kToSpace, kToSpaceOrCr, kDigits };

// The report's first piece: the common one, or the one naming the contest.
enum class FirstPiece { kCommon, kNamingContest };

// A field that must begin with a character of a class.
struct FieldShape {
  bool (*first)(char c);  // the test of its first character
  Take take;
  FirstPiece piece = FirstPiece::kCommon;
};

// Skips the blanks before a field, tests its first character and takes the
// field. A first character that fails the test stops the run with the report:
// `format` names the field and has one %i, the character's 1-based column.
// Empty when the run stopped.
[[gnu::format(printf, 3, 0)]] std::optional<Token> expectField(
    RunState& rs, FieldShape shape, const char* format);

// Stores a token into a field that a tally reads. A token longer than the field
// would become another value if cut, so the line is refused instead (kStopRun);
// `what` names the field in the message. An empty token leaves the field as it
// was.
template <std::size_t N>
Flow keepWhole(RunState& rs, FixedText<N>& field, Token t, const char* what);

// Stores a token into a field whose text beyond its capacity nothing reads.
template <std::size_t N>
void keepCut(FixedText<N>& field, Token t) {
  if (t.text.empty()) return;
  static_cast<void>(field.assign(t.text));
}

// expectField, then keepCut into `field`.
template <std::size_t N>
[[gnu::format(printf, 4, 0)]] Flow readField(RunState& rs, FixedText<N>& field,
                                             FieldShape shape,
                                             const char* format) {
  const std::optional<Token> t = expectField(rs, shape, format);
  if (!t) return Flow::kStopRun;
  keepCut(field, *t);
  return Flow::kNextLine;
}

// expectField, then keepWhole into `field`.
template <std::size_t N>
[[gnu::format(printf, 5, 0)]] Flow readWholeField(RunState& rs,
                                                  FixedText<N>& field,
                                                  FieldShape shape,
                                                  const char* what,
                                                  const char* format) {
  const std::optional<Token> t = expectField(rs, shape, format);
  if (!t) return Flow::kStopRun;
  return keepWhole(rs, field, *t, what);
}

Flow reportTooLong(RunState& rs, const char* what, int pos, int capacity);

template <std::size_t N>
Flow keepWhole(RunState& rs, FixedText<N>& field, Token t, const char* what) {
  if (t.text.empty()) return Flow::kNextLine;
  if (!field.assign(t.text)) {
    return reportTooLong(rs, what, t.pos, static_cast<int>(N));
  }
  return Flow::kNextLine;
}

// The longest line whose runs are mapped; a longer one is read step by step.
inline constexpr std::size_t kRunLineCap = 240;

// A run of non-blank characters: its first column and the column after it.
struct Run {
  int start;
  int end;
};

// What reading the common fields from a line's runs found: the five fields'
// runs and the frequency's and the time's values. Only `found` starts set:
// the rest is read only where it is true.
struct CommonRuns {
  std::array<Run, 5> runs;
  std::int32_t khz;
  std::uint32_t minute;
  bool found{};  // false: the line was not read so
};

// Where the blanks and stops of the current line lie, found in one pass over
// its text up to the line end: a bit per column. The steps that take it
// find the end of a run of blanks or of a token with a bit search instead of
// looking at the bytes again. It describes the line as it was when made; the
// line must not change while it is used.
//
// Only a line of at most kRunLineCap bytes has its runs mapped. One that
// begins with the kept prefix (the run state's lineprefix) is
// mapped from the prefix's last chunk of 16 columns on: its fields up to the
// sent exchange are the prefix's, or have the same runs where only the digits
// of the frequency, the time or the sent exchange differ, as many digits, and
// a search before the mapped columns looks at the bytes. Such a line is first
// mapped only for the runs of the 64 columns after the prefix (the tail), which
// hold the received fields of nearly every line; the rest of its map is made
// when a search or a cursor over the whole map first needs it.
class LineMap {
 public:
  explicit LineMap(const RunState& rs);

  // Whether the line begins with the kept prefix's bytes.
  bool PrefixHit() const { return prefix_end_ >= 0; }
  // The prefix's last column, the blank after the sent exchange.
  int PrefixEnd() const { return prefix_end_; }
  // The fields whose digits differ from the prefix's in a prefix hit, a bit
  // each (kChangedFrequency, kChangedTime, kChangedExchange); 0 where the
  // line begins with the prefix's very bytes.
  static constexpr int kChangedFrequency = 1;
  static constexpr int kChangedTime = 2;
  static constexpr int kChangedExchange = 4;
  int ChangedFields() const { return changed_; }
  // A changed time's minute of the day, below kMinutesPerDay.
  std::uint32_t ChangedMinute() const { return changed_minute_; }

  // The first column from `col` that is not a space (at the latest the
  // terminator's).
  int SkipBlanks(int col) const {
    MapWhole();
    while (col < mapped_from_) {
      if (text_[col] != ' ') return col;
      ++col;
    }
    return Next(col, [this](std::size_t w) { return ~blanks_[w]; });
  }

  // The first column from `col` that ends a token: a space or the line end
  // (LF or the terminating zero), and a CR where `stop` says so.
  int TokenEnd(int col, StopAt stop) const {
    MapWhole();
    int end = col;
    while (end < mapped_from_ && !IsTokenEnd(text_[end]))
      ++end;
    if (end >= mapped_from_) {
      end = Next(end, [this](std::size_t w) { return blanks_[w] | ends_[w]; });
    }
    if (stop == StopAt::kSpace) return end;
    // A CR inside a token is rare: its bytes are looked at only here.
    const void* cr =
        std::memchr(text_ + col, '\r', static_cast<std::size_t>(end - col));
    return cr == nullptr
               ? end
               : static_cast<int>(static_cast<const char*>(cr) - text_);
  }

  // The first `n` runs of a prefix hit's tail, in column order: as the
  // whole map's first runs after PrefixEnd(). False when the tail does not
  // end as many, so that the line is read another way.
  bool TailRuns(Run* runs, int n) const {
    std::uint64_t edges = tail_edges_;
    const int base = prefix_end_ + 1;
    for (int i = 0; i < n; ++i) {
      // Edges come in pairs, a run's first column and the one after it, but
      // for a run the tail does not end: no end edge, no run.
      runs[i].start = base + std::countr_zero(edges);
      edges &= edges - 1;
      if (edges == 0) return false;
      runs[i].end = base + std::countr_zero(edges);
      edges &= edges - 1;
    }
    return true;
  }

  // The common fields' runs, filled in by their reading for the line's prefix
  // to be kept once the sent fields are read from runs too.
  CommonRuns& CommonRunsOfLine() const { return common_; }

 private:
  static constexpr std::size_t kWords = 4;  // 256 columns, the line's storage
  static_assert(decltype(RunState::cabrecord)::kCapacity + 1 <= 64 * kWords);

  static bool IsTokenEnd(char c) { return c == ' ' || c == '\n' || c == '\0'; }

  // The first column from `col` whose bit `bits(word)` sets; the terminator's
  // column is set in every search, so the search ends within the line.
  template <class Bits>
  static int Next(int col, Bits bits) {
    auto w = static_cast<std::size_t>(col) / 64;
    std::uint64_t m = bits(w) & (~std::uint64_t{0} << (col % 64));
    while (m == 0)
      m = bits(++w);
    return static_cast<int>(w * 64) + std::countr_zero(m);
  }

  friend class RunCursor;

  // The columns of the tail, from the one after the prefix's last.
  static constexpr int kTailColumns = 64;

  // Makes blanks_, ends_ and edges_ where only the tail is mapped yet.
  void MapWhole() const {
    if (!whole_) MapPrefixHit();
  }
  // The whole map of a prefix hit: from the prefix's last chunk of 16 columns,
  // the runs after the prefix.
  void MapPrefixHit() const;
  // Zeroes blanks_, ends_ and edges_ before the whole map is made.
  void ClearWhole() const {
    blanks_ = {};
    ends_ = {};
    edges_ = {};
  }
  // Sets blanks_ and ends_ from column `from`, the first of a chunk of 16.
  void MapFrom(int from) const;
  // Sets edges_ for the runs from column `first` on.
  void MapRuns(int first) const;
  // Sets tail_edges_ for the tail of a prefix hit.
  void MapTail();
  // ChangedFields() of a line that differs from the prefix's bytes, with its
  // time's minute where that changed; -1 where it is no prefix hit.
  int ChangedPrefixFields(const LinePrefix& prefix);

  const char* text_;                  // the line's text
  int prefix_end_ = -1;               // -1: no prefix hit
  int changed_ = 0;                   // ChangedFields()
  std::uint32_t changed_minute_ = 0;  // ChangedMinute()
  mutable int mapped_from_ = 0;       // the first column mapped
  mutable bool whole_ = true;         // false: only the tail is mapped yet
  // The whole map, left unset until it is made (most prefix hits never need
  // it): ClearWhole() zeroes it first.
  mutable std::array<std::uint64_t, kWords> blanks_;  // ' '
  mutable std::array<std::uint64_t, kWords> ends_;    // LF and the zero byte
  // The first and the last column of every run of non-blank characters past
  // the tag (or the prefix) and before the line end: a run's first column and
  // the column after its last one (a space or the line end) are set.
  mutable std::array<std::uint64_t, kWords> edges_;
  // The same edges for the tail of a prefix hit, bit i for column
  // prefix_end_ + 1 + i: a run that reaches past the tail has no end in it.
  std::uint64_t tail_edges_ = 0;
  // Found about the same line by the common fields' reading: kept with the
  // map, which lives as long as the line is read, so that it never outlives
  // its line.
  mutable CommonRuns common_;
};

// The text of a run of the current line.
inline std::string_view RunText(const RunState& rs, Run run) {
  return {rs.cabrecord.c_str() + run.start,
          static_cast<std::size_t>(run.end - run.start)};
}

// Stores a run into a field, as keepCut would store the token. Runs are
// mapped only in lines of at most kRunLineCap bytes, so the line's storage
// past a run's first column holds more bytes than any field keeps, and the
// field is copied at its fixed length.
template <std::size_t N>
void keepRun(RunState& rs, FixedText<N>& field, Run run) {
  constexpr std::size_t kReadable =
      decltype(RunState::cabrecord)::kCapacity + 1 - kRunLineCap;
  static_assert(N <= kReadable);
  static_cast<void>(field.assignWithin(RunText(rs, run), kReadable));
}

// The runs of the line's map one after the other, those that begin after
// column `after`, a column that no run holds: a space, the line end, or one
// before the tag's end. Where each field is a whole run, as in nearly every
// line, the fields' bounds are the runs' and need no search of their own.
class RunCursor {
 public:
  RunCursor(const LineMap& map, int after)
      : edges_((map.MapWhole(), map.edges_.data())),
        word_(static_cast<std::size_t>(after + 1) / 64),
        bits_(edges_[word_] & (~std::uint64_t{0} << ((after + 1) % 64))) {}

  // The next run; false when none is left before the line end.
  bool Next(Run& run) {
    const int start = Pop();
    if (start < 0) return false;
    run = {start, Pop()};
    return true;
  }

 private:
  // The next set edge; -1 past the last.
  int Pop() {
    while (bits_ == 0) {
      if (++word_ == LineMap::kWords) return -1;
      bits_ = edges_[word_];
    }
    const int col = static_cast<int>(word_ * 64) + std::countr_zero(bits_);
    bits_ &= bits_ - 1;
    return col;
  }

  const std::uint64_t* edges_;
  std::size_t word_;
  std::uint64_t bits_;
};

// skipSpaces and takeToken over the map of the current line.
inline void skipSpaces(RunState& rs, const LineMap& map) {
  rs.col = map.SkipBlanks(rs.col);
}
inline Token takeToken(RunState& rs, const LineMap& map, StopAt stop) {
  const int start = rs.col;
  rs.col = map.TokenEnd(start, stop);
  return {std::string_view(rs.cabrecord.c_str() + start,
                           static_cast<std::size_t>(rs.col - start)),
          start};
}

// The report of a field at col whose first character failed its test: the
// column is col + 1. Returns kStopRun.
[[gnu::format(printf, 3, 0)]] Flow reportFieldStart(RunState& rs,
                                                    FirstPiece piece,
                                                    const char* format);

// expectField and readField over the map of the current line. Inline, so that
// the field's test of its first character is compiled into its caller.
[[gnu::format(printf, 4, 0)]] inline std::optional<Token> expectField(
    RunState& rs, const LineMap& map, FieldShape shape, const char* format) {
  skipSpaces(rs, map);
  if (!shape.first(charAtCol(rs))) {
    static_cast<void>(reportFieldStart(rs, shape.piece, format));
    return std::nullopt;
  }
  switch (shape.take) {
    case Take::kToSpace:
      return takeToken(rs, map, StopAt::kSpace);
    case Take::kToSpaceOrCr:
      return takeToken(rs, map, StopAt::kSpaceOrCr);
    case Take::kDigits:
      return takeDigits(rs);
  }
  return takeDigits(rs);
}

// Always inlined: each caller's field shape is then known where it is tested.
template <std::size_t N>
[[gnu::format(printf, 5, 0), gnu::always_inline]] inline Flow readField(
    RunState& rs, const LineMap& map, FixedText<N>& field, FieldShape shape,
    const char* format) {
  const std::optional<Token> t = expectField(rs, map, shape, format);
  if (!t) return Flow::kStopRun;
  keepCut(field, *t);
  return Flow::kNextLine;
}

// Sets the prefix's digit_fields and digit_columns from its bytes and bounds,
// once they are kept.
void SetDigitFields(LinePrefix& prefix);

// Reads frequency, mode, date, time and sent call of the current QSO: line and
// sets band, mode and the contact's minute of the day under the time-order
// rule.
Flow readCommonFields(RunState& rs);

// The same over the map of the current line. A line whose fields are whole
// runs of the map is read from the runs' bounds; any other line step by step.
Flow readCommonFields(RunState& rs, const LineMap& map);

// The same, always step by step: the plain way that reading from the runs
// must agree with, byte for byte.
Flow readCommonFieldsByStep(RunState& rs, const LineMap& map);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_FIELD_SCANNER_H_
