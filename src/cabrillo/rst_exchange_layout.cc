#include "cabrillo/rst_exchange_layout.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "cabrillo/field_scanner.h"
#include "cabrillo/rst_tallies.h"
#include "cabrillo/transmitter_id.h"
#include "country/call_resolution.h"
#include "stats/dupe_sheet.h"
#include "stats/keyed_tallies.h"
#include "stats/time_tallies.h"

namespace quorvel {
namespace {

constexpr std::int32_t kRyMode = 3;

// The extra field of RY lines after each exchange, passed over.
void PassOverField(RunState& rs, const LineMap& map) {
  skipSpaces(rs, map);
  static_cast<void>(takeToken(rs, map, StopAt::kSpace));
}

// Sent RST and exchange, kept as far as they fit.
Flow ReadSentFields(RunState& rs, const LineMap& map, bool ry_fields) {
  if (Flow f = readField(rs, map, rs.txrst, {IsDigit, Take::kToSpace},
                         "Transmitted RST number was expected in position %i "
                         "of the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  skipSpaces(rs, map);
  keepCut(rs.txexch, takeToken(rs, map, StopAt::kSpace));
  if (ry_fields) PassOverField(rs, map);
  return Flow::kNextLine;
}

// A missing exchange is noted in the report, for dupes too, and counts as 00.
Flow ReadReceivedExchange(RunState& rs, const LineMap& map) {
  skipSpaces(rs, map);
  const Token exch = takeToken(rs, map, StopAt::kSpace);
  if (!exch.text.empty()) {
    return keepWhole(rs, rs.rxexch, exch, "received exchange");
  }
  NoteMissingExchange(rs);
  static_cast<void>(rs.rxexch.assign("00"));
  return Flow::kNextLine;
}

// A one-digit zone gets its leading zero: zone 5 is counted as 05.
void PadZone(RunState& rs) {
  if (rs.rxexch.size() != 1 || !IsDigit(rs.rxexch[0])) return;
  const char zone = rs.rxexch[0];
  rs.rxexch.clear();
  static_cast<void>(rs.rxexch.push_back('0'));
  static_cast<void>(rs.rxexch.push_back(zone));
}

// Received call, RST and exchange.
Flow ReadReceivedFields(RunState& rs, const LineMap& map,
                        const ContestProfile& profile, bool ry_fields) {
  skipSpaces(rs, map);
  if (Flow f = keepWhole(rs, rs.rxcall, takeToken(rs, map, StopAt::kSpace),
                         "received callsign");
      f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = readField(
          rs, map, rs.rxrst,
          {IsDigit, Take::kToSpace, FirstPiece::kNamingContest},
          "Received RST number was expected in position %i of the following "
          "QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = ReadReceivedExchange(rs, map); f != Flow::kNextLine) return f;
  if (profile.pad_zone) PadZone(rs);
  if (ry_fields) PassOverField(rs, map);
  return Flow::kNextLine;
}

// The index of the sent call among the common fields.
constexpr std::size_t kCallField = 4;

// Keeps the line's first bytes up to the blank after the sent exchange as the
// prefix, with the bounds of its common and sent fields, where all of them
// were read from runs: a later line that begins with the same bytes has the
// same fields.
void KeepPrefix(RunState& rs, const LineMap& map, Run rst, Run exch) {
  const CommonRuns& common = map.CommonRunsOfLine();
  const int size = exch.end + 1;
  if (!common.found || size > kLinePrefixCap) return;
  LinePrefix& prefix = rs.lineprefix;
  std::memcpy(prefix.bytes.data(), rs.cabrecord.c_str(),
              static_cast<std::size_t>(size));
  prefix.size = static_cast<std::uint8_t>(size);
  for (std::size_t i = 0; i < common.runs.size(); ++i) {
    prefix.bounds[2 * i] = static_cast<std::uint8_t>(common.runs[i].start);
    prefix.bounds[2 * i + 1] = static_cast<std::uint8_t>(common.runs[i].end);
  }
  prefix.bounds[2 * kCallField + 2] = static_cast<std::uint8_t>(rst.start);
  prefix.bounds[2 * kCallField + 3] = static_cast<std::uint8_t>(rst.end);
  prefix.bounds[2 * kCallField + 4] = static_cast<std::uint8_t>(exch.start);
  prefix.bounds[2 * kCallField + 5] = static_cast<std::uint8_t>(exch.end);
  prefix.khz = common.khz;
  prefix.minute = common.minute;
  SetDigitFields(prefix);
  // The common and sent fields were kept from this line's runs.
  prefix.stored = true;
  prefix.sent_stored = true;
}

// The runs of the sent and received fields from the scan's column, a blank or
// the line end after the sent call; false when the line has fewer.
bool NextRstRuns(const RunState& rs, const LineMap& map, bool ry_fields,
                 std::array<Run, 5>& fields, Run& last) {
  const char at = charAtCol(rs);
  if (at != ' ' && !IsLineEnd(at)) return false;
  RunCursor runs(map, rs.col);
  if (!runs.Next(fields[0]) || !runs.Next(fields[1])) return false;
  Run extra{};
  if (ry_fields && !runs.Next(extra)) return false;
  if (!runs.Next(fields[2]) || !runs.Next(fields[3]) || !runs.Next(fields[4])) {
    return false;
  }
  last = fields[4];
  if (ry_fields && !runs.Next(last)) return false;
  return true;
}

// Stores the received call, RST and exchange from their runs, as the steps
// one by one would store them, where no field's rule refuses them; false, with
// nothing changed, where one would. The scan then stands at the end of `last`.
inline bool StoreReceivedRuns(RunState& rs, const ContestProfile& profile,
                              Run call, Run rst, Run exch, Run last) {
  if (!IsDigit(rs.cabrecord.c_str()[rst.start]) ||
      call.end - call.start >
          static_cast<int>(decltype(rs.rxcall)::kCapacity) ||
      exch.end - exch.start >
          static_cast<int>(decltype(rs.rxexch)::kCapacity)) {
    return false;
  }
  keepRun(rs, rs.rxcall, call);
  keepRun(rs, rs.rxrst, rst);
  keepRun(rs, rs.rxexch, exch);
  if (profile.pad_zone) PadZone(rs);
  rs.col = last.end;
  return true;
}

// The same for the sent fields as well.
inline bool StoreRstRuns(RunState& rs, const ContestProfile& profile,
                         const std::array<Run, 5>& fields, Run last) {
  if (!IsDigit(rs.cabrecord.c_str()[fields[0].start]) ||
      !StoreReceivedRuns(rs, profile, fields[2], fields[3], fields[4], last)) {
    return false;
  }
  keepRun(rs, rs.txrst, fields[0]);
  keepRun(rs, rs.txexch, fields[1]);
  return true;
}

// The sent and received fields of a line where each is a whole run and no
// field's rule refuses it: the same stores as the steps one by one, from the
// runs' bounds, and the line's first bytes kept as the prefix. Empty, with
// nothing changed, for any other line: the steps then read it and give its
// message.
[[gnu::noinline]] std::optional<Flow> ReadRstRuns(RunState& rs,
                                                  const LineMap& map,
                                                  const ContestProfile& profile,
                                                  bool ry_fields) {
  std::array<Run, 5> fields{};  // sent RST and exchange, received call, RST
                                // and exchange
  Run last{};
  if (!NextRstRuns(rs, map, ry_fields, fields, last) ||
      !StoreRstRuns(rs, profile, fields, last)) {
    return std::nullopt;
  }
  KeepPrefix(rs, map, fields[0], fields[1]);
  return Flow::kNextLine;
}

// The same for a line that begins with the kept prefix, whose common fields
// were read from it: the sent fields are the prefix's, where the scan stands
// after the prefix's sent call, and the received ones the first runs of the
// line's tail (after the RY lines' extra field, and one more after them).
// The sent RST's first byte is the prefix's, a digit since the prefix was
// kept; where the sent fields hold the prefix's bytes already (`sent_kept`)
// and the line has its sent exchange, they are not stored again.
bool ReadRstAfterPrefix(RunState& rs, const LineMap& map,
                        const ContestProfile& profile, bool ry_fields,
                        bool sent_kept) {
  const LinePrefix& prefix = rs.lineprefix;
  if (rs.col != prefix.bounds[2 * kCallField + 1]) return false;
  std::array<Run, 5> tail;  // TailRuns sets as many as it is asked for
  Run call;
  Run rst;
  Run exch;
  Run last;
  if (ry_fields) {
    if (!map.TailRuns(tail.data(), 5)) return false;
    call = tail[1];
    rst = tail[2];
    exch = tail[3];
    last = tail[4];
  } else {
    if (!map.TailRuns(tail.data(), 3)) return false;
    call = tail[0];
    rst = tail[1];
    exch = tail[2];
    last = exch;
  }
  if (!StoreReceivedRuns(rs, profile, call, rst, exch, last)) return false;
  if (!sent_kept || (map.ChangedFields() & LineMap::kChangedExchange) != 0) {
    keepRun(
        rs, rs.txrst,
        {prefix.bounds[2 * kCallField + 2], prefix.bounds[2 * kCallField + 3]});
    keepRun(
        rs, rs.txexch,
        {prefix.bounds[2 * kCallField + 4], prefix.bounds[2 * kCallField + 5]});
  }
  return true;
}

// The country step for a good contact of a country-file contest with the file
// loaded; false when it did not run. The call area is counted here, or alone
// when the step did not run: once per good contact either way.
bool CountCountryAndCallArea(RunState& rs, const ContestProfile& profile) {
  if (!profile.country_file || rs.ctydatfound == 0) {
    countCallArea(rs);
    return false;
  }
  CountCallCountry(rs);
  return true;
}

// Mixed-mode entries get their per-mode tables through the transmitter
// tallies; every contact teaches its mode, a good one is also counted.
void CountModeAsTransmitter(RunState& rs, bool good) {
  if (!rs.categoryismixed) return;
  noteTransmitter(rs, rs.txmode.view());
  if (good) countTransmitterQso(rs, rs.txmode.view());
}

// RY lines of some contests carry one more field after each exchange.
bool HasRyFields(const RunState& rs, const ContestProfile& profile) {
  return profile.ry_fields && rs.mode == kRyMode;
}

[[gnu::noinline]] Flow ReadRstFieldsByStep(RunState& rs, const LineMap& map,
                                           const ContestProfile& profile) {
  rs.lineprefix.sent_stored = false;
  const bool ry_fields = HasRyFields(rs, profile);
  if (Flow f = ReadSentFields(rs, map, ry_fields); f != Flow::kNextLine) {
    return f;
  }
  return ReadReceivedFields(rs, map, profile, ry_fields);
}

Flow ReadRstFields(RunState& rs, const LineMap& map,
                   const ContestProfile& profile) {
  const bool ry_fields = HasRyFields(rs, profile);
  LinePrefix& prefix = rs.lineprefix;
  const bool sent_kept = std::exchange(prefix.sent_stored, false);
  if (map.PrefixHit()) {
    if (ReadRstAfterPrefix(rs, map, profile, ry_fields, sent_kept)) {
      prefix.sent_stored = true;
      return Flow::kNextLine;
    }
  } else if (const std::optional<Flow> f =
                 ReadRstRuns(rs, map, profile, ry_fields)) {
    return *f;
  }
  return ReadRstFieldsByStep(rs, map, profile);
}

}  // namespace

Flow readRstFields(RunState& rs, const LineMap& map) {
  return ReadRstFields(rs, map, ProfileOf(rs.contest));
}

Flow readRstFieldsByStep(RunState& rs, const LineMap& map) {
  return ReadRstFieldsByStep(rs, map, ProfileOf(rs.contest));
}

Flow readRstExchangeQso(RunState& rs, const LineMap& map) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  if (Flow f = ReadRstFields(rs, map, profile); f != Flow::kNextLine) return f;

  if (Flow f = UpdateDupesheet(rs); f != Flow::kNextLine) return f;
  const bool good = rs.notadupe != 0;
  if (good && rs.multi2 != 0) {
    if (Flow f = readTransmitterId(rs); f != Flow::kNextLine) return f;
  }
  // The thread runs only for a log without transmitter ids, with the country
  // file loaded for a country-file contest: the country step runs there.
  if (TallyStepsQueued(rs)) {
    QueueTallies(rs, profile.rst_multiplier);
    return Flow::kNextLine;
  }
  // The transmitter id comes before the mode: a mixed-mode entry feeds both
  // into the same pair. The country step and the multiplier fill tables of
  // their own; only the country multiplier needs the country step first.
  const bool country_step_ran = good && CountCountryAndCallArea(rs, profile);
  CountModeAsTransmitter(rs, good);
  if (good) {
    CountRstMultiplier(rs, profile.rst_multiplier, rs.rxexch.view(),
                       static_cast<std::size_t>(rs.band), country_step_ran,
                       rs.arrlsectionisdx != 0, rs.stprov);
  }
  return Flow::kNextLine;
}

}  // namespace quorvel
