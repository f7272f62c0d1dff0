#!/usr/bin/env bash
# Makes sure the Debian packages named on the command line are installed.
#
#   bash tools/ensure-packages.sh cmake g++ make hamradio-files
#
# As root, what is missing is installed with apt-get (after one apt-get update).
# Otherwise the script prints the one apt-get line to run and fails, so the
# calling script stops before it builds anything. On a system without dpkg it
# names the packages it could not check and lets the caller go on.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 PACKAGE..." >&2
  exit 64
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "Not a Debian system: make sure the equivalents of these Debian packages" >&2
  echo "are installed: $*" >&2
  exit 0
fi

missing=()
for p in "$@"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing ${missing[*]} ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
  exit 0
fi

sudo=""
command -v sudo >/dev/null 2>&1 && sudo="sudo "
echo "Missing Debian packages: ${missing[*]}" >&2
echo "Install them, then run this again:" >&2
echo "  ${sudo}apt-get install ${missing[*]}" >&2
exit 1
