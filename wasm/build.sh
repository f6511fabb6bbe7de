#!/usr/bin/env bash
# Builds the WebAssembly engines and the npm package around them:
#   build/wasm/threads, build/wasm/single   tessaran.js and tessaran.wasm each
#   build/wasm/package                      the package's files (npm pack makes
#                                           the tarball from it)
# With --page, also the analysis page in build/web (its npm packages from
# web/package-lock.json). Needs Debian's emscripten, and node and npm.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# The compiler's system libraries are built once, into the build tree (the
# Debian package's own cache is read-only); its scripts need Debian's Node
# modules.
export EM_CACHE=$root/build/wasm/cache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs
for variant in threads single; do
  threads=ON
  [ "$variant" = single ] && threads=OFF
  emcmake cmake -S . -B "build/wasm/$variant" -DCMAKE_BUILD_TYPE=Release -DTESSARAN_TESTS=OFF \
    -DTESSARAN_BENCHMARKS=OFF -DTESSARAN_TABLEBASES=OFF -DTESSARAN_WEB_THREADS=$threads >/dev/null
  cmake --build "build/wasm/$variant" -j "$jobs" --target tessaran
done
package=build/wasm/package
rm -rf "$package"
mkdir -p "$package/threads" "$package/single"
cp wasm/package/package.json wasm/package/README.md wasm/package/index.js LICENSE "$package/"
cp build/wasm/threads/tessaran.js build/wasm/threads/tessaran.wasm build/wasm/threads/tessaran.worker.js "$package/threads/"
cp build/wasm/single/tessaran.js build/wasm/single/tessaran.wasm "$package/single/"
if [ "${1:-}" = --page ]; then
  # npm ci again only when the lockfile changed since the last install.
  if [ ! -e web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
  node web/build.mjs "$root/build/web"
fi
