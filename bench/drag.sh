#!/bin/bash
# A real drag in the real window, driven by xdotool on an Xvfb display of its own: a press on
# ell's top end, MOVES pointer moves at about RATE a second, the release. Prints the program's
# CPU time per move, painting included, and its CPU use over IDLE_S seconds of no input after
# the start and after the drag. Then the same drag over the bare Qt window, for the floor.
#   bench/drag.sh [BUILD_DIR]
#   env: MOVES (500), RATE (100), IDLE_S (5), DISPLAY_NUMBER (16), FLOOR (1: also the floor),
#        SHOT (a PPM path: screenshot of the program just before the release),
#        CALLGRIND (an output path: run the program under callgrind, counting instructions
#        during the moves only; use a low RATE, since callgrind is slow)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
moves=${MOVES:-500}
rate=${RATE:-100}
idle=${IDLE_S:-5}
dnum=${DISPLAY_NUMBER:-16}
program=$build/app/trelvane
floor=$build/bench/bare_window
grab=$build/bench/xgrab
for f in "$program" "$floor" "$grab"; do
    [[ -x $f ]] || { echo "missing $f: build with -DTRELVANE_BENCH=ON" >&2; exit 1; }
done
[[ -e /tmp/.X11-unix/X$dnum ]] && { echo "display :$dnum is taken" >&2; exit 1; }

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
Xvfb ":$dnum" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=
cleanup() {
    set +e
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=":$dnum"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb :$dnum did not start" >&2; exit 1; }

tick=$(getconf CLK_TCK)
# utime+stime in clock ticks; on-CPU nanoseconds and context switches summed over threads.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat"; }
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'; }
switches() {
    cat /proc/"$pid"/task/*/status |
        awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { printf "%d\n", s }'
}
idle_check() {
    local t0 n0 c0
    t0=$(ticks); n0=$(cpu_ns); c0=$(switches)
    sleep "$idle"
    echo "idle $idle s $1: $(( $(ticks) - t0 )) ticks, $(( ($(cpu_ns) - n0) / 1000 )) us on CPU," \
         "$(( $(switches) - c0 )) wake-ups of its threads"
}

# A figure only counts when the program really turned ell: the grabbed line is red, and after
# the last move it runs from the new top end through B (250, 350). Looks for red on it at
# y = 200, canvas pixels, in the screen's pixels.
check_turned() {
    local px=$1 py=$2 tri=$3
    local top=$((400 - 100 + 2 * tri))
    local cx
    cx=$(awk -v t="$top" 'BEGIN { printf "%d", t + (250 - t) * 75 / 225 }')
    red_at() {  # canvas x, y: red within 3 pixels sideways
        "$grab" $((px - 400 + $1 - 3)) $((py - 125 + $2)) 7 1 |
            awk '$1 > 200 && $2 < 80 && $3 < 80 { red = 1 } END { exit !red }'
    }
    # Where ell was at the start (350, 200) must be clear of red, unless it ended there.
    if red_at "$cx" 200 && { ((top == 400)) || ! red_at 350 200; }; then
        echo "trelvane: ell followed the pointer (red at canvas x $cx, y 200 after the last move)"
    else
        echo "trelvane: ell did NOT follow the pointer: no figure" >&2
        exit 1
    fi
}

# drag NAME WINDOW_TITLE_REGEX PRESS_X PRESS_Y (press point inside the window) CMD...
drag() {
    local name=$1 title=$2 px=$3 py=$4
    shift 4
    "$@" &
    pid=$!
    local win
    win=$(xdotool search --sync --onlyvisible --name "$title" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y of the window's inside
    sleep "${SETTLE_S:-1}"
    [[ $name == trelvane ]] && idle_check "after start"

    local x0=$((X + px)) y0=$((Y + py))
    xdotool mousemove "$x0" "$y0"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    # Back and forth, 2 pixels a move, 100 pixels each way from the press point.
    local period args=() k ph tri
    period=$(awk -v r="$rate" 'BEGIN { printf "%.4f", 1 / r }')
    for k in $(seq "$moves"); do
        ph=$((k % 200)); tri=$(( ph < 100 ? ph : 200 - ph ))
        args+=(mousemove $((x0 - 100 + 2 * tri)) "$y0" sleep "$period")
    done

    local t0 n0 t1 n1 w0 w1 c0 c1
    if [[ $name == trelvane && -n ${CALLGRIND:-} ]]; then
        callgrind_control -i on "$pid" >/dev/null 2>&1
    fi
    t0=$(ticks); n0=$(cpu_ns); c0=$(switches); w0=$(date +%s.%N)
    xdotool "${args[@]}"
    w1=$(date +%s.%N)
    sleep "${LAST_PAINT_S:-0.3}"    # the last repaint
    t1=$(ticks); n1=$(cpu_ns); c1=$(switches)
    if [[ $name == trelvane && -n ${CALLGRIND:-} ]]; then
        callgrind_control -i off "$pid" >/dev/null 2>&1
    fi
    if [[ $name == trelvane && -n ${SHOT:-} ]]; then "$grab" 0 0 1280 1024 "$SHOT"; fi
    if [[ $name == trelvane && -z ${CALLGRIND:-} ]]; then check_turned "$x0" "$y0" "$tri"; fi
    xdotool mouseup 1
    sleep 0.3

    awk -v who="$name" -v m="$moves" -v dt="$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')" \
        -v ticks=$((t1 - t0)) -v hz="$tick" -v ns=$((n1 - n0)) -v cs=$((c1 - c0)) 'BEGIN {
        printf "%s: %d moves in %.2f s (%.0f a second)\n", who, m, dt, m / dt
        printf "%s: CPU per move, painting included: %.1f us on-CPU (/proc/PID/task/*/schedstat), %.0f us utime+stime (/proc/PID/stat: %d ticks of %d ms)\n", who, ns / 1000 / m, ticks * 1e6 / hz / m, ticks, 1000 / hz
        printf "%s: thread wake-ups per move: %.1f\n", who, cs / m
    }'
    [[ $name == trelvane ]] && idle_check "after the drag"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=
}

# Canvas pixel (cx, cy) lies at the window's (cx + 10, cy + 50): canvas at (8, 48), 2-pixel
# frame. Ell's top end is at (400, 125) at the initial screen.
if [[ -n ${CALLGRIND:-} ]]; then
    drag trelvane '^Trelvane \(by Ostrevik\)$' 410 175 \
        valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$CALLGRIND" "$program"
else
    drag trelvane '^Trelvane \(by Ostrevik\)$' 410 175 "$program"
fi
echo "goal: under 100 us per move"
if [[ ${FLOOR:-1} == 1 && -z ${CALLGRIND:-} ]]; then
    drag floor '^bare window$' 150 60 "$floor"
fi
