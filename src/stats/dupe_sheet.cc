#include "stats/dupe_sheet.h"

#include <cstdio>
#include <string_view>

#include "core/run_stop.h"
#include "stats/time_tallies.h"

namespace quorvel {
namespace {

// A good contact, new call or allowed repeat: counted in the time tallies and
// by the length of its call.
void CountGood(RunState& rs) {
  rs.totalgrossq += 1;
  rs.totalnetq += 1;
  // The tallies' thread, where one runs, takes the hour totals in their turn.
  if (rs.tallysteps == nullptr) updatehourtotals(rs);
}

void CountLength(RunState& rs) { rs.lettercount[rs.rxcall.size()] += 1; }

}  // namespace

void SetupDupesheet(RunState& rs) {
  // The storage is part of the run state, reserved in one piece with it; the
  // capacity is that of the fixed byte budget.
  rs.maxqsos = static_cast<std::uint64_t>(numdsptrs) * callsinds;
  std::fprintf(rs.console,
               "\nThis PC has capacity for %i,%03i unique callsigns.\n",
               static_cast<int>(rs.maxqsos / 1000),
               static_cast<int>(rs.maxqsos - 1000 * (rs.maxqsos / 1000)));
}

Flow UpdateDupesheet(RunState& rs) {
  rs.notadupe = 1;
  rs.dupeslot = 0;
  rs.dupeslotline = rs.cablinenumber;
  const auto band = static_cast<std::size_t>(rs.band);
  const std::uint8_t bit = modebit[static_cast<std::size_t>(rs.mode)];
  const auto call_of = [&rs](std::int32_t r) {
    return rs.dupesheet[static_cast<std::size_t>(r)].callworked.view();
  };
  if (!rs.dupeindex.started()) {
    rs.dupeindex.Start(decltype(rs.dupeindex)::kMaxRecords);
  }
  // One hash finds the call, or the slot a new record is filed at; the hash
  // of a call guessed right a line ahead is the one the guess took.
  const std::string_view call = rs.rxcall.view();
  const std::uint64_t hash = rs.dupehinted && rs.dupehintcall == call
                                 ? rs.dupehinthash
                                 : rs.dupeindex.Hash(call);
  rs.dupehinted = false;
  const auto place = rs.dupeindex.Locate(call, hash, call_of);

  if (place.record != 0) {
    rs.dupeslot = place.record;
    callarray& rec = rs.dupesheet[static_cast<std::size_t>(place.record)];
    const bool dupe = (rs.multiband == 0 && rs.multimode == 0) ||
                      (rec.modeband[band] & bit) != 0;
    if (dupe) {
      rs.totaldupes += 1;
      rs.totalgrossq += 1;
      rs.notadupe = 0;
      return Flow::kNextLine;
    }
    rec.modeband[band] |= bit;
    CountGood(rs);
    CountLength(rs);
    return Flow::kNextLine;
  }

  // A new call needs a record of its own: without one the run stops here,
  // before the contact is counted anywhere.
  if (!(rs.totaldscalls < rs.maxqsos)) {
    return StopRun(rs, StopKind::kAtLine,
                   "\nSorry, QSO capacity for this PC has been exceeded.\n");
  }
  CountGood(rs);
  rs.totaldscalls += 1;
  CountLength(rs);
  callarray& rec = rs.dupesheet[rs.totaldscalls];
  static_cast<void>(rec.callworked.assign(call));
  rec.modeband[band] |= bit;
  rs.dupeindex.FileAt(place, static_cast<std::int32_t>(rs.totaldscalls));
  rs.dupeslot = static_cast<std::int32_t>(rs.totaldscalls);
  return Flow::kNextLine;
}

std::uint64_t HintDupeSlot(const RunState& rs, std::string_view call) {
  const std::uint64_t h = rs.dupeindex.Hash(call);
  rs.dupeindex.PrefetchSlot(h);
  return h;
}

bool HintDupeRecord(const RunState& rs, std::uint64_t h) {
  const std::int32_t r = rs.dupeindex.TaggedRecord(h);
  if (r == 0) return true;
  const auto i = static_cast<std::size_t>(r);
  __builtin_prefetch(&rs.dupesheet[i]);
  // The tallies' thread, where one runs, reads the word on its own core.
  if (rs.tallysteps == nullptr) __builtin_prefetch(&rs.callcountry[i]);
  return false;
}

}  // namespace quorvel
