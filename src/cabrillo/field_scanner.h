#ifndef QUORVEL_CABRILLO_FIELD_SCANNER_H_
#define QUORVEL_CABRILLO_FIELD_SCANNER_H_

#include <cstdint>
#include <string_view>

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

// Advances col over spaces (only the space character).
void skipSpaces(RunState& rs);

// Takes the characters at col up to a stop character; col is left on the stop.
Token takeToken(RunState& rs, StopAt stop);

// Takes the decimal digits at col; col is left on the first other character.
Token takeDigits(RunState& rs);

// The character at col; '\0' at the end of the text.
char charAtCol(const RunState& rs);

bool IsDigit(char c);
bool IsLetter(char c);

// The value of the leading decimal digits of `text` (0 when there are none);
// larger values stay at the largest 32-bit value.
std::int32_t LeadingValue(std::string_view text);

// Reports a malformed QSO: line: the common first piece, the message with its
// arguments (the column is col + 1 of the failing character), then the line.
// Returns kStopRun, where the run goes next.
[[gnu::format(printf, 2, 3)]] Flow reportFormatError(RunState& rs,
                                                     const char* format, ...);

// The same with the contest's name in the first piece (the received RST).
[[gnu::format(printf, 2, 3)]] Flow reportContestFormatError(RunState& rs,
                                                            const char* format,
                                                            ...);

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

Flow reportTooLong(RunState& rs, const char* what, int pos, int capacity);

template <std::size_t N>
Flow keepWhole(RunState& rs, FixedText<N>& field, Token t, const char* what) {
  if (t.text.empty()) return Flow::kNextLine;
  if (!field.assign(t.text)) {
    return reportTooLong(rs, what, t.pos, static_cast<int>(N));
  }
  return Flow::kNextLine;
}

// Reads a multi-two log's transmitter id at the current column: the id is
// learned, and the contact counted for it when it is not a dupe. A line that
// ends where the id stands is counted for no transmitter.
Flow readTransmitterId(RunState& rs);

// Reads frequency, mode, date, time and sent call of the current QSO: line and
// sets band, mode and the contact's minute of the day under the time-order
// rule.
Flow readCommonFields(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_FIELD_SCANNER_H_
