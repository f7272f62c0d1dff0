#include "driver/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "core/version.h"

namespace quorvel {
namespace {

// The rows getopt_long can be given at once; the program's table fits.
constexpr std::size_t kMaxOptionRows = 16;
static_assert(std::size(kOptionRows) <= kMaxOptionRows,
              "the option table fits the rows handed to getopt_long");

// getopt_long's result for row i is kRowCode + i: clear of every character
// and of the '?' and ':' it gives for a wrong option.
constexpr int kRowCode = 256;

// '+': the first argument that is not an option ends them, nothing is moved;
// ':' after it: getopt_long prints nothing (the messages are the program's).
// No single-letter options: an argument with one dash never reaches it.
constexpr const char* kOptionString = "+:";

bool IsOption(const char* arg) { return arg[0] == '-' && arg[1] == '-'; }

// The option's name as written: after the "--", up to an '=' or the end.
std::string_view WrittenName(const char* arg) {
  const std::string_view name(arg + 2);
  return name.substr(0, name.find('='));
}

bool HasValue(const char* arg) {
  return std::string_view(arg).find('=') != std::string_view::npos;
}

const OptionRow* RowNamed(std::span<const OptionRow> rows,
                          std::string_view name) {
  for (const OptionRow& row : rows) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Says what is wrong with the option `arg`: it is told from the table, not
// from getopt_long's result, which differs between C libraries (glibc gives
// '?' for "--help=x", mingw-w64 ':').
void ReportWrongOption(std::FILE* errors, std::span<const OptionRow> rows,
                       const char* arg) {
  if (errors == nullptr) return;
  const std::string_view name = WrittenName(arg);
  const OptionRow* row = RowNamed(rows, name);
  const int length = static_cast<int>(name.size());
  if (row == nullptr) {
    std::fprintf(errors, "quorvel: unknown option '--%.*s'\n", length,
                 name.data());
  } else if (row->value == nullptr && HasValue(arg)) {
    std::fprintf(errors, "quorvel: option '--%.*s' takes no value\n", length,
                 name.data());
  } else {
    std::fprintf(errors, "quorvel: option '--%.*s' needs a value\n", length,
                 name.data());
  }
  std::fprintf(errors, "Try 'quorvel --help'.\n");
}

// A whole number from `fewest` to `most`, digits only; 0 when the value is
// not one.
std::int32_t WholeNumberValue(const char* value, std::int32_t fewest,
                              std::int32_t most) {
  const std::string_view text(value);
  std::int32_t n = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
      text.front() == '-')
    return 0;
  return n >= fewest && n <= most ? n : 0;
}

// A usage error's message and the pointer to the usage text; nothing when the
// reading is a trial that says nothing.
[[gnu::format(printf, 2, 3)]] void Wrong(std::FILE* errors, const char* format,
                                         ...) {
  if (errors == nullptr) return;
  std::va_list args;
  va_start(args, format);
  std::vfprintf(errors, format, args);
  va_end(args);
  std::fprintf(errors, "Try 'quorvel --help'.\n");
}

CommandAction ActionOf(const CommandLine& cl) {
  if (cl.given[static_cast<std::size_t>(OptionId::kHelp)]) {
    return CommandAction::kHelp;
  }
  if (cl.given[static_cast<std::size_t>(OptionId::kVersion)]) {
    return CommandAction::kVersion;
  }
  return CommandAction::kRun;
}

// The values of --break-minutes and --jobs as numbers; false, with the
// message, when one is not a whole number of its range.
bool TakeNumbers(CommandLine& cl, std::FILE* errors) {
  if (cl.Given(OptionId::kBreakMinutes)) {
    cl.break_minutes = WholeNumberValue(cl.Value(OptionId::kBreakMinutes),
                                        kFewestBreakMinutes, kMostBreakMinutes);
    if (cl.break_minutes == 0) {
      Wrong(errors,
            "quorvel: option '--break-minutes' needs a whole number from %i "
            "to %i\n",
            static_cast<int>(kFewestBreakMinutes),
            static_cast<int>(kMostBreakMinutes));
      return false;
    }
  }
  if (cl.Given(OptionId::kJobs)) {
    cl.jobs =
        WholeNumberValue(cl.Value(OptionId::kJobs), kFewestJobs, kMostJobs);
    if (cl.jobs == 0) {
      Wrong(errors,
            "quorvel: option '--jobs' needs a whole number from %i to %i\n",
            static_cast<int>(kFewestJobs), static_cast<int>(kMostJobs));
      return false;
    }
  }
  return true;
}

// The rules between the options and the names, once every option is read.
// Options that do not go together go before --help; the names are counted
// only for a run.
CommandAction CheckModes(const CommandLine& cl, int argc, std::FILE* errors) {
  if (cl.Given(OptionId::kBatch) && cl.Given(OptionId::kCompare)) {
    Wrong(errors,
          "quorvel: options '--batch' and '--compare' do not go "
          "together\n");
    return CommandAction::kUsageError;
  }
  if (cl.Given(OptionId::kJobs) && !cl.Given(OptionId::kBatch)) {
    Wrong(errors, "quorvel: option '--jobs' goes with '--batch'\n");
    return CommandAction::kUsageError;
  }
  const CommandAction action = ActionOf(cl);
  if (action != CommandAction::kRun) return action;
  const int names = argc - cl.first_name;
  if (cl.Given(OptionId::kBatch) && names < 1) {
    Wrong(errors, "quorvel: --batch OUTDIR needs the logs after the options\n");
    return CommandAction::kUsageError;
  }
  if (cl.Given(OptionId::kCompare) && names != 2) {
    Wrong(errors,
          "quorvel: --compare OTHER needs two names after the "
          "options: LOG and REPORT\n");
    return CommandAction::kUsageError;
  }
  return action;
}

// One reading of the options by `rows`. In a batch reading the rows marked
// bare in batch take no value. Messages go to `errors`; null says nothing.
CommandLine ReadOptions(int argc, char** argv, std::FILE* errors,
                        std::span<const OptionRow> rows, bool batch) {
  const std::size_t known = std::min(rows.size(), kMaxOptionRows);
  std::array<option, kMaxOptionRows + 1> long_options{};  // a zero row ends
  for (std::size_t i = 0; i < known; ++i) {
    const bool takes_value =
        rows[i].value != nullptr && !(batch && rows[i].bare_in_batch);
    long_options[i] = {rows[i].name,
                       takes_value ? required_argument : no_argument, nullptr,
                       kRowCode + static_cast<int>(i)};
  }

  CommandLine cl;
  opterr = 0;
  optind = 0;  // getopt_long starts afresh (glibc and mingw-w64 alike)
  int next = 1;
  while (next < argc && IsOption(argv[next])) {
    const char* arg = argv[next];
    const int code =
        getopt_long(argc, argv, kOptionString, long_options.data(), nullptr);
    next = optind;
    if (code == -1) break;  // the argument "--"
    const std::size_t i = static_cast<std::size_t>(code - kRowCode);
    // getopt_long takes a unique beginning for the whole name; the program
    // does not, so that a name shortened today keeps its meaning when options
    // are added.
    if (code < kRowCode || i >= known || WrittenName(arg) != rows[i].name) {
      ReportWrongOption(errors, rows, arg);
      cl.action = CommandAction::kUsageError;
      cl.first_name = next;
      return cl;
    }
    const std::size_t id = static_cast<std::size_t>(rows[i].id);
    cl.given[id] = true;
    cl.values[id] = optarg;
  }
  cl.first_name = next;
  if (!TakeNumbers(cl, errors)) {
    cl.action = CommandAction::kUsageError;
    return cl;
  }
  cl.action = CheckModes(cl, argc, errors);
  return cl;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv, std::FILE* errors,
                            std::span<const OptionRow> rows) {
  // A batch is told by --batch among the options read as a batch reads them,
  // where --chart and --json take no value; the trial says nothing.
  const CommandLine batch = ReadOptions(argc, argv, nullptr, rows, true);
  if (batch.action != CommandAction::kUsageError &&
      batch.Given(OptionId::kBatch))
    return batch;
  CommandLine cl = ReadOptions(argc, argv, errors, rows, false);
  if (cl.action != CommandAction::kUsageError && cl.Given(OptionId::kBatch)) {
    // Only a value given to --chart or --json makes the batch reading fail
    // where this one passes.
    const char* name = cl.Given(OptionId::kChart) ? "chart" : "json";
    Wrong(errors,
          "quorvel: option '--%s' takes no value with '--batch' (each log's "
          "goes to OUTDIR)\n",
          name);
    cl.action = CommandAction::kUsageError;
  }
  return cl;
}

namespace {

// Where the country file is looked for and the exit statuses: the end of the
// usage text.
void WriteUsageEnd(std::FILE* out) {
  std::fprintf(out,
               "\nThe country file is read from the working directory as "
               "CTY.DAT, else\n");
  std::fprintf(out,
               "cty.dat, for the contests that use it (Debian's hamradio-files "
               "package\n");
  std::fprintf(out, "installs it as /usr/share/hamradio-files/cty.dat).\n");
  std::fprintf(out, "\nExit status:\n");
  std::fprintf(out,
               "  0   the report was written in full (with --batch: every "
               "log's)\n");
  std::fprintf(out,
               "  1   the log or the report cannot be opened, read or "
               "written, or the report\n");
  std::fprintf(out,
               "      would replace the log; a --chart or --json file cannot "
               "be written, or\n");
  std::fprintf(out,
               "      is the log, the report, the country file or the other "
               "one\n");
  std::fprintf(out,
               "  2   the log's content stopped the run (the console says "
               "why), or the logs\n");
  std::fprintf(out,
               "      to compare are of two contests; a batch or a comparison "
               "ends with the\n");
  std::fprintf(out, "      highest status of its logs' runs\n");
  std::fprintf(out, "  64  the command line is wrong\n");
  std::fprintf(out, "\nThe manual: man quorvel\n");
}

}  // namespace

void WriteUsage(std::FILE* out) {
  std::fprintf(out, "Usage: quorvel [OPTION...] [--] LOG REPORT\n");
  std::fprintf(out, "  or:  quorvel [OPTION...]\n");
  std::fprintf(out, "  or:  quorvel [OPTION...] --batch OUTDIR [--] LOG...\n");
  std::fprintf(out,
               "  or:  quorvel [OPTION...] --compare OTHER [--] LOG REPORT\n");
  std::fprintf(out,
               "Checks the Cabrillo contest log LOG for dupes and writes its "
               "statistics\n");
  std::fprintf(out,
               "report to REPORT. Unless exactly two names are given, both are "
               "asked for\n");
  std::fprintf(out, "on the console.\n");
  std::fprintf(out, "\nOptions, before the names:\n");
  for (const OptionRow& row : kOptionRows) {
    char left[64];
    std::snprintf(left, sizeof left, "--%s%s%s", row.name,
                  row.value == nullptr ? "" : " ",
                  row.value == nullptr ? "" : row.value);
    std::fprintf(out, "  %-18s %s\n", left, row.help);
  }
  std::fprintf(out,
               "  %-18s end the options: every argument after it is a name\n",
               "--");
  std::fprintf(out,
               "The first argument that does not begin with -- also ends "
               "them.\n");
  std::fprintf(
      out,
      "\nWith --batch each LOG is run as 'quorvel LOG OUTDIR/NAME.txt' "
      "would run it\n");
  std::fprintf(out,
               "(NAME: the log's file name), its console text in "
               "OUTDIR/NAME.console, and\n");
  std::fprintf(out,
               "OUTDIR/summary.csv gets a row per log; --chart and --json then "
               "take no FILE\n");
  std::fprintf(out, "and write OUTDIR/NAME.svg and OUTDIR/NAME.json.\n");
  std::fprintf(out,
               "With --compare LOG and OTHER are read, both of one contest, "
               "and REPORT gets\n");
  std::fprintf(out,
               "them side by side; --chart and --json write the comparison's "
               "chart and data.\n");
  WriteUsageEnd(out);
}

void WriteVersion(std::FILE* out) {
  std::fprintf(out, "quorvel %s\n", version);
}

bool WriteAnswer(CommandAction action, std::FILE* out, std::FILE* errors) {
  if (action == CommandAction::kHelp) {
    WriteUsage(out);
  } else {
    WriteVersion(out);
  }
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    std::fprintf(errors, "quorvel: can't write to standard output\n");
    return false;
  }
  return true;
}

}  // namespace quorvel
