#!/usr/bin/env bash
# The whole cycle of a reply on a real terminal (tmux at 80 x 25) with a real
# editor (vim), driven through tools/termail-standin as the mail reader would:
# edited and saved, the reply is re-processed; left without saving, the reply
# as written comes back with exit code 2 (and the key N where the system lets
# a program place keys); over-quoted, the warning and the "Re-edit?" menu
# show, "Yes" leaves RE_EDIT and the editor opens again.
set -euo pipefail
bin=${VELNOR_BIN:?}
bin_dir=${VELNOR_BIN_DIR:?}
source_dir=${VELNOR_SOURCE:?}
if ! command -v tmux >/dev/null 2>&1 || ! command -v vim >/dev/null 2>&1; then
  echo "SKIP: tmux or vim is not installed (scripts/deps.sh installs them)"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-cycle.XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
trap end_sessions EXIT

# Starts the stand-in in a fresh folder and session; MaxQuote as given.
start() {
  dir="$work/$1"
  mkdir "$dir"
  cp -r "$source_dir/examples/VELNOR.CFG" "$source_dir/examples/VELNOR2" "$source_dir/examples/TMNICE" "$dir"
  sed -i "s/^MaxQuote: .*/MaxQuote: $2\r/; s/^NoRunTmNice: No/NoRunTmNice: Yes/" "$dir/VELNOR.CFG"
  printf 'From: Peter Miller\nTo: Ann Other\nSubject: Modem settings\nDate: 2-Mar-97 11:02:45\n\n' >"$dir/original"
  printf 'Hi Ann,\n\nmy modem keeps dropping the line.\n\nPeter\n * Origin: Somewhere (2:240/100)\n' >>"$dir/original"
  cat >"$work/run.sh" <<EOF
cd "$dir"
EDITOR="vim --clean -n" PATH="$bin_dir:\$PATH" bash "$source_dir/tools/termail-standin/termail-standin" \
  --from "Ann Other" --velnor "$bin" original
echo \$? >"$dir/exit"
sleep 600
EOF
  new_session 80 25 "TERM=$term LANG=C.UTF-8 bash $work/run.sh"
}
wait_for_file() {
  for _ in $(seq 150); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  stop "$1 never appeared"
}
keys() { tmux_ send-keys -t t "$@"; }
# Types lines of text at the end of the reply, then saves and quits.
type_and_save() {
  keys G o
  keys -l "$1"
  shift
  for line in "$@"; do
    keys Enter
    keys -l "$line"
  done
  keys Escape ':wq' Enter
}
ended_with() {
  wait_for_file "$dir/exit"
  check "$dir: exit code" "$1" "$(cat "$dir/exit")"
}

# --- Edited and saved: re-processed, the edited reply kept as the backup.
start saved 90
wait_for_text "PM> Hi Ann,"
type_and_save "Try a lower speed first, 9600 or even 2400, and tell me whether the line still drops."
ended_with 0
wait_for_text "termail-standin: processed: TM.MSG is ready to send"
grep -q $'^Try a lower speed first, 9600 or even 2400, and tell me whether the line\r$' "$dir/TM.MSG" ||
  fail "saved: the new text is not re-wrapped: $(tr -d '\r' <"$dir/TM.MSG")"
grep -q $'^still drops\\.\r$' "$dir/TM.MSG" || fail "saved: the wrapped tail is missing"
grep -q 'or even 2400, and tell me whether the line still drops\.' "$dir/TM.BAK" ||
  fail "saved: the backup is not the edited reply"

# --- Left without saving: the reply as the stand-in wrote it is back.
start unsaved 90
wait_for_text "PM> Hi Ann,"
keys ':q!' Enter
ended_with 2
wait_for_text "termail-standin: restored (exit code 2"
cmp -s "$dir/TM.MSG" "$dir/TM.BAK" || fail "unsaved: the reply is not the one written"
[ "$(grep -c -- '-QUOTE-' "$dir/TM.MSG")" = 2 ] || fail "unsaved: the reply as written lacks its quote header lines"
# Where the kernel lets a program place keys, the stand-in reads the N.
if [ "$(cat /proc/sys/dev/tty/legacy_tiocsti 2>/dev/null || echo 1)" = 1 ]; then
  pane | grep -qF "the key N received" || fail "unsaved: the key N did not reach the stand-in"
fi

# --- Over-quoted: the warning and the question over the post-edit window.
start over-quoted 50
wait_for_text "PM> Hi Ann,"
keys ':wq' Enter
# The menu's last item is the last thing drawn.
wait_for_text "Abort edit"
pane | grep -qF "In the interests of fidonet safty, exposure to a message consisting" ||
  fail "over-quoted: no warning"
pane | grep -qE "of 60% quotes is considered dangerous by at least [5-9]" || fail "over-quoted: no share"
pane | grep -qF "The maximum safe dosage is 50%!" || fail "over-quoted: no limit"
pane | grep -qF "Performing post-edit check..." || fail "over-quoted: no post-edit window"
for item in "Yes" "No" "Abort edit"; do
  pane | grep -qE "║ +$item +║" || fail "over-quoted: no menu item $item"
done
keys Enter
wait_for_file "$dir/RE_EDIT"
# The stand-in opens the editor again, as the reader does.
wait_for_text "PM> Hi Ann,"
[ -e "$dir/RE_EDIT" ] || fail "over-quoted: RE_EDIT is gone before the second edit"
type_and_save "Try a lower speed first." "Ann"
ended_with 0
[ ! -e "$dir/RE_EDIT" ] || fail "over-quoted: RE_EDIT left after the second run"
grep -q $'^Try a lower speed first\\.\r$' "$dir/TM.MSG" || fail "over-quoted: the second edit is lost"
pane | grep -qF "re-edit asked" || fail "over-quoted: the stand-in did not say so"

finish "post-edit cycle in tmux"
