#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The measurement display's news as assistive technology gets it: the window test's event
# checks run on a virtual X screen with a session bus and the AT-SPI bus of their own, where
# Qt's bridge is active and every accessible event reaches the test's update handler.
#   test_measure_atspi.sh TEST_PROGRAM
# Exits 77 (skipped) when Xvfb, xdotool, dbus-run-session or the AT-SPI bus launcher is
# missing. DISPLAY_NUMBER=N picks the X display, as for the guide's pictures.
set -uo pipefail
test_program=$1
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "SKIPPED: at-spi2-core is not installed"; exit 77; }

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=assets/xvfb_session.sh
. "$root/assets/xvfb_session.sh"
start_xvfb test_measure_atspi.sh
mkdir -m 700 "$tmp/runtime" "$tmp/home"

# Inside the session: the AT-SPI bus, then the test; the bus ends with the session.
# shellcheck disable=SC2016
HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config" \
  dbus-run-session -- bash -c '
    "$1" --launch-immediately >/dev/null 2>&1 &
    bus=$!
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 TRELVANE_EXPECT_AT_EVENTS=1 \
      "$2" movesAreTold continuationsAndDisplayAreTold
    rc=$?
    kill "$bus" 2>/dev/null
    wait "$bus" 2>/dev/null
    exit $rc' bash "$launcher" "$test_program" 2> >(grep -v 'Failed to set fd limit' >&2)
