#!/usr/bin/env bash
# Cross-builds quorvel.exe with mingw-w64 into build-mingw/ and runs every golden
# case of tests/data/golden against it under wine, in a wine prefix of its own
# made afresh inside the build tree. The comparison reads the program's CR LF
# line ends as LF and checks that the console and the report have them.
#
#   bash tools/run-wine-tests.sh [CASE...]
#
# QUORVEL_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/ensure-packages.sh cmake make g++-mingw-w64-x86-64-posix \
  nlohmann-json3-dev wine wine64 python3 hamradio-files
jobs=${QUORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

build=build-mingw
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DQUORVEL_TESTS=OFF -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$build" --target quorvel -j"$jobs"

export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
# No downloads of wine's .NET and browser stand-ins, and no dialog asking.
export WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true' EXIT
rm -rf "$WINEPREFIX"
echo "Setting up the wine prefix $WINEPREFIX ..."
wine wineboot --init >/dev/null 2>&1
wineserver -w
# One wine server for the whole run: left to itself it stops a moment after its
# last program ends, and a case starting just then loses its connection to it
# ("recvmsg: Connection reset by peer") and fails at random.
wineserver -p

# The expected files name the version as @VERSION@; the build says what it is.
QUORVEL_VERSION=$(sed -n 's/.*version = "\(.*\)";/\1/p' \
  "$build/generated/core/version.h")
export QUORVEL_VERSION
python3 tools/wine-golden.py "$build/quorvel.exe" "$@"
