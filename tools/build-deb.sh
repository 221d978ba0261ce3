#!/bin/sh
# Builds the planner's Debian package from a Release build (the one ./run.sh makes, in
# build/release) and prints its path: build/package/zarnik_<version>_<architecture>.deb.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/ensure-deps.sh" package
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DZARNIK_BENCH=OFF >/dev/null
cmake --build "$root/build/release"
rm -rf "$root/build/package"
cpack -G DEB --config "$root/build/release/CPackConfig.cmake" -B "$root/build/package" >/dev/null
ls "$root/build/package/"*.deb
