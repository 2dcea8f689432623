#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first painted window and resident memory after start, the program beside the
# floor (a bare Qt 6 window with one button, as large as the program's window, so that both pay
# for a backing store of one size), each started RUNS times, alternately, on an Xvfb display of
# its own.
#   bench/startup.sh [BUILD_DIR]      env: RUNS (default 30), DISPLAY_NUMBER (default 15),
#                                          SETTLE_MS (default 500: memory is read this long
#                                          after the first paint), INSTRUCTIONS (1: also count
#                                          the instructions to the first paint with callgrind,
#                                          steady where the clock is noisy),
#                                          FLOOR_SIZE (default 889x687, the program's window;
#                                          200x80 is the floor's size before), LESSON (1:
#                                          also start it with a 10,000-stroke lesson on its
#                                          command line, shown at its first paint)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-30}
dnum=${DISPLAY_NUMBER:-15}
settle=${SETTLE_MS:-500}
floor_size=${FLOOR_SIZE:-889x687}
program=$build/app/trelvane
floor=$build/bench/bare_window
watch=$build/bench/first_paint
maker=$build/bench/trelvane_bench_export
for f in "$program" "$floor" "$watch" "$maker"; do
    [[ -x $f ]] || { echo "missing $f: build with -DTRELVANE_BENCH=ON" >&2; exit 1; }
done

[[ -e /tmp/.X11-unix/X$dnum ]] && { echo "display :$dnum is taken" >&2; exit 1; }

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# The program keeps its lesson in the state folder: one of this run's own, not the user's.
state=$(mktemp -d)
export XDG_STATE_HOME=$state/state
lesson=
if [[ ${LESSON:-0} == 1 ]]; then
    lesson=$state/lesson.trelvane
    QT_QPA_PLATFORM=offscreen "$maker" --write-lesson "$lesson"
fi
# -noreset: the server stays up when its last client goes, or the next start may find it gone.
Xvfb ":$dnum" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'set +e; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$state"' EXIT
export DISPLAY=":$dnum"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb :$dnum did not start" >&2; exit 1; }

out=$(mktemp)
# One start of each first, so that both find their files in the page cache.
"$watch" --settle 0 "$floor" "$floor_size" >/dev/null
"$watch" --settle 0 "$program" >/dev/null
# A start that failed gives no line: its figures are not the previous start's.
start() {
    local line
    local who=$1
    shift
    if line=$("$watch" --settle "$settle" "$@"); then echo "$who $line" >>"$out"
    else echo "a start of $who failed; left out" >&2; fi
}
for _ in $(seq "$runs"); do
    start floor "$floor" "$floor_size"
    start trelvane "$program"
    if [[ -n $lesson ]]; then
        # Each start finds the kept lesson of the one before: only the one on the command line.
        rm -rf "$XDG_STATE_HOME"
        start lesson "$program" "$lesson"
    fi
done

awk -v runs="$runs" '
function median(a, n,    i, j, t) {
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    who = $1
    delete v
    for (k = 2; k <= NF; k++) { split($k, kv, "="); v[kv[1]] = kv[2] }
    n[who]++
    ms[who, n[who]] = v["first_paint_ms"]; rss[who, n[who]] = v["rss_kb"]
}
END {
    for (who in n) {
        delete a; for (i = 1; i <= n[who]; i++) a[i] = ms[who, i]; m[who] = median(a, n[who])
        lo[who] = a[1]; hi[who] = a[n[who]]
        delete a; for (i = 1; i <= n[who]; i++) a[i] = rss[who, i]; r[who] = median(a, n[who])
    }
    printf "%s starts each, alternately (floor %s, trelvane %s measured)\n", runs, n["floor"], n["trelvane"]
    printf "%-9s first paint median %7.2f ms (min %6.2f, max %6.2f)   RSS median %7.1f MB\n", "floor", m["floor"], lo["floor"], hi["floor"], r["floor"] / 1024
    printf "%-9s first paint median %7.2f ms (min %6.2f, max %6.2f)   RSS median %7.1f MB\n", "trelvane", m["trelvane"], lo["trelvane"], hi["trelvane"], r["trelvane"] / 1024
    printf "start-up ratio trelvane/floor: %.2fx of the medians, %.2fx of the minima (goal 1.25x)\n", m["trelvane"] / m["floor"], lo["trelvane"] / lo["floor"]
    printf "memory above the floor: %.1f MB (goal 8 MB)\n", (r["trelvane"] - r["floor"]) / 1024
    if (n["lesson"]) {
        printf "%-9s first paint median %7.2f ms (min %6.2f, max %6.2f)   RSS median %7.1f MB\n", "lesson", m["lesson"], lo["lesson"], hi["lesson"], r["lesson"] / 1024
        printf "opening a 10,000-stroke lesson at start: %.2fx the start-up of the medians (goal 1.5x)\n", m["lesson"] / m["trelvane"]
    }
}' "$out"
rm -f "$out"

if [[ ${INSTRUCTIONS:-0} == 1 ]]; then
    cg=$(mktemp -d)
    for who in floor trelvane; do
        exe=("$floor" "$floor_size"); [[ $who == trelvane ]] && exe=("$program")
        "$watch" --settle 0 --timeout 120000 \
            valgrind --tool=callgrind --callgrind-out-file="$cg/$who" "${exe[@]}" >/dev/null 2>&1
    done
    sleep 1   # callgrind writes its file as the program ends
    fi_=$(callgrind_annotate "$cg/floor" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    ti_=$(callgrind_annotate "$cg/trelvane" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    awk -v f="$fi_" -v t="$ti_" 'BEGIN {
        printf "instructions to the first paint: floor %.1f M, trelvane %.1f M, ratio %.2fx\n", f / 1e6, t / 1e6, t / f }'
    rm -rf "$cg"
fi
