/*
 * Builds the comparison object from each run's own StatsJson and the three call groups of
 * SplitCalls, then writes it as text. The calls are worked out once, and both runs are only read.
 */
#include "report/compare_json.h"

#include <string>

#include "report/compare_figures.h"

namespace quorvel {
namespace {

constexpr const char* kFormat = "quorvel-compare";
constexpr int kFormatVersion = 1;

Json GroupObject(const CallGroup& g) {
  Json by_band = Json::array();
  // The array starts at kFirstBand, so its element 0 is band slot 1.
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b)
    by_band.push_back(g.by_band[b]);
  Json calls = Json::array();
  // Each view is copied into a string, so the listed calls no longer depend on the run's dupe
  // sheet.
  for (std::string_view call : g.calls)
    calls.push_back(std::string(call));
  return {{"total", g.calls.size()},
          {"by_band", std::move(by_band)},
          {"calls", std::move(calls)}};
}

}  // namespace

Json CompareJson(const RunState& log, const RunState& other) {
  const CallSplit split = SplitCalls(log, other);
  Json j = Json::object();
  j["format"] = kFormat;
  j["version"] = kFormatVersion;
  j["log"] = StatsJson(log);
  j["other"] = StatsJson(other);
  j["calls"] = {{"both", GroupObject(split.both)},
                {"only_log", GroupObject(split.only_log)},
                {"only_other", GroupObject(split.only_other)}};
  return j;
}

void WriteCompareJson(const RunState& log, const RunState& other,
                      std::FILE* file) {
  const std::string text = JsonText(CompareJson(log, other));
  std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace quorvel
