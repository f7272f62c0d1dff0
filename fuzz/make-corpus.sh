#!/usr/bin/env bash
# Builds the seed corpus of the fuzz target into DIR (default build-fuzz/seeds):
# the golden logs with their country files, the real logs beside the
# repository, small generated logs of every contest and a few small country
# files. Each seed is in the target's input format: the log, then optionally a
# line "--CTY.DAT--" and the country file (see fuzz/README.md).
# Usage: fuzz/make-corpus.sh [DIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$top/build-fuzz/seeds}"
realdata="$top/../shared/realdata"
cty=/usr/share/hamradio-files/cty.dat

rm -rf "$out"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# seed NAME LOG [COUNTRY-FILE [SEPARATOR]]
seed() {
  if [ $# -ge 3 ] && [ -n "$3" ]; then
    { cat "$2"; printf '%s\n' "${4:---CTY.DAT--}"; cat "$3"; } >"$out/$1"
  else
    cat "$2" >"$out/$1"
  fi
}

# ---- country files ----
# A small extract of the public file: some fifty common countries, each with
# its header, its first prefix entries (override tails kept) and its first two
# whole-call entries.
countries=" K VE DL G F I EA EA8 JA UA UA9 SP OK PY LU VK ZL ZS OH SM LA PA ON
  HB OE 9A S5 HA YO LZ UR BY HL 4X KH6 KL XE CE CX YV HK CO KP4 PJ2 TF EI GM
  GW GI CT CN SU YB HS VU A6 "
if [ -f "$cty" ]; then
  awk -v keep="$(echo $countries)" '
    BEGIN { RS = ";"; ORS = ""; n = split(keep, k, " "); for (i = 1; i <= n; i++) want[k[i]] = 1 }
    {
      rec = $0; sub(/^[ \r\n]+/, "", rec)
      if (split(rec, f, ":") < 9) next
      p = f[8]; gsub(/[ \r\n]/, "", p)
      if (!(p in want)) next
      head = ""; for (i = 1; i <= 8; i++) head = head f[i] ":"
      list = f[9]; gsub(/[ \r\n]/, "", list)
      m = split(list, e, ","); out = ""; pre = 0; whole = 0
      for (i = 1; i <= m; i++) {
        if (e[i] == "") continue
        if (substr(e[i], 1, 1) == "=") { if (whole++ >= 2) continue }
        else if (pre++ >= 24) continue
        out = out (out == "" ? "" : ",") e[i]
      }
      print head "\n    " out ";\n"
    }' "$cty" >"$tmp/cty-extract.dat"
else
  : >"$tmp/cty-extract.dat"
fi
# The public file's first countries, whole, cut after about 40 kB at the end
# of a country.
if [ -f "$cty" ]; then
  awk 'BEGIN { RS = ";"; ORS = "" } { if (n > 40000) exit; print $0 ";"; n += length($0) + 1 }' \
    "$cty" >"$tmp/cty-head.dat"
fi

cat >"$tmp/cty-small.dat" <<'EOF'
United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:
    AA,AB,K,N,W,=W1AW/KH6,KH6(31)[61];
Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:
    VA,VE,VO,VY;
Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DL,=DL0XX/P;
Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:
    JA,7J;
EOF
# A country of no entries, an entry longer than the table keeps, a main prefix
# longer than a key, and a file cut off inside its last country.
cat >"$tmp/cty-odd.dat" <<'EOF'
Empty Land:               01:  01:  NA:    0.00:     0.00:     0.0:  X1:
    ;
Long Entry:               02:  02:  SA:    0.00:     0.00:     0.0:  X2:
    X2ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,X2;
Long Prefix:              03:  03:  EU:    0.00:     0.00:     0.0:  X3ABCDEFGHIJKL:
    X3;
Mixed Tails:              04:  04:  AS:    0.00:     0.00:     0.0:  X4:
    X4(5)[8]<1/2>{AS}~9~,=X4ZZ(6),X5[9];
Cut Off:                  05:  05:  AF:    0.00:     0.00:     0.0:  X6:
    X6,X7,X8
EOF
printf 'Lone:  01:  01:  OC:  0:  0:  0:  X9:  X9;' >"$tmp/cty-oneline.dat"
: >"$tmp/cty-empty.dat"

# ---- generated logs ----
calls=(K1ABC W1AW N2XYZ VE3ABC DL1ABC G4ABC JA1XX W1ABC/4 VP2E/K1ABC DL6FBL/P
  W9CC/MM K5XX/QRP AA1ABC/4 KH6ZZ PY1EEE LU1III ZS6GGG VK2DDD OH2HHH EA8FFF
  KL7AA N0AA W3ZZ K6DD KP4AA XE1ABC AB1CDEFGHIJK 4X4AA UA9ABC BY1AA)
freqs=(1830 3530 7030 14030 21030 28030 14030 7030 144200 50100 28400 3799)
names=(BOB JOE AL HANS PETE TARO AMY DAN TOM GUS FRED ANN)
qths=(OK CT ON TX MA NM IN CA NC 0 1 DX)
sections=(CT NNJ EPA STX MN PAC AK SCV ON NFL)
precs=(A B M Q S U X)

# gen CONTEST LAYOUT VARIANT N: a log of N contacts in the contest's layout.
# Variants: single (v3 single-op), two (multi-two with transmitter ids),
# mixed (v2 CATEGORY: line with MIXED), dx (ARRL-SECTION: DX).
gen() {
  local contest=$1 layout=$2 variant=$3 n=$4
  echo "START-OF-LOG: 3.0"
  echo "CONTEST: $contest"
  echo "CALLSIGN: N5XJ"
  case $variant in
    single) echo "CATEGORY-OPERATOR: SINGLE-OP"; echo "CATEGORY-TRANSMITTER: ONE" ;;
    two) echo "CATEGORY-OPERATOR: MULTI-OP"; echo "CATEGORY-TRANSMITTER: TWO" ;;
    mixed) echo "CATEGORY: SINGLE-OP ALL HIGH MIXED" ;;
    dx) echo "CATEGORY-OPERATOR: SINGLE-OP"; echo "ARRL-SECTION: DX" ;;
  esac
  echo "OPERATORS: N5XJ K1ABC"
  local i minute=1320 day=24 mode
  for ((i = 0; i < n; i++)); do
    local c=${calls[$(((i * 7) % ${#calls[@]}))]}
    local f=${freqs[$((i % ${#freqs[@]}))]}
    case $((i % 5)) in 0 | 1 | 2) mode=CW ;; 3) mode=PH ;; 4) mode=RY ;; esac
    minute=$((minute + (i * 13) % 47))
    [ $((i % 11)) -eq 10 ] && minute=$((minute - 1))
    if [ $minute -ge 1440 ]; then minute=$((minute - 1440)); day=$((day + 1)); fi
    local head
    printf -v head 'QSO: %5s %s 2023-11-%02d %02d%02d N5XJ' "$f" $mode $day \
      $((minute / 60)) $((minute % 60))
    local tx=""
    [ "$variant" = two ] && tx=" $((i % 3))"
    case $layout in
      rst)
        printf '%s          599 %-6s %-13s 599 %-5s%s\n' "$head" 05 "$c" \
          "$(((i % 40) + 1))" "$tx" ;;
      ss)
        printf '%s %5i %s 72 CT   %-12s %5i %s %02i %s\n' "$head" $((i + 1)) A \
          "$c" $((i * 3 + 1)) "${precs[$((i % ${#precs[@]}))]}" $(((i * 7) % 100)) \
          "${sections[$((i % ${#sections[@]}))]}" ;;
      naqp)
        printf '%s       ANN        TX  %-10s %-10s %s%s\n' "$head" "$c" \
          "${names[$((i % ${#names[@]}))]}" "${qths[$((i % ${#qths[@]}))]}" "$tx" ;;
      sprint)
        printf '%s %5i ANN        TX  %-12s %5i %-10s %s\n' "$head" $((i + 1)) \
          "$c" $((i + 5)) "${names[$((i % ${#names[@]}))]}" \
          "${qths[$((i % ${#qths[@]}))]}" ;;
      fd)
        printf '%s      2A  STX %-10s %iA  %s\n' "$head" "$c" $((i % 9 + 1)) \
          "${sections[$((i % ${#sections[@]}))]}" ;;
    esac
  done
  echo "END-OF-LOG:"
}

contests=(
  "ARRL-DX-CW rst" "ARRL-RTTY rst" "ARRL-10 rst" "ARRL-SS-CW ss" "ARRL-160 rst"
  "CA-QSO-PARTY rst" "CQ-WW-CW rst" "CQ-WW-RTTY rst" "CQ-160-CW rst"
  "CQ-WPX-SSB rst" "NAQP-CW naqp" "NA-SPRINT-CW sprint" "IARU-HF rst"
  "FIELD-DAY fd" "STEW-PERRY rst" "ARRL-FD fd" "FD fd" "NCCC-CQP rst"
  "CQP rst"
)
for entry in "${contests[@]}"; do
  read -r contest layout <<<"$entry"
  for variant in single two mixed dx; do
    name="gen-$contest-$variant"
    gen "$contest" "$layout" "$variant" 40 >"$tmp/$name.log"
    seed "$name" "$tmp/$name.log"
    seed "$name-cty" "$tmp/$name.log" "$tmp/cty-extract.dat"
  done
  # CR LF line ends, and a larger log.
  sed 's/$/\r/' "$tmp/gen-$contest-single.log" >"$tmp/crlf.log"
  seed "gen-$contest-crlf" "$tmp/crlf.log" "$tmp/cty-small.dat" "--cty.dat--"
  gen "$contest" "$layout" single 300 >"$tmp/big.log"
  seed "gen-$contest-300" "$tmp/big.log" "$tmp/cty-small.dat"
done
gen CQ-WW-CW rst single 30 >"$tmp/cqww.log"
for c in odd oneline empty head; do
  [ -f "$tmp/cty-$c.dat" ] && seed "cty-$c" "$tmp/cqww.log" "$tmp/cty-$c.dat"
done
seed "cty-only" /dev/null "$tmp/cty-small.dat"
# Byte-order marks: UTF-8 before the log and before the country file, and the
# log saved as UTF-16 in both byte orders.
{ printf '\357\273\277'; cat "$tmp/cqww.log"; } >"$tmp/bom.log"
{ printf '\357\273\277'; cat "$tmp/cty-small.dat"; } >"$tmp/bom-cty.dat"
seed "bom-log" "$tmp/bom.log" "$tmp/bom-cty.dat"
if command -v iconv >/dev/null; then
  { printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$tmp/cqww.log"; } >"$tmp/le.log"
  { printf '\376\377'; iconv -f UTF-8 -t UTF-16BE "$tmp/cqww.log"; } >"$tmp/be.log"
  seed "utf16le-log" "$tmp/le.log"
  seed "utf16be-log" "$tmp/be.log"
fi

# ---- golden logs ----
for dir in "$top"/tests/data/golden/*/; do
  name="golden-$(basename "$dir")"
  [ -f "$dir/log" ] || continue
  if [ -f "$dir/CTY.DAT" ]; then
    seed "$name" "$dir/log" "$dir/CTY.DAT"
  elif [ -f "$dir/use-system-cty" ]; then
    seed "$name" "$dir/log" "$tmp/cty-extract.dat"
  else
    seed "$name" "$dir/log"
  fi
done

# ---- real logs ----
if [ -d "$realdata" ]; then
  while IFS= read -r -d '' f; do
    name="real-$(basename "$(dirname "$f")")-$(basename "$f")"
    seed "$name" "$f"
    seed "$name-cty" "$f" "$tmp/cty-extract.dat"
  done < <(find "$realdata" -type f ! -name SOURCES.md -print0 | sort -z)
fi

echo "$(find "$out" -type f | wc -l) seeds in $out"
