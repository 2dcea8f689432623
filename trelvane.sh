#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and then runs the program or the tests.
#   ./trelvane.sh run    build and start the program
#   ./trelvane.sh test   build and run every test; build once more with clang++
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
build=${BUILD_DIR:-build}

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The printing tests print through CUPS: the scheduler running, its PDF printer for the queues
# the tests add (and remove) themselves, ipptool to read a job's state, and Poppler's tools to
# read the pages back. Nothing of the machine's printer set-up is changed: no queue is added
# here and no default is set.
cups_for_tests() {
  local p missing=()
  for p in cups cups-client cups-ipp-utils printer-driver-cups-pdf poppler-utils; do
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
    started_cupsd=$(pgrep -x cupsd | head -1 || true)
    [ -n "$started_cupsd" ] && trap stop_started_cupsd EXIT
  fi
}

# A scheduler started here is stopped again when the tests end. It writes the queues the tests
# removed to its files only some 30 s after the change, or when it stops: killed before then (a
# machine or container shut down right after the tests), it would bring a removed queue back at
# its next start. Stopped with TERM it writes them first.
started_cupsd=
stop_started_cupsd() {
  [ -n "$started_cupsd" ] || return 0
  sudo_ kill -TERM "$started_cupsd" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$started_cupsd" 2>/dev/null || return 0; sleep 0.1; done
  echo "trelvane.sh: cupsd ($started_cupsd) did not stop" >&2
}

# The same lists stand in README.md ("Building by hand"); keep the two in step. Qt's own
# Japanese texts come from qt6-translations-l10n; rsvg-convert draws the PNG icons; with
# libxcb1-dev the program measures the X screen before it picks a larger scale.
need=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libcups2-dev
      fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n librsvg2-bin libxcb1-dev
      pkg-config qt6-svg-dev zlib1g-dev)
if [ "$mode" = test ]; then
  # The benchmarks, built and run briefly with the tests; memcheck_session; the shellcheck test.
  need+=(libbenchmark-dev libxcb-damage0-dev libxcb-xtest0-dev valgrind shellcheck)
  # The package test: CPack's dependency scan, lintian and the desktop-file and metadata checkers,
  # man for the manual pages (locales for their Japanese locale, made in a temporary folder);
  # the guide's pictures are made on a virtual X screen.
  need+=(dpkg-dev file lintian appstream desktop-file-utils libxml2-utils man-db locales xvfb xdotool imagemagick)
  # A second compiler, whose warnings differ from GCC's (its -Wconversion checks signedness too).
  need+=(clang)
  # The lesson reader's fuzzer: libFuzzer's runtime; the mime entry's check builds a database.
  need+=(libclang-rt-14-dev shared-mime-info)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_ apt-get update -q
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=${JOBS:-$(nproc)}  # JOBS=N builds and tests with N at a time

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own; any report ends its test with a failure. Leaks inside system libraries
# are suppressed by tests/lsan.supp. Valgrind cannot run a sanitized program, so the memcheck
# test stays with the normal build.
sanitized_tests() {
  local dir=${SANITIZE_BUILD_DIR:-build-asan}
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=ON -DTRELVANE_SANITIZE=ON \
    -DTRELVANE_WERROR=ON >/dev/null
  cmake --build "$dir" -j"$jobs"
  # intercept_tls_get_addr=0: GCC 12's runtime misreads some dynamic TLS blocks as an old glibc's
  # and its leak tracer then crashes at exit with no report ("Tracer caught signal 11").
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}
# The program and the tests built once more with clang++, every warning an error, in a folder of
# their own; the tests already ran with the GCC build and do not run again.
clang_build() {
  local dir=${CLANG_BUILD_DIR:-build-clang}
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRELVANE_TESTS=ON -DTRELVANE_WERROR=ON >/dev/null
  cmake --build "$dir" -j"$jobs"
}
# The lesson reader under libFuzzer with ASan and UBSan, in a folder of its own: only the fuzzer
# and its seed maker are built, and its CTest run is bounded (well under a minute).
fuzz_tests() {
  local dir=${FUZZ_BUILD_DIR:-build-fuzz}
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRELVANE_TESTS=OFF -DTRELVANE_WERROR=ON -DTRELVANE_FUZZ=ON >/dev/null
  cmake --build "$dir" -j"$jobs" --target lesson_fuzz lesson_corpus
  ctest --test-dir "$dir" --output-on-failure
}
case "$mode" in
  run)
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$jobs" --target trelvane
    exec "$build/app/trelvane"
    ;;
  test)
    cups_for_tests
    # Every warning fails the build; the benchmarks build too and get one short pass.
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_TESTS=ON \
      -DTRELVANE_WERROR=ON -DTRELVANE_BENCH=ON >/dev/null
    cmake --build "$build" -j"$jobs"
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
    clang_build
    fuzz_tests
    sanitized_tests
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
