#!/bin/bash
# A real drag in the real window, driven by xdotool on an Xvfb display of its own: a press on
# ell's top end, MOVES pointer moves at about RATE a second, the release. Prints the program's
# CPU time per move, painting included, and its CPU use over IDLE_S seconds of no input before
# and after the drag.
#   bench/drag.sh [BUILD_DIR]   env: MOVES (500), RATE (100), IDLE_S (5), DISPLAY_NUMBER (16),
#                                    SHOT (a PNG path: screenshot just before the release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
moves=${MOVES:-500}
rate=${RATE:-100}
idle=${IDLE_S:-5}
dnum=${DISPLAY_NUMBER:-16}
program=$build/app/trelvane
[[ -x $program ]] || { echo "missing $program" >&2; exit 1; }
[[ -e /tmp/.X11-unix/X$dnum ]] && { echo "display :$dnum is taken" >&2; exit 1; }

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
Xvfb ":$dnum" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$dnum"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb :$dnum did not start" >&2; exit 1; }

"$program" &
pid=$!
win=$(xdotool search --sync --onlyvisible --name '^Trelvane \(by Ostrevik\)$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y of the window's inside
sleep 1

tick=$(getconf CLK_TCK)
# utime+stime in clock ticks; on-CPU nanoseconds and context switches summed over threads.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat"; }
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
switches() {
    cat /proc/"$pid"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }'
}
idle_check() {
    local t0 n0 c0
    t0=$(ticks); n0=$(cpu_ns); c0=$(switches)
    sleep "$idle"
    echo "idle $idle s $1: $(( $(ticks) - t0 )) ticks, $(( ($(cpu_ns) - n0) / 1000 )) us on CPU," \
         "$(( $(switches) - c0 )) wake-ups of its threads"
}
idle_check "after start"

# Canvas pixel (cx, cy) lies at the window's (cx + 10, cy + 50): canvas at (8, 48), 2-pixel frame.
ox=$((X + 10)); oy=$((Y + 50))
top_x=400; top_y=125            # ell's top end at the initial screen
xdotool mousemove $((ox + top_x)) $((oy + top_y))
sleep 0.2
xdotool mousedown 1
sleep 0.3

# Back and forth, 2 pixels a move, 100 pixels each way from the top end.
period=$(awk -v r="$rate" 'BEGIN { printf "%.4f", 1 / r }')
args=()
for k in $(seq "$moves"); do
    ph=$((k % 200)); tri=$(( ph < 100 ? ph : 200 - ph ))
    args+=(mousemove $((ox + top_x - 100 + 2 * tri)) $((oy + top_y)) sleep "$period")
done

t0=$(ticks); n0=$(cpu_ns)
w0=$(date +%s.%N)
xdotool "${args[@]}"
w1=$(date +%s.%N)
sleep 0.3                       # the last repaint
t1=$(ticks); n1=$(cpu_ns)
[[ -n ${SHOT:-} ]] && import -window root "$SHOT"
xdotool mouseup 1
sleep 0.3

awk -v m="$moves" -v dt="$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')" \
    -v ticks=$((t1 - t0)) -v hz="$tick" -v ns=$((n1 - n0)) 'BEGIN {
    printf "%d moves in %.2f s (%.0f a second)\n", m, dt, m / dt
    printf "CPU per move, painting included: %.1f us (on-CPU time, /proc/PID/task/*/schedstat)\n", ns / 1000 / m
    printf "CPU per move, painting included: %.1f us (utime+stime, /proc/PID/stat, %d ticks of %d ms)\n", ticks * 1e6 / hz / m, ticks, 1000 / hz
    printf "goal: under 100 us per move\n"
}'
idle_check "after the drag"
