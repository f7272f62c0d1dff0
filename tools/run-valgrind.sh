#!/usr/bin/env bash
# Runs the bundled example log under valgrind's memcheck, with the installed
# country file: any memory error or leak fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-valgrind
cmake -S . -B "$build" -DQUORVEL_TESTS=OFF -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$build" --target quorvel -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
exe="$(pwd)/$build/quorvel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/cqww-example.log "$work/"
cty=/usr/share/hamradio-files/cty.dat
if [ -f "$cty" ]; then cp "$cty" "$work/CTY.DAT"; fi
(cd "$work" && valgrind --quiet --tool=memcheck --leak-check=full \
  --show-leak-kinds=all --errors-for-leak-kinds=all --error-exitcode=99 \
  "$exe" cqww-example.log report.txt >/dev/null)
echo "valgrind memcheck: no error and no leak on the example run"
