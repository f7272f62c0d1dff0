#include "cabrillo/sweepstakes_layout.h"

#include <cctype>
#include <cstdio>

#include "cabrillo/field_scanner.h"
#include "country/call_resolution.h"
#include "stats/dupe_sheet.h"
#include "stats/keyed_tallies.h"

namespace quorvel {
namespace {

Flow ReadFields(RunState& rs) {
  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Transmit qso number was expected in position %i "
                             "of the following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.txnr, takeDigits(rs));

  skipSpaces(rs);
  if (!IsLetter(charAtCol(rs))) {
    return reportFormatError(
        rs,
        "Precedent was expected in position %i of the following QSO: record.\n",
        rs.col + 1);
  }
  keepCut(rs.txprecedent, takeToken(rs, StopAt::kSpace));

  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportFormatError(
        rs,
        "SS Check was expected in position %i of the following QSO: record.\n",
        rs.col + 1);
  }
  keepCut(rs.txcheck, takeDigits(rs));

  skipSpaces(rs);
  if (!IsLetter(charAtCol(rs))) {
    return reportFormatError(rs,
                             "SS Section name was expected in position %i of "
                             "the following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.txsection, takeToken(rs, StopAt::kSpace));

  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs)) && !IsLetter(charAtCol(rs))) {
    return reportFormatError(rs,
                             "A received callsign was expected in position %i "
                             "of the following QSO: record.\n",
                             rs.col + 1);
  }
  if (Flow f = keepWhole(rs, rs.rxcall, takeToken(rs, StopAt::kSpace),
                         "received callsign");
      f != Flow::kNextLine) {
    return f;
  }

  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "A received SS QSO number was expected in "
                             "position %i of the following QSO: "
                             "record.\n",
                             rs.col + 1);
  }
  keepCut(rs.rxnr, takeDigits(rs));

  skipSpaces(rs);
  if (!IsLetter(charAtCol(rs))) {
    return reportFormatError(rs,
                             "SS Precedent was expected in position %i of the "
                             "following QSO: record.\n",
                             rs.col + 1);
  }
  keepCut(rs.rxprecedent,
          takeToken(rs, StopAt::kSpace));  // only its first letter counts

  skipSpaces(rs);
  if (!IsDigit(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Received SS check number was expected in "
                             "position %i of the following QSO: "
                             "record.\n",
                             rs.col + 1);
  }
  if (Flow f = keepWhole(rs, rs.rxcheck, takeDigits(rs), "received check");
      f != Flow::kNextLine) {
    return f;
  }

  skipSpaces(rs);
  if (!IsLetter(charAtCol(rs))) {
    return reportFormatError(rs,
                             "Received SS section was expected in position %i "
                             "of the following QSO: record.\n",
                             rs.col + 1);
  }
  return keepWhole(rs, rs.rxsection, takeToken(rs, StopAt::kSpace),
                   "received section");
}

void CountPrecedent(RunState& rs) {
  rs.precedent = static_cast<char>(
      std::toupper(static_cast<unsigned char>(rs.rxprecedent[0])));
  switch (rs.precedent) {
    case 'A':
      rs.precedenta += 1;
      break;
    case 'B':
      rs.precedentb += 1;
      break;
    case 'M':
      rs.precedentm += 1;
      break;
    case 'Q':
      rs.precedentq += 1;
      break;
    case 'S':
      rs.precedents += 1;
      break;
    case 'U':
      rs.precedentu += 1;
      break;
    default:
      std::fprintf(rs.console, "Unknown precedent = %c at qso number %i\n",
                   rs.precedent, static_cast<int>(rs.totalgrossq));
      break;
  }
}

}  // namespace

Flow readSweepstakesQso(RunState& rs) {
  if (Flow f = ReadFields(rs); f != Flow::kNextLine) return f;
  UpdateDupesheet(rs);
  if (rs.notadupe == 0) return Flow::kNextLine;
  CountPrecedent(rs);
  rs.checksub = LeadingValue(rs.rxcheck.view());
  rs.sschecktot[static_cast<std::size_t>(rs.checksub)] += 1;
  countCallArea(rs);
  countMultiplier(rs, rs.rxsection.view());  // Findsection
  return Flow::kNextLine;
}

}  // namespace quorvel
