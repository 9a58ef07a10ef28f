#!/usr/bin/env bash
# The companions t-code and pkzip on their own: help, the error for a
# missing file, what they refuse, DOS names and wildcards without regard to
# case, drive letters as VELNOR2_DOSDRIVES maps them, and output that the
# standard tools read back byte for byte.
set -euo pipefail
: "${VELNOR_BIN_DIR:?VELNOR_BIN_DIR must name the build folder}"
tcode=$VELNOR_BIN_DIR/t-code
pkzip=$VELNOR_BIN_DIR/pkzip
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-companions.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$work"

for tool in "$tcode" "$pkzip"; do
  "$tool" --help | grep -q '^Usage:' || fail "$(basename "$tool") --help"
done
status=0
"$tcode" E NOPE.TXT 2>err.txt >/dev/null || status=$?
check "t-code, missing file" "1 t-code: NOPE.TXT: No such file or directory" "$status $(cat err.txt)"
printf 'here\n' >here.txt
status=0
"$pkzip" OUT.ZIP here.txt NOPE.TXT 2>err.txt >/dev/null || status=$?
check "pkzip, missing file" "1 pkzip: NOPE.TXT: No such file or directory" "$status $(cat err.txt)"
[ ! -e OUT.ZIP ] || fail "pkzip wrote an archive although a file was missing"
# A file that cannot be read is named, not the archive, which stays unmade.
as_user=()
[ "$(id -u)" != 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
mkdir locked && chmod 755 "$work" && chmod 777 locked
printf 'open\n' >locked/open.txt && printf 'secret\n' >locked/secret.txt && chmod 000 locked/secret.txt
for pattern in SECRET.TXT '*.TXT'; do
  status=0
  (cd locked && "${as_user[@]}" "$pkzip" OUT.ZIP open.txt "$pattern" 2>../err.txt >/dev/null) || status=$?
  check "pkzip, unreadable $pattern" "1 pkzip: ${pattern/\*.TXT/secret.txt}: Permission denied" \
    "$status $(cat err.txt)"
  [ ! -e locked/OUT.ZIP ] || fail "pkzip wrote an archive although $pattern cannot be read"
done
# A read error (the kernel refuses to read this file from its start).
status=0
"$tcode" E /proc/self/mem 2>err.txt >/dev/null || status=$?
check "t-code, read error" "1 t-code: /proc/self/mem: Input/output error" "$status $(cat err.txt)"
status=0
"$tcode" X NAME >/dev/null 2>&1 || status=$?
check "t-code, wrong usage" 2 "$status"

# Refused at once, nothing written: what is no regular file or never ends, a
# code file that would replace its own input, two files under one name.
mkfifo fifo
printf 'code of its own\n' >X.UUE
mkdir -p one two
printf 'one\n' >one/README
printf 'two\n' >two/readme
while IFS='|' read -r what expected command; do
  status=0
  # shellcheck disable=SC2086
  timeout 10 $command 2>err.txt >/dev/null || status=$?
  check "$what" "$expected" "$status $(cat err.txt)"
done <<EOF2
t-code, a FIFO|1 t-code: fifo: Not a regular file|$tcode E fifo
t-code, a device|1 t-code: /dev/zero: Not a regular file|$tcode E /dev/zero
t-code, a folder|1 t-code: one: Is a directory|$tcode E one
t-code, its own code file|1 t-code: x.UUE: is the file to encode: it cannot be replaced by its own code|$tcode E x.uue
pkzip, one name twice|1 pkzip: one/README and two/readme would both be stored as readme|$pkzip SAME.ZIP one\README two\*
EOF2
check "t-code's own code file" "code of its own" "$(cat X.UUE)"
[ ! -e SAME.ZIP ] || fail "pkzip wrote an archive of two files under one name"
# One file named twice is stored once.
"$pkzip" ONCE.ZIP 'one\README' 'ONE\readme' one/* >out.txt || fail "pkzip, one file twice"
check "pkzip, one file twice" "README" "$(unzip -Z1 ONCE.ZIP | xargs)"
grep -qx 'Done: 1 file(s)' out.txt || fail "pkzip counts one file twice: $(cat out.txt)"

# DOS names: backslashes, capitals for small letters.
mkdir -p docs sub
printf 'one\r\n' >docs/one.txt
printf 'two\n' >docs/Two.TXT
printf 'not packed\n' >docs/three.doc
head -c 5000 /dev/urandom >docs/data.bin
"$pkzip" 'SUB\PACK' 'DOCS\*.TXT' 'docs\DATA.BIN' -ex >/dev/null || fail "pkzip failed"
check "archive entries" "Two.TXT data.bin one.txt" "$(unzip -Z1 sub/PACK.ZIP | sort | xargs)"
unzip -tq sub/PACK.ZIP >/dev/null || fail "unzip -t rejects the archive"
"$tcode" E 'sub\pack.zip' >/dev/null || fail "t-code failed"
head -1 sub/pack.UUE | grep -qx 'begin 644 pack.zip' || fail "no begin line: $(head -1 sub/pack.UUE)"
tail -2 sub/pack.UUE | tr '\n' ' ' | grep -qx '` end ' || fail "no end lines"
mkdir out
(cd out && uudecode ../sub/pack.UUE) || fail "uudecode failed"
cmp -s out/pack.zip sub/PACK.ZIP || fail "the decoded archive differs"
(cd out && unzip -q pack.zip) || fail "unzip failed"
for f in one.txt Two.TXT data.bin; do cmp -s "out/$f" "docs/$f" || fail "$f differs"; done
# A drive letter stands for the folder VELNOR2_DOSDRIVES gives it, as velnor2
# hands the mapping on; another letter is dropped.
mkdir -p dosc/Mail && printf 'on C:\n' >dosc/Mail/note.txt
VELNOR2_DOSDRIVES="C=$work/dosc" "$tcode" E 'C:\MAIL\NOTE.TXT' >/dev/null ||
  fail "t-code on a mapped drive failed"
check "t-code, mapped drive" "begin 644 NOTE.TXT" "$(head -n 1 dosc/Mail/NOTE.UUE 2>/dev/null)"
(cd sub && VELNOR2_DOSDRIVES="D=../dosc" "$pkzip" 'D:\MAIL\NOTES' 'd:mail\*.txt' >/dev/null) ||
  fail "pkzip on a mapped drive failed"
check "pkzip, mapped drive" "note.txt" "$(unzip -Z1 dosc/Mail/NOTES.ZIP 2>/dev/null)"
status=0
"$tcode" E 'C:\MAIL\NOTE.TXT' 2>err.txt >/dev/null || status=$?
check "t-code, unmapped drive" "1 t-code: C:\MAIL\NOTE.TXT: No such file or directory" \
  "$status $(cat err.txt)"
# Empty and odd-length files round-trip too.
for size in 0 1 44 45 46; do
  head -c "$size" /dev/urandom >"F$size"
  "$tcode" E "F$size" >/dev/null && (cd out && uudecode "../F$size.UUE") &&
    cmp -s "out/F$size" "F$size" || fail "a file of $size bytes does not round-trip"
done
finish "companions"
