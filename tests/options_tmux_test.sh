#!/usr/bin/env bash
# The dialog's options without held keys: --options and VELNOR2_OPTIONS give
# the reply byte for byte as the dialog driven to the same switches does, and
# that dialog is opened in tmux by Ctrl+O typed ahead, with no key held and no
# X server to ask.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
: "${VELNOR_SOURCE:?VELNOR_SOURCE must name the repository}"
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (scripts/deps.sh installs it)"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-options.XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
trap end_sessions EXIT

fixture="$VELNOR_SOURCE/tests/fixtures/engine/rewrap_reply"
prepare() {
  mkdir "$work/$1"
  cp "$fixture/input.txt" "$work/$1/TM.MSG"
  sed -e 's/^Margin: .*/Margin: 60/' "$VELNOR_SOURCE/examples/VELNOR.CFG" >"$work/$1/VELNOR.CFG"
}
outputs() { cat "$work/$1/TM.MSG" "$work/$1/TM.NRJ"; }

prepare plain
(cd "$work/plain" && "$VELNOR_BIN" </dev/null >/dev/null 2>&1) || fail "plain run: exit code $?"
prepare option
(cd "$work/option" && "$VELNOR_BIN" --options rewrap,SHORTDETC </dev/null >/dev/null 2>&1) ||
  fail "--options: exit code $?"
prepare variable
(cd "$work/variable" && VELNOR2_OPTIONS=' ShortDetc,ReWrap' "$VELNOR_BIN" </dev/null >/dev/null 2>&1) ||
  fail "VELNOR2_OPTIONS: exit code $?"
[ "$(outputs option)" != "$(outputs plain)" ] || fail "--options changed nothing"
check "VELNOR2_OPTIONS as --options" "$(outputs option)" "$(outputs variable)"

# Typed while the mail reader starts the program, Ctrl+O waits in the
# terminal's input; no DISPLAY, so no key counts as held.
prepare dialog
cat >"$work/run.sh" <<EOS
cd "$work/dialog"
sleep 0.5
env -u DISPLAY "$VELNOR_BIN"
echo \$? >"$work/exit"
sleep 600
EOS
new_session 80 25 "TERM=$term LANG=C.UTF-8 bash $work/run.sh"
tmux_ send-keys -t t C-o
wait_for_all "Special Message Handling" "ForceLeft: No" "ShortDetc: No" "FceEmptBuf:No"
# ReWrap is the second option, ShortDetc three above the first.
tmux_ send-keys -t t Down Space
wait_for_text "ReWrap:    Yes"
tmux_ send-keys -t t Up Up Up Space
wait_for_text "ShortDetc: Yes"
tmux_ send-keys -t t Enter
for _ in $(seq 100); do
  [ -s "$work/exit" ] && break
  sleep 0.1
done
[ -s "$work/exit" ] || stop "the run with the dialog did not end"
check "dialog run: exit code" 0 "$(cat "$work/exit")"
check "the dialog driven as --options" "$(outputs option)" "$(outputs dialog)"

finish "options without held keys"
