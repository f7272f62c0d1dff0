#include "cabrillo/rst_exchange_layout.h"

#include <cstdio>
#include <string_view>

#include "cabrillo/field_scanner.h"
#include "cabrillo/transmitter_id.h"
#include "country/call_resolution.h"
#include "stats/dupe_sheet.h"
#include "stats/keyed_tallies.h"
#include "stats/time_tallies.h"

namespace quorvel {
namespace {

constexpr std::int32_t kRyMode = 3;

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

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
  std::fprintf(rs.outfile, "\n-->Exchange missing from the following line:\n%s",
               rs.cabrecord.c_str());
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

// Counts the multiplier of a good contact by the contest's source; the
// country's main prefix exists only when the country step ran.
void CountRstMultiplier(RunState& rs, RstMultiplier source,
                        bool country_step_ran) {
  switch (source) {
    case RstMultiplier::kNone:
      return;
    case RstMultiplier::kCqZone:
    case RstMultiplier::kTopBandLocation:
    case RstMultiplier::kIaruExchange:
      countMultiplier(rs, rs.rxexch.view());
      return;
    case RstMultiplier::kDxStateOrCountry:
      if (rs.arrlsectionisdx != 0) {
        countMultiplier(rs, rs.rxexch.view());
      } else {
        // Without the country file no country was found and the key is empty.
        countMultiplier(rs, country_step_ran
                                ? CurrentCountry(rs).ctyprefix.view()
                                : std::string_view());
      }
      return;
    case RstMultiplier::kStateOrProvince:
      static_cast<void>(rs.stprov.assign(
          AllDigits(rs.rxexch.view()) ? "-DX-" : rs.rxexch.view()));
      countMultiplier(rs, rs.stprov.view());
      return;
  }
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
  if (rs.category.view().find("MIXED") == std::string_view::npos) return;
  noteTransmitter(rs, rs.txmode.view());
  if (good) countTransmitterQso(rs, rs.txmode.view());
}

}  // namespace

Flow readRstExchangeQso(RunState& rs, const LineMap& map) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  // RY lines of some contests carry one more field after each exchange.
  const bool ry_fields = profile.ry_fields && rs.mode == kRyMode;
  if (Flow f = ReadSentFields(rs, map, ry_fields); f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = ReadReceivedFields(rs, map, profile, ry_fields);
      f != Flow::kNextLine) {
    return f;
  }

  if (Flow f = UpdateDupesheet(rs); f != Flow::kNextLine) return f;
  const bool good = rs.notadupe != 0;
  if (good && rs.multi2 != 0) {
    if (Flow f = readTransmitterId(rs); f != Flow::kNextLine) return f;
  }
  // The transmitter id comes before the mode: a mixed-mode entry feeds both
  // into the same pair. The country step and the multiplier fill tables of
  // their own; only the country multiplier needs the country step first.
  const bool country_step_ran = good && CountCountryAndCallArea(rs, profile);
  CountModeAsTransmitter(rs, good);
  if (good) CountRstMultiplier(rs, profile.rst_multiplier, country_step_ran);
  return Flow::kNextLine;
}

}  // namespace quorvel
