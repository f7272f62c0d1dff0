#include "cabrillo/rst_exchange_layout.h"

#include <cstdio>
#include <string_view>

#include "cabrillo/field_scanner.h"
#include "country/call_resolution.h"
#include "stats/dupe_sheet.h"
#include "stats/keyed_tallies.h"
#include "stats/time_tallies.h"

namespace quorvel {
namespace {

constexpr std::int32_t kRyMode = 3;

bool Is(const RunState& rs, Contest c) { return rs.contest == c; }

bool UsesCountryBlock(Contest c) {
  switch (c) {
    case Contest::kArrlDx:
    case Contest::kArrlRtty:
    case Contest::kCqWw:
    case Contest::kCaQsoParty:
    case Contest::kArrl160:
    case Contest::kArrl10:
    case Contest::kCq160:
      return true;
    default:
      return false;
  }
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The extra field of CQ-WW RTTY lines after each exchange, passed over.
void PassOverField(RunState& rs) {
  skipSpaces(rs);
  static_cast<void>(takeToken(rs, StopAt::kSpace));
}

Flow ReadFields(RunState& rs) {
  const bool ry_fields = Is(rs, Contest::kCqWw) && rs.mode == kRyMode;

  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Transmitted RST number was expected in position "
                             "%i of the following QSO: "
                             "record.\n",
                             rs.col + 1);
  }
  keepCut(rs.txrst, takeToken(rs, StopAt::kSpace));

  skipSpaces(rs);
  keepCut(rs.txexch, takeToken(rs, StopAt::kSpace));
  if (ry_fields) PassOverField(rs);

  skipSpaces(rs);
  if (Flow f = keepWhole(rs, rs.rxcall, takeToken(rs, StopAt::kSpace),
                         "received callsign");
      f != Flow::kNextLine) {
    return f;
  }

  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportContestFormatError(
        rs,
        "Received RST number was expected in position %i of the following QSO: "
        "record.\n",
        rs.col + 1);
  }
  keepCut(rs.rxrst, takeToken(rs, StopAt::kSpace));

  skipSpaces(rs);
  const Token exch = takeToken(rs, StopAt::kSpace);
  if (exch.text.empty()) {
    std::fprintf(rs.outfile,
                 "\n-->Exchange missing from the following line:\n%s",
                 rs.cabrecord.c_str());
    static_cast<void>(rs.rxexch.assign("00"));
  } else if (Flow f = keepWhole(rs, rs.rxexch, exch, "received exchange");
             f != Flow::kNextLine) {
    return f;
  }
  if ((Is(rs, Contest::kCqWw) || Is(rs, Contest::kCq160) ||
       Is(rs, Contest::kIaruHf)) &&
      rs.rxexch.size() == 1 && IsDigit(rs.rxexch[0])) {
    const char zone = rs.rxexch[0];
    rs.rxexch.clear();
    static_cast<void>(rs.rxexch.push_back('0'));
    static_cast<void>(rs.rxexch.push_back(zone));
  }
  if (ry_fields) PassOverField(rs);
  return Flow::kNextLine;
}

}  // namespace

Flow readRstExchangeQso(RunState& rs) {
  if (Flow f = ReadFields(rs); f != Flow::kNextLine) return f;

  UpdateDupesheet(rs);
  const bool good = rs.notadupe != 0;

  if (good && rs.multi2 != 0) {
    if (Flow f = readTransmitterId(rs); f != Flow::kNextLine) return f;
  }

  if (good && (Is(rs, Contest::kCqWw) || Is(rs, Contest::kCaQsoParty))) {
    countMultiplier(rs, rs.rxexch.view());  // Findcqzone
  }

  // Country block; the call area is counted here, or in the next step when the
  // block did not run, so once per good contact either way.
  const bool country_block =
      good && UsesCountryBlock(rs.contest) && rs.ctydatfound != 0;
  if (country_block) {
    getRxCallPfx(rs);
    Findcountryprefix(rs);
    countCountry(rs);  // Findcountrymult
    updateContTotals(rs);
    countCallArea(rs);
  }

  if (good) {
    if (Is(rs, Contest::kCq160) || Is(rs, Contest::kArrl160)) {
      countMultiplier(rs, rs.rxexch.view());  // Findtopbandqth
    }
    if (!country_block) countCallArea(rs);
  }

  if (good && Is(rs, Contest::kIaruHf)) {
    countMultiplier(rs, rs.rxexch.view());  // Findiarumult
  }

  // Mixed-mode entries get their per-mode tables through the transmitter
  // tallies.
  if (rs.category.view().find("MIXED") != std::string_view::npos) {
    noteTransmitter(rs, rs.txmode.view());
    if (good) countTransmitterQso(rs, rs.txmode.view());
  }

  if (good && Is(rs, Contest::kArrlDx)) {
    if (rs.arrlsectionisdx != 0) {
      countMultiplier(rs, rs.rxexch.view());  // Finddxstate
    } else {
      // Findcountrymult2; without the country file no country was found and the
      // key is empty.
      countMultiplier(rs, country_block ? CurrentCountry(rs).ctyprefix.view()
                                        : std::string_view());
    }
  }

  if (good && (Is(rs, Contest::kArrlRtty) || Is(rs, Contest::kArrl10))) {
    static_cast<void>(rs.stprov.assign(
        AllDigits(rs.rxexch.view()) ? "-DX-" : rs.rxexch.view()));
    countMultiplier(rs, rs.stprov.view());
  }
  return Flow::kNextLine;
}

}  // namespace quorvel
