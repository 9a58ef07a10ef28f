# Helpers of the interrupt tests, sourced after `set -euo pipefail`: folders
# with older files of every kind, snapshots of the run's files, runs under
# strace with a signal or a fault injected, and the checks after them.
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
signals=(TERM INT HUP)
runs=0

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
snapshot() {  # snapshot FOLDER: the run's files as they are now
  rm -rf "$1"
  mkdir -p "$1"
  for f in "${files[@]}"; do cp "$dir/$f" "$1/"; done
}
same_as() {  # same_as SNAPSHOT: every file of the run as in the snapshot
  for f in "${files[@]}"; do cmp -s "$dir/$f" "$1/$f" || return 1; done
}
no_work_files() {  # no_work_files WHAT: nothing left beside the run's files
  local left
  left=$(cd "$dir" && find . -name temp2 -o -name '.velnor2-new-*')
  [ -z "$left" ] || fail "$1: work files left: $left"
}

calls=openat,write,fsync,fdatasync,copy_file_range,sync_file_range,rename,unlink,chmod,fchmod
calls+=,setxattr,fsetxattr,lsetxattr
watched() {  # watched: strace's options to trace the calls on the run's files
  local f
  # A name as the program gives it, and its full path.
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
  (cd "$dir" && "${defaults[@]}" strace -f -qq "${options[@]}" "$bin" "$@" \
    </dev/null >/dev/null 2>"$work/err") 2>/dev/null
}
# main_calls TRACE: the calls of the program's own thread, the first in the
# trace, in order. The threads that copy and sync block every signal: one
# injected into them would never come.
main_calls() {
  awk 'NR == 1 { main = $1 } $1 == main && match($2, /^[a-z0-9_]+\(/) {
    print substr($2, 1, RLENGTH - 1) }' "$1"
}

# reference MODE PREPARE WATCH CALLS ARGUMENT...: the files before and after
# an undisturbed run, as snapshots $work/MODE.old and .new, and its CALLS on
# the files whose strace options WATCH prints in $work/MODE.trace.
reference() {
  local mode=$1 prepare=$2 watch=$3 traced_calls=$4
  shift 4
  "$prepare" "$mode.reference"
  snapshot "$work/$mode.old"
  local rc=0
  # shellcheck disable=SC2046
  traced -o "$work/$mode.trace" $("$watch") -e trace="$traced_calls" -e signal=none -- "$@" ||
    rc=$?
  # 2: the unsaved reply is back.
  [ "$rc" = 0 ] || [ "$rc" = 2 ] || stop "$mode: the undisturbed run failed: $(cat "$work/err")"
  snapshot "$work/$mode.new"
  same_as "$work/$mode.old" && stop "$mode: the undisturbed run changed nothing"
  return 0
}

# interrupted WHAT MODE SIGNAL STRACE-OPTION... -- ARGUMENT...: the run in
# $dir, with SIGNAL injected as the options say, ends by it with the files of
# snapshot MODE.old or MODE.new and no work file left.
interrupted() {
  local what=$1 mode=$2 sig=$3
  shift 3
  local rc=0
  traced "$@" || rc=$?
  runs=$((runs + 1))
  check "$what: exit code" "$((128 + $(kill -l "$sig")))" "$rc"
  same_as "$work/$mode.old" || same_as "$work/$mode.new" ||
    fail "$what: the files are neither all old nor all new"
  no_work_files "$what"
}

# disk_full WHAT MODE FILE CALL[:when=N] ARGUMENT...: CALL (its Nth on a
# thread) fails on FILE for lack of space; the run ends with exit code 1 and
# says so, everything as it was.
disk_full() {
  local what=$1 mode=$2 file=$3 call=${4%%:*} when=${4#"${4%%:*}"}
  shift 4
  local rc=0
  traced -o /dev/null -P "$dir/$file" -e trace="$call" -e inject="$call":error=ENOSPC$when -- "$@" ||
    rc=$?
  check "$what: exit code" 1 "$rc"
  grep -q "No space left on device" "$work/err" || fail "$what: no message"
  same_as "$work/$mode.old" || fail "$what: files changed"
  no_work_files "$what"
}
