/*
 * Prints five sections of the text report from the counts in RunState, which is only read here.
 * Each section writes its heading, its rows and, in the continent, country and multiplier tables,
 * a total row to rs.outfile. The band tables leave their count columns to writeBandRow and
 * writeBandTotalRow, so the label widths chosen here have to agree with the heading strings.
 * Shares are measured against rs.totalnetq, not against the sum of a table's own rows. Multipliers
 * and exchanges are first gathered as slots and then sorted, while countries take their order from
 * the country file.
 */
#include "report/breakdown_tables.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "report/band_rows.h"

namespace quorvel {
namespace {

// Indexed like rs.ContTotals, so a name's place ties it to its counts; entry 0 labels the total
// row.
constexpr std::array<const char*, kOtherContinent + 1> CONTNAMES = {
    "Total", "North America", "South America", "Europe",
    "Asia",  "Africa",        "Oceania",       "???"};

// The slots a key-table walk visits: slot 1 always, then each next slot while
// its key is not empty, never past the table.
template <std::size_t N, std::size_t kSlots>
std::size_t WalkEnd(const std::array<FixedText<N>, kSlots>& keys) {
  std::size_t s = 2;
  // The bound is tested before the key, so a full table ends the walk at kSlots without a read
  // past the array. With keys in slots 1 and 2 and slot 3 empty, s stops at 3 and the caller
  // visits 1 and 2.
  while (s < kSlots && !keys[s].empty())
    ++s;
  return s;  // one past the last visited slot
}

// A slot number with its share, so that a sort moves these small records while keys and counts
// stay in place in RunState.
struct Slot {
  std::size_t s;
  float pct;
};

template <std::size_t N, std::size_t kSlots>
std::vector<Slot> VisitedSlots(const RunState& rs,
                               const std::array<FixedText<N>, kSlots>& keys,
                               const std::array<BandRow, kSlots>& totals) {
  std::vector<Slot> slots;
  const std::size_t end = WalkEnd(keys);
  // Slots are gathered in ascending order; the stable sorts of the callers fall back on that order
  // for ties.
  for (std::size_t s = 1; s < end; ++s) {
    slots.push_back({s, bandPercent(totals[s][kTotalSlot], rs.totalnetq)});
  }
  return slots;
}

}  // namespace

void WriteContinentSummary(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile,
               "----------------- C o n t i n e n t   S u m m a r y "
               "-----------------\n");
  std::fprintf(rs.outfile,
               "                 160     80     40     20     15     10  Total "
               "   Pct\n");
  std::fprintf(rs.outfile,
               "---------------------------------------------------------------"
               "------\n");
  for (std::size_t r = 1; r <= kOtherContinent; ++r) {
    const BandRow& row = rs.ContTotals[r];
    // Only this last row may be dropped; a named continent without contacts still prints its
    // zeros.
    if (r == kOtherContinent && row[kTotalSlot] == 0) continue;
    std::fprintf(rs.outfile, "%-13s", CONTNAMES[r]);
    writeBandRow(rs, row, bandPercent(row[kTotalSlot], rs.totalnetq));
  }
  std::fprintf(
      rs.outfile,
      "--------------------------------------------------------------\n");
  std::fprintf(rs.outfile, "%-13s", CONTNAMES[0]);
  // The last column comes from totalnetq, passed separately; the total slot of row 0 is not what
  // gets printed.
  writeBandTotalRow(rs, rs.ContTotals[0], rs.totalnetq);
}

void WriteCallLengths(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "Number of letters in callsigns\n");
  std::fprintf(rs.outfile, "Letters  # worked\n");
  std::fprintf(rs.outfile, "-----------------\n");
  for (unsigned len = 1; len <= 11; ++len) {
    const std::uint32_t n = rs.lettercount[len];
    if (n != 0) std::fprintf(rs.outfile, "%4u   %7u\n", len, n);
  }
}

