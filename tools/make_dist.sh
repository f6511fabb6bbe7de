#!/usr/bin/env bash
# The engines a user downloads, written to DIR (default dist): one per system
# and instruction set, named for both, statically linked with the tablebase
# prober compiled in, plus the README, the change log and the manual page.
#
#     tools/make_dist.sh [DIR]        (or "make dist")
#
#   tessaran-V-linux-x86-64        any 64-bit x86 processor
#   tessaran-V-linux-x86-64-v2     with SSE4.2 and POPCNT (about 2009 on)
#   tessaran-V-linux-x86-64-v3     with AVX2, BMI2 and LZCNT (about 2015 on)
#   tessaran-V-linux-x86-64-bmi2   v3 with slider lookups by PEXT: for the processors
#                                  that run it fast (Intel since Haswell, AMD since Zen 3)
#   tessaran-V-linux-arm64         64-bit ARM (Raspberry Pi 3 and later, ARM laptops and servers)
#   tessaran-V-windows-x86-64.exe, -v2, -v3, -bmi2   the same levels for Windows
#
# Each engine is built from a profile: an instrumented build first, whose
# training run ("bench") runs here directly, under wine or under qemu-user,
# then the engine from what it recorded. An engine whose instrumented build
# cannot run here (no wine, no qemu, a processor without the level's
# instructions) is built without a profile and said so.
#
# Each engine's "bench" must count the search signature's nodes (the speed
# tool's at depth 10), run the same ways. An engine this machine cannot run
# is listed as unchecked, and any mismatch fails the script. The builds go to
# build/dist/; each engine's twin without a profile to
# build/dist/unprofiled/, under the same name, for tools/dist_speed.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-dist}
jobs=${JOBS:-$(nproc)}
work=build/dist
version=$(sed -n 's/.*version_text = "\([^ "]*\).*/\1/p' src/shell/uci.h)
[ -n "$version" ] || { echo "make_dist.sh: no version in src/shell/uci.h" >&2; exit 1; }

fathom=$(tools/fathom_source.sh build/fathom-source) || {
  echo "make_dist.sh: the engines need Fathom's source for their tablebase support" >&2
  exit 1
}

wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine || true)
qemu=$(command -v qemu-aarch64 || command -v qemu-aarch64-static || true)
export WINEPREFIX=$PWD/$work/wine-prefix WINEDEBUG=-all

# name, toolchain file (empty: this machine's compiler), -march level (empty:
# portable), slider lookups by PEXT (ON) or the multipliers (OFF)
builds=(
  "linux-x86-64|||OFF"
  "linux-x86-64-v2||x86-64-v2|OFF"
  "linux-x86-64-v3||x86-64-v3|OFF"
  "linux-x86-64-bmi2||x86-64-v3|ON"
  "linux-arm64|linux-arm64||OFF"
  "windows-x86-64|windows-x86-64||OFF"
  "windows-x86-64-v2|windows-x86-64|x86-64-v2|OFF"
  "windows-x86-64-v3|windows-x86-64|x86-64-v3|OFF"
  "windows-x86-64-bmi2|windows-x86-64|x86-64-v3|ON"
)

# build TREE TOOLCHAIN LEVEL PEXT PGO [TARGETS]: one configuration of an engine.
build() {
  local tree=$1 toolchain=$2 level=$3 pext=$4 pgo=$5 targets=${6:-tessaran}
  local flags=(-DCMAKE_BUILD_TYPE=Release -DTESSARAN_PORTABLE=ON "-DTESSARAN_ARCH=$level" "-DTESSARAN_PEXT=$pext"
    -DTESSARAN_STATIC=ON -DTESSARAN_TESTS=OFF -DTESSARAN_BENCHMARKS=OFF "-DTESSARAN_FATHOM_SOURCE=$fathom"
    "-DTESSARAN_PGO=$pgo" "-DTESSARAN_PGO_DIR=$PWD/$tree/pgo-data")
  [ -n "$toolchain" ] && flags+=("-DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/$toolchain.cmake")
  cmake -S . -B "$tree" "${flags[@]}" >"$tree.configure.log" 2>&1 ||
    { cat "$tree.configure.log" >&2; exit 1; }
  # shellcheck disable=SC2086
  cmake --build "$tree" -j "$jobs" --target $targets >"$tree.build.log" 2>&1 ||
    { tail -30 "$tree.build.log" >&2; exit 1; }
}

# How an engine of this name runs here: nothing (directly), wine or qemu;
# "none: why" when it cannot.
runner_of() {
  case $1 in
    windows-*) [ -n "$wine" ] && echo "$wine" || echo "none: wine64 (Debian package wine64) is not installed" ;;
    linux-arm64) [ -n "$qemu" ] && echo "$qemu" || echo "none: qemu-aarch64 (Debian package qemu-user) is not installed" ;;
    *) echo "" ;;
  esac
}

