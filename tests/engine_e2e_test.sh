#!/usr/bin/env bash
# The real binary re-formats whole replies in a scratch folder: the new reply
# and the complete output must equal the hand-worked golden files.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
: "${VELNOR_SOURCE:?VELNOR_SOURCE must name the repository}"

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-engine.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

config=$'TerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\nMargin: 72\r\nTemplateMargin: 72\r\nLookLevel: 5\r\nPhazer: 4\r\nForceBlank: Yes\r\nNoTmNice: Yes\r\nNoRunTmNice: Yes\r\n'
for pattern in '@' '* Origin:' '- Origin:' 'SEEN!BY' '-!-' '...' '.!.' '___' '-=>'; do
  config+="Reject: $pattern"$'\r\n'
done

for reply in quoted_reply uuencode_reply; do
  fixture="$VELNOR_SOURCE/tests/fixtures/engine/$reply"
  mkdir "$work/$reply" && cd "$work/$reply"
  printf '%s' "$config" >VELNOR.CFG
  cp "$fixture/input.txt" TM.MSG
  "$VELNOR_BIN" </dev/null >out.txt 2>err.txt || fail "$reply: exit code $? ($(cat err.txt))"
  cmp -s TM.MSG "$fixture/temp2" || fail "$reply: the new reply differs from temp2"
  cmp -s TM.NRJ "$fixture/complete" || fail "$reply: the complete output differs"
  cmp -s TM.BAK "$fixture/input.txt" || fail "$reply: the backup is not the old reply"
done
echo "engine end-to-end: ok"
