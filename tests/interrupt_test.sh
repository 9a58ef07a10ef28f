#!/usr/bin/env bash
# A run ended by a signal (Ctrl+C, kill, a terminal that hangs up) ends by that
# signal (a shell sees 128 + its number) and removes what it made: no "temp2",
# no file beside its name. The reply, its backup, the complete output and the
# run context are all as they were, or, when the signal came while the new
# files took their names, all new: never a mix. The signal comes at each
# system call that touches those files, in the processing run, in the run
# after a saved edit ("/FIN") and while an unsaved reply is put back. A full disk in the run after the edit ends it
# with exit code 1, everything as it was.
set -euo pipefail
bin=${VELNOR_BIN:?}
fixture=${VELNOR_SOURCE:?}/tests/fixtures/post_edit
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-interrupt.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
strace_or_skip
# A caller that ignores a signal passes that on; these runs must get them.
defaults=()
env --default-signal=INT true 2>/dev/null && defaults=(env --default-signal=INT,TERM,HUP)

files=(TM.MSG TM.BAK TM.NRJ VSIG.STT)

# A folder for the processing run, with older files of every kind.
before_edit() {
  dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$fixture/VELNOR.CFG" "$fixture/TM.MSG" "$fixture/PS.TXT" "$dir"
  printf 'older backup\r\n' >"$dir/TM.BAK"
  printf 'older complete output\r\n' >"$dir/TM.NRJ"
  printf 'older run context\r\n' >"$dir/VSIG.STT"
}
# A folder as the editor leaves it: processed, then left unsaved, or edited
# and saved.
unsaved() {
  before_edit "$1"
  (cd "$dir" && "$bin" </dev/null >/dev/null 2>&1) || stop "the processing run failed"
}
after_edit() {
  unsaved "$1"
  cat "$fixture/edited" >"$dir/TM.MSG"
}
snapshot() {  # snapshot FOLDER: the run's files as they are now
  rm -rf "$1"
  mkdir -p "$1"
  for f in "${files[@]}"; do cp "$dir/$f" "$1/"; done
}
same_as() {  # same_as SNAPSHOT: every file of the run as in the snapshot
  for f in "${files[@]}"; do cmp -s "$dir/$f" "$1/$f" || return 1; done
}

calls=openat,write,fsync,rename,unlink,chmod,fchmod,setxattr,fsetxattr,lsetxattr
watched() {
  for f in "${files[@]}" temp2 .velnor2-new-TM.MSG .velnor2-new-TM.BAK .velnor2-new-TM.NRJ \
    .velnor2-new-VSIG.STT .velnor2-archive; do
    printf -- '-P %s -P %s ' "$f" "$dir/$f"
  done
  printf -- '-P %s' "$dir"
}
traced() {  # traced STRACE-OPTION... -- ARGUMENT...: the program in $dir
  local -a options=()
  while [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  shift
  # The shell's word on a child ended by a signal is of no interest.
  # shellcheck disable=SC2046
  (cd "$dir" && "${defaults[@]}" strace -f -qq $(watched) "${options[@]}" "$bin" "$@" \
    </dev/null >/dev/null 2>"$work/err") 2>/dev/null
}

signals=(TERM INT HUP)
runs=0
mixed=0
# interrupt_each MODE PREPARE ARGUMENT...: a signal at each watched call.
interrupt_each() {
  local mode=$1 prepare=$2
  shift 2
  "$prepare" "$mode.reference"
  snapshot "$work/$mode.old"
  local rc=0
  traced -o "$work/trace" -e trace=$calls -e signal=none -- "$@" || rc=$?
  # 2: the unsaved reply is back.
  [ "$rc" = 0 ] || [ "$rc" = 2 ] || stop "$mode: the undisturbed run failed: $(cat "$work/err")"
  snapshot "$work/$mode.new"
  same_as "$work/$mode.old" && stop "$mode: the undisturbed run changed nothing"
  local -a order
  mapfile -t order < <(grep -oE '^[0-9]+ +[a-z0-9_]+\(' "$work/trace" | awk '{ sub(/\(/, "", $2); print $2 }')
  local n=0 call
  declare -A seen=()
  for call in "${order[@]}"; do
    n=$((n + 1))
    seen[$call]=$((${seen[$call]:-0} + 1))
    local k=${seen[$call]} sig=${signals[$((n % 3))]}
    local what="$mode: SIG$sig at call $n ($call #$k)"
    "$prepare" "$mode.$n"
    rc=0
    traced -o /dev/null -e trace="$call" -e inject="$call":signal="$sig":when="$k" -- "$@" || rc=$?
    runs=$((runs + 1))
    check "$what: exit code" "$((128 + $(kill -l "$sig")))" "$rc"
    same_as "$work/$mode.old" || same_as "$work/$mode.new" || {
      fail "$what: the files are neither all old nor all new"
      mixed=$((mixed + 1))
    }
    local left
    left=$(cd "$dir" && find . -name temp2 -o -name '.velnor2-new-*')
    [ -z "$left" ] || fail "$what: work files left: $left"
  done
  [ "$n" -ge 5 ] || fail "$mode: only $n calls traced"
}

interrupt_each processing before_edit
interrupt_each post-edit after_edit /FIN
interrupt_each restore unsaved /FIN

# A full disk at each file the run after the edit writes.
for file in temp2 .velnor2-new-VSIG.STT .velnor2-new-TM.BAK; do
  after_edit "full.$file"
  snapshot "$work/full.old"
  rc=0
  traced -o /dev/null -P "$dir/$file" -e trace=write -e inject=write:error=ENOSPC -- /FIN || rc=$?
  check "disk full writing $file after the edit: exit code" 1 "$rc"
  grep -q "No space left on device" "$work/err" || fail "disk full writing $file: no message"
  same_as "$work/full.old" || fail "disk full writing $file after the edit: files changed"
  left=$(cd "$dir" && find . -name temp2 -o -name '.velnor2-new-*')
  [ -z "$left" ] || fail "disk full writing $file after the edit: work files left: $left"
done

echo "interrupts: $runs runs ended by a signal"
finish "interrupts"
