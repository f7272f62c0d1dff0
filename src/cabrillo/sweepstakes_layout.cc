/*
 * Reads one Sweepstakes contact from left to right into the run state, then tallies it. Each step
 * returns a Flow: kNextLine lets the next step run, and any other value goes straight back to the
 * caller with nothing further read. The reads follow one another along the line, so their order is
 * the order of its fields. The counters are touched only after the whole exchange is in and the
 * dupe sheet has judged the contact.
 */
#include "cabrillo/sweepstakes_layout.h"

#include <cstdio>

#include "cabrillo/field_scanner.h"
#include "country/call_resolution.h"
#include "stats/dupe_sheet.h"
#include "stats/keyed_tallies.h"

namespace quorvel {
namespace {

// Ends at the first character that is not a digit, so "123U" gives the number 123 and leaves U to
// be read as the precedent.
constexpr FieldShape kNumber = {IsDigit, Take::kDigits};
constexpr FieldShape kWord = {IsLetter, Take::kToSpace};

// The sent serial number, precedent, check and section.
Flow ReadSentExchange(RunState& rs) {
  if (Flow f = readField(rs, rs.txnr, kNumber,
                         "Transmit qso number was expected in position %i of "
                         "the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = readField(
          rs, rs.txprecedent, kWord,
          "Precedent was expected in position %i of the following QSO: "
          "record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = readField(
          rs, rs.txcheck, kNumber,
          "SS Check was expected in position %i of the following QSO: "
          "record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  return readField(rs, rs.txsection, kWord,
                   "SS Section name was expected in position %i of the "
                   "following QSO: record.\n");
}

// The received call, serial number and precedent (only its first letter
// counts).
Flow ReadReceivedCallNumberAndPrecedent(RunState& rs) {
  if (Flow f = readWholeField(rs, rs.rxcall, {IsDigitOrLetter, Take::kToSpace},
                              "received callsign",
                              "A received callsign was expected in position "
                              "%i of the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = readField(rs, rs.rxnr, kNumber,
                         "A received SS QSO number was expected in position "
                         "%i of the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  return readField(rs, rs.rxprecedent, kWord,
                   "SS Precedent was expected in position %i of the following "
                   "QSO: record.\n");
}

// The received check and section, which the tallies read whole.
Flow ReadReceivedCheckAndSection(RunState& rs) {
  // A check longer than two digits stops the run here, which keeps the later index into sschecktot
  // between 0 and 99.
  if (Flow f = readWholeField(rs, rs.rxcheck, kNumber, "received check",
                              "Received SS check number was expected in "
                              "position %i of the following QSO: record.\n");
      f != Flow::kNextLine) {
    return f;
  }
  return readWholeField(rs, rs.rxsection, kWord, "received section",
                        "Received SS section was expected in position %i of "
                        "the following QSO: record.\n");
}

// Upper-cases the letter first, so "a" and "A" share a counter. An unknown letter is only
// reported: the caller still counts the contact's check, call area and section.
void CountPrecedent(RunState& rs) {
  rs.precedent = UpperCase(rs.rxprecedent[0]);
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
  if (Flow f = ReadSentExchange(rs); f != Flow::kNextLine) return f;
  if (Flow f = ReadReceivedCallNumberAndPrecedent(rs); f != Flow::kNextLine) {
    return f;
  }
  if (Flow f = ReadReceivedCheckAndSection(rs); f != Flow::kNextLine) return f;
  if (Flow f = UpdateDupesheet(rs); f != Flow::kNextLine) return f;
  // A dupe leaves with the same result as a good contact but before the counters, so its unknown
  // precedent is not reported either.
  if (rs.notadupe == 0) return Flow::kNextLine;
  CountPrecedent(rs);
  rs.checksub = LeadingValue(rs.rxcheck.view());
  // The check is counted by value, not by text: "05" and "5" both add to slot 5, and "00" to slot
  // 0.
  rs.sschecktot[static_cast<std::size_t>(rs.checksub)] += 1;
  countCallArea(rs);
  countMultiplier(rs, rs.rxsection.view());
  return Flow::kNextLine;
}

}  // namespace quorvel
