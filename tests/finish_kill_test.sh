#!/usr/bin/env bash
# A run killed at any moment leaves a reply: the old one or the new one, byte
# for byte, under the reply's name, with a backup, complete output and run
# context that belong to it. The kill comes at each system call that touches
# the run's files, one at a time, and at random moments of runs over a reply
# of a few megabytes. A run killed before the replacement can be started again.
set -euo pipefail
bin=${VELNOR_BIN:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-kill.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
strace_or_skip

# A folder with the reply and older files of each kind beside it.
prepare() {
  dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$VELNOR_SOURCE/examples/." "$dir"
  cp "$work/reply.$2" "$dir/TM.MSG"
  sed -i 's/^NoRunTmNice: No/NoRunTmNice: Yes/' "$dir/VELNOR.CFG"
  printf 'older backup\r\n' >"$dir/TM.BAK"
  printf 'older complete output\r\n' >"$dir/TM.NRJ"
  printf 'older run context\r\n' >"$dir/VSIG.STT"
}

# The new files of an undisturbed run.
reference() {
  prepare "ref.$1" "$1"
  (cd "$dir" && "$bin" </dev/null >/dev/null 2>&1) || fail "reference run ($1): exit code $?"
  for f in TM.MSG TM.NRJ VSIG.STT; do cp "$dir/$f" "$work/new.$1.$f"; done
}

one_of() {  # one_of FILE CANDIDATE...
  local f=$1
  shift
  for c in "$@"; do cmp -s "$f" "$c" && return 0; done
  return 1
}

# After a kill: the reply is the old or the new one; the backup the older one
# or the old reply, and the old reply once the new one stands; the complete
# output and the run context old or new. Killed before the replacement, the
# run is made again (when `again` is yes) and must end well.
check_after_kill() {
  cd "$dir"
  verify "$@"
  cd "$work"
}
verify() {
  local what=$1 size=$2
  local old="$work/reply.$size" new="$work/new.$size"
  if [ ! -f TM.MSG ] || [ -L TM.MSG ]; then
    fail "$what: no reply"
    return
  fi
  one_of TM.MSG "$old" "$new.TM.MSG" || fail "$what: the reply is neither the old nor the new one"
  printf 'older backup\r\n' >"$work/older"
  one_of TM.BAK "$work/older" "$old" || fail "$what: the backup is neither the older one nor the old reply"
  if cmp -s TM.MSG "$new.TM.MSG" && ! cmp -s TM.BAK "$old"; then
    fail "$what: the new reply stands without the old one as its backup"
  fi
  printf 'older complete output\r\n' >"$work/older"
  one_of TM.NRJ "$work/older" "$new.TM.NRJ" || fail "$what: the complete output is broken"
  printf 'older run context\r\n' >"$work/older"
  one_of VSIG.STT "$work/older" "$new.VSIG.STT" || fail "$what: the run context is broken"
  if ! cmp -s TM.MSG "$old"; then
    replaced=$((replaced + 1))
    return 0
  fi
  [ "$again" = yes ] || return 0
  local rc=0
  "$bin" </dev/null >/dev/null 2>"$work/err" || rc=$?
  [ "$rc" = 0 ] || fail "$what: the run again: exit code $rc ($(cat "$work/err"))"
  cmp -s TM.MSG "$new.TM.MSG" || fail "$what: the run again gave another reply"
  cmp -s TM.BAK "$old" || fail "$what: the run again kept another backup"
  [ -z "$(find . -name temp2 -o -name '.velnor2-new-*')" ] || fail "$what: work files left after the run again"
}

sample_reply 1 >"$work/reply.small"
sample_reply 4000 >"$work/reply.large"
reference small
reference large

# Every system call that touches a file of the run, by its name or through a
# descriptor, and the folder's own sync.
calls=open,openat,creat,write,fsync,fdatasync,truncate,ftruncate,rename,renameat,renameat2
calls=$calls,link,linkat,unlink,unlinkat,chmod,fchmod,fchmodat,setxattr,lsetxattr,fsetxattr
calls=$calls,utimensat
watched() {
  local d=$1
  for f in TM.MSG temp2 TM.BAK TM.NRJ VSIG.STT .velnor2-new-TM.BAK .velnor2-new-TM.NRJ \
    .velnor2-new-VSIG.STT .velnor2-archive TMAIL.MSG; do
    printf -- '-P %s -P %s ' "$f" "$d/$f"
  done
  printf -- '-P %s -P %s' "$d" "$d/TMNICE/TMAIL.MSG"
}

prepare count small
# shellcheck disable=SC2046
(cd "$dir" && strace -f -qq -o "$work/trace" $(watched "$dir") -e trace=$calls -e signal=none \
  "$bin" </dev/null >/dev/null 2>&1)
count_calls "$work/trace"
[ "${count[rename]:-0}" -ge 3 ] || fail "the trace shows no replacement: $(cat "$work/trace")"

kills=0
replaced=0
again=yes
for call in "${!count[@]}"; do
  for ((n = 1; n <= ${count[$call]}; n++)); do
    prepare kill small
    # shellcheck disable=SC2046
    (cd "$dir" && strace -f -qq -o /dev/null $(watched "$dir") -e trace="$call" \
      -e inject="$call":signal=KILL:when="$n" "$bin" </dev/null >/dev/null) 2>/dev/null || true
    check_after_kill "killed at $call #$n" small
    kills=$((kills + 1))
  done
done

# Random moments in the later part of long runs.
prepare timing large
start=$(date +%s%N)
(cd "$dir" && "$bin" </dev/null >/dev/null 2>&1)
span=$((($(date +%s%N) - start) / 1000))
again=no
for i in $(seq 10); do
  prepare random large
  delay=$((span * (30 + RANDOM % 76) / 100))
  (cd "$dir" && exec "$bin" </dev/null >/dev/null 2>&1) &
  pid=$!
  sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_after_kill "killed after ${delay}us (run $i)" large
  kills=$((kills + 1))
done

echo "kills: $kills runs killed, $replaced of them after the replacement"
finish "kills"
