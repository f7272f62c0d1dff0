// libFuzzer target: one whole run of the program, as main makes it, on the
// fuzzer's bytes.
//
// Input format. The bytes are split at the first line that reads exactly
// "--CTY.DAT--" or "--cty.dat--" (at the very start of the input or right after
// an LF, and ended by its own LF):
//   - the bytes before that line are the log, written as "log";
//   - the bytes after it are the country file, written under the name the line
//     gives (CTY.DAT or cty.dat).
// Without such a line the whole input is the log and there is no country file.
// The run is `quorvel log report` (with QUORVEL_FUZZ_COMPANIONS=1 in the
// environment `quorvel --json stats.json --chart chart.svg log report`, at a
// fifth of the rate) in a private working directory that each process makes
// once under $TMPDIR (else /tmp) and removes at exit; the console goes to
// /dev/null. The harness enters that directory for each run and returns to the
// starting one after it, so that the corpus, dictionary and artifact paths
// given to libFuzzer keep their meaning. Crash artifacts are written to the
// starting directory unless -artifact_prefix says otherwise (a crash happens
// inside the working directory, and would otherwise leave its artifact there).
//
// Every input gets a fresh run state, the same bytes as a new one: by default
// its pages are dropped back to zero and only the pages of a value-initialised
// state that hold a start value are copied in (see SetUpPagedState).
// QUORVEL_FUZZ_STATE in the environment picks another way, to compare the
// rates: "copy" copies the whole value-initialised state into one static
// buffer for each input, "build" value-initialises that buffer for each input,
// "heap" allocates a new state for each input.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "core/run_state.h"
#include "driver/command_line.h"
#include "driver/companions.h"
#include "driver/program_driver.h"

namespace {

constexpr std::string_view kSeparators[] = {"--CTY.DAT--\n", "--cty.dat--\n"};
constexpr const char* kCountryNames[] = {"CTY.DAT", "cty.dat"};

std::filesystem::path work_dir;  // this process's working directory
int start_dir = -1;              // the directory the process started in, open

void RemoveWorkDir() {
  std::error_code ec;
  if (!work_dir.empty()) std::filesystem::remove_all(work_dir, ec);
}

void WriteWhole(const char* name, std::string_view bytes) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();  // the working directory is the harness's own
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// The position of the first separator line and which name it gives.
struct Split {
  std::size_t at = std::string_view::npos;
  std::size_t name = 0;
};

Split FindSeparator(std::string_view input) {
  Split best;
  for (std::size_t k = 0; k < std::size(kSeparators); ++k) {
    const std::string_view sep = kSeparators[k];
    for (std::size_t at = input.find(sep); at != std::string_view::npos;
         at = input.find(sep, at + 1)) {
      if (at != 0 && input[at - 1] != '\n') continue;
      if (at < best.at) best = {at, k};
      break;
    }
  }
  return best;
}

alignas(
    quorvel::RunState) unsigned char state_buffer[sizeof(quorvel::RunState)];
std::FILE* console = nullptr;
std::FILE* consolein = nullptr;
const quorvel::RunState* pristine = nullptr;

enum class StateSource { kPages, kCopy, kBuild, kHeap };
StateSource state_source = StateSource::kPages;

// The "pages" source: a state in anonymous memory whose pages the system gives
// back zeroed after MADV_DONTNEED; only the pages of the fresh state that hold
// a non-zero byte (the few start values) are copied in. A run touches a small
// part of the state, so most pages are never faulted in at all. The state is
// trivially copyable, so its bytes are a state.
static_assert(std::is_trivially_copyable_v<quorvel::RunState>);
unsigned char* paged_state = nullptr;
std::size_t paged_size = 0;
std::vector<std::size_t> nonzero_pages;  // offsets of pristine's non-zero pages
std::size_t page_size = 4096;

void SetUpPagedState() {
  page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  paged_size =
      (sizeof(quorvel::RunState) + page_size - 1) / page_size * page_size;
  void* p = ::mmap(nullptr, paged_size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) std::abort();
  paged_state = static_cast<unsigned char*>(p);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pristine);
  for (std::size_t at = 0; at < sizeof(quorvel::RunState); at += page_size) {
    const std::size_t n = std::min(page_size, sizeof(quorvel::RunState) - at);
    for (std::size_t i = 0; i < n; ++i) {
      if (bytes[at + i] != 0) {
        nonzero_pages.push_back(at);
        break;
      }
    }
  }
}

quorvel::RunState* FreshPagedState() {
  if (::madvise(paged_state, paged_size, MADV_DONTNEED) != 0) std::abort();
  const auto* bytes = reinterpret_cast<const unsigned char*>(pristine);
  for (const std::size_t at : nonzero_pages) {
    const std::size_t n = std::min(page_size, sizeof(quorvel::RunState) - at);
    std::memcpy(paged_state + at, bytes + at, n);
  }
  return std::launder(reinterpret_cast<quorvel::RunState*>(paged_state));
}