// The counts pointers lead into rs, so the rows must not outlive it.
std::vector<CountryRow> CountryRows(const RunState& rs) {
  std::vector<CountryRow> rows;
  const auto add = [&rs, &rows](const char* label, std::int32_t country) {
    // Countries reach their counts through a second index: countryrow gives the row in
    // CountryTotals. Row 0 there holds the totals, which leaves 0 free to mean that a country has
    // no row.
    const std::int32_t row = rs.countryrow[static_cast<std::size_t>(country)];
    if (row == 0) return;  // not worked
    rows.push_back({label, &rs.CountryTotals[static_cast<std::size_t>(row)]});
  };
  // A country stands in the file where its first entry stands. The walk reads
  // the records' facts words (their ctycountry in the low bits), a few lines
  // of them, not a 64-byte record for every entry of the file.
  for (std::int32_t r = 1; r <= rs.numberofctydatcalls; ++r) {
    const std::uint32_t facts = rs.ctyfacts[static_cast<std::size_t>(r - 1)];
    // A country's number is the one-based place of its first entry, so only that entry matches its
    // own r. With the numbers 1, 2, 2, 4 the entries 1, 2 and 4 match, and entry 3 is passed over
    // as a repeat of country 2.
    if (static_cast<std::int32_t>(facts & kFactCountryMask) == r) {
      add(rs.ctytable[static_cast<std::size_t>(r - 1)].ctyprefix.c_str(), r);
    }
  }
  // Country 0 has no entry in the file, so the walk from 1 cannot reach it and it is added last.
  add("???", 0);
  return rows;
}

void WriteCountrySummary(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(
      rs.outfile,
      "------------------ C o u n t r y   S u m m a r y ------------------\n");
  std::fprintf(
      rs.outfile,
      "Country        160     80     40     20     15     10  Total    Pct\n");
  std::fprintf(
      rs.outfile,
      "-------------------------------------------------------------------\n");
  for (const CountryRow& row : CountryRows(rs)) {
    // The field is 11 wide, as is the padded "Total" literal under the table, which keeps the
    // columns in line.
    writeBandLabel(rs, row.label, 11);
    writeBandRow(rs, *row.counts,
                 bandPercent((*row.counts)[kTotalSlot], rs.totalnetq));
  }
  std::fprintf(
      rs.outfile,
      "-------------------------------------------------------------------\n");
  std::fprintf(rs.outfile, "Total      ");
  writeBandTotalRow(rs, rs.CountryTotals[0], rs.totalnetq);
}

void WriteMultiplierSummary(const RunState& rs) {
  std::vector<Slot> slots = VisitedSlots(rs, rs.Multprefixes, rs.Multtotals);
  // Stability matters here: slots with equal shares stay in slot order. When totalnetq is 0 every
  // share is 0.0 and the whole table keeps that order.
  std::stable_sort(slots.begin(), slots.end(),
                   [](const Slot& a, const Slot& b) { return a.pct > b.pct; });
  std::fprintf(rs.outfile, "\n");
  std::fprintf(
      rs.outfile,
      "------------ M u l t i p l i e r   S u m m a r y ------------\n");
  std::fprintf(
      rs.outfile,
      "Mult     160     80     40     20     15     10  Total    Pct\n");
  std::fprintf(
      rs.outfile,
      "-------------------------------------------------------------\n");
  for (const Slot& slot : slots) {
    writeBandLabel(rs, rs.Multprefixes[slot.s].c_str(), 5);
    writeBandRow(rs, rs.Multtotals[slot.s], slot.pct);
  }
  std::fprintf(rs.outfile,
               "------------------------------------------------------\n");
  std::fprintf(rs.outfile, "Total");
  writeBandTotalRow(rs, rs.Multtotals[0], rs.totalnetq);
}

void WriteExchangeSummary(const RunState& rs) {
  std::vector<Slot> slots = VisitedSlots(rs, rs.Names, rs.Nametotals);
  std::stable_sort(slots.begin(), slots.end(),
                   [&rs](const Slot& a, const Slot& b) {
                     // Names compare byte by byte, so upper case sorts before lower case: "BOB"
                     // comes before "Bob". Each share travels with its slot and still belongs to
                     // the right name after the sort.
                     return rs.Names[a.s].view() < rs.Names[b.s].view();
                   });
  std::fprintf(rs.outfile, "\n");
  std::fprintf(
      rs.outfile,
      "------------ E x c h a n g e       S u m m a r y ------------------\n");
  std::fprintf(
      rs.outfile,
      "Exchange       160     80     40     20     15     10  Total    Pct\n");
  std::fprintf(
      rs.outfile,
      "-------------------------------------------------------------------\n");
  for (const Slot& slot : slots) {
    writeBandLabel(rs, rs.Names[slot.s].c_str(), 11);
    writeBandRow(rs, rs.Nametotals[slot.s], slot.pct);
  }
  std::fprintf(
      rs.outfile,
      "-------------------------------------------------------------------\n");
}

}  // namespace quorvel
