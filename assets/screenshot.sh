#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's picture of the window: starts the built program on a virtual X screen
# (Xvfb), waits for its window and captures exactly that window.
#   assets/screenshot.sh [PROGRAM] [OUTPUT.png]
# PROGRAM defaults to build/app/trelvane, OUTPUT to assets/screenshot.png. DISPLAY_NUMBER=N picks
# the X display to use; without it Xvfb takes a free one. Needs xvfb, xdotool and imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/app/trelvane}
out=${2:-$root/assets/screenshot.png}
[ -x "$program" ] || { echo "screenshot.sh: no program at $program (build it first)" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is not installed" >&2; exit 1; }
done

# shellcheck source=assets/xvfb_session.sh
. "$root/assets/xvfb_session.sh"
start_xvfb screenshot.sh

mkdir -m 700 "$tmp/runtime"
XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config QT_QPA_PLATFORM=xcb "$program" &
app=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Trelvane \(by Ostrevik\)$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot.sh: the window did not appear" >&2; exit 1; }
sleep 1  # the first paint
import -window "$window" -depth 8 "$out"
echo "wrote $out"
