#!/usr/bin/env bash
# The mail-reader stand-in writes a quote-style-2 reply, has it processed,
# edited (by a script here), checked and processed again after the edit.
set -euo pipefail
standin=${VELNOR_SOURCE:?}/tools/termail-standin/termail-standin
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-standin.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$VELNOR_SOURCE/examples/VELNOR.CFG" .
cp -r "$VELNOR_SOURCE/examples/VELNOR2" "$VELNOR_SOURCE/examples/TMNICE" .
printf 'From: Peter Miller\nTo: Ann Other\nSubject: Modem settings\nDate: 2-Mar-97 11:02:45\n\n' > original
printf 'Hi Ann,\n\nmy modem keeps dropping the line.\n\nPeter\n * Origin: Somewhere (2:240/100)\n' >> original
printf '#!/bin/sh\nprintf "Try 9600 first.\\r\\n" >> "$1"\n' > editor
# Keeps the reply as the stand-in wrote it, before the first run changes it.
printf '#!/bin/sh\n[ -e written ] || cp TM.MSG written\nexec velnor2 "$@"\n' > velnor
chmod +x editor velnor
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

rc=0
EDITOR=./editor PATH="${VELNOR_BIN_DIR:?}:$PATH" "$standin" --from "Ann Other" --velnor ./velnor original \
  < /dev/null > out 2> err || rc=$?
[ "$rc" = 0 ] || fail "exit code $rc: $(cat err)"
grep -q $'^~ORG Peter Miller\r$' written || fail "the reply as written lacks its ORG field"
[ "$(grep -c -- '-QUOTE-' written)" = 2 ] || fail "the reply as written lacks its quote header lines"
grep -q $'^PM> my modem keeps dropping the line\\.\r$' TM.MSG || fail "the answered text is not quoted"
grep -q $'^Try 9600 first\\.\r$' TM.MSG || fail "the edit is lost"
grep -q 'Origin' TM.MSG && fail "the origin line is quoted"
grep -q $'^Try 9600 first\\.\r$' TM.BAK || fail "the edited reply is not the backup"
grep -qx 'termail-standin: processed: TM.MSG is ready to send' out || fail "no final word: $(cat out)"

# An answered message with lines ended by a lone CR is read line by line too.
rm -f written TM.MSG TM.BAK
tr '\n' '\r' < original > original.cr
rc=0
EDITOR=./editor PATH="${VELNOR_BIN_DIR:?}:$PATH" "$standin" --from "Ann Other" --velnor ./velnor \
  original.cr < /dev/null > out 2> err || rc=$?
[ "$rc" = 0 ] || fail "CR-only message: exit code $rc: $(cat err)"
grep -q $'^~ORG Peter Miller\r$' written || fail "CR-only message: no ORG field"
grep -q $'^PM> my modem keeps dropping the line\\.\r$' TM.MSG || fail "CR-only message: not quoted"

# The whole cycle on the sample set, as the README shows it: its answered
# message, an edit that adds a few lines, the lines the sample rejects only in
# the complete output.
mkdir "$work/sample" && cd "$work/sample"
cp -r "$VELNOR_SOURCE/examples/." .
printf '#!/bin/sh\nfor i in 1 2 3 4 5 6 7 8; do printf "Line %%s of my answer.\\r\\n" $i; done >> "$1"\n' >"$work/editor8"
chmod +x "$work/editor8"
rc=0
EDITOR="$work/editor8" PATH="${VELNOR_BIN_DIR:?}:$PATH" "$standin" --from "Ann Other" ORIGINAL.TXT \
  </dev/null >out 2>err || rc=$?
[ "$rc" = 0 ] || fail "sample cycle: exit code $rc: $(cat err)"
grep -q $'^JQP> Are we still on for lunch on Friday?' TM.MSG || fail "sample cycle: the answered text is not quoted"
grep -q $'^Line 8 of my answer\\.\r$' TM.MSG || fail "sample cycle: the edit is lost"
for line in '--- TerMail' 'Origin:' 'SEEN-BY:' '@PATH:'; do
  grep -qF -- "$line" TM.MSG && fail "sample cycle: '$line' in the reply"
  grep -qF -- "$line" TM.NRJ || fail "sample cycle: '$line' not in the complete output"