# The last line of the engine's "bench", or why it could not run. It runs in
# the engine's build tree, where its search log (bench.txt) stays.
bench_line() {
  local name=$1 engine=$2 dir=$3 runner
  runner=$(runner_of "$name")
  [[ $runner == none:* ]] && { echo "unchecked: ${runner#none: }"; return; }
  local status output
  # A run that ends without its bench line is tried again, up to three
  # times: wine now and then fails to start a program ("wine client error")
  # while the server of the run before it shuts down.
  for _ in 1 2 3; do
    status=0
    # shellcheck disable=SC2086
    output=$(cd "$dir" && $runner "$engine" bench </dev/null 2>&1) || status=$?
    [[ $(tail -n 1 <<<"$output" | tr -d '\r') =~ ^[0-9]+\ nodes\ [0-9]+\ nps$ ]] && break
    [ $status -eq 132 ] && break
  done
  if [ $status -ne 0 ] && grep -q -- "-v[234]\|-bmi2" <<<"$name" &&
     { [ $status -eq 132 ] || grep -qi "illegal instruction" <<<"$output"; }; then
    echo "unchecked: this processor lacks the instructions of ${name##*-}"
  else
    tail -n 1 <<<"$output" | tr -d '\r'
  fi
}

# An engine from its profile: the instrumented build, its training run, the
# build from the profile. Where the training cannot run here, the engine is
# the plain build (profiled[name] says which).
declare -A profiled
build_profiled() {
  local name=$1 toolchain=$2 level=$3 pext=$4 tree=$work/$1 suffix=""
  [[ $name == windows-* ]] && suffix=.exe
  rm -rf "$tree/pgo-data"
  build "$tree" "$toolchain" "$level" "$pext" GENERATE
  local line
  line=$(bench_line "$name" "$PWD/$tree/tessaran$suffix" "$tree")
  if [[ $line =~ ^[0-9]+\ nodes\ [0-9]+\ nps$ ]] && compgen -G "$tree/pgo-data/*.gcda" >/dev/null; then
    build "$tree" "$toolchain" "$level" "$pext" USE
    profiled[$name]=yes
  else
    echo "  $name: no training run here (${line#unchecked: }); built without a profile"
    build "$tree" "$toolchain" "$level" "$pext" OFF
    profiled[$name]=no
  fi
}

mkdir -p "$work/unprofiled" "$out"
for entry in "${builds[@]}"; do
  IFS='|' read -r name toolchain level pext <<<"$entry"
  echo "building $name"
  # The twin without a profile; the portable Linux one also builds the speed tool.
  targets=tessaran
  [ "$name" = linux-x86-64 ] && targets="tessaran speed"
  build "$work/unprofiled-$name" "$toolchain" "$level" "$pext" OFF "$targets"
  build_profiled "$name" "$toolchain" "$level" "$pext"
done
signature=$("$work/unprofiled-linux-x86-64/speed" 10 </dev/null | sed -n 's/^signature //p')
[ -n "$signature" ] || { echo "make_dist.sh: the speed tool gave no signature" >&2; exit 1; }

rm -f "$out"/tessaran-* "$out/SIGNATURES"
failed=0
for entry in "${builds[@]}"; do
  IFS='|' read -r name toolchain level pext <<<"$entry"
  suffix=""
  [[ $name == windows-* ]] && suffix=.exe
  file=tessaran-$version-$name$suffix
  cp "$work/$name/tessaran$suffix" "$out/$file"
  cp "$work/unprofiled-$name/tessaran$suffix" "$work/unprofiled/$file"
  how="from its profile"
  [ "${profiled[$name]}" = yes ] || how="without a profile"
  shipped=""
  for engine in "$out/$file" "$work/unprofiled/$file"; do
    line=$(bench_line "$name" "$(realpath "$engine")" "$work/$name")
    [ -n "$shipped" ] || shipped=$line
    if [[ $line == unchecked:* ]]; then
      echo "$engine: $line"
    elif [[ $line =~ ^([0-9]+)\ nodes\ ([0-9]+)\ nps$ ]] && [ "${BASH_REMATCH[1]}" = "$signature" ]; then
      echo "$engine ($how): bench $line"
    else
      echo "$engine: bench gave \"$line\", not $signature nodes" >&2
      failed=1
    fi
    how="its twin without a profile"
  done
  echo "$file $shipped" >>"$out/SIGNATURES"
done
cp README.md CHANGES.md "$out/"
cp doc/tessaran.6 "$out/tessaran.6"
(cd "$out" && sha256sum tessaran-* >SHA256SUMS)
[ $failed -eq 0 ] || exit 1
echo "signature $signature; the engines, README.md, CHANGES.md, tessaran.6, SIGNATURES and SHA256SUMS are in $out/"
