#!/usr/bin/env bash
# The real binary re-formats whole replies in a scratch folder: the new reply
# and the complete output must equal the hand-worked golden files.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
: "${VELNOR_SOURCE:?VELNOR_SOURCE must name the repository}"

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-engine.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# No VELNOR.CFG: the run takes the program's first-run settings, those of
# TerMail 3 (a TM.EXE of more than 100000 bytes).
for reply in quoted_reply uuencode_reply; do
  fixture="$VELNOR_SOURCE/tests/fixtures/engine/$reply"
  mkdir "$work/$reply" && cd "$work/$reply"
  truncate -s 100001 TM.EXE
  cp "$fixture/input.txt" TM.MSG
  "$VELNOR_BIN" </dev/null >out.txt 2>err.txt || fail "$reply: exit code $? ($(cat err.txt))"
  cmp -s TM.MSG "$fixture/temp2" || fail "$reply: the new reply differs from temp2"
  cmp -s TM.NRJ "$fixture/complete" || fail "$reply: the complete output differs"
  cmp -s TM.BAK "$fixture/input.txt" || fail "$reply: the backup is not the old reply"
done
finish "engine end-to-end"
