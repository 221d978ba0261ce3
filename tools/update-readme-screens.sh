#!/bin/sh
# Rewrites the screens in the README from the planner as it is now (the tests only check them).
# Builds the planner in build/test first, as ./test.sh configures it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zarnik
python3 "$root/tools/readme_screens.py" --binary "$build/src/shell/zarnik" --data "$root/data" \
  --update "$root/README.md"
