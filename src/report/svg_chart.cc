/*
 * Draws the rates of a run as a single SVG document, written front to back to a stdio stream.
 * WriteRateChart has MakeChart gather the figures into one Chart, works out the vertical layout,
 * and then calls the writers one after another. They share two mappings: a Frame turns contest
 * minutes into x, and a Scale together with a Frame turns counts into y. SVG paints in document
 * order, so the order of those calls decides what covers what. Text taken from the run passes
 * through XmlText on its way into the markup, which keeps the document well-formed.
 */
#include "report/svg_chart.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "report/operating_time.h"
#include "report/rate_analysis.h"
#include "report/rate_summaries.h"
#include "report/report_sections.h"
#include "report/run_figures.h"

namespace quorvel {
namespace {

// The picture's frame, in SVG user units (CSS pixels at scale 1).
constexpr double kWidth = 960;
// With 64 on the left and 72 on the right, 824 of the 960 units remain for the hours. A 48-hour
// window thus gets about 17.17 units an hour.
constexpr double kLeft = 64;   // room for the left axis and its labels
constexpr double kRight = 72;  // room for the right axis and its labels
constexpr double kPlotHeight = 280;
constexpr double kPanelHeight = 110;
constexpr double kHourLabelRoom = 24;    // the least room between hour labels
// The cut is made on the raw bytes, before escaping, so no entity such as &amp; can be split by
// it.
constexpr std::size_t kLineShown = 110;  // bytes of a stopping line shown

// Indexed by band slot, in step with kBandColours. Slot 0 is a placeholder, since the loops start
// at kFirstBand. The names end up both in the legend and in the class attributes (band-160), which
// the tests look up.
constexpr const char* kBandNames[kLastBand + 1] = {"",   "160", "80", "40",
                                                   "20", "15",  "10"};
// The two series of the panel per transmitter or mode, Okabe-Ito as well.
constexpr const char* kIdColours[2] = {"#0072B2", "#E69F00"};

constexpr int kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, int cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // The lead byte carries the high bits and each following byte six more. U+00DC gives 0xC0 | 3
    // = C3, then 0x80 | 0x1C = 9C.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point of the UTF-8 sequence at `at` and its length in bytes; a
// byte that starts no valid sequence (overlong, a surrogate, past U+10FFFF,
// cut short) is one byte of U+FFFD.
std::pair<int, std::size_t> DecodeAt(std::string_view s, std::size_t at) {
  const auto b = [&s](std::size_t i) {
    return static_cast<int>(static_cast<unsigned char>(s[i]));
  };
  const int lead = b(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t len = 0;
  int cp = 0;
  // The smallest code point that needs a sequence of this length; anything below it is an overlong
  // form. C0 AF decodes to 0x2F, which is under 0x80, and is refused.
  int least = 0;
  if ((lead & 0xE0) == 0xC0) {
    len = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  // Must come before the loop, which would otherwise read past the end of the view.
  if (at + len > s.size()) return {kReplacement, 1};
  for (std::size_t i = 1; i < len; ++i) {
    // Only one byte is given up here, not the whole sequence, so the byte that broke it is decoded
    // afresh. In C3 followed by "(", the bracket survives.
    if ((b(at + i) & 0xC0) != 0x80) return {kReplacement, 1};
    cp = (cp << 6) | (b(at + i) & 0x3F);
  }
  // The mask for four bytes also lets through leads F5 to F7, and F4 can reach beyond U+10FFFF, so
  // the upper bound is tested on the result. A refused surrogate such as ED A0 80 yields three
  // replacements, because A0 and 80 then fail as lead bytes.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return {kReplacement, 1};
  return {cp, len};
}

// XML 1.0 holds tab, LF, CR and everything from the blank up, but U+FFFE and
// U+FFFF.
bool XmlCanHold(int cp) {
  if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
  return cp != 0xFFFE && cp != 0xFFFF;
}

// Hours are not wrapped into days: 1505 minutes read "25 h 05 min".
std::string Minutes(std::int32_t minutes) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%i h %02i min",
                static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
  return buf;
}

// Where the hours of the window stand on the page.
struct Frame {
  double x0;
  double x1;
  // SVG's y grows downwards, so `top` is the smaller number of the two.
  double top;
  double bottom;
  double bar;                 // width of one hour
  std::int32_t first_minute;  // minute of contest time at x0
};

// One hour of minutes spans exactly one `bar`. The result is not held to the plot, so a minute
// outside the window lands left of x0 or right of x1 and callers clip it themselves.
double XOfMinute(const Frame& f, double minute) {
  return f.x0 + (minute - f.first_minute) / 60.0 * f.bar;
}

// Zero lies on `bottom` and s.top on `top`. This divides by s.top, which NiceScale keeps at 1 or
// more even for an empty run.
double YOf(const Frame& f, const Scale& s, double value) {
  return f.bottom - value / static_cast<double>(s.top) * (f.bottom - f.top);
}

Frame MakeFrame(const RunState& rs, double top, double height) {
  const HourAxis axis = HourAxisOf(rs);
  // Both ends of the axis are included, hence the 1. It has to come out positive, since the plot's
  // width is divided by it.
  const int hours = axis.hourend - axis.hourstart + 1;
  const double x1 = kWidth - kRight;
  return {kLeft,
          x1,
          top,
          top + height,
          (x1 - kLeft) / hours,
          SlotFirstMinute(axis, axis.hourstart)};
}

// Everything the picture says, worked out once.
struct Chart {
  // Held by reference: the run must outlive the Chart. MakeChart fills this aggregate by position,
  // so a field moved here has to be moved there too.
  const RunState& rs;
  std::vector<HourRow> rows;
  OperatingTime on;
  BestWindow best60;
  // Without a value the shading is left out, while the title and the description still quote
  // best60.
  std::optional<std::int32_t> best60_first;
  // A value adds two lines to the title block, which pushes everything below down by 32 units.
  std::optional<RunStop> stop;
  bool panel;    // a panel per transmitter or mode
  bool by_mode;  // the panel's ids are modes
};

// Scales the right axis. Taking the last row is enough as long as the count does not fall from one
// hour to the next.
std::uint32_t Cumulative(const Chart& c) {
  return c.rows.empty() ? 0 : c.rows.back().cumulative;
}

std::string ContestOf(const RunState& rs) {
  return rs.contestname.empty() ? "(no contest)"
                                : std::string(rs.contestname.view());
}

void WriteOpening(const Chart& c, std::FILE* file, double height) {
  const RunState& rs = c.rs;
  std::fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  std::fprintf(file,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
               "width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
               "font-family=\"sans-serif\" font-size=\"11\">\n",
               kWidth, height, kWidth, height);
  std::fprintf(file, "<title>Rate chart of %s in %s</title>\n",
               XmlText(CallOf(rs)).c_str(), XmlText(ContestOf(rs)).c_str());
  // A window without rows leaves both pointers null, and the description then prints zeros for
  // hours and days.
  const HourRow* first = c.rows.empty() ? nullptr : &c.rows.front();
  const HourRow* last = c.rows.empty() ? nullptr : &c.rows.back();
  std::fprintf(file,
               "<desc>Good contacts per hour from %02i00 on day %i to %02i00 "
               "on day %i, stacked by band (160, 80, 40, 20, 15 and 10 m), "
               "with the cumulative count on the right axis. %u net contacts; "
               "best 60 minutes %i/hour from %04i to %04i; operating time %s "
               "in %u periods with breaks of %i minutes or more.%s</desc>\n",
               first ? first->hour : 0, first ? first->day : 0,
               last ? last->hour : 0, last ? last->day : 0, rs.totalnetq,
               c.best60.count, c.best60.start, c.best60.end,
               Minutes(c.on.minutes_on).c_str(),
               static_cast<unsigned>(c.on.periods.size()), c.on.break_minutes,
               c.stop ? " The run stopped before the end of the log." : "");
  std::fprintf(file,
               "<rect width=\"100%%\" height=\"100%%\" fill=\"#FFFFFF\"/>\n");
}

// The height of the title block: two lines, and two more after a stop.
double TitleRoom(const Chart& c) { return c.stop ? 82 : 50; }

// The title line, and under it what the chart shows or why the run stopped.
void WriteTitle(const Chart& c, std::FILE* file) {
  const RunState& rs = c.rs;
  std::fprintf(file,
               "<text class=\"title\" x=\"%.0f\" y=\"24\" font-size=\"16\" "
               "font-weight=\"bold\">%s \xE2\x80\x94 %s \xE2\x80\x94 %u net "
               "contacts \xE2\x80\x94 operating time %s</text>\n",
               kLeft, XmlText(CallOf(rs)).c_str(),
               XmlText(ContestOf(rs)).c_str(), rs.totalnetq,
               Minutes(c.on.minutes_on).c_str());
  std::fprintf(file,
               "<text x=\"%.0f\" y=\"42\" fill=\"%s\">Good contacts per hour "
               "(UTC) by band, left axis; cumulative, right axis. Best 60 "
               "minutes: %i/hour from %04i to %04i.</text>\n",
               kLeft, kMuted, c.best60.count, c.best60.start, c.best60.end);
  if (!c.stop) return;
  // The cut can fall inside a UTF-8 sequence; XmlText turns the leftover bytes into U+FFFD. The
  // dots are added only if something was dropped: a line of 130 bytes shows 110 and "...".
  std::string line = c.stop->line.substr(0, kLineShown);
  if (line.size() < c.stop->line.size()) line += "...";
  std::fprintf(file,
               "<text class=\"stopped\" x=\"%.0f\" y=\"60\" "
               "font-weight=\"bold\">Stopped early: %s</text>\n",
               kLeft, XmlText(c.stop->message).c_str());
  if (!line.empty()) {
    std::fprintf(file,
                 "<text class=\"stopped\" x=\"%.0f\" y=\"76\" "
                 "font-family=\"monospace\">%s</text>\n",
                 kLeft, XmlText(line).c_str());
  }
}

// Its lines cross the whole plot and serve as the grid, so it has to run before the bars are
// drawn. `label` is printed unescaped and must hold no markup; both callers pass literals.
void WriteLeftAxis(std::FILE* file, const Frame& f, const Scale& s,
                   const char* label) {
  std::fprintf(file, "<g class=\"left-axis\" text-anchor=\"end\">\n");
  // NiceScale makes top a multiple of step, so the last line falls on the upper edge of the plot.
  // A step of 0 would loop forever.
  for (std::uint64_t v = 0; v <= s.top; v += s.step) {
    const double y = YOf(f, s, static_cast<double>(v));
    std::fprintf(file,
                 "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                 "stroke=\"%s\"/>\n",
                 f.x0, y, f.x1, y, kGrid);
    std::fprintf(file, "<text x=\"%.2f\" y=\"%.2f\">%llu</text>\n", f.x0 - 6,
                 y + 4, static_cast<unsigned long long>(v));
  }
  std::fprintf(file,
               "<text x=\"16\" y=\"%.2f\" text-anchor=\"middle\" "
               "transform=\"rotate(-90 16 %.2f)\">%s</text>\n",
               (f.top + f.bottom) / 2, (f.top + f.bottom) / 2, label);
  std::fprintf(file, "</g>\n");
}

void WriteRightAxis(std::FILE* file, const Frame& f, const Scale& s) {
  std::fprintf(file, "<g class=\"right-axis\" text-anchor=\"start\">\n");
  std::fprintf(file,
               "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
               "stroke=\"%s\"/>\n",
               f.x1, f.top, f.x1, f.bottom, kInk);
  // Short ticks outside the plot instead of lines across it, because the two axes have different
  // scales and the grid belongs to the left one.
  for (std::uint64_t v = 0; v <= s.top; v += s.step) {
    const double y = YOf(f, s, static_cast<double>(v));
    std::fprintf(file,
                 "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                 "stroke=\"%s\"/>\n",
                 f.x1, y, f.x1 + 4, y, kInk);
    std::fprintf(file, "<text x=\"%.2f\" y=\"%.2f\">%llu</text>\n", f.x1 + 7,
                 y + 4, static_cast<unsigned long long>(v));
  }
  const double mid = (f.top + f.bottom) / 2;
  std::fprintf(
      file,
      "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" "
      "transform=\"rotate(90 %.2f %.2f)\">cumulative contacts</text>\n",
      kWidth - 14, mid, kWidth - 14, mid);
  std::fprintf(file, "</g>\n");
}

// The best 60 minutes as a shaded run of the plot, where it lies in the window.
void WriteBestWindow(const Chart& c, std::FILE* file, const Frame& f) {
  if (!c.best60_first) return;
  // Both ends are clipped to the plot. If nothing is left between them, the window lies outside
  // the hours shown and is skipped.
  const double a = std::max(f.x0, XOfMinute(f, *c.best60_first));
  const double b = std::min(f.x1, XOfMinute(f, *c.best60_first + 60));
  if (b <= a) return;
  std::fprintf(file, "<g class=\"best-window\">\n");
  std::fprintf(file,
               "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" "
               "fill=\"%s\" fill-opacity=\"0.12\"/>\n",
               a, f.top, b - a, f.bottom - f.top, kInk);
  // Keeps the centred label inside the plot when the window lies near an edge. Over 48 hours, a
  // window on the first hour has its middle at 72.6, and the label moves to 134. The plot is 824
  // wide, so the lower bound stays below the upper one, as std::clamp requires.
  const double mid = std::clamp((a + b) / 2, f.x0 + 70, f.x1 - 70);
  std::fprintf(file,
               "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" "
               "font-weight=\"bold\">best 60 min: %i/hour</text>\n",
               mid, f.top - 4, c.best60.count);
  std::fprintf(file, "</g>\n");
}

void WriteBars(const Chart& c, std::FILE* file, const Frame& f,
               const Scale& s) {
  std::fprintf(file, "<g class=\"bars\">\n");
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const HourRow& r = c.rows[i];
    // The bar fills the middle 80 percent of its hour, with a tenth left free on either side. Row
    // i is taken to be the i-th hour of the frame.
    const double x = f.x0 + static_cast<double>(i) * f.bar + f.bar * 0.1;
    // An hour without contacts still gets its group and tooltip, so the number of groups equals
    // the number of hours.
    std::fprintf(file,
                 "<g class=\"bar\"><title>%02i00 day %i: %u contacts</title>\n",
                 r.hour, r.day, r.counts[kTotalSlot]);
    // Contacts already stacked in this hour. With a scale top of 4, one contact is 280 / 4 = 70
    // units high; one on 80 m, one on 40 m and two on 20 m stack as 70, 70 and 140. The scale
    // comes from kTotalSlot, so the stack fits while that total is no less than the sum of the
    // bands.
    double base = 0;
    for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
      const std::uint32_t n = r.counts[b];
      if (n == 0) continue;
      const double y0 = YOf(f, s, base);
      const double y1 = YOf(f, s, base + n);
      // y1 is the upper edge, since a rect hangs down from its y.
      std::fprintf(file,
                   "<rect class=\"band-%s\" x=\"%.2f\" y=\"%.2f\" "
                   "width=\"%.2f\" height=\"%.3f\" fill=\"%s\"/>\n",
                   kBandNames[b], x, y1, f.bar * 0.8, y0 - y1, kBandColours[b]);
      base += n;
    }
    std::fprintf(file, "</g>\n");
  }
  std::fprintf(file, "</g>\n");
}

void WriteCumulative(const Chart& c, std::FILE* file, const Frame& f,
                     const Scale& s) {
  // Starts at zero at the left edge and gives each hour's count at the end of that hour, hence i +
  // 1 below. 48 rows make 49 points.
  std::fprintf(file,
               "<polyline class=\"cumulative\" fill=\"none\" stroke=\"%s\" "
               "stroke-width=\"2\" points=\"%.2f,%.2f",
               kInk, f.x0, f.bottom);
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    std::fprintf(file, " %.2f,%.2f", f.x0 + static_cast<double>(i + 1) * f.bar,
                 YOf(f, s, c.rows[i].cumulative));
  }
  std::fprintf(file, "\"/>\n");
}

