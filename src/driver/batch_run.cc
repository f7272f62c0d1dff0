#include "driver/batch_run.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "core/run_state.h"
#include "country/country_snapshot.h"
#include "driver/banner.h"
#include "report/run_figures.h"
#include "report/summary_csv.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The names under which a run looks for the country file.
constexpr const char* kCountryFiles[] = {"CTY.DAT", "cty.dat"};

constexpr const char* kSummaryName = "summary.csv";

// The end of a run's console text is read back for the message of a run that
// printed it without a record of it; the message is its last line.
constexpr std::size_t kConsoleTail = 1 << 16;

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\' || c == ':';
#else
  return c == '/';
#endif
}

// The log's file name: its last path component, separators at its end
// passed over ("logs/" is "logs"); "log" for a name that has none.
std::string FileNameOf(std::string_view log) {
  while (log.size() > 1 && IsSeparator(log.back()))
    log.remove_suffix(1);
  std::size_t start = log.size();
  while (start > 0 && !IsSeparator(log[start - 1]))
    --start;
  const std::string_view name = log.substr(start);
  return name.empty() ? std::string("log") : std::string(name);
}

// A name as some systems compare file names: ASCII letters in one case.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// The files no output may be, the logs and the country files, kept by size:
// only a file of the same size can be the same file, so an output that
// exists is held against those few alone, by file identity.
class Guard {
 public:
  void Add(const fs::path& file, std::string what) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec) by_size_.emplace(size, Guarded{file, std::move(what)});
  }

  // What `output` is, or empty when it is none of the guarded files (a file
  // still to be made is none).
  std::string WhatIs(const fs::path& output) const {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(output, ec);
    if (ec) return {};
    const auto [first, last] = by_size_.equal_range(size);
    for (auto it = first; it != last; ++it) {
      std::error_code eq;
      if (fs::equivalent(output, it->second.file, eq)) return it->second.what;
    }
    return {};
  }

 private:
  struct Guarded {
    fs::path file;
    std::string what;
  };
  std::multimap<std::uintmax_t, Guarded> by_size_;
};

// One log of the batch and where its outputs go.
struct Entry {
  std::string log;   // as named
  std::string name;  // NAME
  std::string report;
  std::string console;
  std::string json;     // empty: not asked for
  std::string chart;    // empty: not asked for
  std::string refusal;  // why it is not run; empty: it is
};

// How a log's run ended.
struct Outcome {
  int status{};
  std::uint32_t net{};
  std::string message;  // empty for a report written in full
  std::string row;      // its row of the summary
};

// A file in the folder: joined by "/", which every system takes, so that the
// names the console shows are the same everywhere.
std::string InFolder(const std::string& outdir, const std::string& file) {
  if (outdir.empty() || IsSeparator(outdir.back())) return outdir + file;
  return outdir + "/" + file;
}

// Refuses an entry whose output would replace a log or the country file.
void Refuse(const Guard& guard, Entry& e) {
  for (const std::string* output : {&e.report, &e.console, &e.json, &e.chart}) {
    if (output->empty()) continue;
    const std::string what = guard.WhatIs(*output);
    if (!what.empty()) {
      e.refusal = "quorvel: " + *output + " is " + what;
      return;
    }
  }
}

std::vector<Entry> Entries(const BatchRequest& request, const Guard& guard) {
  const std::vector<std::string> names = BatchNames(request.logs);
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < request.logs.size(); ++i) {
    Entry e;
    e.log = request.logs[i];
    e.name = names[i];
    e.report = InFolder(request.outdir, e.name + ".txt");
    e.console = InFolder(request.outdir, e.name + ".console");
    if (request.json) e.json = InFolder(request.outdir, e.name + ".json");
    if (request.chart) e.chart = InFolder(request.outdir, e.name + ".svg");
    Refuse(guard, e);
    entries.push_back(std::move(e));
  }
  return entries;
}

// The end of what was written to `file`: its last kConsoleTail bytes at
// least.
std::string ReadTail(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) {
    text.append(buf, n);
    if (text.size() > 2 * kConsoleTail)
      text.erase(0, text.size() - kConsoleTail);
  }
  return text;
}

