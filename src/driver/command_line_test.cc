#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/version.h"
#include "test_util.h"

namespace quorvel {
namespace {

using testing::Contents;
using testing::ReadFile;
using testing::RunQuorvel;
using testing::TempDir;
using testing::WriteFile;

struct Read {
  CommandLine cl;  // its values point into the arguments, which are gone:
                   // `values` holds copies made while they lived
  std::array<std::optional<std::string>, kOptionIds> values;
  std::string errors;
};

// The arguments of a case for its trace, each in brackets.
std::string ArgsText(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args)
    text += "[" + a + "]";
  return text;
}

// Reads `args` (after the program's name) as main does, by `rows`.
Read ReadArgs(std::vector<std::string> args,
              std::span<const OptionRow> rows = kOptionRows) {
  std::vector<char*> argv;
  std::string program = "quorvel";
  argv.push_back(program.data());
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::FILE* errors = std::tmpfile();
  Read r{ReadCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), errors,
                         rows),
         {},
         ""};
  for (std::size_t id = 0; id < kOptionIds; ++id) {
    if (r.cl.values[id] != nullptr) r.values[id] = r.cl.values[id];
  }
  r.errors = Contents(errors);
  std::fclose(errors);
  return r;
}

std::string Wrong(const std::string& what) {
  return "quorvel: " + what + "\nTry 'quorvel --help'.\n";
}

constexpr CommandAction kRun = CommandAction::kRun;
constexpr CommandAction kHelp = CommandAction::kHelp;
constexpr CommandAction kVersion = CommandAction::kVersion;
constexpr CommandAction kUsage = CommandAction::kUsageError;