// Hour labels under the axis every few hours, as many as fit.
void WriteHourLabels(const Chart& c, std::FILE* file, const Frame& f) {
  int every = 1;
  // Each candidate divides 24, so the same clock hours are labelled on every day. At 17.17 units
  // an hour, 1 is too tight and 2 gives 34.3, so even hours are labelled. If none is wide enough,
  // 12 stays.
  for (int k : {1, 2, 3, 4, 6, 12}) {
    every = k;
    if (k * f.bar >= kHourLabelRoom) break;
  }
  std::fprintf(file,
               "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
               "stroke=\"%s\"/>\n",
               f.x0, f.bottom, f.x1, f.bottom, kInk);
  std::fprintf(file, "<g class=\"hour-labels\" text-anchor=\"middle\">\n");
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    if (c.rows[i].hour % every != 0) continue;
    std::fprintf(file, "<text x=\"%.2f\" y=\"%.2f\">%02i</text>\n",
                 f.x0 + (static_cast<double>(i) + 0.5) * f.bar, f.bottom + 13,
                 c.rows[i].hour);
  }
  std::fprintf(file, "</g>\n");
}

// A mark where each UTC day begins, and the day of the first hour unless a
// mark follows too close for its label.
void WriteDayMarks(const Chart& c, std::FILE* file, const Frame& f) {
  constexpr double kDayLabelRoom = 48;
  std::fprintf(file, "<g class=\"day-marks\">\n");
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const HourRow& r = c.rows[i];
    if (i != 0 && r.hour != 0) continue;
    // Only the first row can get here with an hour other than 0. Its label is dropped if midnight
    // is less than 48 units away and also lies within the rows. Starting at hour 22 with 17.17
    // units an hour leaves 34.3, so it is dropped; hour 21 leaves 51.5 and keeps it.
    if (r.hour != 0 && (24 - r.hour) * f.bar < kDayLabelRoom &&
        c.rows.size() > static_cast<std::size_t>(24 - r.hour))
      continue;
    const double x = f.x0 + static_cast<double>(i) * f.bar;
    if (r.hour == 0) {
      std::fprintf(file,
                   "<line class=\"day-mark\" x1=\"%.2f\" y1=\"%.2f\" "
                   "x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" "
                   "stroke-dasharray=\"4 3\"/>\n",
                   x, f.top, x, f.bottom + 27, kMuted);
    }
    std::fprintf(file,
                 "<text x=\"%.2f\" y=\"%.2f\" fill=\"%s\">day %i</text>\n",
                 x + 3, f.bottom + 27, kMuted, r.day);
  }
  std::fprintf(file, "</g>\n");
}