// Runs one log as `quorvel LOG OUTDIR/NAME.txt` would, with its console in
// OUTDIR/NAME.console, in a run state of its own that takes the country file
// from `country`.
Outcome RunOne(const BatchRequest& request, const Entry& e,
               CountrySnapshot& country) {
  Outcome o;
  const auto not_run = [&o, &e](std::string message) {
    o.status = static_cast<int>(ExitStatus::kFileError);
    o.message = std::move(message);
    o.row = SummaryCsvRow(e.log, o.status, o.message);
    return o;
  };
  if (!e.refusal.empty()) return not_run(e.refusal);
  const RunStatePtr rs = NewRunState();
  if (!rs) return not_run("Error: Not enough memory.");
  if (!rs->jsonfilename.assign(e.json) || !rs->chartfilename.assign(e.chart)) {
    const std::string& too_long =
        rs->jsonfilename.size() < e.json.size() ? e.json : e.chart;
    return not_run("Error: Can't write " + too_long + ".");
  }
  // The console is a text stream, as the single run's is.
  std::FILE* console = std::fopen(e.console.c_str(), "w+");
  if (console == nullptr)
    return not_run("Error: Can't write " + e.console + ".");
  rs->console = console;
  rs->breakminutes = request.break_minutes;
  rs->sharedcountry = &country;
  // The batch's jobs take the cores already.
  rs->tallystepsinloop = true;

  std::string program = "quorvel";
  std::string log = e.log;
  std::string report = e.report;
  char* argv[] = {program.data(), log.data(), report.data(), nullptr};
  o.status = static_cast<int>(RunProgram(*rs, 3, argv));

  const std::optional<RunStop> stop = RunStopOf(*rs);
  const std::string tail =
      o.status != 0 && !stop ? ReadTail(console) : std::string();
  const bool console_written =
      std::ferror(console) == 0 && std::fclose(console) == 0;
  rs->console = nullptr;
  if (o.status == 0 && !console_written) {
    o.status = static_cast<int>(ExitStatus::kFileError);
    o.message = "Error: Can't write " + e.console + ".";
  } else if (o.status != 0) {
    o.message = stop ? OneLine(stop->message) : LastMessageLine(tail);
  }
  o.net = rs->totalnetq;
  o.row = SummaryCsvRow(*rs, e.log, o.status, o.message);
  return o;
}

// The batch's console: a line per log as it ends and, on a terminal, the
// count of logs done below them, redrawn in place.
class Console {
 public:
  Console(std::FILE* out, bool progress, std::size_t total)
      : out_(out), progress_(progress), total_(total) {}

  void Start() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ShowCount();
  }

  void Ended(const Entry& e, const Outcome& o) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Erase();
    const std::string as =
        e.name == FileNameOf(e.log) ? std::string() : " (as " + e.name + ")";
    if (o.status == 0) {
      std::fprintf(out_, "%s%s: status %i, net QSOs %u\n", e.log.c_str(),
                   as.c_str(), o.status, static_cast<unsigned>(o.net));
    } else {
      std::fprintf(out_, "%s%s: status %i, %s\n", e.log.c_str(), as.c_str(),
                   o.status, o.message.c_str());
    }
    ++done_;
    ShowCount();
  }

  void Finish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    Erase();
  }

 private:
  void ShowCount() {
    if (!progress_) return;
    shown_ = std::fprintf(out_, "Logs done: %zu of %zu", done_, total_);
    std::fflush(out_);
  }
  void Erase() {
    if (!progress_ || shown_ <= 0) return;
    std::fprintf(out_, "\r%*s\r", shown_, "");
    shown_ = 0;
  }

  std::mutex mutex_;
  std::FILE* out_;
  bool progress_;
  std::size_t total_;
  std::size_t done_{};
  int shown_{};
};

int JobsFor(const BatchRequest& request) {
  std::int32_t jobs = request.jobs;
  if (jobs <= 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    jobs = cores == 0 ? 1 : static_cast<std::int32_t>(cores);
  }
  const auto logs = static_cast<std::int32_t>(request.logs.size());
  return std::max<std::int32_t>(1, std::min(jobs, logs));
}

// Runs every entry over the batch's threads, each taking the next log not
// yet taken; the outcomes in the order of the entries. The country file is
// read at the first contact of the first run whose contest uses it, once for
// all the runs.
std::vector<Outcome> RunAll(const BatchRequest& request,
                            const std::vector<Entry>& entries,
                            std::FILE* console, bool progress) {
  const int jobs = JobsFor(request);
  std::fprintf(console, "Logs: %zu, into %s, %i at a time.\n", entries.size(),
               request.outdir.c_str(), jobs);
  Console lines(console, progress, entries.size());
  lines.Start();
  std::vector<Outcome> runs(entries.size());
  std::atomic<std::size_t> next{0};
  CountrySnapshot country;
  const auto work = [&] {
    for (std::size_t i = next++; i < entries.size(); i = next++) {
      runs[i] = RunOne(request, entries[i], country);
      lines.Ended(entries[i], runs[i]);
    }
  };
  std::vector<std::thread> workers;
  for (int j = 1; j < jobs; ++j)
    workers.emplace_back(work);
  work();
  for (std::thread& w : workers)
    w.join();
  lines.Finish();
  return runs;
}

