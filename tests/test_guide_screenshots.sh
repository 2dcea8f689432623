#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the teachers' guide's pictures from the built program, as docs/guide/make_screenshots.sh
# does for the tree, into a folder of the build, and checks that every picture the guide shows
# was made, is the window's size and shows something: not one colour, and each one different.
#   test_guide_screenshots.sh PROGRAM SOURCE_DIR OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing. DISPLAY_NUMBER=N picks the
# X display, as for the script.
set -uo pipefail
program=$1
source=$2
out=$3
for tool in Xvfb xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
rm -rf "$out"
bash "$source/docs/guide/make_screenshots.sh" "$program" "$out"
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: make_screenshots.sh ended with status $rc"; exit 1; }

fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
shown=$(grep -o '<img src="images/[^"]*"' "$source/docs/guide/index.html" | sed 's|<img src="images/||; s/"$//' | sort -u)
[ -n "$shown" ] || fail "the guide shows no pictures"
for name in $shown; do
  png=$out/$name
  [ -s "$png" ] || { fail "$name was not made"; continue; }
  size=$(identify -format '%wx%h' "$png")
  [ "$size" = 889x687 ] || fail "$name is $size, not the window's 889x687"
  colours=$(identify -format '%k' "$png")
  [ "$colours" -gt 16 ] || fail "$name has only $colours colours"
done
# Each task changes the window: no two pictures alike.
dupes=$(cd "$out" && md5sum ./*.png | sort | uniq -w32 -d)
[ -z "$dupes" ] || fail "pictures alike: $dupes"
# The pictures in the tree are the ones the guide shows.
for name in $shown; do
  [ -f "$source/docs/guide/images/$name" ] || fail "docs/guide/images/$name is not in the tree"
done
[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "guide pictures made: $(echo "$shown" | wc -l)"
