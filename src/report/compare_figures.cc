/*
 * Pairs the hour rows of two runs and sorts the calls of their dupe sheets into three groups.
 * SplitCalls first indexes both sheets by call text, then walks the log's sheet and after it the
 * other's, looking each call up in the opposite index. The walks give the lists their order; the
 * hash indexes serve for lookup only.
 */
#include "report/compare_figures.h"

#include <algorithm>
#include <unordered_map>

namespace quorvel {
namespace {

using CallIndex = std::unordered_map<std::string_view, const callarray*>;

CallIndex IndexOf(const RunState& rs) {
  CallIndex index;
  index.reserve(rs.totaldscalls);
  // Records are numbered from 1, so the last one is totaldscalls itself. The keys view text inside
  // the records, which must stay put while the index is used.
  for (std::uint32_t r = 1; r <= rs.totaldscalls; ++r) {
    const callarray& rec = rs.dupesheet[r];
    index.emplace(rec.callworked.view(), &rec);
  }
  return index;
}

const callarray* Find(const CallIndex& index, std::string_view call) {
  const auto it = index.find(call);
  return it == index.end() ? nullptr : it->second;
}

bool Worked(const callarray* rec, std::size_t band) {
  return rec != nullptr && rec->modeband[band] != 0;
}

// Counts a call of both sheets, or of one (the other null), per band.
void CountBands(CallSplit& split, const callarray* log,
                const callarray* other) {
  // A call the log has on bands 3 and 4 and the other on 4 adds to only_log in slot 3 and to both
  // in slot 4.
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
    const bool l = Worked(log, b);
    const bool o = Worked(other, b);
    if (l && o) split.both.by_band[b] += 1;
    if (l && !o) split.only_log.by_band[b] += 1;
    if (!l && o) split.only_other.by_band[b] += 1;
  }
}

}  // namespace

std::vector<HourPair> PairedHours(const RunState& log, const RunState& other) {
  const std::vector<HourRow> a = HourRowsOf(log, log.HourBandTotals);
  const std::vector<HourRow> b = HourRowsOf(other, other.HourBandTotals);
  std::vector<HourPair> pairs;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // Both totals are made signed before the subtraction: 4 less 6 must give -2, not a wrapped
    // unsigned value.
    pairs.push_back({a[i], b[i],
                     static_cast<std::int64_t>(a[i].cumulative) -
                         static_cast<std::int64_t>(b[i].cumulative)});
  }
  return pairs;
}

CallSplit SplitCalls(const RunState& log, const RunState& other) {
  const CallIndex in_log = IndexOf(log);
  const CallIndex in_other = IndexOf(other);
  CallSplit split;
  for (std::uint32_t r = 1; r <= log.totaldscalls; ++r) {
    const callarray& rec = log.dupesheet[r];
    const callarray* theirs = Find(in_other, rec.callworked.view());
    (theirs != nullptr ? split.both : split.only_log)
        .calls.push_back(rec.callworked.view());
    CountBands(split, &rec, theirs);
  }
  for (std::uint32_t r = 1; r <= other.totaldscalls; ++r) {
    const callarray& rec = other.dupesheet[r];
    // The first walk has already listed and counted the shared calls, bands included; without this
    // skip they would count twice.
    if (Find(in_log, rec.callworked.view()) != nullptr) continue;
    split.only_other.calls.push_back(rec.callworked.view());
    CountBands(split, nullptr, &rec);
  }
  return split;
}

}  // namespace quorvel
