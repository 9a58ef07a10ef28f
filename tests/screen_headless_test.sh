#!/usr/bin/env bash
# Without a terminal nothing is drawn, no run waits for a key, and every
# message box reaches standard error one line each.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-headless.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Runs velnor2 in a folder with no terminal on either end; a wait would hang.
# It runs in a command substitution, where only `stop` reaches the script.
run() {
  local code=0
  (cd "$1" && timeout 20 "$VELNOR_BIN" </dev/null >out.txt 2>err.txt) || code=$?
  [ "$code" -ne 124 ] || stop "$1: waited without a terminal"
  [ ! -s "$1/out.txt" ] || stop "$1: drew on standard output: $(head -c 80 "$1/out.txt" | od -c | head -2)"
  echo "$code"
}

# Every box is one line on standard error: the program's name, then its lines
# that are not empty, joined by a blank.

# A first run: no VELNOR.CFG, so the set-up runs; "Save Config?" takes its
# default, Yes, and the TerMail 3 defaults are written (a TM.EXE of more than
# 100000 bytes), which it says. The DOS folders of the defaults are not on
# this machine: named once, and left empty. Then the input-missing box.
mkdir "$work/missing"
truncate -s 100001 "$work/missing/TM.EXE"
[ ! -e /TERMINAT ] || stop "a folder /TERMINAT is here: the defaults' folders are not missing"
code=$(run "$work/missing")
expected="velnor2: Wrote VELNOR.CFG with the defaults for TerMail 3 or higher (TM.EXE has 100001 bytes)
velnor2: These folders of the defaults are not on this machine: TmNiceLocation C:\\TERMINAT\\TERMAIL\\TMNICE (left empty: no TmNice tagline) TerMailLocation C:\\TERMINAT\\TERMAIL (left empty) SearchDir VELNOR2\\ (kept: make it for inserted, language and tagline files) Set them in VELNOR.CFG; DosDrives gives a drive letter its folder.
velnor2: Unable to locate file TM.MSG"
check "first run, missing reply: standard error" "$expected" "$(cat "$work/missing/err.txt")"
[ "$code" -eq 1 ] || fail "missing reply ended with $code"
grep -qx $'TerMailFile: TM.MSG\r' "$work/missing/VELNOR.CFG" || fail "first run: no VELNOR.CFG written"
grep -qx $'TmNiceLocation: \r' "$work/missing/VELNOR.CFG" || fail "first run: TmNiceLocation not left empty"

# The runs after it are not stopped by the missing folders: a reply to a
# "~TO" line asks no TmNice and says nothing.
mkdir "$work/later"
cp "$work/missing/VELNOR.CFG" "$work/later/"
printf '~TO Jane Doe\r\nHello Jane,\r\nthis is a reply.\r\n' >"$work/later/TM.MSG"
code=$(run "$work/later")
check "later run: exit code" 0 "$code"
check "later run: standard error" "" "$(cat "$work/later/err.txt")"
grep -q '^Hello Jane,' "$work/later/TM.MSG" || fail "later run: the reply was not processed"

# A first run outside the mail reader's folder: no TM.EXE to tell the version.
mkdir "$work/no-exe"
code=$(run "$work/no-exe")
[ "$code" -eq 1 ] || fail "no TM.EXE: ended with $code"
expected='velnor2: Could you please be in the subdirectory holding TM.EXE prior to attempting to make a new config?'
[ "$(cat "$work/no-exe/err.txt")" = "$expected" ] || fail "no TM.EXE: stderr is '$(cat "$work/no-exe/err.txt")'"
[ ! -e "$work/no-exe/VELNOR.CFG" ] || fail "no TM.EXE: a VELNOR.CFG was written"

# A reply with an author but no quote header: the two-line warning in one
# line, then a normal end.
mkdir "$work/style"
printf '~ORG John Q Public\r\nHello there,\r\nthis is a reply.\r\n' >"$work/style/TM.MSG"
cp "$work/missing/VELNOR.CFG" "$work/style/"
code=$(run "$work/style")
[ "$code" -eq 0 ] || fail "style warning run ended with $code"
expected='velnor2: WARNING: QUOTE STYLE IS NOT SET TO 2 This can reduce the output quality considerably..'
[ "$(cat "$work/style/err.txt")" = "$expected" ] ||
  fail "style warning: stderr is '$(cat "$work/style/err.txt")'"

finish "screen headless"