// The operating periods as a band under the axis; the breaks stay blank.
void WritePeriods(const Chart& c, std::FILE* file, const Frame& f, double y) {
  std::fprintf(file, "<g class=\"periods\">\n");
  std::fprintf(
      file, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"end\">on air</text>\n",
      f.x0 - 6, y + 9);
  for (const OperatingPeriod& p : c.on.periods) {
    const double a = std::max(f.x0, XOfMinute(f, p.first));
    // A period of a few minutes is drawn at least 2 units wide, to be seen.
    const double b = std::min(f.x1, std::max(a + 2, XOfMinute(f, p.last + 1)));
    // Tests the true end and not b, which was widened to at least a + 2. A period wholly before
    // the window has a at x0 and would otherwise show as a sliver there.
    if (XOfMinute(f, p.last + 1) <= f.x0 || a >= f.x1) continue;
    std::fprintf(file,
                 "<rect class=\"period\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
                 "height=\"10\" fill=\"%s\"><title>%i minutes, %u "
                 "contacts</title></rect>\n",
                 a, y, b - a, kMuted, PeriodMinutes(p), p.contacts);
  }
  std::fprintf(file, "</g>\n");
}

void WriteLegend(std::FILE* file, double y) {
  std::fprintf(file, "<g class=\"legend\">\n");
  // x moves on by fixed steps sized for the texts: the bands take 64 to 424, and the next entries
  // start at 424, 594 and 714. A longer text needs a larger step after it.
  double x = kLeft;
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
    std::fprintf(file,
                 "<rect x=\"%.0f\" y=\"%.0f\" width=\"12\" height=\"12\" "
                 "fill=\"%s\"/><text x=\"%.0f\" y=\"%.0f\">%s m</text>\n",
                 x, y, kBandColours[b], x + 16, y + 10, kBandNames[b]);
    x += 60;
  }
  std::fprintf(file,
               "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" "
               "stroke=\"%s\" stroke-width=\"2\"/><text x=\"%.0f\" "
               "y=\"%.0f\">cumulative (right axis)</text>\n",
               x, y + 6, x + 20, y + 6, kInk, x + 26, y + 10);
  x += 170;
  std::fprintf(file,
               "<rect x=\"%.0f\" y=\"%.0f\" width=\"12\" height=\"12\" "
               "fill=\"%s\" fill-opacity=\"0.12\" stroke=\"%s\"/><text "
               "x=\"%.0f\" y=\"%.0f\">best 60 minutes</text>\n",
               x, y, kInk, kGrid, x + 16, y + 10);
  x += 120;
  std::fprintf(file,
               "<rect x=\"%.0f\" y=\"%.0f\" width=\"12\" height=\"12\" "
               "fill=\"%s\"/><text x=\"%.0f\" y=\"%.0f\">operating "
               "periods</text>\n",
               x, y, kMuted, x + 16, y + 10);
  std::fprintf(file, "</g>\n");
}

