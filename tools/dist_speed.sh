#!/usr/bin/env bash
# The nodes per second of the engines "make dist" wrote, side by side: each
# round runs every engine's "bench" once, in turn, so a change in the
# machine's load touches them alike; then the median per engine and its ratio
# to the portable engine of its system. Windows engines run under wine, the
# arm64 engine under qemu-user (its figure is qemu's, not an ARM machine's).
#
#     tools/dist_speed.sh [DIR] [ROUNDS] [CPU]     # dist 5; CPU pins every run (taskset -c)
set -euo pipefail
dir=${1:-dist}
rounds=${2:-5}
cpu=${3:-}
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine || true)
qemu=$(command -v qemu-aarch64 || true)
export WINEPREFIX=${WINEPREFIX:-$PWD/build/dist/wine-prefix} WINEDEBUG=-all
pin=()
[ -n "$cpu" ] && pin=(taskset -c "$cpu")

engines=()
for e in "$dir"/tessaran-*; do
  case $e in
    *.exe) [ -n "$wine" ] && engines+=("$e") ;;
    *-arm64) [ -n "$qemu" ] && engines+=("$e") ;;
    *) engines+=("$e") ;;
  esac
done
[ ${#engines[@]} -gt 0 ] || { echo "dist_speed.sh: no engines in $dir (make dist)" >&2; exit 1; }

declare -A figures
for ((r = 1; r <= rounds; r++)); do
  for e in "${engines[@]}"; do
    runner=()
    case $e in
      *.exe) runner=("$wine") ;;
      *-arm64) runner=("$qemu") ;;
    esac
    line=$("${pin[@]}" "${runner[@]}" "$e" bench </dev/null 2>/dev/null | tail -n 1 | tr -d '\r')
    nps=$(sed -n 's/^[0-9]* nodes \([0-9]*\) nps$/\1/p' <<<"$line")
    [ -n "$nps" ] || { echo "dist_speed.sh: $e bench gave \"$line\"" >&2; exit 1; }
    figures[$e]+="$nps "
  done
  echo "round $r of $rounds done" >&2
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
printf '%-40s %12s %8s   %s\n' engine "median nps" ratio "all rounds"
for e in "${engines[@]}"; do
  name=$(basename "$e")
  base=${name%.exe}
  base=${base%-v[234]}
  base=${base%-bmi2}
  base=${base%-native}
  [[ $name == *.exe ]] && base+=.exe
  m=$(median "${figures[$e]}")
  b=$(median "${figures[$dir/$base]:-${figures[$e]}}")
  printf '%-40s %12d %8.3f   %s\n' "$name" "$m" "$(awk -v m="$m" -v b="$b" 'BEGIN { print m / b }')" "${figures[$e]}"
done
