/*
 * Compares two logs by running the single-run driver over each and laying the two finished run
 * states side by side. RunCompare first checks the output names, then runs both logs with their
 * own reports discarded, and goes on only if both ended normally and belong to the same supported
 * contest. Only then are the report, the JSON and the chart opened, in that order, so an earlier
 * refusal leaves no output behind. The run states stay owned by the two Side values while the
 * writers read from them.
 */
#include "driver/compare_run.h"

#include <algorithm>

#include "core/run_state.h"
#include "country/country_file.h"
#include "driver/banner.h"
#include "driver/companions.h"
#include "report/compare_chart.h"
#include "report/compare_json.h"
#include "report/compare_report.h"

namespace quorvel {
namespace {

// The two runs write their reports here: the comparison is the report.
#ifdef _WIN32
constexpr const char* kNoReport = "NUL";
#else
// Opens like an ordinary file and discards what is written, so the single run needs no special
// case for a missing report.
constexpr const char* kNoReport = "/dev/null";
#endif

// Prints why `name`, given as `what`, may not be written; false when it may.
bool Clashes(const CompareRequest& r, std::FILE* console, const char* what,
             const std::string& name, bool companion) {
  // The first match decides the wording, so a name gets one message at most. `what` brings its own
  // trailing space: "--chart " and "r" give "--chart r is the report", while the report itself
  // passes an empty string.
  const char* n = name.c_str();
  const char* is = nullptr;
  if (IsSameFile(n, r.log.c_str())) {
    is = "the log";
  } else if (IsSameFile(n, r.other.c_str())) {
    is = "the other log";
  } else if (WouldBeTheCountryFile(n)) {
    is = "the country file";
  } else if (companion && IsSameFile(n, r.report.c_str())) {
    is = "the report";
  }
  if (is == nullptr) return false;
  std::fprintf(console, "\nquorvel: %s%s is %s\n", what, n, is);
  return true;
}

bool NamesAreSafe(const CompareRequest& r, std::FILE* console) {
  // The report passes false for `companion`, because it would otherwise be compared with itself
  // and be refused every time.
  if (Clashes(r, console, "", r.report, false)) return false;
  if (!r.chart.empty() && Clashes(r, console, "--chart ", r.chart, true))
    return false;
  if (!r.json.empty() && Clashes(r, console, "--json ", r.json, true))
    return false;
  // The two logs are not checked against each other, so a log may be compared with itself; only
  // outputs must differ from the inputs and from one another.
  if (!r.chart.empty() && !r.json.empty() &&
      IsSameFile(r.json.c_str(), r.chart.c_str())) {
    std::fprintf(console, "\nquorvel: --json %s is the --chart file\n",
                 r.json.c_str());
    return false;
  }
  return true;
}

// One log read by the single run, its report written nowhere.
struct Side {
  // May be null when memory ran out; `status` is then kFileError, so check the status before using
  // the state.
  RunStatePtr rs;
  ExitStatus status;
};

Side RunSide(const CompareRequest& request, const std::string& name,
             std::FILE* console) {
  // The status starts as a failure, so the early return below already reports one.
  Side side{NewRunState(), ExitStatus::kFileError};
  if (!side.rs) {
    std::fprintf(console, "\nError: Not enough memory.\n");
    return side;
  }
  side.rs->console = console;
  side.rs->breakminutes = request.break_minutes;
  // The driver takes writable `char*` arguments, hence the local copies, which must outlive the
  // call.
  std::string program = "quorvel";
  std::string log = name;
  std::string report = kNoReport;
  char* argv[] = {program.data(), log.data(), report.data(), nullptr};
  side.status = RunProgram(*side.rs, 3, argv);
  return side;
}

const char* KeyName(const RunState& rs) {
  // ProfileOf must not be asked about kNone, so the support test has to come first.
  return IsSupported(rs.contest) ? ProfileOf(rs.contest).name
                                 : "no contest the program knows";
}

// Opens, writes and closes one output of the comparison; false, with the
// message, when any of it failed. A report that cannot be opened says so, as
// the single run's does; a companion says it cannot be written.
template <class Write>
bool WriteOutput(std::FILE* console, const std::string& name, bool report,
                 Write write) {
  // The report is a text file, as every report; the companions are data,
  // the same bytes on every system.
  std::FILE* file = std::fopen(name.c_str(), report ? "w" : "wb");
  if (file == nullptr && report) {
    std::fprintf(console, "\nError: Can't open %s.\n", name.c_str());
    return false;
  }
  if (file == nullptr) {
    std::fprintf(console, "\nError: Can't write %s.\n", name.c_str());
    return false;
  }
  write(file);
  // The error flag must be read while the stream is still open.
  const bool written = std::ferror(file) == 0;
  // fclose stands first so that the file is closed even after a failed write. It also flushes the
  // buffer, so a full disk may show up only here.
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(console, "\nError: Can't write %s.\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace

// `--compare` must have been given, as its value is taken without asking. With first_name 3 and
// argc 5, argv[3] is LOG and argv[4] is REPORT; with argc 4, REPORT stays empty.
CompareRequest CompareRequestOf(const CommandLine& cl, int argc, char** argv) {
  CompareRequest r;
  r.other = cl.Value(OptionId::kCompare);
  if (cl.first_name < argc) r.log = argv[cl.first_name];
  if (cl.first_name + 1 < argc) r.report = argv[cl.first_name + 1];
  if (cl.Given(OptionId::kChart)) r.chart = cl.Value(OptionId::kChart);
  if (cl.Given(OptionId::kJson)) r.json = cl.Value(OptionId::kJson);
  r.break_minutes = cl.break_minutes;
  return r;
}

ExitStatus RunCompare(const CompareRequest& request, std::FILE* console) {
  // This has to precede the runs and the writing: opening an output for writing empties it, which
  // would destroy a log given by mistake.
  if (!NamesAreSafe(request, console)) return ExitStatus::kFileError;

  const Side log = RunSide(request, request.log, console);
  // The second log is run even if the first one failed, so the console tells about both.
  const Side other = RunSide(request, request.other, console);
  // The higher status wins: a stop (2) in one log and a file error (1) in the other give 2.
  const int status =
      std::max(static_cast<int>(log.status), static_cast<int>(other.status));
  if (status != 0) {
    const auto tell = [console](const std::string& name, const Side& side) {
      if (side.status == ExitStatus::kReportWritten) return;
      std::fprintf(console,
                   "\nNo comparison: the run over %s ended with status %i.\n",
                   name.c_str(), static_cast<int>(side.status));
    };
    tell(request.log, log);
    tell(request.other, other);
    return static_cast<ExitStatus>(status);
  }
  // Both states exist from here on, since a null one carries kFileError and has led to the return
  // above.
  const RunState& a = *log.rs;
  const RunState& b = *other.rs;
  // Equal keys are not enough: two logs of different unknown contests would both have kNone and
  // seem to match.
  if (a.contest != b.contest || !IsSupported(a.contest)) {
    std::fprintf(console,
                 "\nNo comparison: %s is a log of %s (CONTEST: %s), %s of %s "
                 "(CONTEST: %s).\n",
                 request.log.c_str(), KeyName(a), a.contestname.c_str(),
                 request.other.c_str(), KeyName(b), b.contestname.c_str());
    return ExitStatus::kStoppedEarly;
  }

  bool written = WriteOutput(console, request.report, true, [&](std::FILE* f) {
    WriteBanner(f, false);
    WriteComparison(a, request.log, b, request.other, f);
  });
  if (!request.json.empty()) {
    // The call stands before `&& written` on purpose: the other way round, an earlier failure
    // would short-circuit it and this file would not be written.
    written = WriteOutput(console, request.json, false,
                          [&](std::FILE* f) { WriteCompareJson(a, b, f); }) &&
              written;
  }
  if (!request.chart.empty()) {
    written = WriteOutput(console, request.chart, false,
                          [&](std::FILE* f) { WriteCompareChart(a, b, f); }) &&
              written;
  }
  if (!written) return ExitStatus::kFileError;
  std::fprintf(console, "\nThe comparison of %s with %s is in %s.\n",
               request.log.c_str(), request.other.c_str(),
               request.report.c_str());
  return ExitStatus::kReportWritten;
}

}  // namespace quorvel
