#!/usr/bin/env bash
# Fetches and unpacks the source of Debian's fathom package, the same version
# as the installed libfathom-dev (or the one the archive offers where it is
# not installed), into DIR, and prints the unpacked directory. The cross
# builds compile it into the engine (CMake: -DTESSARAN_FATHOM_SOURCE=...).
#
#     tools/fathom_source.sh build/fathom-source
#
# The source list is this machine's own apt sources turned into deb-src
# entries (the same archives and suites), and apt keeps its lists and
# downloads in DIR/apt: the machine's apt state is not touched, and neither
# root nor a deb-src line in /etc/apt is needed. A second call reuses what the
# first unpacked. Needs apt-get and dpkg-source (Debian package dpkg-dev).
set -euo pipefail

dir=${1:?usage: fathom_source.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
fail() {
  echo "fathom_source.sh: $*" >&2
  exit 1
}
command -v apt-get >/dev/null || fail "apt-get is missing: Fathom's source comes from Debian's archive"
command -v dpkg-source >/dev/null || fail "dpkg-source is missing (Debian package dpkg-dev)"

# One build at a time fetches; the others wait and reuse its download.
exec 9>"$dir/lock"
flock 9

apt=$dir/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
# deb822 stanzas (*.sources) that name "deb" among their types, as deb-src
# stanzas; one-line entries (sources.list, *.list) from "deb" to "deb-src".
: >"$apt/sources.list"
rm -f "$apt/sources.list.d/"*
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  awk 'BEGIN { RS = ""; FS = "\n" }
       { out = ""; keep = 0
         for (i = 1; i <= NF; i++) {
           line = $i
           if (line ~ /^#/) continue
           if (tolower(line) ~ /^types:/) {
             if (line ~ /[ \t]deb([ \t]|$)/) keep = 1
             line = "Types: deb-src"
           }
           out = out line "\n"
         }
         if (keep) printf "%s\n", out }' "$f" >"$apt/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -r "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
done
apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
# As root apt hands downloads to its own user, who cannot write here.
[ "$(id -u)" = 0 ] && apt_options+=(-o APT::Sandbox::User=root)

version=$(dpkg-query -W -f='${Version}' libfathom-dev 2>/dev/null || true)
if [ -n "$version" ]; then
  unpacked=("$dir/$version"/fathom-*/src/tbprobe.c)
  if [ ${#unpacked[@]} -gt 0 ]; then
    dirname "$(dirname "${unpacked[0]}")"
    exit 0
  fi
fi

apt-get -qq "${apt_options[@]}" update >"$apt/update.log" 2>&1 ||
  fail "apt-get update with the deb-src list failed (see $apt/update.log)"
if [ -z "$version" ]; then
  version=$(apt-cache "${apt_options[@]}" showsrc fathom 2>/dev/null | awk '/^Version:/ { print $2; exit }')
  [ -n "$version" ] || fail "the archive offers no source package fathom"
fi
unpacked=("$dir/$version"/fathom-*/src/tbprobe.c)
if [ ${#unpacked[@]} -eq 0 ]; then
  rm -rf "$dir/$version"
  mkdir -p "$dir/$version"
  (cd "$dir/$version" && apt-get -qq "${apt_options[@]}" source "fathom=$version") >"$apt/source.log" 2>&1 ||
    fail "apt-get source fathom=$version failed (see $apt/source.log)"
  unpacked=("$dir/$version"/fathom-*/src/tbprobe.c)
  [ ${#unpacked[@]} -gt 0 ] || fail "the source of fathom $version holds no src/tbprobe.c"
fi
dirname "$(dirname "${unpacked[0]}")"
