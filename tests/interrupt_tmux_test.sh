#!/usr/bin/env bash
# Ctrl+C on a real terminal (tmux at 80 x 25) while the program waits for a
# key: in the tagline menu, the menu of files to insert and a message box of
# the processing run, and in the quote warning and the warning of a large
# reply of the run after an edit. Each time the run ends by the interrupt
# (exit code 130), no "temp2" and no file beside its name is left, the reply,
# its backup, the complete output and the run context are byte for byte as
# they were, and the terminal is put back.
set -euo pipefail
bin=${VELNOR_BIN:?}
source_dir=${VELNOR_SOURCE:?}
fixture=$source_dir/tests/fixtures/post_edit
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (scripts/deps.sh installs it)"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-interrupt-tmux.XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
trap end_sessions EXIT

files=(TM.MSG TM.BAK TM.NRJ VSIG.STT)

# Folders of each case, with older files of every kind beside the reply.
with_older() {
  printf 'older backup\r\n' >TM.BAK
  printf 'older complete output\r\n' >TM.NRJ
  printf 'older run context\r\n' >VSIG.STT
}
sample() {
  cp -r "$source_dir/examples/." .
  sed -i 's/^NoRunTmNice: No/NoRunTmNice: Yes/' VELNOR.CFG
  with_older
}
reply() {  # reply TEXT: the fixture's settings and a reply of these lines
  cp "$fixture/VELNOR.CFG" .
  printf '%b' "$1" >TM.MSG
  with_older
}
file_menu() { reply 'Hello,\r\n#INSERT_MANUAL\r\nA.TXT\r\nB.TXT\r\n#ENDINSERT\r\nBye\r\n'; }
missing_insert() { reply 'Hello,\r\n#INCLUDE NOFILE.TXT\r\nBye\r\n'; }
# Processed, then edited and saved as the run after the edit finds it.
edited() {
  cp "$fixture/VELNOR.CFG" "$fixture/TM.MSG" "$fixture/PS.TXT" .
  "$bin" </dev/null >/dev/null 2>&1 || stop "the processing run failed"
  cat "$fixture/edited" >TM.MSG
}
over_quoted() {
  edited
  sed -i 's/^MaxQuote: 60/MaxQuote: 50/' VELNOR.CFG
}
large() {
  edited
  for i in $(seq 1200); do printf 'Line %d of a long answer, well over sixty-four thousand bytes.\r\n' "$i"; done >>TM.MSG
}

# interrupt NAME PREPARE ARGUMENT TEXT WORKING: Ctrl+C once TEXT shows, while
# "temp2" is being written when WORKING is yes.
interrupt() {
  local name=$1 prepare=$2 argument=$3 text=$4 working=$5
  local dir="$work/$name"
  mkdir "$dir"
  (cd "$dir" && "$prepare")
  mkdir "$work/$name.before"
  for f in "${files[@]}"; do cp "$dir/$f" "$work/$name.before/"; done
  # A trap of its own (not an ignored signal, which the program would keep
  # ignoring) lets the script go on once the program has ended.
  cat >"$work/run.sh" <<EOF
trap : INT
cd "$dir"
"$bin" $argument
echo \$? >"$dir.exit"
stty -a >"$dir.stty"
sleep 600
EOF
  new_session 80 25 "TERM=$term LANG=C.UTF-8 bash $work/run.sh"
  wait_for_text "$text"
  if [ "$working" = yes ] && [ ! -e "$dir/temp2" ]; then fail "$name: no temp2 while it waits"; fi
  tmux_ send-keys -t t C-c
  for _ in $(seq 100); do
    [ -s "$dir.stty" ] && break
    sleep 0.1
  done
  [ -s "$dir.stty" ] || stop "$name: did not end"
  check "$name: exit code" 130 "$(cat "$dir.exit")"
  for f in "${files[@]}"; do
    cmp -s "$dir/$f" "$work/$name.before/$f" || fail "$name: $f changed"
  done
  local left
  left=$(cd "$dir" && find . -name temp2 -o -name '.velnor2-new-*')
  [ -z "$left" ] || fail "$name: work files left: $left"
  grep -qw -- '-icanon' "$dir.stty" && fail "$name: canonical input left off"
  grep -qw -- '-echo' "$dir.stty" && fail "$name: echo left off"
  return 0
}

interrupt tagline-menu sample "" "Pick a tagline" yes
interrupt file-menu file_menu "" "Pick File to insert" yes
interrupt message-box missing_insert "" "I cannot access the file" yes
interrupt quote-warning over_quoted /FIN "Re-edit?" no
interrupt large-reply-warning large /FIN "larger than 64 thousand bytes" yes

finish "interrupts in tmux"
