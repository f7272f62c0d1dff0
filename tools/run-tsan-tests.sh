#!/usr/bin/env bash
# Builds the program and its tests under ThreadSanitizer in build-tsan/ and
# runs the tests of the batch, whose logs run on several threads at once: the
# batch's own tests in the test program, and the whole batches of every golden
# and real log at --jobs 8, where the built program itself runs under the
# sanitizer. The log's read-ahead thread runs under it too: its own tests, and
# the single runs of the real logs, whose longer ones are read ahead. So does
# the tallies' thread: its tests run every log of theirs with and without it,
# and the real logs' runs hand it their contacts. A data race prints a report
# and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/ensure-packages.sh cmake g++ make nlohmann-json3-dev libgtest-dev \
  libtinyxml2-dev hamradio-files
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 6 ]; then jobs=6; fi

rm -rf build-tsan
cmake -S . -B build-tsan -DQUORVEL_TESTS=ON -DQUORVEL_WERROR=ON \
  -DQUORVEL_SANITIZE_THREAD=ON >/dev/null
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
  ctest --test-dir build-tsan -j"$jobs" --output-on-failure --no-tests=error \
  -R '^(BatchRun|Batch|ReadAhead|RstTallies|Logs/RealData)\.'
