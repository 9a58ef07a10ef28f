#!/usr/bin/env bash
# The options dialog driven for real: an X server holds Ctrl and right Shift
# (xdotool) while velnor2 starts in tmux with DISPLAY pointing at it, so the
# shift-state query finds them through X11; the dialog is read off the pane,
# Down, Space and Enter switch ReWrap on, and the new reply must equal the
# re-wrapped one worked out by hand.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
: "${VELNOR_SOURCE:?VELNOR_SOURCE must name the repository}"
for tool in tmux Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/deps.sh installs it)"
    exit 0
  fi
done
# A keyboard device the user may read answers before X11 does.
for dev in /dev/input/event*; do
  if [ -r "$dev" ]; then
    echo "SKIP: $dev is readable, so the shift state would come from it, not from X11"
    exit 0
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-dialog.XXXXXX")
socket="velnor-dialog-$$"
tmux_() { tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
xvfb_pid=
holder_pid=
cleanup() {
  if [ "$fails" -ne 0 ]; then
    echo "--- pane:" >&2
    tmux_ capture-pane -p -t t 2>/dev/null >&2 || true
  fi
  tmux_ kill-server 2>/dev/null || true
  [ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
printf 'set -g status off\nset -g escape-time 0\n' >"$work/tmux.conf"
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen
pane() { tmux_ capture-pane -p -t t; }

# The X server picks a free display and writes its number.
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || stop "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$(cat "$work/display")"

fixture="$VELNOR_SOURCE/tests/fixtures/engine/rewrap_reply"
mkdir "$work/run"
cp "$fixture/input.txt" "$work/run/TM.MSG"
sed -e 's/^Margin: .*/Margin: 60/' "$VELNOR_SOURCE/examples/VELNOR.CFG" >"$work/run/VELNOR.CFG"
cat >"$work/run.sh" <<EOS
cd "$work/run"
DISPLAY=$display "$VELNOR_BIN"
echo \$? >"$work/exit"
sleep 600
EOS

# The server lets the keys go when xdotool ends, so it holds them while the
# program starts.
DISPLAY=$display xdotool keydown Control_L Shift_R sleep 4 keyup Control_L Shift_R &
holder_pid=$!
sleep 0.5
tmux_ new-session -d -s t -x 80 -y 25 "TERM=$term LANG=C.UTF-8 bash $work/run.sh"
# The windows open one after another; the options come last.
wait_for_all "Special Message Handling" "Space to toggle, Return to accept, Cursor to move" \
  "ForceLeft: No" "ReWrap:    No" "ReSpace:   No" "ReCaptial: No" "Attach:    No" \
  "ShortDetc: No" "FceEmptBuf:No" "Forces text on the line to"

# Processing restarts while Ctrl or right Shift is held: let them go first.
wait "$holder_pid" || stop "xdotool failed"
holder_pid=
tmux_ send-keys -t t Down
wait_for_text "Brings text on following lines"
tmux_ send-keys -t t Space
wait_for_text "ReWrap:    Yes"
tmux_ send-keys -t t Enter
for _ in $(seq 100); do
  [ -s "$work/exit" ] && break
  sleep 0.1
done
[ -s "$work/exit" ] || stop "the run did not end"
check "exit code" 0 "$(cat "$work/exit")"
cmp -s "$work/run/TM.MSG" "$fixture/temp2" || {
  fail "the new reply is not the re-wrapped one"
  diff "$fixture/temp2" "$work/run/TM.MSG" >&2 || true
}
finish "dialog on X11"
