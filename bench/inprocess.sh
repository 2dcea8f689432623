#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The in-process figures on Qt's offscreen platform: every benchmark at device-pixel ratio 1,
# then the painting ones again at ratio 2 (the raster follows the screen's scale factor).
#   bench/inprocess.sh [BUILD_DIR] [extra Google Benchmark flags...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
bench=$build/bench/trelvane_bench
[[ -x $bench ]] || { echo "missing $bench: build with -DTRELVANE_BENCH=ON" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
flags=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@")
echo "== device-pixel ratio 1"
QT_SCALE_FACTOR=1 "$bench" "${flags[@]}"
echo "== device-pixel ratio 2"
QT_SCALE_FACTOR=2 "$bench" --benchmark_filter='PenSegment|FullPaint|FigureMoveRepaint' "${flags[@]}"