struct Series {
  std::string label;
  std::vector<HourRow> rows;
};

// An empty id stands for a second transmitter or mode that the run does not have. The id goes in
// raw, so WritePanel escapes the label wherever it prints it.
std::string SeriesLabel(const Chart& c, const FixedText<2>& id) {
  if (id.empty()) return c.by_mode ? "no second mode" : "no second transmitter";
  return (c.by_mode ? "mode " : "transmitter ") + std::string(id.view());
}

// The same hours split by transmitter or mode: two bars an hour, one per id.
void WritePanel(const Chart& c, std::FILE* file, double top) {
  const RunState& rs = c.rs;
  const Series series[2] = {
      {SeriesLabel(c, rs.tx0), HourRowsOf(rs, rs.tx0HourBandTotals)},
      {SeriesLabel(c, rs.tx1), HourRowsOf(rs, rs.tx1HourBandTotals)}};
  // One maximum over both series gives them a common scale, so the heights of the two can be
  // compared.
  std::uint32_t max = 0;
  for (const Series& s : series) {
    for (const HourRow& r : s.rows)
      max = std::max(max, r.counts[kTotalSlot]);
  }
  // The 20 units hold the heading. WriteRateChart counts the same 20 in the height of the picture,
  // so the two must change together.
  const Frame f = MakeFrame(rs, top + 20, kPanelHeight);
  const Scale scale = NiceScale(max);
  std::fprintf(file, "<g id=\"panel\">\n");
  std::fprintf(file,
               "<text x=\"%.0f\" y=\"%.0f\" font-weight=\"bold\">Per %s: "
               "good contacts per hour</text>\n",
               kLeft, top + 8, c.by_mode ? "mode" : "transmitter");
  WriteLeftAxis(file, f, scale, "per hour");
  for (int k = 0; k < 2; ++k) {
    const Series& s = series[k];
    std::fprintf(file, "<g class=\"tx-bars\" fill=\"%s\">\n", kIdColours[k]);
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
      const std::uint32_t n = s.rows[i].counts[kTotalSlot];
      // The first id covers 0.1 to 0.5 of the hour and the second 0.5 to 0.9, so the pair fills
      // the same width as a bar of the main plot.
      const double x =
          f.x0 + static_cast<double>(i) * f.bar + f.bar * 0.1 + k * f.bar * 0.4;
      // Unlike the bands in WriteBars, a count of 0 is written too, as a rect of no height. The
      // fill is inherited from the group around it.
      std::fprintf(file,
                   "<rect class=\"tx%i\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
                   "height=\"%.3f\"><title>%s, %02i00 day %i: %u "
                   "contacts</title></rect>\n",
                   k, x, YOf(f, scale, n), f.bar * 0.4,
                   f.bottom - YOf(f, scale, n), XmlText(s.label).c_str(),
                   s.rows[i].hour, s.rows[i].day, n);
    }
    std::fprintf(file, "</g>\n");
    const double lx = kLeft + 300 + 180 * k;
    std::fprintf(file,
                 "<rect x=\"%.0f\" y=\"%.0f\" width=\"12\" height=\"12\" "
                 "fill=\"%s\"/><text x=\"%.0f\" y=\"%.0f\">%s</text>\n",
                 lx, top - 2, kIdColours[k], lx + 16, top + 8,
                 XmlText(s.label).c_str());
  }
  // The labels are placed from c.rows, not from the series, which relies on both covering the same
  // hours.
  WriteHourLabels(c, file, f);
  WriteDayMarks(c, file, f);
  std::fprintf(file, "</g>\n");
}

