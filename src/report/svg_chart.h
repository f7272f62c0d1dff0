// The rate chart of a finished run: one self-contained SVG 1.1 picture of the
// good contacts per hour of the contest window stacked by band, the
// cumulative count on its own axis, the best 60 minutes, the operating periods
// and, for multi-two and mixed-mode logs, a panel per transmitter or mode.
#ifndef QUORVEL_REPORT_SVG_CHART_H_
#define QUORVEL_REPORT_SVG_CHART_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// The band colours, 160 to 10 m, from the Okabe-Ito palette, which readers
// with any common colour-vision deficiency can tell apart.
inline constexpr const char* kBandColours[kLastBand + 1] = {
    "", "#CC79A7", "#0072B2", "#009E73", "#E69F00", "#56B4E9", "#D55E00"};

// Text for XML character data or an attribute value: the five markup
// characters escaped, and every byte that is not part of valid UTF-8, or a
// control character XML cannot hold, as U+FFFD.
std::string XmlText(std::string_view bytes);

// Writes the chart of the run to `file`; the caller checks the file.
void WriteRateChart(const RunState& rs, std::FILE* file);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_SVG_CHART_H_
