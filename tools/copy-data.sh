#!/bin/sh
# Copies the planner's data files from FROM to the runner's folder TO, each only when it is
# missing there or older than the one in FROM, so that a file the runner changed is kept.
set -eu
from=$1
to=$2
mkdir -p "$to"
for source in "$from"/zarnik.scr "$from"/zarnik.def "$from"/zarnik.hlp; do
  target="$to/$(basename "$source")"
  if [ ! -e "$target" ] || [ "$source" -nt "$target" ]; then
    cp -p "$source" "$target"
  fi
done
