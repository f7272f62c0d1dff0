#ifndef QUORVEL_TESTS_TEST_UTIL_H_
#define QUORVEL_TESTS_TEST_UTIL_H_

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace quorvel::testing {

// Everything written to `file` so far.
std::string Contents(std::FILE* file);

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// The same text with Windows line ends: a CR before every LF that has none.
std::string WithCrLfLineEnds(std::string_view bytes);

// The same text with Unix line ends: the CR of every CR LF removed.
std::string WithLfLineEnds(std::string_view bytes);

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes `dir` the working directory for the scope (the country file is looked
// for there).
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path old_;
};

// A run state with its console and report going to temporary files, the hour
// table built and the dupe sheet's capacity set, as the driver leaves it before
// the first line.
struct TestRun {
  TestRun();
  ~TestRun();
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  std::string console() const { return Contents(rs->console); }
  std::string report() const { return Contents(rs->outfile); }

  RunStatePtr rs;
};

// Puts `line` into cabrecord as the line reader would.
void SetLine(RunState& rs, std::string_view line);

// Sets the contest (name and key) and applies its dupe rule, as the first-QSO
// gate would, without reading a country file.
void SetContest(RunState& rs, std::string_view contestname);

// Feeds one QSO: line through the common fields and the contest's layout.
Flow FeedQso(RunState& rs, std::string_view line);

// Feeds a QSO: line that must be read on (a test failure names it otherwise).
void FeedGoodQso(RunState& rs, std::string_view line);

// Whether the tests run in CI (CI set and not empty): there a folder of data
// that is missing is a fault, elsewhere it may simply not be on the machine.
bool InCi();

// The real logs of `folder` and its subfolders (every file but SOURCES.md),
// sorted by path.
std::vector<std::filesystem::path> RealLogs(
    const std::filesystem::path& folder);

// Sets the hour window of the contest, as the end of the log does.
void SetContestWindow(RunState& rs);

// The result of running the program as a separate process.
struct ProcessResult {
  int status;
  std::string console;  // standard output
  std::string errors;   // standard error
};

// Runs the built program in `dir` with `args`, `input` on its standard input.
ProcessResult RunQuorvel(const std::filesystem::path& dir,
                         const std::vector<std::string>& args,
                         std::string_view input);

// The slot a scan of a key table from slot 1 gives `key`, storing it in the
// first empty slot when it is new; 0 when it is new and no slot is free, or
// longer than the table's keys. The indexed lookup must give the same.
template <std::size_t N, std::size_t kSlots>
std::size_t ScanForKey(std::array<FixedText<N>, kSlots>& table,
                       std::string_view key) {
  if (key.size() > N) return 0;
  for (std::size_t s = 1; s < kSlots; ++s) {
    if (table[s].empty()) {
      static_cast<void>(table[s].assign(key));
      return s;
    }
    if (table[s] == key) return s;
  }
  return 0;
}

// The country file of the hamradio-files package, when it is installed.
std::filesystem::path SystemCtyDat();
std::filesystem::path SystemMasterScp();

}  // namespace quorvel::testing

#endif  // QUORVEL_TESTS_TEST_UTIL_H_
