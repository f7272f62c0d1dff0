#!/usr/bin/env bash
# Builds the fuzz target with clang, builds the seed corpus, and fuzzes whole
# runs for SECONDS (default 60, the CI smoke). Exits non-zero on a finding: a
# crash, a sanitizer report, a leak, a timeout or running out of memory; the
# input that caused it is left in $FUZZ_WORK/artifacts.
#
# Usage: fuzz/run-fuzz.sh [SECONDS] [more libFuzzer flags...]
# Environment:
#   FUZZ_JOBS    parallel fuzzing processes (default 1); each runs SECONDS
#   FUZZ_BUILD   build directory (default build-fuzz)
#   FUZZ_WORK    corpus kept between runs, artifacts, worker logs
#                (default $FUZZ_BUILD/work)
#   BUILD_JOBS   parallel compile jobs (default 4)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
jobs="${FUZZ_JOBS:-1}"
build="${FUZZ_BUILD:-$top/build-fuzz}"
work="${FUZZ_WORK:-$build/work}"

# clang, or Debian's clang-14 when the unversioned name is not installed.
cc=$(command -v clang || command -v clang-14 || echo clang)
cxx=$(command -v clang++ || command -v clang++-14 || echo clang++)
CC="$cc" CXX="$cxx" cmake -S "$top" -B "$build" -DQUORVEL_FUZZ=ON \
  -DQUORVEL_TESTS=OFF -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$build" --target quorvel_fuzz -j"${BUILD_JOBS:-4}"
bash "$top/fuzz/make-corpus.sh" "$build/seeds"

mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
rm -f "$work"/fuzz-*.log
flags=(
  -dict="$top/fuzz/cabrillo.dict"
  -max_len=65536
  -max_total_time="$seconds"
  -timeout=30
  -rss_limit_mb=4096
  -artifact_prefix="$work/artifacts/"
  -print_final_stats=1
)
if [ "$jobs" -gt 1 ]; then
  flags+=(-jobs="$jobs" -workers="$jobs")
fi

# With several jobs libFuzzer writes each one's output to fuzz-N.log in the
# directory it runs in; a single process's output is copied to fuzz-0.log.
status=0
if [ "$jobs" -gt 1 ]; then
  (cd "$work" && TMPDIR="$work/tmp" "$build/quorvel_fuzz" "${flags[@]}" "$@" \
    "$work/corpus" "$build/seeds") || status=$?
else
  (cd "$work" && TMPDIR="$work/tmp" "$build/quorvel_fuzz" "${flags[@]}" "$@" \
    "$work/corpus" "$build/seeds") 2>&1 | tee "$work/fuzz-0.log" || status=$?
fi
rm -rf "$work/tmp"

# Executions over all processes, from libFuzzer's final statistics.
cat "$work"/fuzz-*.log | awk '/stat::number_of_executed_units/ { n += $2 }
  END { if (n) print "executions in total: " n }'

findings=$(find "$work/artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  echo "fuzz: finding(s) in $work/artifacts (fuzzer status $status)" >&2
  exit 1
fi
echo "fuzz: no finding in ${seconds}s"
