#!/usr/bin/env bash
# The real velnor2 on a real terminal (tmux at 80 x 25): the title screen, the
# backdrop and the box of a missing reply held until a key, then a clean end;
# the terminal put back after a key, after SIGTERM and after SIGINT (also on a
# terminal without an alternate screen); the notice on a small terminal; the
# screen in ASCII in a locale without UTF-8; a run whose output is not a
# terminal waits for nothing; a run that finds another at work in its folder
# shows a note while it waits, then a box.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (scripts/deps.sh installs it)"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-screen.XXXXXX")
# Every failure here stops: the steps after it need the terminal in the state
# the failed one should have left.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
trap end_sessions EXIT

# Starts velnor2 in a fresh session of the given size, in an empty folder or
# one holding the given reply; with `held` set, another holder keeps the
# folder's lock (as another run does) until `holder` is killed. The wrapper
# writes velnor2's pid (exec keeps it), then, once it has ended, its exit
# code and the terminal modes it left behind.
start() {
  local columns=$1 rows=$2 redirect=${3:-} reply=${4:-}
  rm -rf "$work/run" && mkdir "$work/run"
  cp "$VELNOR_SOURCE/examples/VELNOR.CFG" "$work/run/"
  [ -z "$reply" ] || printf '%b' "$reply" >"$work/run/TM.MSG"
  if [ -n "${held:-}" ]; then
    # One process that holds the lock itself, gone with its kill.
    (exec 9<"$work/run" && flock 9 && exec sleep 60) >/dev/null 2>&1 &
    holder=$!
    while flock -n "$work/run" true; do sleep 0.01; done
  fi
  # With `capture`, the run waits until the pane's output is recorded.
  cat >"$work/run.sh" <<EOF
cd "$work/run"
ulimit -c 0
${capture:+while [ ! -e "$work/go" ]; do sleep 0.05; done}
sh -c 'echo \$\$ >"$work/pid"; exec "$VELNOR_BIN" $redirect'
echo \$? >"$work/exit"
stty -a >"$work/stty"
sleep 600
EOF
  rm -f "$work/pid" "$work/exit" "$work/stty" "$work/go" "$work/raw"
  new_session "$columns" "$rows" \
    "TERM=${run_term:-$term} LANG=C.UTF-8 ${run_locale:+LC_ALL=$run_locale }bash $work/run.sh"
  if [ -n "${capture:-}" ]; then
    tmux_ pipe-pane -t t -o "cat >>'$work/raw'"
    touch "$work/go"
  fi
}
wait_for_exit() {
  for _ in $(seq 100); do
    [ -s "$work/exit" ] && [ -s "$work/stty" ] && return 0
    sleep 0.1
  done
  stop "did not end"
}
terminal_restored() {
  grep -qw -- '-icanon' "$work/stty" && stop "$1: canonical input left off"
  grep -qw -- '-echo' "$work/stty" && stop "$1: echo left off"
  if drawn_pane | grep -qF '▒▒▒▒'; then stop "$1: the program's screen is still shown"; fi
  return 0
}
line() { pane | sed -n "${1}p"; }
# tmux's plain capture shows a line-drawing cell by its VT100 letter ("q" for
# "─"); with -e it marks those cells by shift-out and shift-in, so that they
# can be read back as what they draw.
drawn_pane() {
  tmux_ capture-pane -e -p -t t | perl -0777 -CO -pe '
    BEGIN { %line = (q => 0x2500, x => 0x2502, l => 0x250C, k => 0x2510, m => 0x2514,
                     j => 0x2518, t => 0x251C, u => 0x2524, w => 0x252C, v => 0x2534,
                     n => 0x253C, a => 0x2592, 0 => 0x2588) }
    s/\e\[[0-9;]*m//g;
    s{\x0e([^\x0f]*)\x0f?}{join "", map { exists $line{$_} ? chr $line{$_} : $_ } split //, $1}ge'
}

# --- The missing-reply box, held until a key.
start 80 25
wait_for_text "Unable to locate file TM.MSG"
[ "$(line 1)" = "Velnor 2, Version 1.11 α" ] || stop "title line is '$(line 1)'"
rule=$(printf '─%.0s' $(seq 80))
[ "$(line 2)" = "$rule" ] || stop "row 2 is not the rule"
backdrop=$(printf '▒%.0s' $(seq 80))
for row in 3 4 20 24; do
  [ "$(line "$row")" = "$backdrop" ] || stop "row $row is not the backdrop: '$(line "$row")'"
done
pane | grep -qF "│ Unable to locate file TM.MSG │" || stop "the box has no frame around its line"
line 25 | grep -qF "Press a key" || stop "the bottom row does not ask for a key"
# The title line in HighlightColour (14, bright yellow) on the terminal.
tmux_ capture-pane -p -e -t t | sed -n 1p | grep -qF $'\e[93m' || stop "the title is not bright yellow"
sleep 0.5
[ -s "$work/exit" ] && stop "ended without a key"
tmux_ send-keys -t t x
wait_for_exit
code=$(cat "$work/exit")
[ "$code" -lt 128 ] || stop "ended by signal $((code - 128))"
terminal_restored "after a key"

# --- A run held by the style warning: the status box and the author's window
# stay in view behind the warning until the key.
start 80 25 '' '~ORG John Q Public\r\nHello there,\r\nthis is a reply.\r\n'
wait_for_text "WARNING: QUOTE STYLE IS NOT SET TO 2"
pane | grep -qF "│               Processing file...               │" || stop "no status box behind the warning"
pane | grep -qF "░░░░░░░░░░" || stop "no progress bar"
pane | grep -qF "Original from:  John Q Public" || stop "no window of the author"
pane | grep -qF "With initials: JQP" || stop "no initials"
tmux_ send-keys -t t x
wait_for_exit
[ "$(cat "$work/exit")" = 0 ] || stop "style warning run: exit $(cat "$work/exit")"
terminal_restored "after the style warning"
[ -s "$work/run/TM.BAK" ] || stop "the run did not finish"

# --- A signal while the box waits, a crash signal too, still puts the terminal back.
for sig in TERM INT SEGV; do
  start 80 25
  wait_for_text "Press a key"
  kill -s "$sig" "$(cat "$work/pid")"
  wait_for_exit
  [ "$(cat "$work/exit")" = $((128 + $(kill -l "$sig"))) ] || stop "SIG$sig: exit $(cat "$work/exit")"
  terminal_restored "after SIG$sig"
done

# --- Without an alternate screen to leave (the Linux console), a signal still
# leaves nothing of the program's screen behind.
run_term=linux start 80 25
wait_for_text "Press a key"
kill -s TERM "$(cat "$work/pid")"
wait_for_exit
terminal_restored "SIGTERM on the Linux console"

# --- A terminal smaller than 80 x 25 shows what fits and a notice; a resize
# redraws.
start 60 20
wait_for_text "Terminal smaller than 80 x 25"
[ "$(line 1)" = "Velnor 2, Version 1.11 α" ] || stop "small terminal: title line is '$(line 1)'"
# Grown to full size while the box waits, the whole screen is drawn again.
tmux_ resize-window -t t -x 80 -y 25
wait_for_text "Press a key"
pane | grep -qF "Terminal smaller" && stop "the notice stayed after the resize"
[ "$(line 24)" = "$backdrop" ] || stop "row 24 not redrawn after the resize"
tmux_ send-keys -t t x
wait_for_exit
terminal_restored "small terminal"

# --- Narrower than 80 but taller than 25: the notice takes the terminal's last
# line, so all 25 rows of the program's screen still show.
start 60 30
wait_for_text "Terminal smaller than 80 x 25"
# The notice shows from the first screen on, before the box is drawn.
wait_for_text "Press a key"
line 25 | grep -qF "Press a key" || stop "narrow terminal: row 25 is '$(line 25)'"
line 30 | grep -qF "Terminal smaller" || stop "narrow terminal: the notice is not on the last line"
tmux_ send-keys -t t x
wait_for_exit
terminal_restored "narrow terminal"

# --- A locale without UTF-8: the same screen in ASCII and the terminal's own
# line drawing, the alpha of the title as an "a".
run_locale=C capture=1 start 80 25
wait_for_text "Unable to locate file TM.MSG"
[ "$(line 1)" = "Velnor 2, Version 1.11 a" ] || stop "C locale: title line is '$(line 1)'"
row=$(drawn_pane | sed -n 2p)
[ "$row" = "$rule" ] || fail "C locale: row 2 is not the rule: '$row'"
row=$(drawn_pane | sed -n 3p)
[ "$row" = "$backdrop" ] || fail "C locale: row 3 is not the backdrop: '$row'"
drawn_pane | grep -qF "│ Unable to locate file TM.MSG │" || fail "C locale: the box has no frame"
[ "$(LC_ALL=C tr -d '\000-\177' <"$work/raw" | wc -c)" = 0 ] || fail "C locale: bytes beyond ASCII sent"
tmux_ send-keys -t t x
wait_for_exit
terminal_restored "C locale"

# --- Another run keeps the folder: a note while this one waits, then the box
# until a key, exit 1, nothing made.
held=yes start 80 25 '' 'Hello there,\r\n'
wait_for_text "Another run of Velnor 2 is working on the reply: waiting..."
wait_for_text "Nothing was changed. Start this run again once that one has ended."
pane | grep -qF "waiting..." && stop "the note stayed behind the box"
tmux_ send-keys -t t x
wait_for_exit
kill "$holder"
[ "$(cat "$work/exit")" = 1 ] || stop "held folder: exit $(cat "$work/exit")"
terminal_restored "after the held folder"
check "held folder: the files" "TM.MSG VELNOR.CFG" "$(ls "$work/run" | xargs)"

# --- Output not a terminal: headless, nothing waits, the box goes to stderr.
start 80 25 '>out.txt 2>err.txt'
wait_for_exit
grep -qF "Unable to locate file TM.MSG" "$work/run/err.txt" || stop "headless box not on stderr"
[ ! -s "$work/run/out.txt" ] || stop "headless run drew on its output"

finish "screen tmux"