TEST(CommandLine, OptionsComeBeforeTheNames) {
  struct Case {
    std::vector<std::string> args;
    CommandAction action;
    int first_name;  // argv index
    std::string errors;
  };
  const Case cases[] = {
      {{}, kRun, 1, ""},
      {{"log", "report"}, kRun, 1, ""},
      {{"log"}, kRun, 1, ""},
      {{"--help"}, kHelp, 2, ""},
      {{"--version"}, kVersion, 2, ""},
      {{"--help", "log", "report"}, kHelp, 2, ""},
      {{"--version", "--help"}, kHelp, 3, ""},
      // "--" ends the options; what follows is a name, dashes and all.
      {{"--", "--log", "report"}, kRun, 2, ""},
      {{"--", "--help"}, kRun, 2, ""},
      {{"--"}, kRun, 2, ""},
      {{"--version", "--", "--help"}, kVersion, 3, ""},
      // So does the first argument that does not begin with "--": a single
      // dash is a name, and options after a name are names.
      {{"-", "report"}, kRun, 1, ""},
      {{"-log", "report"}, kRun, 1, ""},
      {{"-h"}, kRun, 1, ""},
      {{"", "--help"}, kRun, 1, ""},
      {{"log", "--help"}, kRun, 1, ""},
      {{"log", "--x"}, kRun, 1, ""},
      // Wrong options: named without a value, whole names only, case kept.
      {{"--x"}, kUsage, 2, Wrong("unknown option '--x'")},
      {{"--x=value", "log", "report"},
       kUsage,
       2,
       Wrong("unknown option '--x'")},
      {{"---help"}, kUsage, 2, Wrong("unknown option '---help'")},
      {{"--="}, kUsage, 2, Wrong("unknown option '--'")},
      {{"--hel"}, kUsage, 2, Wrong("unknown option '--hel'")},
      {{"--vers=1"}, kUsage, 2, Wrong("unknown option '--vers'")},
      {{"--h"}, kUsage, 2, Wrong("unknown option '--h'")},
      {{"--HELP"}, kUsage, 2, Wrong("unknown option '--HELP'")},
      {{"--helpx"}, kUsage, 2, Wrong("unknown option '--helpx'")},
      {{"--help=foo"}, kUsage, 2, Wrong("option '--help' takes no value")},
      {{"--version="}, kUsage, 2, Wrong("option '--version' takes no value")},
      // The first wrong option is told and stops the reading, wherever it
      // stands among good ones.
      {{"--help", "--x"}, kUsage, 3, Wrong("unknown option '--x'")},
      {{"--x", "--y", "--help"}, kUsage, 2, Wrong("unknown option '--x'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ArgsText(c.args));
    const Read r = ReadArgs(c.args);
    EXPECT_EQ(c.action, r.cl.action);
    EXPECT_EQ(c.first_name, r.cl.first_name);
    EXPECT_EQ(c.errors, r.errors);
  }
}

// The table's mechanics for a row that takes a value, as the options still to
// come do: a table of two rows where --version takes one.
TEST(CommandLine, ARowWithAValueTakesTheNextArgumentOrWhatFollowsTheEquals) {
  const OptionRow rows[] = {
      {"help", nullptr, OptionId::kHelp, "help", false},
      {"version", "TEXT", OptionId::kVersion, "version", false},
  };
  constexpr std::size_t kValued = static_cast<std::size_t>(OptionId::kVersion);
  struct Case {
    std::vector<std::string> args;
    CommandAction action;
    int first_name;
    const char* value;  // null: none
    std::string errors;
  };
  const Case cases[] = {
      {{"--version", "x", "log", "report"}, kVersion, 3, "x", ""},
      {{"--version=x", "log"}, kVersion, 2, "x", ""},
      {{"--version=", "log"}, kVersion, 2, "", ""},
      {{"--version=a=b"}, kVersion, 2, "a=b", ""},
      // The next argument is the value whatever it looks like.
      {{"--version", "--help", "log"}, kVersion, 3, "--help", ""},
      {{"--version", "-log"}, kVersion, 3, "-log", ""},
      {{"--version", "--"}, kVersion, 3, "--", ""},
      {{"--version"},
       kUsage,
       2,
       nullptr,
       Wrong("option '--version' needs a value")},
      {{"--help", "--version"},
       kUsage,
       3,
       nullptr,
       Wrong("option '--version' needs a value")},
      // A shortened name is unknown even where getopt_long would take it,
      // and its value is not told.
      {{"--vers", "x"}, kUsage, 3, nullptr, Wrong("unknown option '--vers'")},
      {{"--vers=x"}, kUsage, 2, nullptr, Wrong("unknown option '--vers'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ArgsText(c.args));
    const Read r = ReadArgs(c.args, rows);
    EXPECT_EQ(c.action, r.cl.action);
    EXPECT_EQ(c.first_name, r.cl.first_name);
    EXPECT_EQ(c.errors, r.errors);
    if (c.value == nullptr) {
      EXPECT_FALSE(r.values[kValued].has_value());
    } else {
      EXPECT_EQ(c.value, r.values[kValued].value_or("(none)"));
    }
  }
}

// The companions' options take their value as the next argument or after an
// equals sign; --break-minutes takes a whole number of minutes, 1 to 1440,
// and anything else is a usage error.
TEST(CommandLine, CompanionOptionsAndTheBreakLength) {
  constexpr auto kChart = static_cast<std::size_t>(OptionId::kChart);
  constexpr auto kJson = static_cast<std::size_t>(OptionId::kJson);
  const std::string bad_break =
      Wrong("option '--break-minutes' needs a whole number from 1 to 1440");
  struct Case {
    std::vector<std::string> args;
    CommandAction action;
    std::int32_t break_minutes;
    std::string errors;
  };
  const Case cases[] = {
      {{"--break-minutes", "45", "log", "report"}, kRun, 45, ""},
      {{"--break-minutes=1"}, kRun, kFewestBreakMinutes, ""},
      {{"--break-minutes", "1440"}, kRun, kMostBreakMinutes, ""},
      {{"--break-minutes", "030"}, kRun, 30, ""},
      {{"--chart", "c.svg", "log", "report"}, kRun, 0, ""},
      {{"--break-minutes", "0"}, kUsage, 0, bad_break},
      {{"--break-minutes", "1441"}, kUsage, 0, bad_break},
      {{"--break-minutes", "-5"}, kUsage, 0, bad_break},
      {{"--break-minutes", "+5"}, kUsage, 0, bad_break},
      {{"--break-minutes", "thirty"}, kUsage, 0, bad_break},
      {{"--break-minutes", "30m"}, kUsage, 0, bad_break},
      {{"--break-minutes", " 30"}, kUsage, 0, bad_break},
      {{"--break-minutes="}, kUsage, 0, bad_break},
      {{"--break-minutes", "99999999999"}, kUsage, 0, bad_break},
      {{"--break-minutes"},
       kUsage,
       0,
       Wrong("option '--break-minutes' needs a value")},
      {{"--chart"}, kUsage, 0, Wrong("option '--chart' needs a value")},
      {{"--json"}, kUsage, 0, Wrong("option '--json' needs a value")},
      // A wrong value goes before --help, as a wrong option does.
      {{"--help", "--break-minutes", "0"}, kUsage, 0, bad_break},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ArgsText(c.args));
    const Read r = ReadArgs(c.args);
    EXPECT_EQ(c.action, r.cl.action);
    EXPECT_EQ(c.errors, r.errors);
    if (c.action == kRun) {
      EXPECT_EQ(c.break_minutes, r.cl.break_minutes);
    }
  }
  const Read both = ReadArgs({"--chart=c.svg", "--json", "s.json", "log"});
  EXPECT_EQ(kRun, both.cl.action);
  EXPECT_EQ(4, both.cl.first_name);  // argv[4], "log"
  EXPECT_EQ("c.svg", both.values[kChart].value_or("(none)"));
  EXPECT_EQ("s.json", both.values[kJson].value_or("(none)"));
}

// --batch OUTDIR makes the names the logs and --chart and --json bare flags,
// wherever --batch stands among the options; --compare OTHER takes the log
// and the report.
TEST(CommandLine, BatchAndCompareReadTheirValuesAndNames) {
  constexpr auto kBatch = static_cast<std::size_t>(OptionId::kBatch);
  constexpr auto kCompare = static_cast<std::size_t>(OptionId::kCompare);
  constexpr auto kChart = static_cast<std::size_t>(OptionId::kChart);
  struct Case {
    std::vector<std::string> args;
    int first_name;
    const char* outdir;  // --batch's value; null: not given
    const char* other;   // --compare's value; null: not given
    const char* chart;   // --chart's value; "" given bare; null: not given
    std::int32_t jobs;
  };
  const char* out = "out";
  const Case cases[] = {
      {{"--batch", "out", "a", "b", "c"}, 3, out, nullptr, nullptr, 0},
      {{"--batch=out", "a"}, 2, out, nullptr, nullptr, 0},
      {{"--batch", "out", "--json", "--chart", "a"}, 5, out, nullptr, "", 0},
      {{"--chart", "--batch", "out", "--jobs", "3", "a"},
       6,
       out,
       nullptr,
       "",
       3},
      {{"--batch", "out", "--jobs=1024", "--", "--a"},
       5,
       out,
       nullptr,
       nullptr,
       kMostJobs},
      // A name after a bare --chart is the first log.
      {{"--batch", "out", "--chart", "c.svg"}, 4, out, nullptr, "", 0},
      {{"--compare", "b", "log", "report"}, 3, nullptr, "b", nullptr, 0},
      {{"--compare", "b", "--chart", "c.svg", "log", "r"},
       5,
       nullptr,
       "b",
       "c.svg",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ArgsText(c.args));
    const Read r = ReadArgs(c.args);
    ASSERT_EQ(kRun, r.cl.action);
    EXPECT_EQ("", r.errors);
    EXPECT_EQ(c.first_name, r.cl.first_name);
    EXPECT_EQ(c.outdir != nullptr, r.cl.Given(OptionId::kBatch));
    EXPECT_EQ(c.outdir ? c.outdir : "(none)",
              r.values[kBatch].value_or("(none)"));
    EXPECT_EQ(c.other ? c.other : "(none)",
              r.values[kCompare].value_or("(none)"));
    EXPECT_EQ(c.chart != nullptr, r.cl.Given(OptionId::kChart));
    EXPECT_EQ(c.chart && *c.chart ? c.chart : "(none)",
              r.values[kChart].value_or("(none)"));
    EXPECT_EQ(c.jobs, r.cl.jobs);
  }
}

// --jobs takes 1 to 1024 and goes with --batch; --batch wants a log at least
// and no value for --chart and --json; --compare wants two names and no
// --batch. Options that do not go together go before --help; the names do
// not.
TEST(CommandLine, BatchAndCompareUsageErrors) {
  const std::string bad_jobs =
      Wrong("option '--jobs' needs a whole number from 1 to 1024");
  const std::string no_logs =
      Wrong("--batch OUTDIR needs the logs after the options");
  const std::string two_names = Wrong(
      "--compare OTHER needs two names after the options: LOG and REPORT");
  const std::string jobs_alone = Wrong("option '--jobs' goes with '--batch'");
  struct Case {
    std::vector<std::string> args;
    CommandAction action;
    std::string errors;
  };
  const Case cases[] = {
      {{"--batch", "out", "--chart=c.svg", "a"},
       kUsage,
       Wrong("option '--chart' takes no value with '--batch' (each log's goes "
             "to OUTDIR)")},
      {{"--json", "s.json", "--batch", "out", "a"},
       kUsage,
       Wrong("option '--json' takes no value with '--batch' (each log's goes "
             "to OUTDIR)")},
      {{"--batch", "out"}, kUsage, no_logs},
      {{"--batch", "out", "--"}, kUsage, no_logs},
      {{"--batch"}, kUsage, Wrong("option '--batch' needs a value")},
      {{"--batch", "out", "--jobs", "0", "a"}, kUsage, bad_jobs},
      {{"--batch", "out", "--jobs", "1025", "a"}, kUsage, bad_jobs},
      {{"--batch", "out", "--jobs", "two", "a"}, kUsage, bad_jobs},
      {{"--jobs", "2", "log", "report"}, kUsage, jobs_alone},
      {{"--compare", "other", "log"}, kUsage, two_names},
      {{"--compare", "other", "log", "report", "more"}, kUsage, two_names},
      {{"--compare", "b", "--batch", "out", "a", "b"},
       kUsage,
       Wrong("options '--batch' and '--compare' do not go together")},
      {{"--help", "--jobs", "2"}, kUsage, jobs_alone},
      {{"--help", "--batch", "out"}, kHelp, ""},
      {{"--compare", "other", "--version"}, kVersion, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ArgsText(c.args));
    const Read r = ReadArgs(c.args);
    EXPECT_EQ(c.action, r.cl.action);
    EXPECT_EQ(c.errors, r.errors);
  }
}

TEST(CommandLine, UsageTextListsEveryRowOfTheTable) {
  std::FILE* out = std::tmpfile();
  WriteUsage(out);
  const std::string text = Contents(out);
  std::fclose(out);
  for (const OptionRow& row : kOptionRows) {
    SCOPED_TRACE(row.name);
    const std::string line =
        "\n  --" + std::string(row.name) +
        (row.value == nullptr ? std::string() : " " + std::string(row.value));
    const std::size_t at = text.find(line + " ");
    ASSERT_NE(std::string::npos, at);
    EXPECT_NE(std::string::npos,
              text.find(std::string(row.help) + "\n", at + line.size()));
  }
  EXPECT_NE(std::string::npos, text.find("\nThe manual: man quorvel\n"));
}

TEST(CommandLine, VersionLineNamesTheProgramAndItsVersion) {
  std::FILE* out = std::tmpfile();
  WriteVersion(out);
  EXPECT_EQ(std::string("quorvel ") + version + "\n", Contents(out));
  std::fclose(out);
}

// An answer the output does not take is a failure, told on the error stream;
// one it takes is the text of --help or --version as written above.
TEST(CommandLine, AnswerToAFullOutputIsAFailure) {
  struct Case {
    CommandAction action;
    const char* out;  // where the answer goes
    bool written;
  };
  const Case cases[] = {
      {CommandAction::kHelp, "/dev/full", false},
      {CommandAction::kVersion, "/dev/full", false},
      {CommandAction::kVersion, nullptr, true},  // a temporary file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out == nullptr ? "tmpfile" : c.out);
    std::FILE* out = c.out == nullptr ? std::tmpfile() : std::fopen(c.out, "w");
    ASSERT_NE(nullptr, out);
    std::FILE* errors = std::tmpfile();
    EXPECT_EQ(c.written, WriteAnswer(c.action, out, errors));
    EXPECT_EQ(c.written ? "" : "quorvel: can't write to standard output\n",
              Contents(errors));
    if (c.written) {
      EXPECT_EQ(std::string("quorvel ") + version + "\n", Contents(out));
    }
    std::fclose(errors);
    std::fclose(out);
  }
}

// The whole program: after "--", a log whose name begins with two dashes is
// read, and the report gets the second name.
TEST(CommandLine, ProgramReadsALogNamedLikeAnOptionAfterTheEnd) {
  TempDir dir;
  WriteFile(dir.path() / "--log",
            "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-SSB\n"
            "CATEGORY-OPERATOR: SINGLE-OP\n"
            "QSO: 21200 PH 2023-03-25 0010 N0CALL 59 1 EA8ABC 59 12\n"
            "END-OF-LOG:\n");
  const auto r = RunQuorvel(dir.path(), {"--", "--log", "report"}, "");
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos,
            r.console.find("The input Cabrillo filename is: --log.\n"));
  EXPECT_EQ("", r.errors);
  EXPECT_NE(
      std::string::npos,
      ReadFile(dir.path() / "report").find("Gross QSOs=1        Dupes=0"));
}

// A wrong option opens nothing: not the log, not the report, not even the
// console's banner; a name that merely looks like an option after a name is
// a name, and three names start the dialogue as before.
TEST(CommandLine, ProgramWithAWrongOptionTouchesNoFile) {
  TempDir dir;
  WriteFile(dir.path() / "log", "START-OF-LOG: 3.0\nEND-OF-LOG:\n");
  const auto wrong = RunQuorvel(dir.path(), {"--jobz", "log", "report"}, "");
  EXPECT_EQ(64, wrong.status);
  EXPECT_EQ("", wrong.console);
  EXPECT_EQ(Wrong("unknown option '--jobz'"), wrong.errors);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "report"));

  const auto names = RunQuorvel(dir.path(), {"log", "--x", "report"}, "");
  EXPECT_EQ(1, names.status);  // end of console input: an empty name
  EXPECT_NE(std::string::npos,
            names.console.find("Enter the Filename of your Cabrillo File: "));
  EXPECT_EQ("", names.errors);
}

