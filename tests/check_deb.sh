#!/usr/bin/env bash
# Builds the Debian package (tools/make_deb.sh) into OUT, checks it with
# lintian (no errors; the warnings are printed), installs it with dpkg,
# runs the installed engine's benchmark and finds its manual page, then
# removes it and checks that nothing of it is left:
#
#     tests/check_deb.sh OUT
#
# Exits with 77 (ctest's skip) and says why where the tools or root are
# missing, or where a tessaran package is installed already: a developer's
# own install is never touched. With TESSARAN_REQUIRE_DEB set (CI) a missing
# tool fails the test instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: tests/check_deb.sh OUT}
skip() {
    echo "skipped: $*"
    exit 77
}
# What CI must have; elsewhere its absence is a skip.
cannot() {
    [ -z "${TESSARAN_REQUIRE_DEB:-}" ] || {
        echo "required here: $*"
        exit 1
    }
    skip "$@"
}
missing=""
for tool in dpkg-buildpackage dh lintian man dpkg-query; do
    command -v "$tool" >/dev/null || missing+=" $tool"
done
[ -z "$missing" ] || cannot "missing:$missing (apt-get install dpkg-dev debhelper lintian man-db libfathom-dev)"
[ "$(id -u)" = 0 ] || cannot "installing the package with dpkg needs root"
deps=$(dpkg-checkbuilddeps "$root/debian/control" 2>&1) || cannot "build dependencies missing: ${deps##*: }"

# One run at a time on a machine: two would install and remove the same package.
exec 9>"${TMPDIR:-/tmp}/tessaran-deb-test.lock"
flock 9
installed() { dpkg-query -W -f='${db:Status-Status}' tessaran 2>/dev/null | grep -qx installed; }
installed && skip "a tessaran package is installed already; it is left alone"
status=$(dpkg-query -W -f='${db:Status-Status}' tessaran 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || skip "dpkg knows a tessaran package ($status); it is left alone"

JOBS=${JOBS:-4} "$root/tools/make_deb.sh" "$out" >"$out.log" 2>&1 || {
    cat "$out.log"
    echo "make_deb failed"
    exit 1
}
deb=$(ls "$out"/tessaran_*_"$(dpkg-architecture -q DEB_HOST_ARCH)".deb)
echo "built $deb"

lintian_status=0
lintian_output=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
echo "lintian: $(echo "$lintian_output" | grep -vc '^running with root privileges\|^$') tags"
echo "$lintian_output" | grep -v '^running with root privileges' || true
[ "$lintian_status" = 0 ] || {
    echo "lintian found errors"
    exit 1
}

files=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' | grep -v '/$')
remove() { dpkg --purge tessaran >/dev/null 2>&1 || true; }
trap remove EXIT
dpkg -i "$deb"
fail() {
    echo "$*"
    exit 1
}
bench=$(/usr/games/tessaran bench </dev/null | tail -n 1)
echo "/usr/games/tessaran bench: $bench"
signature=$(sed -n 's/^bench //p' "$(dirname "$0")/signature.txt")
[ "${bench%% *}" = "$signature" ] || fail "the installed engine's bench is not the signature $signature"
page=$(man -w tessaran)
echo "man -w tessaran: $page"
[ "$page" = /usr/share/man/man6/tessaran.6.gz ] || fail "the manual page is not in section 6"
[ -f /usr/share/doc/tessaran/README.md.gz ] || [ -f /usr/share/doc/tessaran/README.md ] || fail "no README in /usr/share/doc/tessaran"
[ -f /usr/share/doc/tessaran/copyright ] || fail "no copyright file"

trap - EXIT
dpkg --purge tessaran
left=""
for f in $files /usr/share/doc/tessaran; do
    [ ! -e "$f" ] || left+=" $f"
done
[ -z "$left" ] || fail "left after removal:$left"
status=$(dpkg-query -W -f='${db:Status-Status}' tessaran 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still lists tessaran ($status)"
echo "installed, run and removed without leftovers"
