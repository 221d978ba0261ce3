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
# The README shows the screens as they are now; in review a changed screen is a changed README.
# CI only checks them (a test), so that a README left behind fails there.
if [ "$build" = "$root/build/test" ] && [ -z "${CI:-}" ]; then
  python3 "$root/tools/readme_screens.py" --binary "$build/src/shell/zarnik" --data "$root/data" \
    --update "$root/README.md" || echo "test.sh: the README's screens could not be captured" >&2
fi
ctest --test-dir "$build" --output-on-failure -j "$jobs"
