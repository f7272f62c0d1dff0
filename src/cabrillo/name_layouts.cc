#include "cabrillo/name_layouts.h"

#include "cabrillo/field_scanner.h"
#include "country/call_resolution.h"
#include "stats/dupe_sheet.h"
#include "stats/keyed_tallies.h"
#include "stats/time_tallies.h"

namespace quorvel {
namespace {

constexpr std::string_view cabdx = "DX";

bool EndsLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

bool IsSevenBit(char c) { return static_cast<unsigned char>(c) <= 127; }

Flow TakeSentName(RunState& rs) {
  skipSpaces(rs);
  if (!IsLetter(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Transmitted name was expected in position %i of "
                             "the following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.txname, takeToken(rs, StopAt::kSpace));
  return Flow::kNextLine;
}

Flow TakeReceivedCall(RunState& rs) {
  skipSpaces(rs);
  return keepWhole(rs, rs.rxcall, takeToken(rs, StopAt::kSpace),
                   "received callsign");
}

Flow TakeReceivedName(RunState& rs) {
  skipSpaces(rs);
  if (!IsLetter(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Received name was expected in position %i of the "
                             "following QSO: record.\n",
                             rs.col + 1);
  }
  return keepWhole(rs, rs.rxname, takeToken(rs, StopAt::kSpaceOrCr),
                   "received name");
}

void SetDx(RunState& rs) { static_cast<void>(rs.rxqth.assign(cabdx)); }

}  // namespace

Flow readNaqpQso(RunState& rs) {
  if (Flow f = TakeSentName(rs); f != Flow::kNextLine) return f;
  skipSpaces(rs);
  keepCut(rs.txqth, takeToken(rs, StopAt::kSpace));
  if (Flow f = TakeReceivedCall(rs); f != Flow::kNextLine) return f;
  if (Flow f = TakeReceivedName(rs); f != Flow::kNextLine) return f;

  // A station outside the U.S. and Canada sends no location, or 0 or 1.
  if (EndsLine(charAtCol(rs))) {
    SetDx(rs);
  } else {
    skipSpaces(rs);
    const Token qth = takeToken(rs, StopAt::kSpaceOrCr);
    if (qth.text.empty() || qth.text[0] == '0' || qth.text[0] == '1') {
      SetDx(rs);
    } else if (Flow f = keepWhole(rs, rs.rxqth, qth, "received location");
               f != Flow::kNextLine) {
      return f;
    }
  }

  UpdateDupesheet(rs);  // rxqthDX
  if (rs.multi2 != 0) {
    if (Flow f = readTransmitterId(rs); f != Flow::kNextLine) return f;
  }
  if (rs.notadupe == 0) return Flow::kNextLine;
  countCallArea(rs);
  countName(rs, rs.rxname.view());       // FindNAQPname
  countMultiplier(rs, rs.rxqth.view());  // FindNAQPqth
  return Flow::kNextLine;
}

Flow readSprintQso(RunState& rs) {
  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Transmitted QSO number was expected in position "
                             "%i of the following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.txnr, takeDigits(rs));
  if (Flow f = TakeSentName(rs); f != Flow::kNextLine) return f;
  skipSpaces(rs);
  keepCut(rs.txqth, takeToken(rs, StopAt::kSpace));
  if (Flow f = TakeReceivedCall(rs); f != Flow::kNextLine) return f;
  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Received QSO number was expected in position %i "
                             "of the following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.rxnr, takeDigits(rs));
  if (Flow f = TakeReceivedName(rs); f != Flow::kNextLine) return f;

  if (EndsLine(charAtCol(rs))) {
    SetDx(rs);
  } else {
    skipSpaces(rs);
    // Here a carriage return is an ordinary character of the location.
    const Token qth = takeToken(rs, StopAt::kSpace);
    if (qth.text.empty() || qth.text[0] == '\r') {
      SetDx(rs);
    } else if (Flow f = keepWhole(rs, rs.rxqth, qth, "received location");
               f != Flow::kNextLine) {
      return f;
    }
  }

  UpdateDupesheet(rs);  // SprintrxqthDX
  if (rs.notadupe == 0) return Flow::kNextLine;
  countCallArea(rs);
  countName(rs, rs.rxname.view());       // Findsprintname
  countMultiplier(rs, rs.rxqth.view());  // FindNAsprintqth
  return Flow::kNextLine;
}

Flow readFieldDayQso(RunState& rs) {
  skipSpaces(rs);
  if (!IsSevenBit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Transmitted category was expected in position %i "
                             "of the following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.txname, takeToken(rs, StopAt::kSpace));
  skipSpaces(rs);
  keepCut(rs.txqth, takeToken(rs, StopAt::kSpace));
  if (Flow f = TakeReceivedCall(rs); f != Flow::kNextLine) return f;
  skipSpaces(rs);
  if (!IsSevenBit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Received category was expected in position %i of "
                             "the following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.rxname, takeToken(rs, StopAt::kSpace));  // read and tested only
  skipSpaces(rs);
  const Token section = takeToken(rs, StopAt::kSpace);
  if (section.text.empty()) {
    // The section is the multiplier: a line without it is not counted under an
    // earlier line's section.
    return reportFormatError(rs,
                             "Received section was expected in position %i of "
                             "the following QSO: record.\n",
                             rs.col + 1);
  }
  if (Flow f = keepWhole(rs, rs.rxqth, section, "received section");
      f != Flow::kNextLine) {
    return f;
  }

  UpdateDupesheet(rs);
  if (rs.notadupe == 0) return Flow::kNextLine;
  countCallArea(rs);
  countMultiplier(rs, rs.rxqth.view());  // FindFDqth
  return Flow::kNextLine;
}

}  // namespace quorvel
