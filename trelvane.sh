#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   ./trelvane.sh run    build and start the program
#   ./trelvane.sh test   build and run every test
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
build=${BUILD_DIR:-build}

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

need=(cmake g++ make qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev
      fonts-ipafont-gothic fonts-ipafont-mincho)
if [ "$mode" = test ]; then
  need+=(libbenchmark-dev xvfb xauth valgrind)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_ apt-get update -q
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  run)
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$jobs" --target trelvane
    exec "$build/app/trelvane"
    ;;
  test)
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=ON >/dev/null
    cmake --build "$build" -j"$jobs"
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
