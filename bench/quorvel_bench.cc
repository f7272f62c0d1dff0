// Speed of the parts that grow with the data: loading the real country file,
// resolving calls against it, and whole runs over large generated logs.
// Build and run (the second cmake line adds the benchmarks to the build):
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF
//   cmake -B build-bench -DQUORVEL_BENCHMARKS=ON
//   cmake --build build-bench && build-bench/quorvel_bench

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "country/call_resolution.h"
#include "country/country_file.h"
#include "driver/program_driver.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kCtyDat = "/usr/share/hamradio-files/cty.dat";
const fs::path kMasterScp = "/usr/share/hamradio-files/MASTER.SCP";

std::vector<std::string> RealCalls() {
  std::vector<std::string> calls;
  std::ifstream in(kMasterScp);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#' && line.size() <= kCallCap)
      calls.push_back(line);
  }
  return calls;
}

// A working directory holding CTY.DAT, for as long as the benchmark runs.
struct WorkDir {
  WorkDir()
      : path(fs::temp_directory_path() /
             ("quorvel-bench-" + std::to_string(getpid()))) {
    fs::create_directories(path);
    if (fs::exists(kCtyDat))
      fs::copy_file(kCtyDat, path / "CTY.DAT",
                    fs::copy_options::overwrite_existing);
    old = fs::current_path();
    fs::current_path(path);
  }
  ~WorkDir() {
    fs::current_path(old);
    fs::remove_all(path);
  }
  fs::path path;
  fs::path old;
};

RunStatePtr QuietState() {
  RunStatePtr rs = NewRunState();
  rs->console = std::fopen("/dev/null", "w");
  rs->outfile = std::fopen("/dev/null", "w");
  return rs;
}

void Close(RunState& rs) {
  std::fclose(rs.console);
  std::fclose(rs.outfile);
}

void BM_LoadCountryFile(benchmark::State& state) {
  WorkDir dir;
  for (auto _ : state) {
    auto rs = QuietState();
    const Flow loaded = loadCountryFile(*rs);
    benchmark::DoNotOptimize(rs->numberofctydatcalls);
    Close(*rs);
    if (loaded != Flow::kNextLine) {
      state.SkipWithError("the country file cannot be read");
      break;
    }
  }
}
BENCHMARK(BM_LoadCountryFile)->Unit(benchmark::kMillisecond);

void BM_ResolveRealCalls(benchmark::State& state) {
  WorkDir dir;
  const std::vector<std::string> calls = RealCalls();
  if (calls.empty()) {
    state.SkipWithError("no calls: MASTER.SCP not found or empty");
    return;
  }
  auto rs = QuietState();
  if (loadCountryFile(*rs) != Flow::kNextLine) {
    state.SkipWithError("the country file cannot be read");
    return;
  }
  for (auto _ : state) {
    for (const std::string& call : calls) {
      static_cast<void>(rs->rxcall.assign(call));
      getRxCallPfx(*rs);
      Findcountryprefix(*rs);
      benchmark::DoNotOptimize(rs->ctypfx);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(calls.size()));
  Close(*rs);
}
BENCHMARK(BM_ResolveRealCalls)->Unit(benchmark::kMillisecond);

// A CQ-WW log of `qsos` contacts over 48 hours, calls from the real call list,
// worked on all six bands in turn.
std::string CqWwLog(int qsos, const std::vector<std::string>& calls) {
  const char* freqs[] = {"1825", "3525", "7025", "14025", "21025", "28025"};
  std::string log =
      "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\nCATEGORY-OPERATOR: "
      "SINGLE-OP\nCALLSIGN: K1ABC\n";
  char line[160];
  for (int i = 0; i < qsos; ++i) {
    const int minute = i * 2880 / qsos;
    std::snprintf(
        line, sizeof line,
        "QSO: %5s CW 2024-11-%02d %02d%02d K1ABC 599 05 %-13s 599 %02d\n",
        freqs[i % 6], 23 + minute / 1440, (minute % 1440) / 60, minute % 60,
        calls[static_cast<std::size_t>(i * 7) % calls.size()].c_str(),
        1 + i % 40);
    log += line;
  }
  return log + "END-OF-LOG:\n";
}

void BM_WholeRun(benchmark::State& state) {
  WorkDir dir;
  const std::vector<std::string> calls = RealCalls();
  if (calls.empty()) {
    state.SkipWithError("no calls: MASTER.SCP not found or empty");
    return;
  }
  {
    std::ofstream out(dir.path / "log");
    out << CqWwLog(static_cast<int>(state.range(0)), calls);
  }
  std::string log_name = "log";
  std::string report_name = "report";
  std::string program = "quorvel";
  char* argv[] = {program.data(), log_name.data(), report_name.data(), nullptr};
  for (auto _ : state) {
    RunStatePtr rs = NewRunState();
    rs->console = std::fopen("/dev/null", "w");
    benchmark::DoNotOptimize(RunProgram(*rs, 3, argv));
    std::fclose(rs->console);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeRun)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(27000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
