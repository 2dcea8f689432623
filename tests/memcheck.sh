#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A short scripted session under valgrind's memcheck: no memory errors and no leak of the
# program's own (definitely lost blocks), or the run fails.
set -euo pipefail
stress=$1
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed; skipping"
  exit 77
fi
log=$(mktemp)
# valgrind leaves a folder of its own in TMPDIR for the debug information it reads: one of ours.
scratch=$(mktemp -d)
trap 'rm -f "$log"; rm -rf "$scratch"' EXIT
TMPDIR=$scratch QT_QPA_PLATFORM=offscreen valgrind --leak-check=full --show-leak-kinds=definite \
  --suppressions="$(dirname "$0")/memcheck.supp" \
  --errors-for-leak-kinds=definite --num-callers=40 --error-exitcode=3 \
  "$stress" 3000 11 >/dev/null 2>"$log" || { cat "$log"; exit 1; }
grep -E 'ERROR SUMMARY|definitely lost' "$log"
