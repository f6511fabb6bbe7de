#!/usr/bin/env bash
# The nodes per second of the engines "make dist" wrote, side by side: each
# round runs every engine's "bench" once, in turn, and right after it its twin
# built without a profile (build/dist/unprofiled, where make dist leaves them),
# so a change in the machine's load touches them alike; then the median per
# engine, its ratio to the portable engine of its system, its twin's median and
# the engine's ratio to its twin, by the bench's own nps and by nodes per
# second of processor time (steadier where other work shares the cores).
# Windows engines run under wine, the arm64 engine under qemu-user (its
# figure is qemu's, not an ARM machine's).
#
#     tools/dist_speed.sh [DIR] [ROUNDS] [CPU] [TWINS]
#
# Defaults: dist, 5 rounds, no pinning (CPU pins every run, taskset -c),
# build/dist/unprofiled; an engine without a twin there gets "-" columns.
set -euo pipefail
dir=${1:-dist}
rounds=${2:-5}
cpu=${3:-}
twins=${4:-build/dist/unprofiled}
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

# One bench run of engine $1: its nps, and its nodes per second of the
# processor time it used (user and system), which a loaded machine's
# waiting for a core leaves out.
bench_nps() {
  local e=$1 runner=() line nps times TIMEFORMAT='%U %S'
  case $e in
    *.exe) runner=("$wine") ;;
    *-arm64) runner=("$qemu") ;;
  esac
  times=$( { time "${pin[@]}" "${runner[@]}" "$e" bench </dev/null >"$scratch" 2>/dev/null; } 2>&1)
  line=$(tail -n 1 "$scratch" | tr -d '\r')
  nps=$(sed -n 's/^[0-9]* nodes \([0-9]*\) nps$/\1/p' <<<"$line")
  [ -n "$nps" ] || { echo "dist_speed.sh: $e bench gave \"$line\"" >&2; exit 1; }
  awk -v n="${line%% *}" -v t="$times" -v nps="$nps" 'BEGIN { split(t, u, " "); printf "%d:%d", nps, n / (u[1] + u[2]) }'
}
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT

declare -A figures twin_figures
for ((r = 1; r <= rounds; r++)); do
  for e in "${engines[@]}"; do
    figures[$e]+="$(bench_nps "$e") "
    twin=$twins/$(basename "$e")
    if [ -x "$twin" ]; then twin_figures[$e]+="$(bench_nps "$twin") "; fi
  done
  echo "round $r of $rounds done" >&2
done

# median LIST FIELD: the median of field 1 (nps) or 2 (by processor time) of "a:b" words.
median() { tr ' ' '\n' <<<"$1" | grep . | cut -d: -f"$2" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
printf '%-38s %10s %8s %10s %8s   %10s %10s %8s\n' engine "nps" ratio "no profile" profile "cpu nps" "no profile" profile
for e in "${engines[@]}"; do
  name=$(basename "$e")
  base=${name%.exe}
  base=${base%-v[234]}
  base=${base%-bmi2}
  base=${base%-native}
  [[ $name == *.exe ]] && base+=.exe
  m=$(median "${figures[$e]}" 1)
  b=$(median "${figures[$dir/$base]:-${figures[$e]}}" 1)
  c=$(median "${figures[$e]}" 2)
  t=- gain=- tc=- cgain=-
  if [ -n "${twin_figures[$e]:-}" ]; then
    t=$(median "${twin_figures[$e]}" 1)
    gain=$(ratio "$m" "$t")
    tc=$(median "${twin_figures[$e]}" 2)
    cgain=$(ratio "$c" "$tc")
  fi
  printf '%-38s %10d %8s %10s %8s   %10d %10s %8s\n' "$name" "$m" "$(ratio "$m" "$b")" "$t" "$gain" "$c" "$tc" "$cgain"
done
