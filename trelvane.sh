#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   ./trelvane.sh run    build and start the program
#   ./trelvane.sh test   build and run every test
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
build=${BUILD_DIR:-build}

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The printing tests print through CUPS: its PDF printer as the default queue, the scheduler
# running, and Poppler's tools to read the pages back.
cups_for_tests() {
  local p missing=()
  for p in cups cups-client printer-driver-cups-pdf poppler-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    sudo_ apt-get update -q
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  # Without a scheduler the CUPS test says so and is skipped; the other tests need none.
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    # Its own output must not hold the caller's pipes open.
    sudo_ cupsd </dev/null >/dev/null 2>&1 || echo "trelvane.sh: cupsd did not start" >&2
    for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.2; done
  fi
  lpstat -r 2>/dev/null | grep -q 'is running' || return 0
  lpstat -v TrelvanePDF >/dev/null 2>&1 ||
    sudo_ lpadmin -p TrelvanePDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ||
    echo "trelvane.sh: the TrelvanePDF queue could not be added" >&2
  # A default printer that is already there stays the default.
  lpstat -d 2>/dev/null | grep -q 'system default destination:' || sudo_ lpadmin -d TrelvanePDF ||
    echo "trelvane.sh: TrelvanePDF could not be made the default printer" >&2
}

# Qt's own Japanese texts come from qt6-translations-l10n; rsvg-convert draws the PNG icons and
# libxcb1-dev lets the program measure the X screen before it picks a larger scale.
need=(cmake g++ make qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev
      fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n librsvg2-bin libxcb1-dev)
if [ "$mode" = test ]; then
  need+=(libbenchmark-dev xvfb xauth valgrind)
fi
# The package test: CPack's dependency scan, lintian and the desktop-file and metadata checkers.
[ "$mode" = test ] && need+=(dpkg-dev file lintian appstream desktop-file-utils libxml2-utils)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_ apt-get update -q
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own; any report ends its test with a failure. Leaks inside system libraries
# are suppressed by tests/lsan.supp. Valgrind cannot run a sanitized program, so the memcheck
# test stays with the normal build.
sanitized_tests() {
  local dir=${SANITIZE_BUILD_DIR:-build-asan}
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=ON -DTRELVANE_SANITIZE=ON >/dev/null
  cmake --build "$dir" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}
case "$mode" in
  run)
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$jobs" --target trelvane
    exec "$build/app/trelvane"
    ;;
  test)
    cups_for_tests
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=ON >/dev/null
    cmake --build "$build" -j"$jobs"
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
    sanitized_tests
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
