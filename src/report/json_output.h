// The statistics of a finished run as one JSON object: every figure of the
// report under fixed snake_case keys, the operating time, and what stopped the
// run. The key names and shapes are the contract of the --json file.
#ifndef QUORVEL_REPORT_JSON_OUTPUT_H_
#define QUORVEL_REPORT_JSON_OUTPUT_H_

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "core/run_state.h"

namespace quorvel {

// Keys keep the order they are written in.
using Json = nlohmann::ordered_json;

// The "quorvel-stats" object of a run: the figures the report has (or would
// have had at the end of the log, after a stop) from what was read. A key of a
// section the report does not have is null.
Json StatsJson(const RunState& rs);

// A JSON value as text: UTF-8, indented by two, with a final line end; bytes
// of the log that are not UTF-8 become U+FFFD.
std::string JsonText(const Json& value);

// Writes JsonText(StatsJson(rs)) to `file`; the caller checks the file.
void WriteStatsJson(const RunState& rs, std::FILE* file);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_JSON_OUTPUT_H_
