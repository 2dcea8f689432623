# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that capture the real window (assets/screenshot.sh,
# docs/guide/make_screenshots.sh): a temporary folder ($tmp), a virtual X screen of 1280 x 800
# on DISPLAY_NUMBER or, without it, on a free display, and a cleanup at exit that ends the
# program whose process id the caller puts in $app, then the screen, and removes the folder.
#   start_xvfb NAME    NAME is the caller's, for its messages
tmp=$(mktemp -d)
xvfb=
app=
# Each step may fail (a process already gone) without stopping the rest.
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$tmp"
  return 0
}
trap cleanup EXIT

start_xvfb() {
  local display
  if [ -n "${DISPLAY_NUMBER:-}" ]; then
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    display=:$DISPLAY_NUMBER
    for _ in $(seq 50); do xdotool getdisplaygeometry --display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  else
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    # The number is whole once its line ends.
    for _ in $(seq 100); do [ "$(tail -c1 "$tmp/display" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ] && break; sleep 0.1; done
    display=:$(head -n1 "$tmp/display")
  fi
  export DISPLAY=$display
  xdotool getdisplaygeometry >/dev/null 2>&1 || { cat "$tmp/xvfb.log" >&2; echo "$1: Xvfb did not start" >&2; exit 1; }
}
