#!/usr/bin/env bash
# --edit when it is told to stop: the terminal hangs up on the wrapper and its
# editor at once, or the wrapper alone is killed while the editor runs, or a
# signal comes during the wrapper's own steps. The wrapper outlives the signal
# until the editor ends, then leaves the reader's file put back (nothing
# saved) or as saved, and ends by the signal. Killed outright at any rename,
# link or unlink, it leaves the file as the reader wrote it or a whole new one.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-edit-signal.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$work"
# Each job in a process group of its own, as a terminal's foreground job is.
set -m

original=$'> one two\n> three\n'
reflowed=$'> one two three\n'
saved=$'> one two three\n\nmy reply\nhas two lines\n'
rewrapped=$'> one two three\n\nmy reply has two lines\n'

# The editor stand-in: tells that it runs, saves when SAVE is set, then waits
# for a "go" file (or for its signal) and ends.
cat >editor.sh <<'SCRIPT'
#!/bin/sh
here=$(dirname "$0")
[ -n "${SAVE:-}" ] && printf '%s' "$SAVE" >"$1"
: >"$here/started"
while [ ! -e "$here/go" ]; do sleep 0.05; done
SCRIPT
chmod +x editor.sh

same() {  # same NAME EXPECTED FILE
  [ -e "$3" ] || {
    fail "$1: $3 is missing"
    return
  }
  printf '%s' "$2" | cmp -s - "$3" && return 0
  fail "$1"
  echo "  expected: $(printf %q "$2")" >&2
  echo "  actual:   $(printf %q "$(cat "$3")")" >&2
}
# Nothing but the reply and the stand-in's files is left in the folder.
no_litter() {
  local left
  left=$(find . -mindepth 1 -maxdepth 1 ! -name reply ! -name editor.sh ! -name started ! -name go \
    ! -name err ! -name trace)
  [ -z "$left" ] || fail "$1: left beside the reply: $left"
}
wait_started() {
  for _ in $(seq 200); do
    [ -e started ] && return 0
    sleep 0.05
  done
  stop "$1: the editor never started"
}
fresh() {
  rm -f reply started go err
  printf '%s' "$original" >reply
  touch -d '2001-02-03 04:05:06' reply
}

# start [SAVE]: the wrapper in the background, pid in $pid.
start() {
  fresh
  SAVE=${1:-} "$VELNOR_BIN" --edit --editor "$work/editor.sh" reply </dev/null >/dev/null 2>err &
  pid=$!
}
ended() {  # ended NAME EXPECTED_STATUS: waits for the wrapper
  local rc=0
  wait "$pid" || rc=$?
  check "$1: the wrapper ends by the signal" "$2" "$rc"
}

# The terminal hangs up: the whole group gets SIGHUP, the editor dies of it.
start
wait_started "hang-up, unsaved"
kill -HUP -- "-$pid"
ended "hang-up, unsaved" 129
same "hang-up, unsaved: the original back" "$original" reply
check "hang-up, unsaved: the original's time" "2001-02-03 04:05:06" \
  "$(date -d "@$(stat -c %Y reply)" '+%F %T')"
no_litter "hang-up, unsaved"

start "$saved"
wait_started "hang-up, saved"
kill -HUP -- "-$pid"
ended "hang-up, saved" 129
same "hang-up, saved: the save kept and re-wrapped" "$rewrapped" reply
no_litter "hang-up, saved"

# The wrapper alone is killed: it waits for its editor, then finishes.
for sig in TERM HUP; do
  for what in unsaved saved; do
    text=""
    expected=$original
    if [ "$what" = saved ]; then
      text=$saved
      expected=$rewrapped
    fi
    start "$text"
    wait_started "$sig to the wrapper, $what"
    kill -"$sig" "$pid"
    sleep 0.3
    kill -0 "$pid" 2>/dev/null || fail "$sig to the wrapper, $what: it did not wait for the editor"
    : >go
    ended "$sig to the wrapper, $what" $((128 + $(kill -l "$sig")))
    same "$sig to the wrapper, $what: the file" "$expected" reply
    no_litter "$sig to the wrapper, $what"
  done
done

if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace here; the signals at the wrapper's own steps are untested"
  finish "edit signals"
  exit 0
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
calls=rename,renameat,renameat2,link,linkat,unlink,unlinkat

# traced SAVE STRACE-OPTIONS...: the wrapper under strace (not its editor),
# the editor let go at once; status in rc.
traced() {
  local text=$1
  shift
  fresh
  : >go
  rc=0
  SAVE=$text strace -qq -o trace "$@" "$VELNOR_BIN" --edit --editor "$work/editor.sh" reply \
    </dev/null >/dev/null 2>err || rc=$?
}

# A hang-up at the rename that puts the re-flowed file in place: the editor
# never starts and the original comes back. At the re-wrap's rename after a
# save: the re-wrapped text stands. Which renames those are (a file system
# without extended attributes renames a record file too) the undisturbed
# run's trace tells.
traced "$saved" -e trace=rename,renameat,renameat2 -e signal=none
check "undisturbed run: status" 0 "$rc"
rename=$(grep -oE '^rename[a-z0-9]*' trace | head -1)
into_reply=$(grep -E "^$rename\(" trace | grep -n 'reply\.new-[0-9-]*",.*"reply")' | cut -d: -f1)
first=$(head -1 <<<"$into_reply")
last=$(tail -1 <<<"$into_reply")
if [ -z "$first" ] || [ "$first" = "$last" ]; then
  stop "no re-flow and re-wrap in the trace: $(cat trace)"
fi
traced "$saved" -e trace="$rename" -e inject="$rename":signal=HUP:when="$first"
check "hang-up at the re-flow's rename: status" 129 "$rc"
[ ! -e started ] || fail "hang-up at the re-flow's rename: the editor started"
same "hang-up at the re-flow's rename: the original back" "$original" reply
no_litter "hang-up at the re-flow's rename"
traced "$saved" -e trace="$rename" -e inject="$rename":signal=HUP:when="$last"
check "hang-up at the re-wrap: status" 129 "$rc"
same "hang-up at the re-wrap: the re-wrapped save" "$rewrapped" reply
no_litter "hang-up at the re-wrap"

# Killed at each call that names a file, with and without a save: the reply
# is always there and whole.
kills=0
for text in "" "$saved"; do
  traced "$text" -e trace=$calls -e signal=none
  check "undisturbed run: status" 0 "$rc"
  # The wrapper alone is traced: its lines carry no process number.
  unset count
  declare -A count
  while read -r times call; do count[$call]=$times; done < <(grep -oE '^[a-z0-9_]+' trace | sort | uniq -c)
  [ "${count[rename]:-0}${count[renameat]:-0}${count[renameat2]:-0}" != 000 ] ||
    fail "the trace shows no rename: $(cat trace)"
  for call in "${!count[@]}"; do
    for ((n = 1; n <= ${count[$call]}; n++)); do
      traced "$text" -e trace="$call" -e inject="$call":signal=KILL:when="$n"
      what="killed at $call #$n${text:+ after a save}"
      check "$what: status" 137 "$rc"
      if [ ! -f reply ]; then
        fail "$what: the reply is missing"
        continue
      fi
      ok=no
      for candidate in "$original" "$reflowed" "$saved" "$rewrapped"; do
        printf '%s' "$candidate" | cmp -s - reply && ok=yes
      done
      [ "$ok" = yes ] || fail "$what: the reply is not whole: $(printf %q "$(cat reply)")"
      kills=$((kills + 1))
    done
  done
done
[ "$kills" -ge 4 ] || fail "only $kills kills"
finish "edit signals"