Chart MakeChart(const RunState& rs) {
  // The panel appears exactly when the transmitter summaries are part of the report. Its ids are
  // transmitters if multi2 is set and modes otherwise.
  const bool panel = IsSectionWritten(rs, WriteTransmitterSummaries);
  return {rs,
          HourRowsOf(rs, rs.HourBandTotals),
          OperatingTimeOf(rs, BreakMinutesOf(rs)),
          bestWindow(rs, 60),
          BestWindowFirstMinute(rs, 60),
          RunStopOf(rs),
          panel,
          panel && rs.multi2 == 0};
}

}  // namespace

// Tries 1, 2, 5, 10, 20, 50 and so on until five steps reach `max`, then rounds `max` up to whole
// steps. For 37, a step of 5 reaches only 25, so the step is 10 and top is 40. For 0, top would
// round to 0 and is raised to one step, which YOf depends on. The callers' counts are 32 bits
// wide, so step * 5 stays far from overflow.
Scale NiceScale(std::uint64_t max) {
  for (std::uint64_t p = 1;; p *= 10) {
    for (std::uint64_t m : {1u, 2u, 5u}) {
      const std::uint64_t step = m * p;
      if (step * 5 >= max) {
        return {step, std::max(step, (max + step - 1) / step * step)};
      }
    }
  }
}

