# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the bench scripts that drive the real window (drag.sh, latency.sh): the start of
# an Xvfb screen of their own, and the median their summaries take.

# start_xvfb DISPLAY_NUMBER SCALE [COMMAND PREFIX...]: a 1280 x 1024 screen times SCALE (or
# $XVFB_SCREEN, WIDTHxHEIGHT, when set), its process id in $xvfb; returns once it answers. -noreset: the server stays up when its last
# client goes, or a start may find it gone.
start_xvfb() {
    local dnum=$1 s=$2
    shift 2
    "$@" Xvfb ":$dnum" -screen 0 "${XVFB_SCREEN:-$((1280 * s))x$((1024 * s))}x24" -nolisten tcp -noreset \
        >/dev/null 2>&1 &
    # shellcheck disable=SC2034  # the caller's, for its measures and its cleanup
    xvfb=$!
    for _ in $(seq 50); do DISPLAY=":$dnum" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=":$dnum" xdpyinfo >/dev/null 2>&1 || { echo "Xvfb :$dnum did not start" >&2; exit 1; }
}

# The awk function median(a, n): the median of a[1..n], sorting a in place. Put in front of
# an awk program's text.
# shellcheck disable=SC2034  # used by the scripts that source this file
awk_median='
function median(a, n,    i, j, t) {
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}'