// The whole program: the break length reaches the JSON statistics; a wrong
// one opens and writes nothing.
TEST(CommandLine, ProgramTakesTheBreakLengthIntoTheStatistics) {
  TempDir dir;
  WriteFile(dir.path() / "log",
            "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-SSB\n"
            "CATEGORY-OPERATOR: SINGLE-OP\n"
            "QSO: 21200 PH 2023-03-25 0010 N0CALL 59 1 EA8ABC 59 12\n"
            "QSO: 21200 PH 2023-03-25 0050 N0CALL 59 2 EA8ABD 59 13\n"
            "END-OF-LOG:\n");
  const auto wpx = RunQuorvel(dir.path(), {"--json", "s.json", "log", "r"}, "");
  EXPECT_EQ(0, wpx.status);
  // CQ-WPX's own break is an hour: the 40 minutes are on the air.
  EXPECT_NE(std::string::npos,
            ReadFile(dir.path() / "s.json").find("\"minutes_on\": 41"));
  const auto set =
      RunQuorvel(dir.path(),
                 {"--break-minutes", "40", "--json", "s.json", "log", "r"}, "");
  EXPECT_EQ(0, set.status);
  EXPECT_NE(std::string::npos,
            ReadFile(dir.path() / "s.json").find("\"minutes_on\": 2"));
  EXPECT_EQ(wpx.console, set.console);

  std::filesystem::remove(dir.path() / "s.json");
  std::filesystem::remove(dir.path() / "r");
  const auto wrong = RunQuorvel(
      dir.path(), {"--break-minutes", "0", "--json", "s.json", "log", "r"}, "");
  EXPECT_EQ(64, wrong.status);
  EXPECT_EQ("", wrong.console);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "s.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "r"));
}

}  // namespace
}  // namespace quorvel
