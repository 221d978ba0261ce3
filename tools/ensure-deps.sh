#!/bin/sh
# Makes sure the Debian packages are installed that building and running the planner needs
# ("build", for ./run.sh), that building its Debian package needs as well ("package", for
# tools/build-deb.sh), that building and running every test needs ("test", for ./test.sh; making
# and checking the package is among them), or that the start-up benchmarks take ("bench", for
# bench/startup.py and bench/start_up_functions.py): installs them when run as root, otherwise prints the exact command and fails.
set -eu
build_packages="cmake ninja-build g++ pkg-config libncurses-dev libgpm-dev libsqlite3-dev
  libcups2-dev libical-dev zlib1g-dev libarchive-dev"
test_packages="libgtest-dev libbenchmark-dev python3-icalendar clang libclang-rt-14-dev
  clang-format clang-tidy tmux faketime lintian cups-daemon cups-client cups-filters poppler-utils gpsbabel
  gnumeric"
# dpkg-shlibdeps finds the package's dependencies.
package_packages="dpkg-dev"
bench_packages="dialog valgrind"
case "${1:-test}" in
  build) packages=$build_packages ;;
  package) packages="$build_packages $package_packages" ;;
  test) packages="$build_packages $package_packages $test_packages" ;;
  bench) packages=$bench_packages ;;
  *) echo "usage: $0 [build|package|test|bench]" >&2; exit 2 ;;
esac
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
