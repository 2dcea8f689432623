#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of the teachers' guide: starts the built program on a virtual X screen
# (Xvfb), does each task of the guide with xdotool as a user would, and captures the window
# after each one.
#   docs/guide/make_screenshots.sh [PROGRAM] [OUTPUT_DIR]
# PROGRAM defaults to build/app/trelvane, OUTPUT_DIR to docs/guide/images. DISPLAY_NUMBER=N picks
# the X display; without it Xvfb takes a free one. Needs xvfb, xdotool and imagemagick.
# Printing is pointed at a CUPS server that is not there, so nothing reaches a real printer and
# the page is saved as a PDF file in a temporary folder. The server is this machine on a port
# where nothing listens: the message in the picture names it and its refusal, as a school's
# machine says when its scheduler is not running, and reads the same at every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-$root/build/app/trelvane}
out=${2:-$root/docs/guide/images}
[ -x "$program" ] || { echo "make_screenshots.sh: no program at $program (build it first)" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "make_screenshots.sh: $tool is not installed" >&2; exit 77; }
done
mkdir -p "$out"

# shellcheck source=assets/xvfb_session.sh
. "$root/assets/xvfb_session.sh"
start_xvfb make_screenshots.sh

mkdir -m 700 "$tmp/runtime" "$tmp/home"
env -u PRINTER -u LPDEST HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
  XDG_CONFIG_HOME="$tmp/config" CUPS_SERVER=localhost:6310 QT_QPA_PLATFORM=xcb \
  LANG=ja_JP.UTF-8 "$program" &
app=$!

# The window of that title, once it is shown; empty after five seconds.
find_window() {
  local w
  for _ in $(seq 50); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1) && [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}
window=$(find_window '^Trelvane \(by Ostrevik\)$')
[ -n "$window" ] || { echo "make_screenshots.sh: the window did not appear" >&2; exit 1; }
sleep 1  # the first paint
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
wx=$X
wy=$Y

# Pointer actions at the window's own pixels; the canvas's pixel (x, y) is the window's
# (x + 10, y + 50).
at() { xdotool mousemove "$((wx + $1))" "$((wy + $2))"; sleep 0.05; }
click() { at "$1" "$2"; xdotool click 1; sleep 0.2; }
# drag X1 Y1 X2 Y2 [hold]: a drag in steps; with "hold" the button stays down at the end.
drag() {
  local i steps=12
  at "$1" "$2"
  xdotool mousedown 1
  for i in $(seq $steps); do
    at "$(($1 + ($3 - $1) * i / steps))" "$(($2 + ($4 - $2) * i / steps))"
  done
  [ "${5:-}" = hold ] || { xdotool mouseup 1; sleep 0.1; }
}
# The window as it is on the screen, with any dialog standing over it.
shot() {
  sleep 0.4
  import -window root -crop "${WIDTH}x${HEIGHT}+${wx}+${wy}" +repage -depth 8 "$out/$1.png"
  echo "wrote $out/$1.png"
}
# Waits for a window of the program other than the main one and the one given, if any.
dialog() {
  local w
  for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
      [ "$w" != "$window" ] && [ "$w" != "${1:-}" ] && { echo "$w"; return; }
    done
    sleep 0.1
  done
}

# 1. The window just after start.
shot 01-window

# 2. Turning ℓ: its top end dragged to the left, captured while the button is held (red).
drag 410 180 350 180 hold
shot 02-drag
xdotool mouseup 1
sleep 0.2
# and q moved down from the strip left of where the lines begin (the canvas's x up to 50),
# captured while the button is held.
drag 35 400 35 440 hold
shot 02-drag-q
xdotool mouseup 1
sleep 0.2

# 3. The continuations: a click on the picture of ℓ (moved with its top end) and on that of m.
click 362 203
click 540 196
shot 03-continuation
click 848 24  # 初期画面

# 4. Memo: the thin red pen (chosen by 「メモ」 itself), the thick blue pen, then the thick
# eraser across the red stroke, left over the canvas so its circle shows.
click 488 24
drag 120 120 300 160
drag 300 160 420 110
click 648 16
drag 560 470 720 600
click 688 16
drag 200 200 240 100
at 330 245
shot 04-memo

# 5. The initial screen: everything above goes, the figure comes back.
click 848 24
at 860 120
shot 05-initial

# 6. Straight lines: black, red and blue, each ticking its box.
click 240 24
drag 100 640 760 120
click 288 16
drag 70 120 780 620
click 368 16
drag 420 90 440 660
shot 06-lines
click 848 24

# 7. The grid.
click 852 72
at 860 200
shot 07-grid
click 852 72

# 12. The measurement display: Ctrl+M after 「初期画面」, then p one grid square down from the
# left strip; Ctrl+M again hides it for the steps after.
click 848 24
xdotool key ctrl+m
sleep 0.2
drag 40 325 40 350
at 860 200
shot 12-measure
xdotool key ctrl+m
sleep 0.2

# 11. The figure by keyboard, made before printing, whose name stays on the canvas:
# 「初期画面」 takes the focus with its click, and Shift+Tab goes back to the canvas before it,
# which shows its focus frame; M chooses m's top end and four Shift+Right turn it by 40 pixels,
# red while it is chosen.
click 848 24
xdotool key shift+Tab
sleep 0.2
xdotool key m
for _ in 1 2 3 4; do xdotool key shift+Right; sleep 0.05; done
at 860 200
shot 11-keyboard
# Escape lets it go; Ctrl+Z takes the move back, as it would a drag's.
xdotool key Escape
xdotool key ctrl+z
sleep 0.2

# 8. Printing: the name dialog with a name typed.
click 852 608
name_dialog=$(dialog)
[ -n "$name_dialog" ] || { echo "make_screenshots.sh: no name dialog" >&2; exit 1; }
sleep 0.3
xdotool type --delay 60 '山田 花子'
shot 08-name
xdotool key Return

# 9. No printer here: the offer to save the page as a PDF file.
offer=$(dialog "$name_dialog")
[ -n "$offer" ] || { echo "make_screenshots.sh: no question after the name" >&2; exit 1; }
shot 09-no-printer
xdotool key Return

# 10. The save dialog takes a file name; afterwards the name stands on the canvas.
save=$(dialog "$offer")
[ -n "$save" ] || { echo "make_screenshots.sh: no save dialog" >&2; exit 1; }
sleep 0.5
xdotool type --delay 20 "$tmp/home/page.pdf"
xdotool key Return
for _ in $(seq 50); do [ -s "$tmp/home/page.pdf" ] && break; sleep 0.1; done
[ -s "$tmp/home/page.pdf" ] || { echo "make_screenshots.sh: the PDF file was not saved" >&2; exit 1; }
at 860 200
shot 10-printed
