#!/usr/bin/env bash
# Builds Quorvel with warnings as errors and runs every test, first in a plain
# build (with the benchmarks, and clang-tidy over src/), then under
# AddressSanitizer and UndefinedBehaviorSanitizer. The Debian packages it needs
# are installed first when the script runs as root.
#
# Each build directory is made afresh with the tests switched on, and ctest
# fails when it finds no test: a cache left with the tests off, or a test list
# that came out empty, cannot pass as a green run.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the builds and the checks need: installed when missing (as root), else
# named in the one apt-get line to run. Without groff the man page test would
# not exist, and without hamradio-files the cases on the real country file
# would be skipped.
bash tools/ensure-packages.sh cmake g++ make nlohmann-json3-dev libgtest-dev \
  libtinyxml2-dev libbenchmark-dev hamradio-files groff-base clang-tidy
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 6 ]; then jobs=6; fi

# build DIR CMAKE-OPTIONS...: configures DIR from nothing and builds it.
build() {
  local dir=$1
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -DQUORVEL_TESTS=ON -DQUORVEL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

# run_tests DIR: every test of DIR; none found is a failure.
run_tests() {
  ctest --test-dir "$1" -j"$jobs" --output-on-failure --no-tests=error
}

build build-tests -DQUORVEL_BENCHMARKS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

# clang-tidy over the program's sources, not the tests (.clang-tidy holds the
# checks). A finding fails the script at its end, once the suites have run.
echo "== clang-tidy over src/ (checks in .clang-tidy)"
tidy_status=0
find src -name '*.cc' ! -name '*_test.cc' -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" clang-tidy -p build-tests --quiet ||
  tidy_status=$?

run_tests build-tests

build build-tests-sanitize -DQUORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests build-tests-sanitize

if [ "$tidy_status" -ne 0 ]; then
  echo "== clang-tidy found problems in src/ (listed above): failing" >&2
  exit 1
fi
