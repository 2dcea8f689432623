#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A real drag in the real window, driven by xdotool on an Xvfb display of its own: a press on
# ell's top end, MOVES pointer moves at RATE a second, the release; or, with PEN=1, a freehand
# stroke with the thin red pen. The same drag over the bare Qt window gives the floor. The two
# take turns, RUNS times at each rate, so that a busy machine slows both alike.
#
# Per move, for each: CPU of the program's threads, their wake-ups, CPU of the X server, and
# the pixels the X server reports drawn into the window (its damage reports); then the medians
# of the runs and the median of the runs' ratios program / bare window. The idle check (CPU
# over IDLE_S seconds with no input, after the start and after the drag) runs in the first run.
#   bench/drag.sh [BUILD_DIR]
#   env: MOVES (500), RATES ("100 250 500"), RUNS (5), IDLE_S (5), DISPLAY_NUMBER (16),
#        SCALE (1: QT_SCALE_FACTOR of both programs), PEN (0), FLOOR (1: also the floor),
#        FLOOR_PROGRAM (bare_window; repaint_floor: a window that repaints the same boxes),
#        PROGRAM (a program of bench/ in the program's place, repaint_floor, with no check
#        that ell followed; its figures are still labelled trelvane),
#        BASE (another build folder: its program takes the floor's place, the same drag with
#        the same check, for two builds side by side; its figures are labelled floor),
#        SHOT (a PPM path: screenshot of the program just before the release),
#        CALLGRIND (an output path: one run of the program under callgrind, counting
#        instructions during the moves only; use a low rate, since callgrind is slow),
#        MEASURE (0; 1: the program starts with --measure, the measurement display shown;
#        with BASE set to the same build, the display on against off)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/xvfb_common.sh
. "$here/xvfb_common.sh"
build=$(cd "${1:-$here/../build}" && pwd)
moves=${MOVES:-500}
rates=${RATES:-100 250 500}
runs=${RUNS:-5}
idle=${IDLE_S:-5}
dnum=${DISPLAY_NUMBER:-16}
s=${SCALE:-1}
pen=${PEN:-0}
program=$build/app/trelvane
program_args=()
if [[ ${MEASURE:-0} == 1 ]]; then program_args=(--measure); fi
title='^Trelvane \(by Ostrevik\)$'
if [[ -n ${PROGRAM:-} ]]; then
    program=$build/bench/$PROGRAM
    title='^bare window$'
fi
floor=$build/bench/${FLOOR_PROGRAM:-bare_window}
floor_title='^bare window$' floor_x=150 floor_y=60
if [[ -n ${BASE:-} ]]; then
    floor=$(cd "$BASE" && pwd)/app/trelvane
    floor_title='^Trelvane \(by Ostrevik\)$' floor_x=410 floor_y=175
fi
grab=$build/bench/xgrab
damage=$build/bench/xdamage
for f in "$program" "$floor" "$grab" "$damage"; do
    [[ -x $f ]] || { echo "missing $f: build with -DTRELVANE_BENCH=ON" >&2; exit 1; }
done
[[ $s == 1 || $s == 2 ]] || { echo "SCALE is 1 or 2" >&2; exit 1; }
[[ -e /tmp/.X11-unix/X$dnum ]] && { echo "display :$dnum is taken" >&2; exit 1; }
export QT_SCALE_FACTOR=$s

own_runtime=
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    own_runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR=$own_runtime
fi
xvfb=
pid=
dpid=
out=$(mktemp)
# The program keeps its lesson in the state folder: one of this run's own, not the user's.
state=$(mktemp -d)
export XDG_STATE_HOME=$state
cleanup() {
    set +e
    if [[ -n $dpid ]]; then kill "$dpid" 2>/dev/null; wait "$dpid" 2>/dev/null; fi
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
    rm -rf "$state"
    rm -f "$out" "$out.d"
    [[ -n $own_runtime ]] && rm -rf "$own_runtime"
}
trap cleanup EXIT
start_xvfb "$dnum" "$s"
export DISPLAY=":$dnum"