// The call sign is returned as it stands in the run; whoever prints it escapes it.
std::string CallOf(const RunState& rs) {
  return rs.callsign.empty() ? "(no call sign)"
                             : std::string(rs.callsign.view());
}

std::string XmlText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    auto [cp, len] = DecodeAt(bytes, at);
    // DecodeAt reports at least one byte even for bad input, so the loop always moves on.
    at += len;
    // Must precede the switch, so that well-formed UTF-8 that XML forbids, such as a NUL, is
    // replaced as well.
    if (!XmlCanHold(cp)) cp = kReplacement;
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        AppendUtf8(out, cp);
    }
  }
  return out;
}

void WriteRateChart(const RunState& rs, std::FILE* file) {
  const Chart c = MakeChart(rs);
  std::uint32_t max = 0;
  for (const HourRow& r : c.rows)
    max = std::max(max, r.counts[kTotalSlot]);
  // From the top: the title block, the plot with its labels above, the hour
  // labels and the operating periods under it, the legend, and the panel.
  const double top = TitleRoom(c) + 14;
  const double legend_y = top + kPlotHeight + 64;
  const double panel_top = legend_y + 40;
  const double height =
      c.panel ? panel_top + 20 + kPanelHeight + 36 : legend_y + 28;
  // The root element states the height, so the whole layout has to be known before the first byte
  // is written.
  WriteOpening(c, file, height);
  WriteTitle(c, file);
  const Frame f = MakeFrame(rs, top, kPlotHeight);
  const Scale left = NiceScale(max);
  const Scale right = NiceScale(Cumulative(c));
  std::fprintf(file, "<g id=\"rates\">\n");
  WriteLeftAxis(file, f, left, "contacts per hour");
  WriteRightAxis(file, f, right);
  // The shading goes under the bars, and the cumulative line after them, so that it stays visible
  // where it crosses a bar.
  WriteBestWindow(c, file, f);
  WriteBars(c, file, f, left);
  WriteCumulative(c, file, f, right);
  WriteHourLabels(c, file, f);
  WriteDayMarks(c, file, f);
  WritePeriods(c, file, f, f.bottom + 34);
  std::fprintf(file, "</g>\n");
  WriteLegend(file, legend_y);
  if (c.panel) WritePanel(c, file, panel_top);
  std::fprintf(file, "</svg>\n");
}

}  // namespace quorvel
