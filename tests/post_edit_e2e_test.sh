#!/usr/bin/env bash
# The whole cycle of a reply on real folders, headless: the processing run,
# an edit, the run after it ("/FIN"). The edited reply comes back re-processed
# byte for byte as worked out by hand, with its postscript, and the edited one
# as the backup, whether the editor wrote the file in place or wrote a new file
# and renamed it over the reply. Without an edit the reply the mail reader
# wrote comes back, exit code 2. A run context that cannot be read ends the
# run with exit code 1, nothing changed. Over-quoted, headless, the answer is
# Yes: RE_EDIT and exit code 0, nothing changed.
set -euo pipefail
bin=${VELNOR_BIN:?}
fixture=${VELNOR_SOURCE:?}/tests/fixtures/post_edit
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-post-edit.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A folder with the reply as the mail reader wrote it, processed.
processed() {
  dir="$work/$1"
  mkdir "$dir"
  cp "$fixture/VELNOR.CFG" "$fixture/TM.MSG" "$fixture/PS.TXT" "$dir"
  cd "$dir"
  "$bin" </dev/null >out.txt 2>err.txt || fail "$1: the processing run ended with $?: $(cat err.txt)"
  cmp -s TM.MSG "$fixture/expected/processed" || fail "$1: the processed reply differs"
  cp VSIG.STT TM.NRJ "$work/"
}

# post_edit NAME: "/FIN"; sets `code`.
post_edit() {
  code=0
  "$bin" /FIN </dev/null >out.txt 2>err.txt || code=$?
}

for how in in-place renamed; do
  processed "$how"
  if [ "$how" = in-place ]; then
    cat "$fixture/edited" >TM.MSG
  else
    cp "$fixture/edited" TM.MSG.new && mv TM.MSG.new TM.MSG
  fi
  post_edit
  check "$how: exit code" 0 "$code"
  check "$how: messages" "velnor2: The postscript file PS.TXT is appended to TM.MSG." "$(cat err.txt)"
  cmp -s TM.MSG "$fixture/expected/reprocessed" || {
    fail "$how: the re-processed reply differs"
    diff <(tr -d '\r' <"$fixture/expected/reprocessed") <(tr -d '\r' <TM.MSG) | head -20 || true
  }
  cmp -s TM.BAK "$fixture/edited" || fail "$how: the backup is not the edited reply"
  cmp -s TM.NRJ "$work/TM.NRJ" || fail "$how: the complete output changed"
  cmp -s VSIG.STT "$work/VSIG.STT" || fail "$how: the run context changed"
  [ ! -e temp2 ] || fail "$how: temp2 left behind"

  # Once more without an edit: the edited reply comes back.
  post_edit
  check "$how, again: exit code" 2 "$code"
  cmp -s TM.MSG "$fixture/edited" || fail "$how, again: the edited reply is not back"
done

processed unedited
post_edit
check "unedited: exit code" 2 "$code"
check "unedited: messages" "" "$(cat err.txt)"
cmp -s TM.MSG "$fixture/TM.MSG" || fail "unedited: the reply as written is not back"
cmp -s TM.BAK "$fixture/TM.MSG" || fail "unedited: the backup is gone"
cmp -s TM.NRJ "$work/TM.NRJ" || fail "unedited: the complete output changed"

# A run context that is there but cannot be read would lose the postscript
# and the language without a word: the run says so and changes nothing.
if strace -f -qq -o /dev/null true 2>/dev/null; then
  processed unreadable-context
  cp "$fixture/edited" TM.MSG
  code=0
  env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o /dev/null \
    -P VSIG.STT -e trace=openat -e inject=openat:error=EACCES "$bin" /FIN </dev/null >out.txt \
    2>err.txt || code=$?
  check "unreadable run context: exit code" 1 "$code"
  grep -q 'VSIG.STT' err.txt && grep -q 'Permission denied' err.txt ||
    fail "unreadable run context: no word: $(cat err.txt)"
  cmp -s TM.MSG "$fixture/edited" || fail "unreadable run context: the reply changed"
  cmp -s VSIG.STT "$work/VSIG.STT" || fail "unreadable run context: VSIG.STT changed"
  [ ! -e temp2 ] || fail "unreadable run context: temp2 left behind"
else
  echo "SKIP unreadable run context: strace cannot trace here"
fi

processed over-quoted
sed -i 's/^MaxQuote: 60/MaxQuote: 50/' VELNOR.CFG
cp "$fixture/edited" TM.MSG
post_edit
check "over-quoted: exit code" 0 "$code"
[ -e RE_EDIT ] && [ ! -s RE_EDIT ] || fail "over-quoted: no empty RE_EDIT"
cmp -s TM.MSG "$fixture/edited" || fail "over-quoted: the reply changed"
grep -qF "of 55.5% quotes is considered dangerous by at least" err.txt ||
  fail "over-quoted: no warning: $(cat err.txt)"
# The mail reader opens the editor again; then "/FIN" removes the signal.
sed -i 's/^MaxQuote: 50/MaxQuote: 0/' VELNOR.CFG
post_edit
check "re-edited: exit code" 0 "$code"
[ ! -e RE_EDIT ] || fail "re-edited: RE_EDIT left"
cmp -s TM.MSG "$fixture/expected/reprocessed" || fail "re-edited: the re-processed reply differs"

processed no-backup
rm TM.BAK
post_edit
check "no backup: exit code" 1 "$code"
cmp -s TM.MSG "$fixture/expected/processed" || fail "no backup: the reply changed"
check "no backup: the box says why" \
  "velnor2: Error trying to rename TM.BAK as TM.MSG TM.BAK does not exist TM.MSG is left as it was." \
  "$(cat err.txt)"

finish "post-edit end-to-end"
