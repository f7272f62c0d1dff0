/*
 * Parses the id first and updates the tallies last, relying on a notadupe verdict already set for
 * this contact.
 */
#include "cabrillo/transmitter_id.h"

#include "cabrillo/field_scanner.h"
#include "stats/time_tallies.h"

namespace quorvel {

Flow readTransmitterId(RunState& rs) {
  skipSpaces(rs);
  const Token id = takeToken(rs, StopAt::kSpace);
  if (id.text.empty()) return Flow::kNextLine;
  // An id too long leaves here, before it can be learned.
  if (Flow f = keepWhole(rs, rs.txxmtr, id, "transmitter id");
      f != Flow::kNextLine) {
    return f;
  }
  noteTransmitter(rs, rs.txxmtr.view());
  if (rs.notadupe != 0) countTransmitterQso(rs, rs.txxmtr.view());
  return Flow::kNextLine;
}

}  // namespace quorvel
