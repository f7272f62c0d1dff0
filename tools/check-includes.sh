#!/usr/bin/env bash
# Checks that the includes under src/ point down the folder order (driver,
# cabrillo, country, stats, report, core), that no other folder includes
# driver/, and that no two units (a .h with its .cc) include each other in a
# circle, even through their .cc. Tests may include any unit above their own.
# Prints every arrow that breaks a rule; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    driver) echo 5 ;; cabrillo) echo 4 ;; country) echo 3 ;;
    stats) echo 2 ;; report) echo 1 ;; core) echo 0 ;; *) echo -1 ;;
  esac
}

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r file; do
  from_dir=${file#src/}
  from_dir=${from_dir%%/*}
  unit=${file#src/}
  unit=${unit%.*}
  is_test=0
  case "$file" in *_test.cc) is_test=1 ;; esac
  echo "$unit $unit" >>"$edges"
  while IFS= read -r inc; do
    to_dir=${inc%%/*}
    to_unit=${inc%.*}
    if [ "$(rank "$to_dir")" -lt 0 ]; then continue; fi
    if [ "$to_dir" = driver ] && [ "$from_dir" != driver ]; then
      echo "$file includes $inc: no folder but driver/ includes driver/"
      status=1
    fi
    if [ $is_test = 1 ]; then continue; fi
    if [ "$to_dir" != "$from_dir" ] &&
      [ "$(rank "$to_dir")" -ge "$(rank "$from_dir")" ]; then
      echo "$file includes $inc: includes point down (driver, cabrillo, country, stats, report, core)"
      status=1
    fi
    if [ "$to_unit" != "$unit" ]; then echo "$unit $to_unit" >>"$edges"; fi
  done < <(sed -n 's/^#include "\([a-z_]*\/[a-z_]*\.h\)".*/\1/p' "$file")
done < <(git ls-files 'src/*.h' 'src/*.cc')

if ! tsort "$edges" >/dev/null 2>&1; then
  echo "units include each other in a circle:"
  tsort "$edges" 2>&1 >/dev/null | sed 's/^/  /'
  status=1
fi
[ $status = 0 ] && echo "includes point down; no unit circle"
exit $status
