#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a package is built: the program again, from the same source as the
# build that runs the tests, with Debian's build flags (hardening included), in a temporary
# folder; then unpacks it into a temporary root and checks what a Debian desktop needs from it:
# the files in their places, entries that point at each other, dependencies that cover every
# library the binary loads, a hardened and stripped binary, manual pages that render without a
# word from groff in English and Japanese locales, and lintian with nothing to say.
#   test_package.sh BUILD_DIR VERSION
# BUILD_DIR is the tests' build; its compiler is used. Exits 77 (skipped) when a checking tool
# is missing, after running every check it can.
set -uo pipefail

build=$1
version=$2
id=org.ostrevik.Trelvane
source=$(cd "$(dirname "$0")/.." && pwd)

fails=0
missing_tools=()
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
have() { command -v "$1" >/dev/null 2>&1 || { missing_tools+=("$1"); return 1; }; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The package's own build: only what the package holds, with the compiler of the tests' build.
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
pkgbuild=$tmp/build
if ! { cmake -S "$source" -B "$pkgbuild" -DCMAKE_BUILD_TYPE=None -DTRELVANE_DEB_BUILDFLAGS=ON \
         -DTRELVANE_TESTS=OFF -DTRELVANE_BENCH=OFF -DTRELVANE_WERROR=ON ${cxx:+-DCMAKE_CXX_COMPILER="$cxx"} &&
       cmake --build "$pkgbuild" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}"; } >"$tmp/build.log" 2>&1; then
  tail -n 40 "$tmp/build.log"
  echo "FAIL: the package's build failed"
  exit 1
fi
# Every compile took the distribution's hardening, the fortification among it.
grep -q 'Debian build flags: .*-D_FORTIFY_SOURCE=2.*-fstack-protector-strong.*-Wl,-z,now' "$tmp/build.log" ||
  fail "the package's build did not take Debian's hardening flags"
if ! cpack --config "$pkgbuild/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
debs=("$tmp"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one .deb, got: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "trelvane_${version}_${arch}.deb" ] || fail "package file is named $(basename "$deb")"

root=$tmp/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

# --- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trelvane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ -n "$(field Description)" ] || fail "no Description"

# --- the files, and nothing else
icon_sizes=(16 22 24 32 48 64 128 256)
icon_files=()
for n in "${icon_sizes[@]}"; do icon_files+=("usr/share/icons/hicolor/${n}x${n}/apps/$id.png"); done
guide_files=(usr/share/doc/trelvane/guide/index.html)
for png in "$source"/docs/guide/images/*.png; do
  [ -f "$png" ] && guide_files+=("usr/share/doc/trelvane/guide/images/$(basename "$png")")
done
expected=$(printf '%s\n' \
  usr/bin/trelvane \
  usr/share/applications/$id.desktop \
  usr/share/doc/trelvane/changelog.gz \
  usr/share/doc/trelvane/copyright \
  usr/share/doc-base/trelvane \
  "${guide_files[@]}" \
  usr/share/icons/hicolor/scalable/apps/$id.svg \
  "${icon_files[@]}" \
  usr/share/man/man1/trelvane.1.gz \
  usr/share/man/ja/man1/trelvane.1.gz \
  usr/share/metainfo/$id.metainfo.xml \
  usr/share/mime/packages/$id.xml | sort)
actual=$(cd "$root" && find . -mindepth 1 ! -type d | sed 's|^\./||' | sort)
if [ "$actual" != "$expected" ]; then
  fail "the package's files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual")
fi
bad_perm=$(cd "$root" && find . -mindepth 1 \( -type d ! -perm 0755 \) -o \( -type f ! -path ./usr/bin/trelvane ! -perm 0644 \))
[ -z "$bad_perm" ] || fail "unusual permissions: $bad_perm"

# --- the binary: executable, stripped, not tied to the build folder, and it starts
bin=$root/usr/bin/trelvane
[ -x "$bin" ] || fail "usr/bin/trelvane is not executable"
if have readelf; then
  readelf -h "$bin" >/dev/null 2>&1 || fail "usr/bin/trelvane is not an ELF file"
  readelf -S "$bin" | grep -q '\.symtab' && fail "usr/bin/trelvane is not stripped"
  readelf -d "$bin" | grep -E 'RPATH|RUNPATH' && fail "usr/bin/trelvane carries a run path"
  # Debian's hardening and strip, as lintian looks for them.
  # (Read whole first: grep -q ending early would fail readelf's pipe under pipefail.)
  elf=$(readelf -hlSdW --dyn-syms "$bin" 2>/dev/null)
  grep -q GNU_RELRO <<<"$elf" || fail "usr/bin/trelvane has no read-only relocations"
  grep -qE '\(BIND_NOW\)|\(FLAGS_1\).*NOW' <<<"$elf" || fail "usr/bin/trelvane does not bind at start"
  grep -q 'DYN (Position-Independent Executable' <<<"$elf" || fail "usr/bin/trelvane is not position-independent"
  grep -q ' __[a-z_]*_chk@' <<<"$elf" || fail "usr/bin/trelvane calls no fortified function"
  grep -q ' __stack_chk_fail@' <<<"$elf" || fail "usr/bin/trelvane has no stack protector"
  grep -qE '\] \.(comment|note) ' <<<"$elf" && fail "usr/bin/trelvane keeps a .comment or .note section"
fi
# With nothing to click it runs until it is stopped: still running after two seconds means the
# packaged binary found its libraries and platform plugin and opened its window.
QT_QPA_PLATFORM=offscreen timeout 2 "$bin" >"$tmp/run.log" 2>&1
rc=$?
[ $rc -eq 124 ] || { fail "the packaged binary ended with status $rc within two seconds"; cat "$tmp/run.log"; }
[ "$("$bin" --version | head -1)" = "trelvane $version" ] || fail "--version says '$("$bin" --version | head -1)'"

# --- desktop entry, icon and metadata name each other
desktop=$root/usr/share/applications/$id.desktop
key() { grep -m1 "^$1=" "$desktop" | cut -d= -f2-; }
[ "$(key Type)" = Application ] || fail "desktop Type is '$(key Type)'"
[ "$(key Exec)" = 'trelvane %f' ] || fail "desktop Exec is '$(key Exec)'"
# A lesson file opens with the program: the entry names the kind that the mime entry declares.
[ "$(key MimeType)" = 'application/x-trelvane-lesson;' ] || fail "desktop MimeType is '$(key MimeType)'"
[ "$(key Icon)" = "$id" ] || fail "desktop Icon is '$(key Icon)'"
[[ ";$(key Categories)" == *";Education;"* && ";$(key Categories)" == *";Math;"* ]] ||
  fail "desktop Categories '$(key Categories)' lack Education or Math"
# A Japanese name: at least one character outside ASCII.
LC_ALL=C grep -q '^Name\[ja\]=.*[^ -~]' "$desktop" || fail "no Japanese Name[ja] in the desktop entry"
LC_ALL=C grep -q '^Comment\[ja\]=.*[^ -~]' "$desktop" || fail "no Japanese Comment[ja] in the desktop entry"
if have desktop-file-validate; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi

# The lesson file's kind: well-formed, and the desktop's own database takes it and finds the
# kind by name and by content.
mime=$root/usr/share/mime/packages/$id.xml
if have xmllint; then
  xmllint --noout "$mime" || fail "the mime entry is not well-formed XML"
  [ "$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$mime")" = application/x-trelvane-lesson ] ||
    fail "the mime entry does not declare application/x-trelvane-lesson"
  [ "$(xmllint --xpath 'string(//*[local-name()="glob"]/@pattern)' "$mime")" = '*.trelvane' ] ||
    fail "the mime entry's glob is not *.trelvane"
fi
if have update-mime-database; then
  mkdir -p "$tmp/mime/packages" && cp "$mime" "$tmp/mime/packages/"
  XDG_DATA_HOME=$tmp update-mime-database "$tmp/mime" >"$tmp/mime.log" 2>&1 || fail "update-mime-database"
  grep . "$tmp/mime.log" && fail "update-mime-database has something to say about the mime entry"
  grep -q '^application/x-trelvane-lesson:\*\.trelvane$' "$tmp/mime/globs" ||
    fail "the mime database has no glob for lesson files"
  [ -f "$tmp/mime/application/x-trelvane-lesson.xml" ] || fail "the mime database has no lesson type"
  grep -q 'x-trelvane-lesson' "$tmp/mime/magic" || fail "the mime database cannot tell a lesson by content"
fi

svg=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
if have xmllint; then
  xmllint --noout "$svg" || fail "the icon is not well-formed XML"
  [ "$(xmllint --xpath 'local-name(/*)' "$svg")" = svg ] || fail "the icon's root element is not svg"
  vb=$(xmllint --xpath 'string(/*/@viewBox)' "$svg")
  read -r _ _ w h <<<"$vb"
  if [ -z "${w:-}" ] || [ "$w" != "$h" ]; then fail "the icon's viewBox '$vb' is not square"; fi