// Tells how many runs ended with each status; the highest of them.
int Tell(std::FILE* console, const std::vector<Outcome>& runs) {
  std::array<std::size_t, 3> by_status{};
  int status = 0;
  for (const Outcome& o : runs) {
    status = std::max(status, o.status);
    if (o.status >= 0 && o.status < 3)
      by_status[static_cast<std::size_t>(o.status)] += 1;
  }
  std::fprintf(console,
               "\nLogs with status 0: %zu, with status 1: %zu, with status 2: "
               "%zu.\n",
               by_status[0], by_status[1], by_status[2]);
  return status;
}

// Writes the summary; false when it could not be written in full.
bool WriteSummary(const std::string& path, const std::vector<Outcome>& runs) {
  // Bytes as they are on every system: the record ends are CR LF already.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string header = SummaryCsvHeader();
  std::fwrite(header.data(), 1, header.size(), file);
  for (const Outcome& o : runs)
    std::fwrite(o.row.data(), 1, o.row.size(), file);
  const bool written = std::ferror(file) == 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

BatchRequest BatchRequestOf(const CommandLine& cl, int argc, char** argv) {
  BatchRequest request;
  request.outdir = cl.Value(OptionId::kBatch);
  for (int i = cl.first_name; i < argc; ++i)
    request.logs.emplace_back(argv[i]);
  request.jobs = cl.jobs;
  request.json = cl.Given(OptionId::kJson);
  request.chart = cl.Given(OptionId::kChart);
  request.break_minutes = cl.break_minutes;
  return request;
}

bool IsTerminal(std::FILE* file) {
#ifdef _WIN32
  return _isatty(_fileno(file)) != 0;
#else
  return isatty(fileno(file)) != 0;
#endif
}

std::vector<std::string> BatchNames(const std::vector<std::string>& logs) {
  std::set<std::string> taken;
  std::vector<std::string> names;
  for (const std::string& log : logs) {
    const std::string base = FileNameOf(log);
    std::string name = base;
    for (int n = 2; taken.count(Folded(name)) != 0; ++n)
      name = base + "-" + std::to_string(n);
    taken.insert(Folded(name));
    names.push_back(name);
  }
  return names;
}

std::string OneLine(std::string_view message) {
  std::string line(message);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

std::string LastMessageLine(std::string_view console_text) {
  std::vector<std::string_view> lines;
  while (!console_text.empty()) {
    const std::size_t end = console_text.find('\n');
    std::string_view line = console_text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    console_text.remove_prefix(end + 1);
  }
  if (!lines.empty() && lines.back() == "Done") lines.pop_back();
  return lines.empty() ? std::string() : std::string(lines.back());
}

ExitStatus RunBatch(const BatchRequest& request, std::FILE* console,
                    bool progress) {
  WriteBanner(console, true);

  std::error_code ec;
  fs::create_directories(request.outdir, ec);
  if (!fs::is_directory(request.outdir, ec)) {
    std::fprintf(console, "Error: Can't make the folder %s.\n",
                 request.outdir.c_str());
    return ExitStatus::kFileError;
  }

  Guard guard;
  for (const std::string& log : request.logs)
    guard.Add(log, "the log " + log);
  for (const char* cty : kCountryFiles)
    guard.Add(cty, "the country file");
  const std::string summary = InFolder(request.outdir, kSummaryName);
  if (const std::string what = guard.WhatIs(summary); !what.empty()) {
    std::fprintf(console, "quorvel: %s is %s\n", summary.c_str(), what.c_str());
    return ExitStatus::kFileError;
  }
  const std::vector<Entry> entries = Entries(request, guard);

  const std::vector<Outcome> runs = RunAll(request, entries, console, progress);
  const int status = Tell(console, runs);
  if (!WriteSummary(summary, runs)) {
    std::fprintf(console, "\nError: Can't write %s.\n", summary.c_str());
    return static_cast<ExitStatus>(
        std::max(status, static_cast<int>(ExitStatus::kFileError)));
  }
  std::fprintf(console, "The summary is in %s.\n", summary.c_str());
  return static_cast<ExitStatus>(status);
}

}  // namespace quorvel
