#!/usr/bin/env bash
# Speed of the working tree against a base revision, on this machine: both are
# built from clean copies in a temporary directory (each with its own default
# Release configuration), then measured in turn, base and current alternating,
# so that a drift in the machine's speed touches both alike. Prints the
# medians of each figure and the ratio current / base:
#   - the speed check (one thread, fixed depth): total nodes per second, and
#     its signature, which must be the same for both;
#   - perft from the start position: nodes per second;
#   - start-up: wall time of "quit" as the first line (tables and bitbase);
#   - peak resident memory of a search at the default Hash;
#   - smp_speedup: nodes per second at each of its thread counts, and the nps
#     ratio, time-to-depth speed-up and idle share at each count above one.
#
#     tools/compare_speed.sh [base revision] [rounds]
#
# Defaults: base main, 3 rounds. Environment: JOBS (build jobs, 6),
# SPEED_DEPTH (10), PERFT_DEPTH (6), SMP_DEPTH (13), SMP_HASH (64),
# SMP_THREADS (the thread counts handed to smp_speedup, e.g. 1,4,8,14; its
# default when unset), SMP_ROUNDS (1; smp_speedup takes a minute or more a
# run), CMAKE_FLAGS (added to both configurations, e.g. -DTESSARAN_PORTABLE=ON).
# The working tree's uncommitted changes to tracked files are included.
set -euo pipefail

base_rev=${1:-main}
rounds=${2:-3}
jobs=${JOBS:-6}
speed_depth=${SPEED_DEPTH:-10}
perft_depth=${PERFT_DEPTH:-6}
smp_depth=${SMP_DEPTH:-13}
smp_hash=${SMP_HASH:-64}
smp_rounds=${SMP_ROUNDS:-1}
smp_threads=${SMP_THREADS:--}
startup_runs=20

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
work=$(mktemp -d "${TMPDIR:-/tmp}/compare_speed.XXXXXX")
trap 'rm -rf "$work"' EXIT

current_rev=$(git -C "$repo" stash create 2>/dev/null || true)
current_rev=${current_rev:-HEAD}

build() { # name revision
    local dir=$work/$1
    mkdir -p "$dir"
    git -C "$repo" archive "$2" | tar -x -C "$dir"
    # shellcheck disable=SC2086
    cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DTESSARAN_TESTS=OFF \
        -DTESSARAN_BENCHMARKS=OFF ${CMAKE_FLAGS:-} >/dev/null
    cmake --build "$dir/build" -j "$jobs" --target tessaran speed perft >/dev/null
    # Both sides measured by this tree's smp_speedup, so that both take the
    # same thread counts and print the same columns; a base it does not
    # build with keeps its own.
    cp "$repo/tools/smp_speedup.cpp" "$dir/tools/"
    if ! cmake --build "$dir/build" -j "$jobs" --target smp_speedup >/dev/null 2>&1; then
        echo "  $1: this tree's smp_speedup does not build there; its own measures it"
        git -C "$repo" archive "$2" tools/smp_speedup.cpp | tar -x -C "$dir"
        cmake --build "$dir/build" -j "$jobs" --target smp_speedup >/dev/null
        own_smp_tool=$1
    fi
}
own_smp_tool=

echo "base:    $(git -C "$repo" log -1 --format='%h %s' "$base_rev" | cut -c1-70)"
echo "current: $(git -C "$repo" log -1 --format='%h %s' HEAD | cut -c1-70)$([ "$current_rev" != HEAD ] && echo ' + changes')"
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "building both ..."
build base "$base_rev"
build current "$current_rev"

