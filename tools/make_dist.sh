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
# Each engine's "bench" must count the search signature's nodes (the speed
# tool's at depth 10): run here directly, under wine or under qemu-user. An
# engine this machine cannot run (no wine, no qemu, a processor without the
# level's instructions) is listed as unchecked, and any mismatch fails the
# script. The builds go to build/dist/.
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

build() {
  local name=$1 toolchain=$2 level=$3 pext=$4 targets=tessaran
  local flags=(-DCMAKE_BUILD_TYPE=Release -DTESSARAN_PORTABLE=ON "-DTESSARAN_ARCH=$level" "-DTESSARAN_PEXT=$pext"
    -DTESSARAN_STATIC=ON -DTESSARAN_TESTS=OFF -DTESSARAN_BENCHMARKS=OFF "-DTESSARAN_FATHOM_SOURCE=$fathom")
  [ -n "$toolchain" ] && flags+=("-DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/$toolchain.cmake")
  [ "$name" = linux-x86-64 ] && targets="tessaran speed"
  cmake -S . -B "$work/$name" "${flags[@]}" >"$work/$name.configure.log" 2>&1 ||
    { cat "$work/$name.configure.log" >&2; exit 1; }
  # shellcheck disable=SC2086
  cmake --build "$work/$name" -j "$jobs" --target $targets >"$work/$name.build.log" 2>&1 ||
    { tail -30 "$work/$name.build.log" >&2; exit 1; }
}

# The last line of the engine's "bench", or why it could not run.
bench_line() {
  local name=$1 engine=$2 runner=()
  case $name in
    windows-*) [ -n "$wine" ] || { echo "unchecked: wine64 (Debian package wine64) is not installed"; return; }
               runner=("$wine") ;;
    linux-arm64) [ -n "$qemu" ] || { echo "unchecked: qemu-aarch64 (Debian package qemu-user) is not installed"; return; }
                 runner=("$qemu") ;;
  esac
  local status=0 output
  output=$("${runner[@]}" "$engine" bench </dev/null 2>&1) || status=$?
  if [ $status -ne 0 ] && grep -q -- "-v[234]\|-bmi2" <<<"$name" &&
     { [ $status -eq 132 ] || grep -qi "illegal instruction" <<<"$output"; }; then
    echo "unchecked: this processor lacks the instructions of ${name##*-}"
  else
    tail -n 1 <<<"$output" | tr -d '\r'
  fi
}

mkdir -p "$work" "$out"
for entry in "${builds[@]}"; do
  IFS='|' read -r name toolchain level pext <<<"$entry"
  echo "building $name"
  build "$name" "$toolchain" "$level" "$pext"
done
signature=$("$work/linux-x86-64/speed" 10 </dev/null | sed -n 's/^signature //p')
[ -n "$signature" ] || { echo "make_dist.sh: the speed tool gave no signature" >&2; exit 1; }

rm -f "$out"/tessaran-* "$out/SIGNATURES"
failed=0
for entry in "${builds[@]}"; do
  IFS='|' read -r name toolchain level pext <<<"$entry"
  suffix=""
  [[ $name == windows-* ]] && suffix=.exe
  file=tessaran-$version-$name$suffix
  cp "$work/$name/tessaran$suffix" "$out/$file"
  line=$(bench_line "$name" "$out/$file")
  if [[ $line == unchecked:* ]]; then
    echo "$file: $line"
  elif [[ $line =~ ^([0-9]+)\ nodes\ ([0-9]+)\ nps$ ]] && [ "${BASH_REMATCH[1]}" = "$signature" ]; then
    echo "$file: bench $line"
  else
    echo "$file: bench gave \"$line\", not $signature nodes" >&2
    failed=1
  fi
  echo "$file $line" >>"$out/SIGNATURES"
done
cp README.md CHANGES.md "$out/"
cp doc/tessaran.6 "$out/tessaran.6"
(cd "$out" && sha256sum tessaran-* >SHA256SUMS)
[ $failed -eq 0 ] || exit 1
echo "signature $signature; the engines, README.md, CHANGES.md, tessaran.6, SIGNATURES and SHA256SUMS are in $out/"