done

# Headless, velnor2 answers "Re-edit?" with Yes itself: an editor that saves
# the over-quoted sample reply without changing it must not be opened for ever.
# Its output alone going to a file is headless too (the input a terminal, by
# script).
rm -f RE_EDIT
rc=0
EDITOR=touch PATH="${VELNOR_BIN_DIR:?}:$PATH" timeout 60 "$standin" --from "Ann Other" ORIGINAL.TXT \
  </dev/null >out 2>err || rc=$?
check "unchanged over-quoted reply: exit code" 1 "$rc"
grep -q 'the editor left TM.MSG as it was' err || fail "unchanged over-quoted reply: no word: $(cat err)"
rm -f RE_EDIT err
EDITOR=touch PATH="${VELNOR_BIN_DIR:?}:$PATH" timeout 60 script -qec \
  "'$standin' --from 'Ann Other' ORIGINAL.TXT >out 2>err; echo \$? >rc" /dev/null </dev/null >/dev/null || true
check "unchanged over-quoted reply, output to a file: exit code" 1 "$(cat rc 2>/dev/null)"
grep -q 'the editor left TM.MSG as it was' err || fail "output to a file: no word: $(tail -n 3 err)"

# An editor that fails (vim's :cq) has saved nothing: "/FIN" still runs and
# puts the reply as written back.
rm -f RE_EDIT
rc=0
EDITOR=false PATH="${VELNOR_BIN_DIR:?}:$PATH" "$standin" --from "Ann Other" ORIGINAL.TXT \
  </dev/null >out 2>err || rc=$?
check "failed editor: exit code" 2 "$rc"
grep -q 'the editor ended with 1' err || fail "failed editor: no word: $(tail -n 3 err)"
cmp -s TM.MSG TM.BAK || fail "failed editor: the reply as written is not back"

# The reply file VELNOR.CFG names, in a folder, with blanks after it or a
# drive letter in front (dropped, or standing for the folder DosDrives or
# VELNOR2_DOSDRIVES gives it), processed before the edit; a later line without
# a blank after the key sets nothing.
rm -f TM.MSG
mkdir -p SUB DOSD/SUB ENVD/SUB
for row in 'SUB/REPLY.MSG||TerMailFile: SUB\REPLY.MSG  ' 'SUB/OTHER.MSG||TerMailFile: C:SUB\OTHER.MSG' \
  'SUB/OTHER.MSG||TerMailFile: SUB\OTHER.MSG|TerMailFile:SETS.NOTHING' \
  'DOSD/SUB/MAPPED.MSG||TerMailFile: D:\SUB\MAPPED.MSG|DosDrives: C=/nowhere; d = DOSD' \
  "ENVD/SUB/MAPPED.MSG|D=$PWD/ENVD|TerMailFile: d:\\SUB\\MAPPED.MSG|DosDrives: D=DOSD"; do
  IFS='|' read -r file drives settings <<<"$row"
  rm -f RE_EDIT SUB/* DOSD/SUB/* ENVD/SUB/*
  sed -i -e '/^TerMailFile:/d' -e '/^DosDrives:/d' VELNOR.CFG
  printf '%s\r\n' "${settings//|/$'\r\n'}" >>VELNOR.CFG
  rc=0
  EDITOR="$work/editor8" PATH="${VELNOR_BIN_DIR:?}:$PATH" VELNOR2_DOSDRIVES=$drives "$standin" \
    --from "Ann Other" ORIGINAL.TXT </dev/null >out 2>err || rc=$?
  [ "$rc" = 0 ] || fail "reply file $settings: exit code $rc: $(tail -n 3 err)"
  grep -q $'^Line 8 of my answer\\.\r$' "$file" || fail "reply file $settings: the edit is not in it"
  grep -q '^JQP> Are we still on' "$file" || fail "reply file $settings: not processed before the edit"
done

finish "stand-in"
