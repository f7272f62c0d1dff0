/*
 * Helpers that drive the program in two ways: inside the test process, on a RunState whose output
 * goes to temporary files, and as a child process whose streams are files in a given directory.
 * For the first, a TestRun comes first, then SetContest, then the QSO: lines; SetContestWindow
 * reads the contest key and so must follow SetContest. Directories, the working directory and open
 * files are held by objects that release them at the end of their scope.
 */
#include "test_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "core/contest_table.h"
#include "driver/qso_record.h"
#include "stats/dupe_sheet.h"
#include "stats/time_tallies.h"

namespace quorvel::testing {

std::string Contents(std::FILE* file) {
  std::fflush(file);
  // The position is the length only because writing leaves it at the end. The seek below puts it
  // back there, so that later output is appended and the stream may change from reading to
  // writing.
  const long end = std::ftell(file);
  std::string out(static_cast<std::size_t>(end), '\0');
  std::rewind(file);
  const std::size_t n = std::fread(out.data(), 1, out.size(), file);
  out.resize(n);
  std::fseek(file, 0, SEEK_END);
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WithCrLfLineEnds(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A CR already before the LF is kept as the only one: "a\r\nb\n" becomes "a\r\nb\r\n", and a
    // second pass changes nothing.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return out;
}

std::string WithLfLineEnds(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only the CR directly before an LF goes; a lone CR stays, so "a\r\r\n" becomes "a\r\n".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;
    out += bytes[i];
  }
  return out;
}

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ =
        std::filesystem::temp_directory_path() /
        ("quorvel-test-" + std::to_string(rd()) + std::to_string(::getpid()));
    // create_directory returns false when the name is already there, and the loop then draws a new
    // one, so two objects never share a directory.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// The working directory belongs to the whole process, so these scopes must nest. Declare the
// TempDir first, so that the directory is left before it is removed.
ScopedCwd::ScopedCwd(const std::filesystem::path& dir)
    : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() { std::filesystem::current_path(old_); }

TestRun::TestRun() : rs(NewRunState()) {
  rs->console = std::tmpfile();
  rs->outfile = std::tmpfile();
  buildHourTable(*rs);
  rs->maxqsos = static_cast<std::uint64_t>(kMaxQsos);
}

// The files are closed here while rs still exists, since members are destroyed after this body;
// closing a tmpfile also deletes it.
TestRun::~TestRun() {
  std::fclose(rs->console);
  std::fclose(rs->outfile);
}

void SetLine(RunState& rs, std::string_view line) {
  static_cast<void>(rs.cabrecord.assign(line));
}

void SetContest(RunState& rs, std::string_view contestname) {
  static_cast<void>(rs.contestname.assign(contestname));
  rs.contest = ContestKeyOf(contestname);
  // Without a contest key no profile is looked up, and both flags keep their earlier values.
  if (rs.contest != Contest::kNone) {
    rs.multiband = ProfileOf(rs.contest).multiband;
    rs.multimode = ProfileOf(rs.contest).multimode;
  }
  // The gate has run: later QSO: lines skip it.
  if (rs.qsorecords == 0) rs.qsorecords = 1;
}

Flow FeedQso(RunState& rs, std::string_view line) {
  SetLine(rs, line);
  return QSOrecord(rs);
}

void FeedGoodQso(RunState& rs, std::string_view line) {
  EXPECT_EQ(Flow::kNextLine, FeedQso(rs, line)) << line;
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

std::vector<std::filesystem::path> RealLogs(
    const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> logs;
  std::error_code ec;
  // The error-code forms make a missing folder give an empty list instead of an exception. An
  // error on the way ends the walk with the logs found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().filename() != "SOURCES.md")
      logs.push_back(it->path());
  }
  // Directory order is unspecified; sorting gives the same order on each run.
  std::sort(logs.begin(), logs.end());
  return logs;
}

void SetContestWindow(RunState& rs) {
  rs.hourstart = ProfileOf(rs.contest).hourstart;
  rs.hourend = ProfileOf(rs.contest).hourend;
}

ProcessResult RunQuorvel(const std::filesystem::path& dir,
                         const std::vector<std::string>& args,
                         std::string_view input) {
  // Files instead of pipes let the child write any amount without blocking while the parent waits.
  // dir must be absolute, because the child opens these paths after changing into it.
  const std::filesystem::path in_path = dir / ".stdin";
  const std::filesystem::path out_path = dir / ".stdout";
  const std::filesystem::path err_path = dir / ".stderr";
  WriteFile(in_path, input);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves through _Exit, so it does not run the test process's exit handlers. Status
    // 127 marks a failure before the program could start.
    if (::chdir(dir.c_str()) != 0) std::_Exit(127);
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out =
        ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err =
        ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) std::_Exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    std::string exe = QUORVEL_EXE;
    argv.push_back(exe.data());
    // argv holds pointers into exe and copies, so neither may change or go out of scope before
    // execv.
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    std::_Exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // The output is read after the wait, when the child has finished writing. A child ended by a
  // signal has no exit status and gives -1.
  ProcessResult r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
                  ReadFile(out_path), ReadFile(err_path)};
  // Removed so that dir is left with the test's own files and what the program wrote.
  std::filesystem::remove(in_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return r;
}

// The path is returned whether or not the file exists, so callers must check before copying it.
std::filesystem::path SystemCtyDat() {
  return "/usr/share/hamradio-files/cty.dat";
}
std::filesystem::path SystemMasterScp() {
  return "/usr/share/hamradio-files/MASTER.SCP";
}

}  // namespace quorvel::testing
