#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Motion-to-frame latency of ell's top-end drag in the real window, measured from outside by
# bench/latency_probe (XTest motions, the X server's damage reports, the screen row read back
# to tell which motion each frame shows), on an Xvfb display of its own: the program of each
# build given, and the first build's bench/repaint_floor drawing the red line (the same boxes,
# the same repaint scheduler, nothing of the figure). All of them take turns, RUNS times at
# each rate and scale, so that a busy machine slows them alike; then the medians of the runs.
#   bench/latency.sh BUILD_DIR [BUILD_DIR ...]
#   env: RATES ("60 125 250" moves a second), SCALES ("1 2": QT_SCALE_FACTOR), RUNS (3),
#        PASSES (6 sweeps of ell's top end, 80 moves each), DISPLAY_NUMBER (19),
#        BUSY (1: the measured programs' threads share one core with 7 busy loops, which the
#        script starts and ends; the X server and the probe run on the other cores),
#        BUSY_CPU (the last one), KNOWN_DELAY (e.g. "0 5": also bench/known_delay with those
#        delays in ms, the check of the probe itself), FLOOR (1; 0: no repaint floor),
#        SETTLE_S (1: from the window's showing to the press),
#        MEASURE (0; 1: the program starts with --measure, the measurement display shown;
#        both: each build's program twice, without and with it, as trelvane:NAME and
#        measure:NAME, taking turns like the rest)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/xvfb_common.sh
. "$here/xvfb_common.sh"
(($# > 0)) || set -- "$here/../build"
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
# Each build is labelled by its folder's name: two of one name would be mixed in the medians.
dups=$(for b in "${builds[@]}"; do basename "$b"; done | sort | uniq -d)
[[ -z $dups ]] || { echo "two builds in folders named $dups: give one another name (a link will do)" >&2; exit 1; }
rates=${RATES:-60 125 250}
scales=${SCALES:-1 2}
runs=${RUNS:-3}
passes=${PASSES:-6}
dnum=${DISPLAY_NUMBER:-19}
busy=${BUSY:-0}
# The probe from the first build that has one (a build folder may hold only a program).
probe=${builds[0]}/bench/latency_probe
for b in "${builds[@]}"; do
    [[ -x $b/bench/latency_probe ]] && { probe=$b/bench/latency_probe; break; }
done
known=$(dirname "$probe")/known_delay

# Who is measured: label, window title, command. The floor is the first build's: the others'
# programs are measured against it.
labels=() titles=() cmds=()
for b in "${builds[@]}"; do
    name=$(basename "$b")
    [[ -x $b/app/trelvane ]] || { echo "missing $b/app/trelvane" >&2; exit 1; }
    measure=${MEASURE:-0}
    [[ $measure == 0 || $measure == 1 || $measure == both ]] || { echo "MEASURE is 0, 1 or both" >&2; exit 1; }
    if [[ $measure != 1 ]]; then
        labels+=("trelvane:$name") titles+=('^Trelvane \(by Ostrevik\)$') cmds+=("$b/app/trelvane")
    fi
    if [[ $measure != 0 ]]; then
        labels+=("measure:$name") titles+=('^Trelvane \(by Ostrevik\)$') cmds+=("$b/app/trelvane --measure")
    fi
    if [[ ${FLOOR:-1} == 1 && $b == "${builds[0]}" ]]; then
        [[ -x $b/bench/repaint_floor ]] || { echo "missing $b/bench/repaint_floor: build with -DTRELVANE_BENCH=ON" >&2; exit 1; }
        labels+=("floor:$name") titles+=('^bare window$') cmds+=("env REPAINT_FLOOR_LINE=1 $b/bench/repaint_floor")
    fi
done
for d in ${KNOWN_DELAY:-}; do
    labels+=("known_delay:${d}ms") titles+=('^known delay$') cmds+=("$known $d SCALE")
done
for f in "$probe" ${KNOWN_DELAY:+"$known"}; do
    [[ -x $f ]] || { echo "missing $f: build with -DTRELVANE_BENCH=ON" >&2; exit 1; }
done
[[ -e /tmp/.X11-unix/X$dnum ]] && { echo "display :$dnum is taken" >&2; exit 1; }

pin=() others=()
loops=()
xvfb=
pid=
own_runtime=
out=$(mktemp)
# The program keeps its lesson in the state folder: one of this run's own, not the user's.
state=$(mktemp -d)
export XDG_STATE_HOME=$state
cleanup() {
    set +e
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
    for l in "${loops[@]}"; do kill "$l" 2>/dev/null; wait "$l" 2>/dev/null; done
    rm -rf "$state"
    rm -f "$out"
    [[ -n $own_runtime ]] && rm -rf "$own_runtime"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [[ $busy == 1 ]]; then
    n=$(nproc)
    cpu=${BUSY_CPU:-$((n - 1))}
    ((n > 1 && cpu >= 0 && cpu < n)) || { echo "BUSY needs two cores or more" >&2; exit 1; }
    list=
    for ((i = 0; i < n; i++)); do ((i == cpu)) || list+=${list:+,}$i; done
    pin=(taskset -c "$cpu")
    others=(taskset -c "$list")
    for _ in 1 2 3 4 5 6 7; do
        taskset -c "$cpu" bash -c 'while :; do :; done' &
        loops+=($!)
    done
    echo "busy: the measured programs on CPU $cpu with 7 busy loops; the X server and the probe on $list"
fi

if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    own_runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR=$own_runtime
fi
export DISPLAY=":$dnum"
echo "start $(date -u +%H:%M:%S) UTC, load average $(cut -d' ' -f1-3 /proc/loadavg)"

for s in $scales; do
    start_xvfb "$dnum" "$s" "${others[@]}"
    for rate in $rates; do
        for run in $(seq "$runs"); do
            for i in "${!labels[@]}"; do
                # shellcheck disable=SC2086  # the command is words
                QT_SCALE_FACTOR=$s "${pin[@]}" ${cmds[i]//SCALE/$s} &
                pid=$!
                win=$(timeout 30 xdotool search --sync --onlyvisible --name "${titles[i]}" | head -1)
                sleep "${SETTLE_S:-1}"
                line=$("${others[@]}" "$probe" "$win" "$rate" scale="$s" passes="$passes") || {
                    echo "${labels[i]}: the probe failed (scale $s, $rate a second): no figure" >&2
                    exit 1
                }
                echo "${labels[i]} scale=$s rate=$rate run=$run $line" | tee -a "$out"
                kill "$pid"; wait "$pid" 2>/dev/null || true
                pid=
            done
        done
    done
    kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
    xvfb=
done
echo "end $(date -u +%H:%M:%S) UTC, load average $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== motion to frame, ms; medians of $runs interleaved runs$([[ $busy == 1 ]] && echo ", busy core")"
awk "$awk_median"'
{
    who = $1
    for (k = 2; k <= NF; k++) { split($k, kv, "="); v[kv[1]] = kv[2] }
    key = v["scale"] SUBSEP v["rate"]
    if (!(key in seen)) { seen[key] = 1; order[++nk] = key }
    if (!((key, who) in wseen)) { wseen[key, who] = 1; whos[key, ++nw[key]] = who }
    i = ++n[key, who]
    for (f in v) val[key, who, i, f] = v[f]
    bad[key, who] += v["unmatched"] + v["missing"]
}
END {
    split("median_ms p95_ms max_ms fps last_median_ms last_max_ms", fs, " ")
    printf "%-26s %5s %5s %8s %8s %8s %8s %8s %8s %6s\n", "", "scale", "rate", "median", "p95",
        "max", "fps", "last_med", "last_max", "lost"
    for (q = 1; q <= nk; q++) {
        key = order[q]; split(key, sr, SUBSEP)
        for (w = 1; w <= nw[key]; w++) {
            who = whos[key, w]; m = n[key, who]
            printf "%-26s %5s %5s", who, sr[1], sr[2]
            for (k = 1; k <= 6; k++) {
                delete a
                for (i = 1; i <= m; i++) a[i] = val[key, who, i, fs[k]]
                printf k == 4 ? " %8.1f" : " %8.2f", median(a, m)
            }
            printf " %6d\n", bad[key, who]
        }
    }
}' "$out"
echo "(lost: frames the probe could not place and motions no frame showed, summed over the runs)"
