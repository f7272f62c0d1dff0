#include "driver/qso_record.h"

#include <cstdio>
#include <string_view>

#include "cabrillo/field_scanner.h"
#include "cabrillo/name_layouts.h"
#include "cabrillo/rst_exchange_layout.h"
#include "cabrillo/sweepstakes_layout.h"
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

void setHourWindow(RunState& rs) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  rs.hourstart = profile.hourstart;
  rs.hourend = profile.hourend;
}

}  // namespace quorvel
