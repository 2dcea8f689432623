#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's folders depend one way: runtime/page <- runtime/ui <- figure, tools, print <- app.
# Lists the includes between folders and fails on any that runs against that direction, and on
# any file of runtime/ outside its two folders.
#   tests/include_direction.sh [SOURCE_DIR]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# A folder may include only folders of a lower rank; folders of one rank not each other.
declare -A rank=([runtime/page]=0 [runtime/ui]=1 [figure]=2 [tools]=2 [print]=2 [app]=3)

declare -A count=()
bad=0
for from in "${!rank[@]}"; do
  while IFS=: read -r file line text; do
    to=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(runtime\/[^/"]*\|[^/"]*\)\/.*/\1/p' <<<"$text")
    if [ -z "$to" ] || [ "$to" = "$from" ]; then continue; fi
    if [ -z "${rank[$to]+set}" ]; then
      echo "unknown folder: $file:$line: $text"
      bad=1
      continue
    fi
    count["$from -> $to"]=$(( ${count["$from -> $to"]:-0} + 1 ))
    if [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      echo "against the direction: $file:$line: $text"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -r "$from" --include='*.h' --include='*.cpp' || true)
done

stray=$(find runtime -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if [ -n "$stray" ]; then
  echo "runtime/ holds its code in ui/ and page/ only: ${stray//$'\n'/ }"
  bad=1
fi

echo "includes between folders:"
for k in "${!count[@]}"; do echo "  $k: ${count[$k]}"; done | sort
exit "$bad"
