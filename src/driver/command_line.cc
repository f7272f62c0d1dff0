#include "driver/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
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

// The value of --break-minutes: a whole number from 1 to 1440, digits only;
// 0 when it is not one.
std::int32_t BreakMinutesValue(const char* value) {
  const std::string_view text(value);
  std::int32_t n = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
      text.front() == '-')
    return 0;
  return n >= kFewestBreakMinutes && n <= kMostBreakMinutes ? n : 0;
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

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv, std::FILE* errors,
                            std::span<const OptionRow> rows) {
  const std::size_t known = std::min(rows.size(), kMaxOptionRows);
  std::array<option, kMaxOptionRows + 1> long_options{};  // a zero row ends
  for (std::size_t i = 0; i < known; ++i) {
    long_options[i] = {
        rows[i].name,
        rows[i].value == nullptr ? no_argument : required_argument, nullptr,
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
  const auto breaks = static_cast<std::size_t>(OptionId::kBreakMinutes);
  if (cl.given[breaks]) {
    cl.break_minutes = BreakMinutesValue(cl.values[breaks]);
    if (cl.break_minutes == 0) {
      std::fprintf(errors,
                   "quorvel: option '--break-minutes' needs a whole number "
                   "from %i to %i\n",
                   static_cast<int>(kFewestBreakMinutes),
                   static_cast<int>(kMostBreakMinutes));
      std::fprintf(errors, "Try 'quorvel --help'.\n");
      cl.action = CommandAction::kUsageError;
      return cl;
    }
  }
  cl.action = ActionOf(cl);
  return cl;
}

void WriteUsage(std::FILE* out) {
  std::fprintf(out, "Usage: quorvel [OPTION...] [--] LOG REPORT\n");
  std::fprintf(out, "  or:  quorvel [OPTION...]\n");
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
  std::fprintf(out,
               "\nThe country file is read from the working directory as "
               "CTY.DAT, else\n");
  std::fprintf(out,
               "cty.dat, for the contests that use it (Debian's hamradio-files "
               "package\n");
  std::fprintf(out, "installs it as /usr/share/hamradio-files/cty.dat).\n");
  std::fprintf(out, "\nExit status:\n");
  std::fprintf(out, "  0   the report was written in full\n");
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
               "why)\n");
  std::fprintf(out, "  64  the command line is wrong\n");
  std::fprintf(out, "\nThe manual: man quorvel\n");
}

void WriteVersion(std::FILE* out) {
  std::fprintf(out, "quorvel %s\n", version);
}

}  // namespace quorvel
