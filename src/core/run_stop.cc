/*
 * Formats one message for the console, for the report when the kind is a whole-log or read-error
 * stop, and for the run state, which also gets the current line when the kind is tied to one.
 */
#include "core/run_stop.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace quorvel {
namespace {

bool InReport(StopKind kind) {
  return kind == StopKind::kWholeLog || kind == StopKind::kReadError;
}

bool AtLine(StopKind kind) {
  return kind == StopKind::kAtLine || kind == StopKind::kAtLineShown;
}

}  // namespace

Flow StopRun(RunState& rs, StopKind kind, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // Each print uses up its argument list, so the copies are taken before the first.
  std::va_list for_report;
  va_copy(for_report, args);
  std::va_list for_record;
  va_copy(for_record, args);

  std::vfprintf(rs.console, format, args);
  if (kind == StopKind::kAtLineShown) {
    std::fprintf(rs.console, "%s", rs.cabrecord.c_str());
  }
  if (InReport(kind)) std::vfprintf(rs.outfile, format, for_report);
  // Cuts the recorded message at kStopMessageCap bytes; console and report are not cut.
  char text[kStopMessageCap + 1];
  std::vsnprintf(text, sizeof text, format, for_record);
  va_end(for_record);
  va_end(for_report);
  va_end(args);

  rs.stopkind = kind;
  static_cast<void>(rs.stopmessage.assign(text));
  rs.stopline.clear();
  rs.stoplinenumber = 0;
  if (AtLine(kind)) {
    std::string_view line = rs.cabrecord.view();
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    static_cast<void>(rs.stopline.assign(line));
    rs.stoplinenumber = rs.cablinenumber;
  }
  return Flow::kStopRun;
}

}  // namespace quorvel
