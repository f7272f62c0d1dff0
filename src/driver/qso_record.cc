#include "driver/qso_record.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cabrillo/field_scanner.h"
#include "cabrillo/name_layouts.h"
#include "cabrillo/rst_exchange_layout.h"
#include "cabrillo/sweepstakes_layout.h"
#include "core/block_reader.h"
#include "core/run_stop.h"
#include "country/country_snapshot.h"

namespace quorvel {
namespace {

constexpr std::string_view kCategories[] = {
    "SINGLE-OP", "MULTI-OP", "ONE", "MULTI-ONE", "MULTI-TWO", "MULTI-MULTI"};

bool HasValidCategory(const RunState& rs) {
  const std::string_view category = rs.category.view();
  for (std::string_view word : kCategories) {
    if (category.substr(0, word.size()) == word) return true;
  }
  return false;
}

// Checks made once, at the first contact.
Flow FirstQsoGate(RunState& rs) {
  if (!IsSupported(rs.contest)) {
    return StopRun(rs, StopKind::kAtLine,
                   "\nQuorvel does not support this contest: %s.\n",
                   rs.contestname.c_str());
  }
  const ContestProfile& profile = ProfileOf(rs.contest);
  if (profile.country_file) {
    if (Flow f = TakeCountryFile(rs); f != Flow::kNextLine) return f;
  }
  if (!HasValidCategory(rs)) {
    return StopRun(
        rs, StopKind::kAtLine,
        "\nThis Cabrillo File does not contain a valid CATEGORY: statement.\n");
  }
  rs.multiband = profile.multiband;
  rs.multimode = profile.multimode;
  return Flow::kNextLine;
}

// Each layout's reader takes the line after the common fields.
Flow ReadLayout(RunState& rs, const LineMap& map) {
  switch (ProfileOf(rs.contest).layout) {
    case QsoLayout::kNone:
      return Flow::kEndOfLog;
    case QsoLayout::kSweepstakes:
      return readSweepstakesQso(rs);
    case QsoLayout::kRstExchange:
      return readRstExchangeQso(rs, map);
    case QsoLayout::kNaqp:
      return readNaqpQso(rs);
    case QsoLayout::kFieldDay:
      return readFieldDayQso(rs);
    case QsoLayout::kSprint:
      return readSprintQso(rs);
  }
  return Flow::kEndOfLog;
}

}  // namespace

Flow QSOrecord(RunState& rs) {
  if (rs.qsorecords == 0) {
    if (Flow f = FirstQsoGate(rs); f != Flow::kNextLine) return f;
  }
  rs.qsorecords += 1;
  if (rs.qsorecords % 100 == 0) {
    std::fprintf(rs.console, "\nProcessing QSO number %u",
                 static_cast<unsigned>(rs.qsorecords));
  }
  // The line's blanks are found once for the common fields and the layout.
  const LineMap map(rs);
  if (Flow f = readCommonFields(rs, map); f != Flow::kNextLine) return f;
  return ReadLayout(rs, map);
}

namespace {

// The call of GuessNextCall from its first column `at`, a byte at a time.
std::string_view CallFrom(std::string_view next, std::size_t at) {
  std::size_t start = at;
  while (start < next.size() && next[start] == ' ')
    ++start;
  // A call ends at a blank, a tab, a CR, a line end or a zero byte: all at or
  // below the blank.
  std::size_t end = start;
  while (end < next.size() && end - start <= kCallCap &&
         static_cast<unsigned char>(next[end]) > ' ')
    ++end;
  if (end == start || end == next.size() || end - start > kCallCap) return {};
  return next.substr(start, end - start);
}

#if defined(__SSE2__)
// Bit i set where byte i of the 16 at `p` is a blank, and in `low` where it
// is at or below the blank.
unsigned BlankBits(const char* p, unsigned& low) {
  const __m128i bytes = Load16(p);
  const __m128i blank = _mm_set1_epi8(' ');
  low = StopBits(_mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes));
  return StopBits(_mm_cmpeq_epi8(bytes, blank));
}
#endif

}  // namespace

std::string_view GuessNextCall(const LinePrefix& prefix,
                               std::string_view next) {
  const std::size_t at = prefix.size;
  if (at < cabqso.size() + 1 || next.size() <= at || next[at - 1] != ' ' ||
      std::memcmp(next.data(), cabqso.data(), cabqso.size()) != 0) {
    return {};
  }
#if defined(__SSE2__)
  // 32 bytes at once where they are there; where the call does not begin and
  // end within them, the byte loop decides.
  if (next.size() - at >= 32) {
    unsigned low0 = 0;
    unsigned low1 = 0;
    const unsigned blanks = BlankBits(next.data() + at, low0) |
                            BlankBits(next.data() + at + 16, low1) << 16;
    const unsigned low = low0 | low1 << 16;
    const auto start = static_cast<unsigned>(std::countr_one(blanks));
    if (start < 32 && (low >> start) != 0) {
      const auto size = static_cast<unsigned>(std::countr_zero(low >> start));
      if (size == 0 || size > static_cast<unsigned>(kCallCap)) return {};
      return {next.data() + at + start, size};
    }
  }
#endif
  return CallFrom(next, at);
}

void setHourWindow(RunState& rs) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  rs.hourstart = profile.hourstart;
  rs.hourend = profile.hourend;
}

}  // namespace quorvel