tick=$(getconf CLK_TCK)
# utime+stime in clock ticks; on-CPU nanoseconds and context switches summed over threads.
# awk prints with %.0f: mawk's %d stops at 2^31.
ticks() { awk '{ sub(/^.*\) /, ""); printf "%.0f\n", $12 + $13 }' "/proc/$1/stat"; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
switches() {
    cat /proc/"$1"/task/*/status |
        awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { printf "%.0f\n", s }'
}
idle_check() {
    local t0 n0 c0
    t0=$(ticks "$pid"); n0=$(cpu_ns "$pid"); c0=$(switches "$pid")
    sleep "$idle"
    echo "idle $idle s $1: $(( $(ticks "$pid") - t0 )) ticks, $(( ($(cpu_ns "$pid") - n0) / 1000 )) us on CPU," \
         "$(( $(switches "$pid") - c0 )) wake-ups of its threads"
}

# A figure only counts when the program really did what was asked. Ell: the grabbed line is
# red, and after the last move it runs from the new top end through B (250, 350); red must be
# on it at y = 200, canvas pixels, and gone from where ell began. Pen: red along the stroke.
check_done() {
    local px=$1 py=$2 tri=$3
    red_at() {  # canvas x, y: red within 3 pixels sideways, in the screen's pixels
        "$grab" $((px + s * ($1 - 400 - 3))) $((py + s * ($2 - 125))) $((7 * s)) 1 |
            awk '$1 > 200 && $2 < 80 && $3 < 80 { red = 1 } END { exit !red }'
    }
    if [[ $pen == 1 ]]; then
        if red_at 360 125 && red_at 440 125; then
            echo "$name: the pen drew (red along the stroke)"
            return
        fi
        echo "$name: the pen did NOT draw: no figure" >&2
        exit 1
    fi
    local top=$((400 - 100 + 2 * tri)) cx
    cx=$(awk -v t="$top" 'BEGIN { printf "%.0f", int(t + (250 - t) * 75 / 225) }')
    if red_at "$cx" 200 && { ((top == 400)) || ! red_at 350 200; }; then
        echo "$name: ell followed the pointer (red at canvas x $cx, y 200 after the last move)"
    else
        echo "$name: ell did NOT follow the pointer: no figure" >&2
        exit 1
    fi
}

# drag NAME RATE RUN WINDOW_TITLE_REGEX PRESS_X PRESS_Y (inside the window, at scale 1) CMD...
drag() {
    local name=$1 rate=$2 run=$3 title=$4 px=$(($5 * s)) py=$(($6 * s))
    shift 6
    "$@" &
    pid=$!
    local win
    win=$(xdotool search --sync --onlyvisible --name "$title" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y of the window's inside
    sleep "${SETTLE_S:-1}"
    local first=0
    [[ $name == trelvane && $run == 1 && $rate == "${rates%% *}" ]] && first=1
    ((first)) && [[ -z ${CALLGRIND:-} ]] && idle_check "after start"
    if [[ ($name == trelvane || -n ${BASE:-}) && $pen == 1 ]]; then
        xdotool mousemove $((X + 488 * s)) $((Y + 24 * s)) click 1   # メモ: the pen
        sleep 0.3
    fi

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
        args+=(mousemove $((x0 + s * (2 * tri - 100))) "$y0" sleep "$period")
    done

    "$damage" "$win" >"$out.d" &
    dpid=$!
    for _ in $(seq 100); do [[ -s $out.d ]] && break; sleep 0.02; done
    if [[ $name == trelvane && -n ${CALLGRIND:-} ]]; then
        callgrind_control -i on "$pid" >/dev/null 2>&1
    fi
    local t0 n0 t1 n1 w0 w1 c0 c1 x0n x1n
    t0=$(ticks "$pid"); n0=$(cpu_ns "$pid"); c0=$(switches "$pid"); x0n=$(cpu_ns "$xvfb")
    w0=$(date +%s.%N)
    xdotool "${args[@]}"
    w1=$(date +%s.%N)
    sleep "${LAST_PAINT_S:-0.3}"    # the last repaint
    t1=$(ticks "$pid"); n1=$(cpu_ns "$pid"); c1=$(switches "$pid"); x1n=$(cpu_ns "$xvfb")
    kill "$dpid"; wait "$dpid" || true
    dpid=
    if [[ $name == trelvane && -n ${CALLGRIND:-} ]]; then
        callgrind_control -i off "$pid" >/dev/null 2>&1
    fi
    if [[ $name == trelvane && -n ${SHOT:-} ]]; then "$grab" 0 0 $((1280 * s)) $((1024 * s)) "$SHOT"; fi
    if [[ ($name == trelvane && -z ${CALLGRIND:-} && -z ${PROGRAM:-}) || ($name == floor && -n ${BASE:-}) ]]; then
        check_done "$x0" "$y0" "$tri"
    fi
    xdotool mouseup 1
    sleep 0.3

    local dmg
    dmg=$(tail -1 "$out.d")
    awk -v who="$name" -v rate="$rate" -v run="$run" -v m="$moves" -v w0="$w0" -v w1="$w1" \
        -v ticks=$((t1 - t0)) -v hz="$tick" -v ns=$((n1 - n0)) -v cs=$((c1 - c0)) \
        -v xns=$((x1n - x0n)) -v dmg="$dmg" 'BEGIN {
        split(dmg, d, /[ =]/)   # rects N pixels P
        printf "%s rate=%s run=%s achieved=%.0f cpu_us=%.1f stat_us=%.0f wakeups=%.2f xserver_us=%.1f pixels=%.0f rects=%.2f\n",
            who, rate, run, m / (w1 - w0), ns / 1000 / m, ticks * 1e6 / hz / m, cs / m, xns / 1000 / m, d[4] / m, d[2] / m
    }' | tee -a "$out"
    ((first)) && [[ -z ${CALLGRIND:-} ]] && idle_check "after the drag"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=
}

# Canvas pixel (cx, cy) lies at the window's (cx + 10, cy + 50): canvas at (8, 48), 2-pixel
# frame. Ell's top end is at (400, 125) at the initial screen; the pen stroke runs along
# y = 125 too, from 300 to 500.
if [[ -n ${CALLGRIND:-} ]]; then
    rate=${rates%% *}
    drag trelvane "$rate" 1 "$title" 410 175 \
        valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$CALLGRIND" "$program" "${program_args[@]}"
    exit 0
fi
for rate in $rates; do
    for run in $(seq "$runs"); do
        drag trelvane "$rate" "$run" "$title" 410 175 "$program" "${program_args[@]}"
        if [[ ${FLOOR:-1} == 1 ]]; then drag floor "$rate" "$run" "$floor_title" "$floor_x" "$floor_y" "$floor"; fi
    done
done

[[ ${FLOOR:-1} == 1 ]] || exit 0
echo "== scale $s$([[ $pen == 1 ]] && echo ", pen"): medians of $runs interleaved runs; ratio = median of the runs' trelvane/floor"
awk "$awk_median"'
{
    who = $1
    for (k = 2; k <= NF; k++) { split($k, kv, "="); v[kv[1]] = kv[2] }
    r = v["rate"]; i = v["run"]
    if (!(r in seen)) { seen[r] = 1; order[++nr] = r }
    if (i > runs[r]) runs[r] = i
    for (key in v) val[who, r, i, key] = v[key]
}
END {
    split("cpu_us wakeups xserver_us pixels", keys, " ")
    split("CPU per move (us)|wake-ups per move|X server CPU per move (us)|pixels drawn per move", names, "|")
    for (q = 1; q <= nr; q++) {
        r = order[q]; n = runs[r]
        printf "rate %s a second:\n", r
        for (k = 1; k <= 4; k++) {
            key = keys[k]
            delete a; delete b; delete c
            for (i = 1; i <= n; i++) {
                a[i] = val["trelvane", r, i, key]; b[i] = val["floor", r, i, key]
                c[i] = b[i] > 0 ? a[i] / b[i] : 0
            }
            printf "  %-28s trelvane %10.1f   floor %10.1f", names[k], median(a, n), median(b, n)
            # The bare window draws next to nothing while the pointer moves: no ratio there.
            if (key == "pixels") printf "\n"; else printf "   ratio %5.2fx\n", median(c, n)
        }
    }
}' "$out"
