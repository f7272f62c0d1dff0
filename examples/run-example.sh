#!/usr/bin/env bash
# Builds Quorvel and runs it on the bundled CQ-WW example log. The program reads
# the country file CTY.DAT from its working directory; this script takes it from
# Debian's hamradio-files package. What the build and the run need is installed
# first when the script runs as root; otherwise it names the apt-get line to run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/tools/ensure-packages.sh" cmake g++ make nlohmann-json3-dev hamradio-files
build="$top/build-example"
cmake -S "$top" -B "$build" -DQUORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target quorvel -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

work="$build/run"
mkdir -p "$work"
cp "$top/examples/cqww-example.log" "$work/"
cty=/usr/share/hamradio-files/cty.dat
if [ -f "$cty" ]; then
  cp "$cty" "$work/CTY.DAT"
else
  rm -f "$work/CTY.DAT"
  echo "No country file: install it with 'apt-get install hamradio-files' (it provides $cty)"
  echo "or put CTY.DAT from https://www.country-files.com/ into $work. Without it the"
  echo "report has no country and continent tables."
fi
cd "$work"
status=0
"$build/quorvel" cqww-example.log cqww-example-report.txt || status=$?
echo
echo "===== $work/cqww-example-report.txt ====="
cat cqww-example-report.txt
exit "$status"
