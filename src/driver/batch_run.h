// A batch of runs: every log named run as the single run would run it with
// its report in the batch's folder, several at once, each with a run state of
// its own, and a summary of them all.
#ifndef QUORVEL_DRIVER_BATCH_RUN_H_
#define QUORVEL_DRIVER_BATCH_RUN_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/program_driver.h"

namespace quorvel {

// What a batch is asked to do.
struct BatchRequest {
  std::string outdir;             // the folder of the outputs
  std::vector<std::string> logs;  // the logs, as named, in order
  std::int32_t jobs{};            // runs at once; 0: one per core
  bool json{};                    // also NAME.json per log
  bool chart{};                   // also NAME.svg per log
  std::int32_t break_minutes{};   // --break-minutes; 0: the contest's
};

// The batch a command line with --batch asks for: OUTDIR, the names after the
// options as the logs, --jobs, --json, --chart and --break-minutes.
BatchRequest BatchRequestOf(const CommandLine& cl, int argc, char** argv);

// Whether `file` is a terminal, where the batch shows its count of logs done.
bool IsTerminal(std::FILE* file);

// The name each log's outputs go under, in the order given: the log's file
// name (its last path component). A name given before, in any case of its
// letters (files that differ only so are one file on some systems), gets the
// lowest "-2", "-3", ... that makes it new.
std::vector<std::string> BatchNames(const std::vector<std::string>& logs);

// The batch's console line for a log's message: its line ends as blanks.
std::string OneLine(std::string_view message);

// The last line of a run's console text that says something, passing over
// the final "Done": the message a run that stopped without a record of it
// printed last.
std::string LastMessageLine(std::string_view console_text);

// Runs the batch: OUTDIR made if missing; every log run as
// `quorvel LOG OUTDIR/NAME.txt` would run it, its console text in
// OUTDIR/NAME.console (and NAME.json, NAME.svg when asked), a line per log on
// `console` as it ends (and, with `progress`, the count of logs done), then
// OUTDIR/summary.csv. No output may be one of the logs or the country file.
// The status is the highest of the logs' runs, 0 when every report was
// written in full; 1 when the folder or the summary cannot be made.
ExitStatus RunBatch(const BatchRequest& request, std::FILE* console,
                    bool progress);

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_BATCH_RUN_H_