median() { sort -g | awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.10g\n", m}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a != "-" && b > 0) printf "%.3f", a / b; else print "-"}'; }

# One figure of each kind per call, appended to $work/<name>.<figure>.
measure_speed() {
    local out
    out=$("$work/$1/build/speed" "$speed_depth")
    awk '$1 == "total" {print $4}' <<<"$out" >>"$work/$1.speed_nps"
    awk '$1 == "signature" {print $2}' <<<"$out" >>"$work/$1.signature"
}
measure_perft() {
    local err
    err=$("$work/$1/build/perft" "$perft_depth" 2>&1 >/dev/null)
    awk '{print $3}' <<<"$err" >>"$work/$1.perft_nps"
}
measure_startup() {
    local start end
    for _ in $(seq "$startup_runs"); do
        start=$(date +%s%N)
        echo quit | "$work/$1/build/tessaran" >/dev/null
        end=$(date +%s%N)
        echo $(((end - start) / 1000)) | awk '{print $1 / 1000}' >>"$work/$1.startup_ms"
    done
}
# Peak resident size of a whole process that searches the start position to
# depth 12 at the default Hash and quits once the best move is out.
measure_memory() {
    local engine=$work/$1/build/tessaran
    /usr/bin/time -f %M -o "$work/$1.time" bash -c '
        coproc engine { exec "$1"; }
        echo "position startpos" >&"${engine[1]}"
        echo "go depth 12" >&"${engine[1]}"
        while read -r line <&"${engine[0]}"; do
            case $line in bestmove*) break ;; esac
        done
        echo quit >&"${engine[1]}"
        wait' _ "$engine"
    awk '{print $1 / 1024}' "$work/$1.time" >>"$work/$1.memory_mb"
}
measure_smp() {
    # A revision measured by its own smp_speedup runs its own thread counts.
    if [ "$own_smp_tool" = "$1" ]; then
        "$work/$1/build/smp_speedup" "$smp_depth" "$smp_hash" >"$work/$1.smp.$2"
    else
        "$work/$1/build/smp_speedup" "$smp_depth" "$smp_hash" "$smp_threads" >"$work/$1.smp.$2"
    fi
    # The idle share is a later column: a revision without it gives none.
    awk '$1 == "threads" {table = 1; next} table && $1 ~ /^[0-9]+$/ {sub("%", "", $9); print $1, $4, $5, $7, $9}' \
        "$work/$1.smp.$2" |
        while read -r threads nps speedup nps_ratio idle; do
            echo "$threads" >>"$work/smp_thread_counts"
            echo "$nps" >>"$work/$1.smp_abs_nps_$threads"
            echo "$speedup" >>"$work/$1.smp_speedup_$threads"
            echo "$nps_ratio" >>"$work/$1.smp_nps_$threads"
            [ -z "$idle" ] || echo "$idle" >>"$work/$1.smp_idle_$threads"
        done
}

echo "measuring: $rounds rounds of speed $speed_depth, perft $perft_depth, start-up, memory; $smp_rounds of smp_speedup $smp_depth $smp_hash $smp_threads"
for round in $(seq "$rounds"); do
    for name in base current; do
        measure_speed $name
        measure_perft $name
        measure_startup $name
        measure_memory $name
    done
    echo "  round $round done"
done
for round in $(seq "$smp_rounds"); do
    for name in base current; do
        measure_smp $name "$round"
    done
    echo "  smp round $round done"
done

printf '\n%-28s %14s %14s %9s\n' figure base current ratio
row() { # label file
    local b=- c=-
    [ ! -s "$work/base.$2" ] || b=$(median <"$work/base.$2")
    [ ! -s "$work/current.$2" ] || c=$(median <"$work/current.$2")
    printf '%-28s %14s %14s %9s\n' "$1" "$b" "$c" "$(ratio "$c" "$b")"
}
row "speed $speed_depth nps" speed_nps
row "perft $perft_depth nps" perft_nps
row "start-up ms (quit)" startup_ms
row "peak memory MB (Hash 32)" memory_mb
if [ "$smp_rounds" -gt 0 ]; then
    row "smp nps, 1 thread" smp_abs_nps_1
    for t in $(sort -nu "$work/smp_thread_counts" | grep -vx 1); do
        row "smp nps, $t threads" "smp_abs_nps_$t"
        row "smp nps ratio, $t threads" "smp_nps_$t"
        row "smp time speed-up, $t thr" "smp_speedup_$t"
        row "smp idle %, $t threads" "smp_idle_$t"
    done
fi
echo "signatures: base $(sort -u "$work/base.signature" | tr '\n' ' ')current $(sort -u "$work/current.signature" | tr '\n' ' ')"
echo "machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
