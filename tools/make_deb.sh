#!/usr/bin/env bash
# Builds the Debian package of the portable engine from this tree with the
# standard tools (dpkg-buildpackage, debhelper's dh with its CMake support)
# and leaves it in OUT (default build/deb) as tessaran_VERSION_ARCH.deb:
#
#     tools/make_deb.sh [OUT]
#
# The tree is copied into OUT first, so that dpkg-buildpackage writes its
# files there and not beside the checkout. Needs dpkg-dev, debhelper, cmake,
# g++ and libfathom-dev (the build dependencies of debian/control).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/deb}" && cd "${1:-$root/build/deb}" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
for tool in dpkg-buildpackage dh; do
    if ! command -v "$tool" >/dev/null; then
        echo "make_deb: $tool is missing (apt-get install dpkg-dev debhelper)" >&2
        exit 1
    fi
done
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
tree="$out/tessaran-$version"
rm -rf "$tree"
mkdir -p "$tree"
# The sources without build trees, engines made for download or git's files.
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$tree" -xf -
rm -f "$out"/tessaran_"$version"_* "$out"/tessaran-dbgsym_"$version"_*
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc -b)
rm -rf "$tree"
echo "make_deb: $out/tessaran_${version}_$arch.deb"
