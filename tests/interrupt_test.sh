#!/usr/bin/env bash
# A run ended by a signal (Ctrl+C, kill, a terminal that hangs up) ends by that
# signal (a shell sees 128 + its number) and removes what it made: no "temp2",
# no file beside its name. The reply, its backup, the complete output and the
# run context are all as they were, or, when the signal came while the new
# files took their names, all new: never a mix. The signal comes at each
# system call that touches those files, in the processing run, in the run
# after a saved edit ("/FIN") and while an unsaved reply is put back, and at
# each call on the VELNOR.CFG a first run saves. A full disk in the run after
# the edit ends it with exit code 1, everything as it was.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/interrupt_lib.sh"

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

# interrupt_each MODE PREPARE ARGUMENT...: a signal at each watched call.
interrupt_each() {
  local mode=$1 prepare=$2
  shift 2
  reference "$mode" "$prepare" "$calls" "$@"
  local -a order
  mapfile -t order < <(main_calls "$work/$mode.trace")
  local n=0 call
  declare -A seen=()
  for call in "${order[@]}"; do
    n=$((n + 1))
    seen[$call]=$((${seen[$call]:-0} + 1))
    local k=${seen[$call]} sig=${signals[$((n % 3))]}
    "$prepare" "$mode.$n"
    interrupted "$mode: SIG$sig at call $n ($call #$k)" "$mode" "$sig" \
      -o /dev/null -e trace="$call" -e inject="$call":signal="$sig":when="$k" -- "$@"
  done
  [ "$n" -ge 5 ] || fail "$mode: only $n calls traced"
}

interrupt_each processing before_edit
interrupt_each post-edit after_edit /FIN
interrupt_each restore unsaved /FIN

# The first run saves VELNOR.CFG beside its name and renames it into place: a
# signal at each call on it leaves VELNOR.CFG missing or whole, the reply's
# files as they were, and nothing beside them.
config() { printf -- '-P %s ' {,"$dir"/}VELNOR.CFG {,"$dir"/}.velnor2-new-VELNOR.CFG; }
first_run() {
  before_edit "$1"
  rm "$dir/VELNOR.CFG"
  head -c 200000 /dev/zero >"$dir/TM.EXE"
}
first_run first.reference
snapshot "$work/first.old"
# shellcheck disable=SC2046
traced -o "$work/first.trace" $(config) -e trace=$calls -e signal=none -- ||
  stop "the undisturbed first run failed: $(cat "$work/err")"
cp "$dir/VELNOR.CFG" "$work/first.cfg"
mapfile -t order < <(main_calls "$work/first.trace")
declare -A seen=()
n=0
for call in "${order[@]}"; do
  n=$((n + 1))
  seen[$call]=$((${seen[$call]:-0} + 1))
  k=${seen[$call]} sig=${signals[$((n % 3))]}
  what="first run: SIG$sig at call $n ($call #$k)"
  first_run "first.$n"
  rc=0
  # shellcheck disable=SC2046
  traced -o /dev/null $(config) -e trace="$call" -e inject="$call":signal="$sig":when="$k" -- ||
    rc=$?
  runs=$((runs + 1))
  check "$what: exit code" "$((128 + $(kill -l "$sig")))" "$rc"
  [ ! -e "$dir/VELNOR.CFG" ] || cmp -s "$dir/VELNOR.CFG" "$work/first.cfg" ||
    fail "$what: VELNOR.CFG is not whole"
  same_as "$work/first.old" || fail "$what: the reply's files changed"
  no_work_files "$what"
done
[ "$n" -ge 4 ] || fail "first run: only $n calls traced"

# A full disk at each file the run after the edit writes: a write of "temp2"
# or of the run context, the copy of the backup.
for full in temp2:write .velnor2-new-VSIG.STT:write .velnor2-new-TM.BAK:copy_file_range; do
  file=${full%:*} call=${full#*:}
  after_edit "full.$file"
  snapshot "$work/full.old"
  disk_full "disk full at $call of $file after the edit" full "$file" "$call" /FIN
done

echo "interrupts: $runs runs ended by a signal"
finish "interrupts"
