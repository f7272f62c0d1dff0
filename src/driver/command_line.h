// The command line: the options before the names, read from one table of
// rows, and the usage and version texts.
#ifndef QUORVEL_DRIVER_COMMAND_LINE_H_
#define QUORVEL_DRIVER_COMMAND_LINE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace quorvel {

// The options the program knows; each has one row in the option table.
enum class OptionId {
  kHelp,
  kVersion,
  kChart,
  kJson,
  kBreakMinutes,
  kBatch,
  kJobs,
  kCompare,
};
inline constexpr std::size_t kOptionIds = 8;

// The values --break-minutes takes: a break is at least a minute, at most a
// day.
inline constexpr std::int32_t kFewestBreakMinutes = 1;
inline constexpr std::int32_t kMostBreakMinutes = 1440;

// The values --jobs takes: the logs of a batch run at once.
inline constexpr std::int32_t kFewestJobs = 1;
inline constexpr std::int32_t kMostJobs = 1024;

// One row of the option table.
struct OptionRow {
  const char* name;   // the option without its leading "--"
  const char* value;  // the name of its value in the usage text; null: none
  OptionId id;
  const char* help;  // its line in the usage text
  // With --batch the option takes no value: each log's file of its kind goes
  // to the batch's folder under the log's name.
  bool bare_in_batch{};
};

// The program's options, in the order of the usage text.
// clang-format off
inline constexpr OptionRow kOptionRows[] = {
  // name           value     id                       help                                                          bare in batch
  {"help",          nullptr,  OptionId::kHelp,         "print this text and exit",                                   false},
  {"version",       nullptr,  OptionId::kVersion,      "print the program's name and version and exit",              false},
  {"chart",         "FILE",   OptionId::kChart,        "also write the rate chart to FILE (SVG)",                    true},
  {"json",          "FILE",   OptionId::kJson,         "also write the statistics to FILE (JSON)",                   true},
  {"break-minutes", "N",      OptionId::kBreakMinutes, "a gap of N minutes between contacts is a break (1 to 1440)", false},
  {"batch",         "OUTDIR", OptionId::kBatch,        "run each LOG named after the options, reports into OUTDIR",  false},
  {"jobs",          "N",      OptionId::kJobs,         "with --batch: run N logs at once (default: the cores)",      false},
  {"compare",       "OTHER",  OptionId::kCompare,      "compare LOG with the log OTHER, the comparison in REPORT",   false},
};
// clang-format on

// What the command line asks for.
enum class CommandAction {
  kRun,         // the run over the names that follow the options
  kHelp,        // --help: the usage text
  kVersion,     // --version: the version line
  kUsageError,  // a wrong option, whose message has been written
};

// The command line as read.
struct CommandLine {
  CommandAction action{CommandAction::kRun};
  int first_name{1};  // argv index of the first name (argc when none)
  std::array<bool, kOptionIds> given{};          // by OptionId
  std::array<const char*, kOptionIds> values{};  // by OptionId; null: none
  std::int32_t break_minutes{};  // --break-minutes as a number; 0: not given
  std::int32_t jobs{};           // --jobs as a number; 0: not given

  bool Given(OptionId id) const { return given[static_cast<std::size_t>(id)]; }
  const char* Value(OptionId id) const {
    return values[static_cast<std::size_t>(id)];
  }
};

// Reads the options at the start of argv[1..argc-1] by the rows given. An
// argument is an option when it begins with "--"; the argument "--", or the
// first one that does not begin with "--" (such as "-" or "-log"), ends them,
// and the names follow. Names must be written whole: a shortened one is
// unknown; --break-minutes takes a whole number from 1 to 1440, --jobs one
// from 1 to 1024. With --batch among the options the rows marked bare in batch
// take no value, and the names are the logs (one at least); --compare takes
// two names, the log and the report; --jobs goes only with --batch, and
// --batch not with --compare. A wrong option ends the reading with its message
// and "Try 'quorvel --help'." on `errors`. With no wrong option, --help goes
// before --version, and either goes before a run.
CommandLine ReadCommandLine(int argc, char** argv, std::FILE* errors,
                            std::span<const OptionRow> rows = kOptionRows);

// The usage text of --help.
void WriteUsage(std::FILE* out);

// The version line of --version.
void WriteVersion(std::FILE* out);

// Answers --help (the usage text) or --version (the version line) on out and
// flushes it. False when out did not take the whole answer (a full disk, a
// closed pipe): the failure is then told on errors, and the answer counts as
// not given.
bool WriteAnswer(CommandAction action, std::FILE* out, std::FILE* errors);

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_COMMAND_LINE_H_
