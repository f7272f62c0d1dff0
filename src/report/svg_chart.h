// The rate chart of a finished run: one self-contained SVG 1.1 picture of the
// good contacts per hour of the contest window stacked by band, the
// cumulative count on its own axis, the best 60 minutes, the operating periods
// and, for multi-two and mixed-mode logs, a panel per transmitter or mode.
#ifndef QUORVEL_REPORT_SVG_CHART_H_
#define QUORVEL_REPORT_SVG_CHART_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// The band colours, 160 to 10 m, from the Okabe-Ito palette, which readers
// with any common colour-vision deficiency can tell apart.
inline constexpr const char* kBandColours[kLastBand + 1] = {
    "", "#CC79A7", "#0072B2", "#009E73", "#E69F00", "#56B4E9", "#D55E00"};

// The neutral colours of both charts: text and lines, grid lines, labels.
inline constexpr const char* kInk = "#000000";
inline constexpr const char* kGrid = "#D9D9D9";
inline constexpr const char* kMuted = "#595959";

// An axis from 0 to `top` in `step`s: a step of 1, 2 or 5 times a power of
// ten, the least that covers `max` in at most five steps.
struct Scale {
  std::uint64_t step;
  std::uint64_t top;
};
Scale NiceScale(std::uint64_t max);

// The run's call sign for a title, or "(no call sign)".
std::string CallOf(const RunState& rs);

// Text for XML character data or an attribute value: the five markup
// characters escaped, and every byte that is not part of valid UTF-8, or a
// control character XML cannot hold, as U+FFFD.
std::string XmlText(std::string_view bytes);

// Writes the chart of the run to `file`; the caller checks the file.
void WriteRateChart(const RunState& rs, std::FILE* file);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_SVG_CHART_H_
