#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every shell script of the source tree through shellcheck: any finding fails.
#   tests/shellcheck.sh [SOURCE_DIR]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
if ! command -v shellcheck >/dev/null; then
  echo "shellcheck is not installed; skipping"
  exit 77
fi
# A script is a file ending in .sh or one whose first line starts a shell.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f -print | sed 's|^\./||')
fi
scripts=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  case $f in
    *.sh) scripts+=("$f") ;;
    *) head -n1 "$f" 2>/dev/null | grep -qE '^#!.*(/|env )(ba|da)?sh( |$)' && scripts+=("$f") ;;
  esac
done
[ ${#scripts[@]} -gt 0 ] || { echo "no scripts found under $root"; exit 1; }
printf 'shellcheck: %s\n' "${scripts[@]}"
shellcheck -x "${scripts[@]}"
