#!/bin/sh
# Builds everything and runs every test. With "--sanitize" the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer (in build/sanitize).
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/ensure-deps.sh" test
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build/sanitize"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARNIK_SANITIZE=ON \
    -DZARNIK_BENCH=OFF -DZARNIK_WERROR=ON >/dev/null
else
  build="$root/build/test"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNIK_WERROR=ON \
    >/dev/null
fi
cmake --build "$build" -j "$jobs"
# The tests check the README's screens and never rewrite them: tools/update-readme-screens.sh does.
ctest --test-dir "$build" --output-on-failure -j "$jobs"
