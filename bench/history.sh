#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The undo history's memory and the frames of the window's actions: bench/history_bench on an
# Xvfb screen of 3840 x 2160 of its own, at the scale factors 1 and 2 (the raster then
# 1604 x 1252 device pixels).
#   bench/history.sh [BUILD_DIR] [DISPLAY_NUMBER] [STROKES]
#   env: PIN (e.g. "4-7": the bench on those cores, the X server on the core after them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
dnum=${2:-55}
strokes=${3:-10000}
bench=$build/bench/history_bench
[[ -x $bench ]] || { echo "missing $bench: build with -DTRELVANE_BENCH=ON" >&2; exit 1; }
# shellcheck source=bench/xvfb_common.sh
. "$here/xvfb_common.sh"
xvfb=
runtime=$(mktemp -d)
cleanup() {
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
pin_bench=() pin_x=()
if [[ -n ${PIN:-} ]]; then
    pin_bench=(taskset -c "$PIN")
    pin_x=(taskset -c $((${PIN##*-} + 1)))
fi
for scale in 1 2; do
    XVFB_SCREEN=3840x2160 start_xvfb "$dnum" "$scale" "${pin_x[@]}"
    echo "== scale $scale"
    DISPLAY=":$dnum" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale XDG_RUNTIME_DIR=$runtime \
        "${pin_bench[@]}" "$bench" "$strokes"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=
done
