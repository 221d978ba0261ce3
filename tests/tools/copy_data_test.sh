#!/bin/sh
# Checks which data files tools/copy-data.sh copies into the runner's folder: a missing one and
# one older than the shipped file are copied; a newer one, which the runner changed, is kept, and
# so are the runner's own files.
set -eu
copy=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/planner"
for f in zarnik.scr zarnik.def zarnik.hlp; do echo "shipped $f" > "$work/data/$f"; done
touch -d '2026-01-02' "$work/data/zarnik.scr" "$work/data/zarnik.def" "$work/data/zarnik.hlp"
# zarnik.scr is missing; zarnik.def is older than the shipped one; zarnik.hlp the runner changed.
echo "old def" > "$work/planner/zarnik.def"
touch -d '2026-01-01' "$work/planner/zarnik.def"
echo "runner's help" > "$work/planner/zarnik.hlp"
touch -d '2026-01-03' "$work/planner/zarnik.hlp"
echo "runner" > "$work/planner/JoSmith.set"

fail() { echo "FAIL: $*" >&2; exit 1; }
"$copy" "$work/data" "$work/planner"
[ "$(cat "$work/planner/zarnik.scr")" = "shipped zarnik.scr" ] || fail "missing file not copied"
[ "$(cat "$work/planner/zarnik.def")" = "shipped zarnik.def" ] || fail "older file not replaced"
[ "$(cat "$work/planner/zarnik.hlp")" = "runner's help" ] || fail "newer file overwritten"
[ "$(cat "$work/planner/JoSmith.set")" = "runner" ] || fail "runner's file touched"

# A second start copies nothing: the copies carry the shipped files' times.
echo "changed by the runner" > "$work/planner/zarnik.def"
touch -d '2026-01-02' "$work/planner/zarnik.def"
"$copy" "$work/data" "$work/planner"
[ "$(cat "$work/planner/zarnik.def")" = "changed by the runner" ] || fail "same-age file replaced"
