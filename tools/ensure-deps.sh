#!/bin/sh
# Makes sure the Debian packages the planner builds and tests with are installed: installs them
# when run as root, otherwise prints the exact command and fails.
set -eu
packages="cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
  libncurses-dev libsqlite3-dev libcups2-dev libical-dev python3-icalendar
  clang libclang-rt-14-dev clang-format clang-tidy tmux"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y$missing" >&2
  exit 1
fi
