#!/usr/bin/env bash
# What this machine itself allows a parallel search: the speed check run as
# 1 copy alone and as N independent one-thread copies at once (no shared
# table, no locks, no waiting), alternating, so that a drift in the machine's
# speed touches both alike. Prints, per N, the median nodes per second of one
# copy, its ratio to a copy running alone, and N times that ratio: the most
# an N-thread search could reach in nodes per second relative to one thread
# (the smp_speedup "nps ratio"), here and now.
#
#     tools/parallel_ceiling.sh [speed binary] [rounds]
#
# Defaults: build/release/speed, 5 rounds. Environment: DEPTH (speed check
# depth, 9), COPIES (the values of N, "2 4 8").
set -euo pipefail

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
speed=${1:-$repo/build/release/speed}
rounds=${2:-5}
depth=${DEPTH:-9}
copies=${COPIES:-2 4 8}
[ -x "$speed" ] || {
    echo "no speed binary at $speed (make build first)" >&2
    exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/parallel_ceiling.XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.0f\n", m}'; }

# Runs n copies at once; appends each copy's total nodes per second to $2.
run_copies() { # n file
    local i
    for i in $(seq "$1"); do
        "$speed" "$depth" | awk '$1 == "total" {print $4}' >"$work/copy.$i" &
    done
    wait
    cat "$work"/copy.* >>"$2"
    rm -f "$work"/copy.*
}

echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); speed $depth, $rounds rounds"
for round in $(seq "$rounds"); do
    for n in $copies; do
        run_copies 1 "$work/alone.$n"
        run_copies "$n" "$work/together.$n"
    done
done
printf '%7s %14s %14s %8s %9s\n' copies "nps alone" "nps of a copy" ratio ceiling
for n in $copies; do
    alone=$(median <"$work/alone.$n")
    together=$(median <"$work/together.$n")
    awk -v n="$n" -v a="$alone" -v t="$together" 'BEGIN {printf "%7d %14d %14d %8.3f %9.2f\n", n, a, t, t / a, n * t / a}'
done
echo "machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
