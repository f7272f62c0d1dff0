/*
 * Reads what follows the common fields of a QSO: record for three contest layouts and tallies the
 * good contacts. Each reader takes its fields from left to right at the scan position held in
 * RunState, so the order of calls is the order of the fields on the line. A step that returns
 * anything but Flow::kNextLine ends the reader at once with that value. Counting comes last, and
 * only when notadupe is set after UpdateDupesheet.
 */
#include "cabrillo/name_layouts.h"

#include "cabrillo/field_scanner.h"
#include "cabrillo/transmitter_id.h"
#include "country/call_resolution.h"
#include "stats/dupe_sheet.h"
#include "stats/keyed_tallies.h"

namespace quorvel {
namespace {

// A log that writes DX itself yields the same text, so absent and written DX share one multiplier.
constexpr std::string_view cabdx = "DX";

// Field Day categories need only be 7-bit characters; the line end is one.
bool IsSevenBit(char c) { return static_cast<unsigned char>(c) <= 127; }

// Guards the Field Day section: when only blanks are left the scan meets the line end, which
// IsSevenBit would accept as a first character.
bool IsNotLineEnd(char c) { return !IsLineEnd(c); }

Flow TakeSentName(RunState& rs) {
  return readField(rs, rs.txname, {IsLetter, Take::kToSpace},
                   "Transmitted name was expected in position %i of the "
                   "following QSO: record.\n");
}

Flow TakeReceivedCall(RunState& rs) {
  skipSpaces(rs);
  return keepWhole(rs, rs.rxcall, takeToken(rs, StopAt::kSpace),
                   "received callsign");
}

// A carriage return also ends the name: `HANS\rX` gives HANS, and both location readers then find
// no location and set DX.
Flow TakeReceivedName(RunState& rs) {
  return readWholeField(rs, rs.rxname, {IsLetter, Take::kToSpaceOrCr},
                        "received name",
                        "Received name was expected in position %i of the "
                        "following QSO: record.\n");
}

void SetDx(RunState& rs) { static_cast<void>(rs.rxqth.assign(cabdx)); }

// A station outside the U.S. and Canada sends no location, or 0 or 1: its
// location is DX.
Flow TakeNaqpLocation(RunState& rs) {
  skipSpaces(rs);
  const Token qth = takeToken(rs, StopAt::kSpaceOrCr);
  // The empty test must come first, as text[0] needs a character. Only that first character is
  // compared, so 10 gives DX just as 1 does.
  if (qth.text.empty() || qth.text[0] == '0' || qth.text[0] == '1') {
    SetDx(rs);
    return Flow::kNextLine;
  }
  return keepWhole(rs, rs.rxqth, qth, "received location");
}

// No location is DX. Here a carriage return is an ordinary character of the
// location, and one that begins it makes it DX.
Flow TakeSprintLocation(RunState& rs) {
  skipSpaces(rs);
  const Token qth = takeToken(rs, StopAt::kSpace);
  // With two blanks after the name the token is empty, and with ` \r ` it is a lone carriage
  // return; `M\rA` passes and is kept as it is.
  if (qth.text.empty() || qth.text[0] == '\r') {
    SetDx(rs);
    return Flow::kNextLine;
  }
  return keepWhole(rs, rs.rxqth, qth, "received location");
}

// A good contact counts its call area, its name and its location.
void CountNameAndLocation(RunState& rs) {
  // Nothing here tests for a dupe, so callers must check notadupe first.
  countCallArea(rs);
  countName(rs, rs.rxname.view());
  countMultiplier(rs, rs.rxqth.view());
}

}  // namespace

Flow readNaqpQso(RunState& rs) {
  if (Flow f = TakeSentName(rs); f != Flow::kNextLine) return f;
  skipSpaces(rs);
  // The sent location may be cut to fit because no tally here uses it; the received one is a
  // multiplier key and goes through keepWhole.
  keepCut(rs.txqth, takeToken(rs, StopAt::kSpace));
  if (Flow f = TakeReceivedCall(rs); f != Flow::kNextLine) return f;
  if (Flow f = TakeReceivedName(rs); f != Flow::kNextLine) return f;
  if (Flow f = TakeNaqpLocation(rs); f != Flow::kNextLine) return f;

  // A line refused for one of the fields above has already returned and does not reach the dupe
  // sheet.
  if (Flow f = UpdateDupesheet(rs); f != Flow::kNextLine) return f;
  // The id is read before notadupe is tested, so a dupe's id is learned too, and a refused id
  // returns before the name and location are counted.
  if (rs.multi2 != 0) {
    if (Flow f = readTransmitterId(rs); f != Flow::kNextLine) return f;
  }
  if (rs.notadupe != 0) CountNameAndLocation(rs);
  return Flow::kNextLine;
}

Flow readSprintQso(RunState& rs) {
  if (Flow f = readField(rs, rs.txnr, {IsDigit, Take::kDigits},
                         "Transmitted QSO number was expected in position %i "
                         "of the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = TakeSentName(rs); f != Flow::kNextLine) return f;
  skipSpaces(rs);
  keepCut(rs.txqth, takeToken(rs, StopAt::kSpace));
  if (Flow f = TakeReceivedCall(rs); f != Flow::kNextLine) return f;
  if (Flow f = readField(rs, rs.rxnr, {IsDigit, Take::kDigits},
                         "Received QSO number was expected in position %i of "
                         "the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = TakeReceivedName(rs); f != Flow::kNextLine) return f;
  // A location that begins with 0 or 1 is kept as written here, where readNaqpQso would make it
  // DX.
  if (Flow f = TakeSprintLocation(rs); f != Flow::kNextLine) return f;

  if (Flow f = UpdateDupesheet(rs); f != Flow::kNextLine) return f;
  if (rs.notadupe != 0) CountNameAndLocation(rs);
  return Flow::kNextLine;
}

Flow readFieldDayQso(RunState& rs) {
  // Categories travel in the name fields. They may start with a digit, as 12A does, which IsLetter
  // would refuse.
  if (Flow f = readField(rs, rs.txname, {IsSevenBit, Take::kToSpace},
                         "Transmitted category was expected in position %i "
                         "of the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  skipSpaces(rs);
  keepCut(rs.txqth, takeToken(rs, StopAt::kSpace));
  if (Flow f = TakeReceivedCall(rs); f != Flow::kNextLine) return f;
  // The received category is read and tested only.
  if (Flow f = readField(rs, rs.rxname, {IsSevenBit, Take::kToSpace},
                         "Received category was expected in position %i of "
                         "the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  // The section is the multiplier: a line without it is not counted under an
  // earlier line's section.
  if (Flow f = readWholeField(rs, rs.rxqth, {IsNotLineEnd, Take::kToSpace},
                              "received section",
                              "Received section was expected in position %i "
                              "of the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }

  if (Flow f = UpdateDupesheet(rs); f != Flow::kNextLine) return f;
  if (rs.notadupe == 0) return Flow::kNextLine;
  // rxname holds the category in this layout, so countName is left out; otherwise 12A would appear
  // among the names.
  countCallArea(rs);
  countMultiplier(rs, rs.rxqth.view());
  return Flow::kNextLine;
}

}  // namespace quorvel
