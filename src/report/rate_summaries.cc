/*
 * Writes the hourly QSO tables, one for each of the two transmitters or modes and one for the
 * whole log, followed by the gross, dupe, net and unique call counts. Each table walks the slots
 * hourstart to hourend, both included, and keeps a running sum for its percent column. Slot 0 of
 * an hour table is no hour but holds the band totals for the closing row. Everything is read from
 * the finished run state, so the totals must be complete before these functions run.
 */
#include "report/rate_summaries.h"

#include <cstdio>

#include "report/band_rows.h"

namespace quorvel {
namespace {

using HourShares = std::array<float, kHourSlots + 2>;

// The label is five characters wide, like the word "Total" in the closing row, so the band columns
// of both line up.
void WriteHourLabel(const RunState& rs, int slot) {
  std::fprintf(rs.outfile, "%02i00 ",
               rs.Hourprefixes[static_cast<std::size_t>(slot)]);
}

void WriteTransmitterSummary(const RunState& rs, const FixedText<2>& id,
                             const HourBandTable& table,
                             const HourShares& shares, std::uint32_t total) {
  std::fprintf(rs.outfile, "\n\n");
  std::fprintf(
      rs.outfile,
      "**  %s  ****** Q S O   R a t e   S u m m a r y **************\n\n",
      id.c_str());
  std::fprintf(
      rs.outfile,
      "Hour     160     80     40     20     15     10  Total    Pct\n");
  std::fprintf(
      rs.outfile,
      "-------------------------------------------------------------\n");
  for (int i = rs.hourstart; i <= rs.hourend; ++i) {
    WriteHourLabel(rs, i);
    writeBandRow(rs, table[static_cast<std::size_t>(i)],
                 shares[static_cast<std::size_t>(i)]);
  }
  std::fprintf(rs.outfile,
               "------------------------------------------------------\n");
  std::fprintf(rs.outfile, "Total");
  // The grand total is passed separately and printed in place of the total slot of row 0, which
  // may therefore be 0.
  writeBandTotalRow(rs, table[0], total);
}

}  // namespace

void WriteTransmitterSummaries(const RunState& rs) {
  std::uint32_t cumtx0qsos = 0;
  std::uint32_t cumtx1qsos = 0;
  HourShares tx0Hourpct{};
  HourShares tx1Hourpct{};
  for (int i = rs.hourstart; i <= rs.hourend; ++i) {
    const auto s = static_cast<std::size_t>(i);
    // The sums start at hourstart, but the percentages divide by the transmitter's whole total.
    // Contacts in hours outside the window thus keep the last row below 100 percent.
    cumtx0qsos += rs.tx0HourBandTotals[s][kTotalSlot];
    cumtx1qsos += rs.tx1HourBandTotals[s][kTotalSlot];
    // With no contacts there is nothing to divide by, and the shares keep their initial 0.0.
    if (rs.tx0totalnetq != 0)
      tx0Hourpct[s] = bandPercent(cumtx0qsos, rs.tx0totalnetq);
    if (rs.tx1totalnetq != 0)
      tx1Hourpct[s] = bandPercent(cumtx1qsos, rs.tx1totalnetq);
  }
  WriteTransmitterSummary(rs, rs.tx0, rs.tx0HourBandTotals, tx0Hourpct,
                          rs.tx0totalnetq);
  // The second table is written even when it has no contacts; its rows then show zeros.
  WriteTransmitterSummary(rs, rs.tx1, rs.tx1HourBandTotals, tx1Hourpct,
                          rs.tx1totalnetq);
}

void WriteOverallSummary(const RunState& rs) {
  std::fprintf(rs.outfile, "\n\n");
  std::fprintf(
      rs.outfile,
      "-------------- Q S O   R a t e   S u m m a r y ---------------------\n");
  std::fprintf(
      rs.outfile,
      "Hour     160     80     40     20     15     10    Rate Total    Pct\n");
  std::fprintf(
      rs.outfile,
      "--------------------------------------------------------------------\n");
  std::uint32_t cumulativeqsos = 0;
  for (int i = rs.hourstart; i <= rs.hourend; ++i) {
    const BandRow& row = rs.HourBandTotals[static_cast<std::size_t>(i)];
    WriteHourLabel(rs, i);
    // The seventh number is the hour's own count and stands under "Rate"; the running count
    // follows under "Total".
    std::fprintf(rs.outfile, "%7u%7u%7u%7u%7u%7u%7u", row[1], row[2], row[3],
                 row[4], row[5], row[6], row[kTotalSlot]);
    cumulativeqsos += row[kTotalSlot];
    // This share is computed in double precision, unlike those above, and can round differently: 3
    // of 2000 is 0.15 percent and prints as 0.1 here but as 0.2 in a transmitter's table.
    std::fprintf(rs.outfile, "%7u%7.1f\n", cumulativeqsos,
                 CumulativePercent(cumulativeqsos, rs.totalnetq));
  }
  std::fprintf(rs.outfile,
               "------------------------------------------------------\n");
  std::fprintf(rs.outfile, "Total");
  writeBandTotalRow(rs, rs.HourBandTotals[0], rs.totalnetq);
}

void WriteCounts(const RunState& rs) {
  std::fprintf(rs.outfile,
               "\nGross QSOs=%i        Dupes=%i        Net QSOs=%i\n",
               static_cast<int>(rs.totalgrossq), rs.totaldupes,
               static_cast<int>(rs.totalnetq));
  std::fprintf(rs.outfile, "\nUnique callsigns worked = %u\n", rs.totaldscalls);
}

}  // namespace quorvel
