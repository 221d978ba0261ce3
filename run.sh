#!/bin/sh
# Builds the planner and starts it in this terminal. It runs in the folder planner/, which holds
# the data files; the runner's own files (.set, .dba) are kept there.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/ensure-deps.sh" build
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DZARNIK_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target zarnik
"$root/tools/copy-data.sh" "$root/data" "$root/planner"
cd "$root/planner"
exec "$root/build/release/src/shell/zarnik"