fi

# Bitmap icons: real PNGs of their folder's size, drawn from the SVG (its green corner, not blank).
for n in "${icon_sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${n}x${n}/apps/$id.png
  [ -f "$png" ] || continue
  desc=$(file -b "$png")
  [[ "$desc" == "PNG image data, $n x $n,"* ]] || fail "${n}x${n} icon is: $desc"
  if have python3; then
    python3 - "$png" "$n" <<'PY' || fail "${n}x${n} icon does not show the picture"
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
n = int(sys.argv[2])
pos, idat, ihdr = 8, b'', None
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR': ihdr = struct.unpack('>IIBBBBB', body)
    if kind == b'IDAT': idat += body
    pos += 12 + length
w, h, depth, colour = ihdr[:4]
assert depth == 8 and colour == 6, ihdr  # 8-bit RGBA
bpp = 4
raw = zlib.decompress(idat)
rows, prev, stride = [], bytearray(w * bpp), w * bpp
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b, c = prev[x], prev[x - bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
def px(x, y): return tuple(rows[y][x * bpp:x * bpp + bpp])
# Outside the rounded square it is clear; most of it is opaque, and not all one colour.
assert px(0, 0)[3] == 0, px(0, 0)
opaque = [px(x, y) for y in range(h) for x in range(w) if px(x, y)[3] > 128]
assert len(opaque) > w * h // 2, len(opaque)
assert len(set(opaque)) > 2, set(opaque)
PY
  fi
done

# The desktop actions that start the window larger.
actions=$(key Actions)
[ "$actions" = "fit-screen;one-and-a-half;measure;" ] || fail "desktop Actions is '$actions'"
action_key() { sed -n "/^\[Desktop Action $1\]/,/^\[/p" "$desktop" | grep -m1 "^$2=" | cut -d= -f2-; }
[ "$(action_key fit-screen 'Name\[ja\]')" = "拡大表示（画面に合わせる）" ] || fail "fit-screen action's Japanese name"
[ "$(action_key fit-screen Exec)" = "trelvane --scale=fit" ] || fail "fit-screen action's Exec"
[ "$(action_key one-and-a-half 'Name\[ja\]')" = "拡大表示（1.5 倍）" ] || fail "one-and-a-half action's Japanese name"
[ "$(action_key one-and-a-half Exec)" = "trelvane --scale=1.5" ] || fail "one-and-a-half action's Exec"
[ "$(action_key measure 'Name\[ja\]')" = "長さと比を表示して開く" ] || fail "measure action's Japanese name"
[ "$(action_key measure Exec)" = "trelvane --measure" ] || fail "measure action's Exec"

# The licence, machine-readable, where Debian and AppStream look for it.
copyright=$root/usr/share/doc/trelvane/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+ licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point at the GPL's text"
grep -qi 'all rights reserved' "$copyright" && fail "the copyright file still reserves all rights"

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if have xmllint; then
  [ "$(xmllint --xpath 'string(/component/id)' "$metainfo")" = "$id" ] || fail "metainfo id is not $id"
  [ "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")" = "$id.desktop" ] ||
    fail "metainfo does not launch $id.desktop"
  [ "$(xmllint --xpath 'string(/component/provides/binary)' "$metainfo")" = trelvane ] ||
    fail "metainfo does not provide the binary trelvane"
  [ "$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")" = "$version" ] ||
    fail "metainfo's latest release is not $version"
  [ "$(xmllint --xpath 'string(/component/project_license)' "$metainfo")" = GPL-3.0-or-later ] ||
    fail "metainfo's project_license is not GPL-3.0-or-later"
  [ -n "$(xmllint --xpath 'string(/component/metadata_license)' "$metainfo")" ] || fail "metainfo has no metadata_license"
fi
if have xmllint; then
  # Every release has a date and notes in English and Japanese.
  releases=$(xmllint --xpath 'count(/component/releases/release)' "$metainfo")
  [ "$releases" -ge 1 ] || fail "metainfo lists no release"
  for i in $(seq "$releases"); do
    r="/component/releases/release[$i]"
    [[ "$(xmllint --xpath "string($r/@date)" "$metainfo")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
      fail "release $i has no date"
    [ "$(xmllint --xpath "count($r/description/p[not(@xml:lang)])" "$metainfo")" -ge 1 ] ||
      fail "release $i has no English notes"
    LC_ALL=C grep -q '[^ -~]' <<<"$(xmllint --xpath "string($r/description/p[@xml:lang='ja'])" "$metainfo")" ||
      fail "release $i has no Japanese notes"
  done
  [ "$(xmllint --xpath 'count(/component/keywords/keyword[not(@xml:lang)])' "$metainfo")" -ge 3 ] ||
    fail "metainfo has too few English keywords"
  [ "$(xmllint --xpath 'count(/component/keywords/keyword[@xml:lang="ja"])' "$metainfo")" -ge 3 ] ||
    fail "metainfo has too few Japanese keywords"
  # A line break inside Japanese text shows as a space that Japanese does not have.
  for xp in '//p[@xml:lang="ja"]' '//summary[@xml:lang="ja"]' '//name[@xml:lang="ja"]'; do
    n=$(xmllint --xpath "count($xp)" "$metainfo")
    for i in $(seq "$n"); do
      t=$(xmllint --xpath "string(($xp)[$i])" "$metainfo")
      [[ "$t" == *$'\n'* ]] && fail "a Japanese text of the metainfo breaks its line: $t"
    done
  done
fi
if have appstreamcli; then
  # Strict: infos and warnings fail too; only pedantic hints pass.
  appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree"
  # Pedantic: passes, and says nothing above a hint. The one hint it gives is on the id's
  # capital letters, which the desktop entry and the icon share.
  appstreamcli validate --pedantic --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
    { cat "$tmp/appstream.log"; fail "appstreamcli validate --pedantic"; }
  grep -E '^[EWI]: ' "$tmp/appstream.log" && fail "appstreamcli validate --pedantic has more than hints"
fi

for gz in usr/share/doc/trelvane/changelog.gz usr/share/man/man1/trelvane.1.gz usr/share/man/ja/man1/trelvane.1.gz; do
  gzip -t "$root/$gz" || fail "$gz is not a gzip file"
done
# Both manual pages tell an administrator the options, where the page goes and what is written,
# as man shows them; groff has nothing to say about either.
if have man; then
  for page in man/man1 man/ja/man1; do
    gz=$root/usr/share/$page/trelvane.1.gz
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$gz" 2>/dev/null)
    for word in --scale=fit --scale= --help --version PRINTER LPDEST CUPS_SERVER 'lpoptions -d' \
                'lpadmin -d' PDF /usr/share/doc/trelvane/guide/index.html; do
      grep -qF -e "$word" <<<"$text" || fail "$page/trelvane.1 does not mention $word"
    done
    LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null | grep . &&
      fail "groff has something to say about $page/trelvane.1"
  done
  en_gz=$root/usr/share/man/man1/trelvane.1.gz
  ja_gz=$root/usr/share/man/ja/man1/trelvane.1.gz
  # The Japanese locale is made in a folder of the test's when the machine has none (LOCPATH
  # for these runs alone); the machine's own locales stay as they are.
  ja_env=(LC_ALL=ja_JP.UTF-8)
  if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8' && have localedef; then
    mkdir -p "$tmp/locales"
    localedef -i ja_JP -f UTF-8 "$tmp/locales/ja_JP.UTF-8" >/dev/null 2>&1
    ja_env+=(LOCPATH="$tmp/locales")
  fi
  if [ "$(env "${ja_env[@]}" locale charmap 2>/dev/null)" != UTF-8 ]; then
    fail "no ja_JP.UTF-8 locale to read the manual pages in"
  fi
  # Not a word from man or groff, in either locale, at a terminal's usual widths.
  for gz in "$en_gz" "$ja_gz"; do
    for width in 80 100; do
      for loc in C.UTF-8 ja; do
        if [ $loc = ja ]; then run=(env "${ja_env[@]}"); else run=(env LC_ALL=C.UTF-8); fi
        said=$("${run[@]}" MANWIDTH=$width man --warnings -l "$gz" 2>&1 >/dev/null)
        [ -z "$said" ] || fail "man --warnings on ${gz#"$root"/} under $loc at $width columns: $said"
      done
    done
  done
  # The English page also under the C locale, where troff cannot draw the button's caption.
  said=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$en_gz" 2>&1 >/dev/null)
  [ -z "$said" ] || fail "man --warnings on the English page under C: $said"
  if have groff && have preconv; then
    for gz in "$en_gz" "$ja_gz"; do
      said=$(zcat "$gz" | preconv -e UTF-8 | groff -ww -z -man -Tutf8 2>&1)
      [ -z "$said" ] || fail "groff -ww on ${gz#"$root"/}: $said"
    done
    said=$(zcat "$en_gz" | preconv -e UTF-8 | groff -ww -z -man -Tascii 2>&1)
    [ -z "$said" ] || fail "groff -ww -Tascii on the English page: $said"
  fi
  # Paths and commands stay whole at any width: neither hyphenated nor broken at their space.
  for width in 50 60 66 72 80; do
    for loc in C C.UTF-8; do
      text=$(LC_ALL=$loc MANWIDTH=$width man -l "$en_gz" 2>/dev/null | tr -s ' ')
      for word in /usr/share/doc/trelvane/guide/index.html /etc/cups/lpoptions \~/.cups/lpoptions \
                  /etc/cups/client.conf 'lpstat -d' 'lpoptions -d' 'lpadmin -d'; do
        grep -qF -e "$word" <<<"$text" || fail "the English page breaks '$word' at $width columns under $loc"
      done
    done
    text=$(env "${ja_env[@]}" MANWIDTH=$width man -l "$ja_gz" 2>/dev/null | tr -s ' ')
    for word in /usr/share/doc/trelvane/guide/index.html /etc/cups/lpoptions \~/.cups/lpoptions \
                'lpstat -d' 'lpoptions -d' 'lpadmin -d'; do
      grep -qF -e "$word" <<<"$text" || fail "the Japanese page breaks '$word' at $width columns"
    done
  done
  # The Print button reads as a sentence whether or not its caption can be drawn.
  flat() { tr '\n' ' ' | tr -s ' '; }
  text=$(LC_ALL=C MANWIDTH=80 man -l "$en_gz" 2>/dev/null | flat)
  grep -qF 'The Print button asks for a name' <<<"$text" || fail "under C the English page does not read 'The Print button asks for a name'"
  grep -qF '()' <<<"$text" && fail "under C the English page shows empty brackets"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$en_gz" 2>/dev/null | flat)
  grep -qF 'The Print button (印刷) asks for a name' <<<"$text" ||
    fail "under C.UTF-8 the English page does not name the button 印刷"
  en=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/trelvane.1.gz" 2>/dev/null)
  ja=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/ja/man1/trelvane.1.gz" 2>/dev/null)
  for section in OPTIONS ENVIRONMENT FILES 'EXIT STATUS' PRINTING; do
    grep -qx "$section" <<<"$en" || fail "the English manual page has no section $section"
  done
  for section in オプション 環境変数 ファイル 終了ステータス 印刷; do
    grep -qx "$section" <<<"$ja" || fail "the Japanese manual page has no section $section"
  done
fi

# The guide: every picture it shows is in the package and is a window-sized PNG.
guide=$root/usr/share/doc/trelvane/guide/index.html
if [ -f "$guide" ]; then
  shown=$(grep -o '<img src="[^"]*"' "$guide" | sed 's/<img src="//; s/"$//' | sort -u)
  [ -n "$shown" ] || fail "the guide shows no pictures"
  for img in $shown; do
    desc=$(file -b "$root/usr/share/doc/trelvane/guide/$img" 2>/dev/null)
    [[ "$desc" == "PNG image data, 889 x 687,"* ]] || fail "the guide's $img is: $desc"
  done
  for f in "$root"/usr/share/doc/trelvane/guide/images/*.png; do
    grep -qx "images/$(basename "$f")" <<<"$shown" || fail "the guide does not show $(basename "$f")"
  done
  grep -q '<html lang="ja">' "$guide" || fail "the guide is not marked as Japanese"
fi
zcat "$root/usr/share/doc/trelvane/changelog.gz" | head -1 | grep -q "^trelvane ($version) " ||
  fail "the changelog's first entry is not version $version"

# --- dependencies: every library the binary needs comes from a package it depends on
depends=$(field Depends)
echo "Depends: $depends"
dep_names=$(echo "$depends" | sed 's/[,|]/\n/g' | sed 's/(.*)//; s/:any//; s/ //g' | sed '/^$/d' | sort -u)
for p in qt6-qpa-plugins qt6-translations-l10n libqt6core6 libqt6gui6 libqt6widgets6 libcups2; do
  grep -qx "$p" <<<"$dep_names" || fail "Depends lacks $p"
done
# Either font family serves: a school's image may carry only one of them.
alternatives=$(echo "$depends" | tr ',' '\n' | sed 's/([^)]*)//g; s/ //g')
for alt in 'fonts-ipafont-gothic|fonts-noto-cjk' 'fonts-ipafont-mincho|fonts-noto-cjk'; do
  grep -qx "$alt" <<<"$alternatives" || fail "Depends lacks the alternative $alt"
done
for p in $dep_names; do
  dpkg-query -W "$p" >/dev/null 2>&1 || apt-cache show "$p" >/dev/null 2>&1 ||
    fail "Depends names '$p', which is no package known here"
done
if have readelf; then
  for so in $(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owners=$(dpkg-query -S "*/$so" 2>/dev/null | cut -d: -f1 | tr ',' '\n' | sed 's/ //g' | sort -u)
    [ -n "$owners" ] || { fail "no package here owns $so"; continue; }
    found=0
    for o in $owners; do grep -qx "$o" <<<"$dep_names" && found=1; done
    [ $found -eq 1 ] || fail "$so comes from ${owners//$'\n'/ }, which Depends does not name"
  done
fi

# --- lintian, pedantic too: any tag fails, down to the pedantic ones.
if have lintian; then
  # Its cache of the binaries' ELF facts goes in our folder, not left in /tmp.
  TMPDIR=$tmp lintian --pedantic --info --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
  lrc=$?
  grep -v 'running with root privileges' "$tmp/lintian.log"
  grep -qE '^[EWIPX]: ' "$tmp/lintian.log" && fail "lintian has something to say"
  [ $lrc -eq 0 ] || grep -q '^E: ' "$tmp/lintian.log" || fail "lintian ended with status $lrc"
fi

if [ $fails -gt 0 ]; then
  echo "$fails check(s) failed"
  exit 1
fi
if [ ${#missing_tools[@]} -gt 0 ]; then
  echo "SKIPPED in part: not installed: ${missing_tools[*]}"
  exit 77
fi
echo "package checks passed: $(basename "$deb")"
