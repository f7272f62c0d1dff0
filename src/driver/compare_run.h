// A comparison of two logs of one contest: both read by the whole single run,
// then laid side by side in a report of their own, with its chart and JSON
// when asked.
#ifndef QUORVEL_DRIVER_COMPARE_RUN_H_
#define QUORVEL_DRIVER_COMPARE_RUN_H_

#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "driver/program_driver.h"

namespace quorvel {

// What a comparison is asked to do.
struct CompareRequest {
  std::string log;               // LOG, the log compared
  std::string other;             // OTHER, the log it is compared with
  std::string report;            // REPORT, the comparison
  std::string chart;             // --chart FILE; empty: none
  std::string json;              // --json FILE; empty: none
  std::int32_t break_minutes{};  // --break-minutes; 0: the contest's
};

// The comparison a command line with --compare OTHER asks for: the two names
// after the options are LOG and REPORT.
CompareRequest CompareRequestOf(const CommandLine& cl, int argc, char** argv);

// Runs the comparison. Before anything is read or written, REPORT and the
// companions are held to file identity: none may be either log or the
// country file, no companion REPORT, and the two companions not each other
// (status 1). Then LOG and then OTHER are run as the single run runs them,
// their console text on `console` and their own reports left unwritten. Both
// must be read to their end (else the highest of their statuses) and be of
// one contest the program knows (else status 2, the message naming both);
// then REPORT, the JSON and the chart are written (status 1 when one cannot
// be).
ExitStatus RunCompare(const CompareRequest& request, std::FILE* console);

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_COMPARE_RUN_H_
