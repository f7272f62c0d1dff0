#include "stats/time_tallies.h"

namespace quorvel {
namespace {

// Counts one contact in a band table: in its hour row when it has one, and in
// row 0, the table's band totals.
void CountInHourTable(const RunState& rs, HourBandTable& table) {
  const auto band = static_cast<std::size_t>(rs.band);
  if (rs.hourslotfound) {
    const auto slot = static_cast<std::size_t>(rs.hoursub);
    table[slot][band] += 1;
    table[slot][kTotalSlot] += 1;
  }
  table[0][band] += 1;
}

}  // namespace

void buildHourTable(RunState& rs) {
  std::int32_t hour = 22;
  for (int s = 1; s <= kHourSlots; ++s) {
    if (hour == 24) hour = 0;
    rs.Hourprefixes[static_cast<std::size_t>(s)] = hour;
    ++hour;
  }
}

void updatehourtotals(RunState& rs) {
  rs.thishour = static_cast<std::int32_t>(rs.thistxtimeint / 60);

  // The slot search only moves forward; a contact whose hour comes in no later
  // slot (after 02:59 of day 3) stays out of the hour rows.
  std::int32_t slot = rs.hoursub;
  while (slot <= kHourSlots &&
         rs.Hourprefixes[static_cast<std::size_t>(slot)] != rs.thishour) {
    ++slot;
  }
  rs.hourslotfound = slot <= kHourSlots;
  if (rs.hourslotfound) rs.hoursub = slot;
  CountInHourTable(rs, rs.HourBandTotals);

  rs.itxfreq = rs.nfreq;
  if (rs.singleop != 0) {
    rs.itxfreq3 = rs.itxfreq2;
    rs.itxfreq2 = rs.itxfreq1;
    rs.itxfreq1 = rs.itxfreq / 1000;
    if (rs.itxfreq1 != rs.itxfreq2 && rs.itxfreq2 != 0) {
      rs.bandchanges += 1;
      if (rs.itxfreq1 == rs.itxfreq3) rs.secondradioqsos += 1;
    }
  }

  // Minute of contest time: each backward step of the clock starts a new day.
  rs.qsotime = rs.thistxtimeint + rs.dayadjust;
  if (rs.priorqsotime > rs.qsotime) {
    rs.dayadjust += kMinutesPerDay;
    rs.qsotime += kMinutesPerDay;
  }
  rs.priorqsotime = rs.qsotime;
  if (rs.qsotime < static_cast<std::uint32_t>(kMinuteSlots)) {
    rs.minuterates[rs.qsotime] += 1;
  }
}

void noteTransmitter(RunState& rs, std::string_view id) {
  if (rs.tx0.empty()) static_cast<void>(rs.tx0.assign(id));
  if (rs.tx1.empty() && !(rs.tx0 == id)) static_cast<void>(rs.tx1.assign(id));
}

void countTransmitterQso(RunState& rs, std::string_view id) {
  if (rs.tx0 == id) {
    CountInHourTable(rs, rs.tx0HourBandTotals);
    rs.tx0totalnetq += 1;
  }
  if (rs.tx1 == id) {
    CountInHourTable(rs, rs.tx1HourBandTotals);
    rs.tx1totalnetq += 1;
  }
}

}  // namespace quorvel
