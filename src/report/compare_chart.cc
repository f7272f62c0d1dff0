/*
 * Draws two logs against each other as one SVG picture: cumulative totals as two lines on top, and
 * under them a bar per hour for the difference. MakePicture first pairs the hours and fixes both
 * scales; the writers then turn hours and counts into coordinates through the same few helpers,
 * which keeps the two panels aligned. Output goes to the given file in document order, and SVG
 * paints later elements over earlier ones, so the background comes first and each grid precedes
 * its data. WriteOpening leaves the svg element open and WriteCompareChart closes it after the
 * legend.
 */
#include "report/compare_chart.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/compare_figures.h"
#include "report/svg_chart.h"

namespace quorvel {
namespace {

// The picture's frame, in SVG user units (CSS pixels at scale 1).
constexpr double kWidth = 960;
constexpr double kHeight = 560;
constexpr double kLeft = 64;  // room for the axis and its labels
constexpr double kRight = 24;
constexpr double kLinesTop = 70;
constexpr double kLinesBottom = 330;
constexpr double kBarsTop = 370;
// The panels share the left and right edges. The hour labels, at 14 below this line, and the ends
// of the day marks, at 18 below, have to fit between it and the legend.
constexpr double kBarsBottom = 490;
constexpr double kLegendY = 530;
constexpr double kHourLabelRoom = 24;  // the least room between hour labels

// Everything the picture shows, worked out once.
struct Picture {
  // In window order; an hour's index here, not its hour of the day, decides its place from left to
  // right.
  std::vector<HourPair> hours;
  double bar;  // width of one hour
  Scale lines;
  Scale bars;
};

// Finds the largest cumulative total of either log for the upper scale, and the largest hourly
// difference in either direction for the lower one. The scales start as placeholders and are
// replaced once the hours have been read.
Picture MakePicture(const RunState& log, const RunState& other) {
  Picture p{PairedHours(log, other), 0, {1, 1}, {1, 1}};
  std::uint64_t top = 0;
  std::uint64_t widest = 0;
  for (const HourPair& h : p.hours) {
    top = std::max<std::uint64_t>(top, h.log.cumulative);
    top = std::max<std::uint64_t>(top, h.other.cumulative);
    // The counts are widened to long long before subtracting, so 3 against 5 gives -2 and then 2,
    // where unsigned arithmetic would wrap to a huge number.
    widest = std::max<std::uint64_t>(
        widest, static_cast<std::uint64_t>(std::llabs(
                    static_cast<long long>(h.log.counts[kTotalSlot]) -
                    h.other.counts[kTotalSlot])));
  }
  // The 872 units between the margins are split evenly: 48 hours get about 18.17 each. The lower
  // limit of 1 keeps an empty window from dividing by zero.
  p.bar = (kWidth - kRight - kLeft) /
          static_cast<double>(std::max<std::size_t>(1, p.hours.size()));
  p.lines = NiceScale(top);
  p.bars = NiceScale(widest);
  return p;
}

// The left edge of hour i. Passing i + 1 gives its right edge, and the number of hours gives the
// right end of the plot, 936.
double XOfHour(const Picture& p, std::size_t i) {
  return kLeft + static_cast<double>(i) * p.bar;
}

// SVG's y grows downwards, so a larger total is subtracted from the bottom edge. With a scale top
// of 100, a total of 50 lies at 330 - 0.5 * 260 = 200. The scale's top must not be zero.
double YOfTotal(const Picture& p, double n) {
  return kLinesBottom -
         n / static_cast<double>(p.lines.top) * (kLinesBottom - kLinesTop);
}

// The zero line of the bars lies halfway; the scale reaches both ways.
double BarsZero() { return (kBarsTop + kBarsBottom) / 2; }

// The full scale covers half the panel, 60 units, as bars go both ways from the zero line. With a
// top of 20, a difference of 5 is 15 units long. A negative n gives a negative length, which
// WriteBars uses to place its lowest mark.
double BarLength(const Picture& p, double n) {
  return n / static_cast<double>(p.bars.top) * (kBarsBottom - kBarsTop) / 2;
}

void WriteOpening(const RunState& log, const RunState& other, const Picture& p,
                  std::FILE* file) {
  std::fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  std::fprintf(file,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
               "width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
               "font-family=\"sans-serif\" font-size=\"11\">\n",
               kWidth, kHeight, kWidth, kHeight);
  // Calls and contest name pass through XmlText before they enter the markup, since a bare & or <
  // in them would break the document.
  const std::string contest = XmlText(log.contestname.view());
  std::fprintf(file, "<title>%s against %s in %s</title>\n",
               XmlText(CallOf(log)).c_str(), XmlText(CallOf(other)).c_str(),
               contest.c_str());
  // The lead after the last hour is the final one. An empty window has to be caught first, because
  // back() on an empty vector is undefined.
  const long long lead = p.hours.empty() ? 0 : p.hours.back().lead;
  std::fprintf(file,
               "<desc>Cumulative good contacts per hour of the contest window "
               "of the log %s (solid line) and of the other log %s (dashed "
               "line), and under them each hour's contacts of the log less "
               "those of the other, as bars above zero where the log made "
               "more and below where the other did. %u and %u net contacts; "
               "at the window's end the log leads by %lld.</desc>\n",
               XmlText(CallOf(log)).c_str(), XmlText(CallOf(other)).c_str(),
               log.totalnetq, other.totalnetq, lead);
  // The background must precede everything visible or it would cover it. The doubled percent signs
  // are printf's way of writing a single one.
  std::fprintf(file,
               "<rect width=\"100%%\" height=\"100%%\" fill=\"#FFFFFF\"/>\n");
  std::fprintf(
      file,
      "<text class=\"title\" x=\"%.0f\" y=\"24\" font-size=\"16\" "
      "font-weight=\"bold\">%s against %s \xE2\x80\x94 %s \xE2\x80\x94 "
      "%u and %u net contacts</text>\n",
      kLeft, XmlText(CallOf(log)).c_str(), XmlText(CallOf(other)).c_str(),
      contest.c_str(), log.totalnetq, other.totalnetq);
  std::fprintf(file,
               "<text x=\"%.0f\" y=\"42\" fill=\"%s\">Cumulative good contacts "
               "per hour (UTC); below, the log's contacts of each hour less "
               "the other's.</text>\n",
               kLeft, kMuted);
}

void WriteLines(const Picture& p, std::FILE* file) {
  std::fprintf(file, "<g class=\"totals-axis\" text-anchor=\"end\">\n");
  // Runs from 0 up to and including the top, so the top line is drawn only if it is a multiple of
  // the step. The step must be above zero or the loop would not end.
  for (std::uint64_t v = 0; v <= p.lines.top; v += p.lines.step) {
    const double y = YOfTotal(p, static_cast<double>(v));
    std::fprintf(file,
                 "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                 "stroke=\"%s\"/>\n",
                 kLeft, y, kWidth - kRight, y, kGrid);
    // The text is anchored at its end, 6 units left of the axis; the 4 added to y lowers the
    // baseline so that the figure sits level with its line.
    std::fprintf(file, "<text x=\"%.2f\" y=\"%.2f\">%llu</text>\n", kLeft - 6,
                 y + 4, static_cast<unsigned long long>(v));
  }
  const double mid = (kLinesTop + kLinesBottom) / 2;
  std::fprintf(file,
               "<text x=\"16\" y=\"%.2f\" text-anchor=\"middle\" "
               "transform=\"rotate(-90 16 %.2f)\">cumulative contacts</text>\n",
               mid, mid);
  std::fprintf(file, "</g>\n");
  const struct {
    const char* kind;
    const char* colour;
    // Inserted straight after another attribute, so a value that is not empty has to bring its own
    // leading space.
    const char* dashes;
    bool log;
  } series[] = {{"log", kLogColour, "", true},
                {"other", kOtherColour, " stroke-dasharray=\"6 4\"", false}};
  for (const auto& s : series) {
    // Both lines start at zero on the left edge. The points attribute stays open here, the loop
    // adds to it and the fprintf after the loop closes it; with no hours it holds just this
    // starting point.
    std::fprintf(file,
                 "<polyline class=\"cumulative-%s\" fill=\"none\" "
                 "stroke=\"%s\" stroke-width=\"2\"%s points=\"%.2f,%.2f",
                 s.kind, s.colour, s.dashes, kLeft, kLinesBottom);
    for (std::size_t i = 0; i < p.hours.size(); ++i) {
      const HourRow& r = s.log ? p.hours[i].log : p.hours[i].other;
      // A cumulative total is reached when its hour ends, so it is drawn at the hour's right edge,
      // hence i + 1.
      std::fprintf(file, " %.2f,%.2f", XOfHour(p, i + 1),
                   YOfTotal(p, r.cumulative));
    }
    std::fprintf(file, "\"/>\n");
  }
}

void WriteBars(const Picture& p, std::FILE* file) {
  std::fprintf(file, "<g class=\"difference-axis\" text-anchor=\"end\">\n");
  const double zero = BarsZero();
  // Made signed before it is negated for the lowest mark; negating the unsigned value would wrap.
  const long long top = static_cast<long long>(p.bars.top);
  const long long marks[] = {top, 0, -top};
  for (long long v : marks) {
    const double y = zero - BarLength(p, static_cast<double>(v));
    std::fprintf(file,
                 "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                 "stroke=\"%s\"/>\n",
                 kLeft, y, kWidth - kRight, y, v == 0 ? kInk : kGrid);
    std::fprintf(file, "<text x=\"%.2f\" y=\"%.2f\">%+lld</text>\n", kLeft - 6,
                 y + 4, v);
  }
  std::fprintf(file,
               "<text x=\"16\" y=\"%.2f\" text-anchor=\"middle\" "
               "transform=\"rotate(-90 16 %.2f)\">difference</text>\n",
               zero, zero);
  std::fprintf(file, "</g>\n");
  std::fprintf(file, "<g class=\"difference\">\n");
  for (std::size_t i = 0; i < p.hours.size(); ++i) {
    const HourPair& h = p.hours[i];
    const long long d = static_cast<long long>(h.log.counts[kTotalSlot]) -
                        h.other.counts[kTotalSlot];
    if (d == 0) continue;
    // An SVG rect cannot have a negative height, so the length is taken from the absolute
    // difference and the direction goes into y. With a scale top of 20, a difference of 5 spans
    // 415 to 430 and one of -5 spans 430 to 445.
    const double length = BarLength(p, static_cast<double>(d < 0 ? -d : d));
    // The bar fills the middle 80 percent of its hour, leaving a tenth free on either side. The
    // nested title holds the exact counts, which viewers commonly show as a tooltip.
    std::fprintf(file,
                 "<rect class=\"%s\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
                 "height=\"%.3f\" fill=\"%s\"><title>%02i00: %u against %u, "
                 "%+lld</title></rect>\n",
                 d > 0 ? "lead-log" : "lead-other", XOfHour(p, i) + p.bar * 0.1,
                 d > 0 ? zero - length : zero, p.bar * 0.8, length,
                 d > 0 ? kLogColour : kOtherColour, h.log.hour,
                 h.log.counts[kTotalSlot], h.other.counts[kTotalSlot], d);
  }
  std::fprintf(file, "</g>\n");
}

// Hour labels under the bars every few hours, as many as fit, and a mark
// across both panels where each UTC day begins.
void WriteHours(const Picture& p, std::FILE* file) {
  int every = 1;
  // Takes the first step wide enough for a label, or 12 if none is. At 48 hours one step is 18.17
  // units, below the 24 needed, and two are 36.33, so every second hour is labelled. All the steps
  // divide 24, so the labelled hours are the same each day.
  for (int k : {1, 2, 3, 4, 6, 12}) {
    every = k;
    if (k * p.bar >= kHourLabelRoom) break;
  }
  std::fprintf(file, "<g class=\"hour-labels\" text-anchor=\"middle\">\n");
  for (std::size_t i = 0; i < p.hours.size(); ++i) {
    const std::int32_t hour = p.hours[i].log.hour;
    // Tests the hour of the day and not the index, so a window starting at an odd hour still gets
    // labels on even ones.
    if (hour % every != 0) continue;
    std::fprintf(file, "<text x=\"%.2f\" y=\"%.2f\">%02i</text>\n",
                 XOfHour(p, i) + p.bar / 2, kBarsBottom + 14,
                 static_cast<int>(hour));
  }
  std::fprintf(file, "</g>\n");
  std::fprintf(file, "<g class=\"day-marks\">\n");
  // Starts at 1 because a window that opens at midnight has its first day beginning on the left
  // edge, where no mark is wanted.
  for (std::size_t i = 1; i < p.hours.size(); ++i) {
    if (p.hours[i].log.hour != 0) continue;
    const double x = XOfHour(p, i);
    std::fprintf(file,
                 "<line class=\"day-mark\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" "
                 "y2=\"%.2f\" stroke=\"%s\" stroke-dasharray=\"4 3\"/>\n",
                 x, kLinesTop, x, kBarsBottom + 18, kMuted);
  }
  std::fprintf(file, "</g>\n");
}

void WriteLegend(const RunState& log, const RunState& other, std::FILE* file) {
  std::fprintf(file, "<g class=\"legend\">\n");
  // Entries stand at fixed offsets of 0, 200, 430 and 620 from the left margin. The samples repeat
  // the colours and the dash pattern used by WriteLines and WriteBars, so a change there has to be
  // made here too.
  const double x = kLeft;
  std::fprintf(file,
               "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" "
               "stroke=\"%s\" stroke-width=\"2\"/><text x=\"%.0f\" "
               "y=\"%.0f\">the log, %s</text>\n",
               x, kLegendY + 6, x + 24, kLegendY + 6, kLogColour, x + 30,
               kLegendY + 10, XmlText(CallOf(log)).c_str());
  std::fprintf(file,
               "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" "
               "stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>"
               "<text x=\"%.0f\" y=\"%.0f\">the other log, %s</text>\n",
               x + 200, kLegendY + 6, x + 224, kLegendY + 6, kOtherColour,
               x + 230, kLegendY + 10, XmlText(CallOf(other)).c_str());
  std::fprintf(file,
               "<rect x=\"%.0f\" y=\"%.0f\" width=\"12\" height=\"12\" "
               "fill=\"%s\"/><text x=\"%.0f\" y=\"%.0f\">hours the log made "
               "more</text>\n",
               x + 430, kLegendY, kLogColour, x + 446, kLegendY + 10);
  std::fprintf(file,
               "<rect x=\"%.0f\" y=\"%.0f\" width=\"12\" height=\"12\" "
               "fill=\"%s\"/><text x=\"%.0f\" y=\"%.0f\">hours the other made "
               "more</text>\n",
               x + 620, kLegendY, kOtherColour, x + 636, kLegendY + 10);
  std::fprintf(file, "</g>\n");
}

}  // namespace

// The caller keeps ownership of the file, which is neither opened nor closed here. The picture is
// worked out before the first byte is written, because the description and both panels depend on
// it.
void WriteCompareChart(const RunState& log, const RunState& other,
                       std::FILE* file) {
  const Picture p = MakePicture(log, other);
  WriteOpening(log, other, p, file);
  WriteLines(p, file);
  WriteBars(p, file);
  WriteHours(p, file);
  WriteLegend(log, other, file);
  std::fprintf(file, "</svg>\n");
}

}  // namespace quorvel