bool with_companions = false;  // QUORVEL_FUZZ_COMPANIONS=1 turns them on

// `quorvel --json stats.json --chart chart.svg log report`, or without the two
// companions. The words are made afresh for each run: the option parser may
// reorder them.
void Run(quorvel::RunState& rs) {
  rs.console = console;
  rs.consolein = consolein;
  char arg0[] = "quorvel";
  char json[] = "--json";
  char json_name[] = "stats.json";
  char chart[] = "--chart";
  char chart_name[] = "chart.svg";
  char log[] = "log";
  char report[] = "report";
  char* with[] = {arg0,       json, json_name, chart,
                  chart_name, log,  report,    nullptr};
  char* without[] = {arg0, log, report, nullptr};
  char** argv = with_companions ? with : without;
  const int argc = with_companions ? 7 : 3;
  // As main does it: the options, then the run over the names after them.
  const quorvel::CommandLine cl = quorvel::ReadCommandLine(argc, argv, console);
  if (cl.action != quorvel::CommandAction::kRun) std::abort();
  if (!quorvel::TakeCompanionOptions(rs, cl)) std::abort();
  const int skipped = cl.first_name - 1;
  static_cast<void>(quorvel::RunProgram(rs, argc - skipped, argv + skipped));
}

// Adds -artifact_prefix=<starting directory>/ to the command line when it has
// none (libFuzzer reads its flags after this hook).
void DefaultArtifactPrefix(int* argc, char*** argv) {
  constexpr std::string_view kFlag = "-artifact_prefix=";
  for (int i = 1; i < *argc; ++i) {
    if (std::string_view((*argv)[i]).substr(0, kFlag.size()) == kFlag) return;
  }
  static std::string flag;
  flag = std::string(kFlag) + std::filesystem::current_path().string() + "/";
  static std::unique_ptr<char*[]> args;
  args = std::make_unique<char*[]>(static_cast<std::size_t>(*argc) + 2);
  for (int i = 0; i < *argc; ++i)
    args[static_cast<std::size_t>(i)] = (*argv)[i];
  args[static_cast<std::size_t>(*argc)] = flag.data();
  args[static_cast<std::size_t>(*argc) + 1] = nullptr;
  *argc += 1;
  *argv = args.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultArtifactPrefix(argc, argv);
  start_dir = ::open(".", O_RDONLY | O_DIRECTORY);
  if (start_dir < 0) std::abort();
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  templ += "/quorvel-fuzz-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) std::abort();
  work_dir = std::filesystem::absolute(templ);
  std::atexit(RemoveWorkDir);
  console = std::fopen("/dev/null", "w");
  consolein = std::fopen("/dev/null", "r");
  if (console == nullptr || consolein == nullptr) std::abort();
  pristine = new quorvel::RunState();
  const char* source = std::getenv("QUORVEL_FUZZ_STATE");
  if (source != nullptr && std::strcmp(source, "copy") == 0) {
    state_source = StateSource::kCopy;
  } else if (source != nullptr && std::strcmp(source, "build") == 0) {
    state_source = StateSource::kBuild;
  } else if (source != nullptr && std::strcmp(source, "heap") == 0) {
    state_source = StateSource::kHeap;
  }
  if (state_source == StateSource::kPages) SetUpPagedState();
  const char* companions = std::getenv("QUORVEL_FUZZ_COMPANIONS");
  with_companions = companions != nullptr && std::strcmp(companions, "1") == 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (::chdir(work_dir.c_str()) != 0) std::abort();
  for (const char* name : kCountryNames)
    ::unlink(name);
  ::unlink("report");
  ::unlink("stats.json");
  ::unlink("chart.svg");

  const Split split = FindSeparator(input);
  if (split.at == std::string_view::npos) {
    WriteWhole("log", input);
  } else {
    WriteWhole("log", input.substr(0, split.at));
    WriteWhole(kCountryNames[split.name],
               input.substr(split.at + kSeparators[split.name].size()));
  }

  if (state_source == StateSource::kPages) {
    Run(*FreshPagedState());
  } else if (state_source == StateSource::kHeap) {
    auto rs = std::make_unique<quorvel::RunState>();
    Run(*rs);
  } else {
    quorvel::RunState* rs = state_source == StateSource::kBuild
                                ? new (state_buffer) quorvel::RunState()
                                : new (state_buffer)
                                      quorvel::RunState(*pristine);
    Run(*rs);
    rs->~RunState();
  }
  if (::fchdir(start_dir) != 0) std::abort();
  return 0;
}
