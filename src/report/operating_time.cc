#include "report/operating_time.h"

namespace quorvel {

std::int32_t PeriodMinutes(const OperatingPeriod& p) {
  return p.last - p.first + 1;
}

std::int32_t BreakMinutes(const OperatingPeriod& before,
                          const OperatingPeriod& after) {
  return after.first - before.last;
}

std::int32_t BreakMinutesOf(const RunState& rs) {
  if (rs.breakminutes != 0) return rs.breakminutes;
  return ProfileOf(rs.contest).break_minutes;
}

OperatingTime OperatingTimeOf(const RunState& rs, std::int32_t break_minutes) {
  OperatingTime t{break_minutes, 0, {}};
  // Minutes of contest time never go back, so the busy minutes in order are
  // the good contacts in log order; contacts of one minute are 0 apart.
  for (std::int32_t m = 0; m < kMinuteSlots; ++m) {
    const std::int32_t n = rs.minuterates[static_cast<std::size_t>(m)];
    if (n <= 0) continue;
    if (t.periods.empty() || m - t.periods.back().last >= break_minutes) {
      t.periods.push_back({m, m, 0});
    }
    t.periods.back().last = m;
    t.periods.back().contacts += static_cast<std::uint32_t>(n);
  }
  for (const OperatingPeriod& p : t.periods)
    t.minutes_on += PeriodMinutes(p);
  return t;
}

}  // namespace quorvel
