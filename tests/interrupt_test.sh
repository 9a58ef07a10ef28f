#!/usr/bin/env bash
# A run ended by a signal (Ctrl+C, kill, a terminal that hangs up) ends by that
# signal (a shell sees 128 + its number) and removes what it made: no "temp2",
# no file beside its name. The reply, its backup, the complete output and the
# run context are all as they were, or, when the signal came while the new
# files took their names, all new: never a mix. The signal comes at each
# system call that touches those files, in the processing run, in the run
# after a saved edit ("/FIN") and while an unsaved reply is put back, and at
# each call on the VELNOR.CFG a first run saves. A full disk in the run after
# the edit ends it with exit code 1, everything as it was; a VELNOR.CFG that
# fails right after its creation is not left beside its name.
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

# interrupt_each MODE PREPARE WATCH CHECK ARGUMENT...: a signal at each call on
# the files whose strace options WATCH prints; CHECK WHAT checks more after
# each run.
interrupt_each() {
  local mode=$1 prepare=$2 watch=$3 more=$4
  shift 4
  reference "$mode" "$prepare" "$watch" "$calls" "$@"
  local -a order
  mapfile -t order < <(main_calls "$work/$mode.trace")
  local n=0 call
  declare -A seen=()
  for call in "${order[@]}"; do
    n=$((n + 1))
    seen[$call]=$((${seen[$call]:-0} + 1))
    local k=${seen[$call]} sig=${signals[$((n % 3))]}
    local what="$mode: SIG$sig at call $n ($call #$k)"
    "$prepare" "$mode.$n"
    # shellcheck disable=SC2046
    interrupted "$what" "$mode" "$sig" $("$watch") -o /dev/null -e trace="$call" \
      -e inject="$call":signal="$sig":when="$k" -- "$@"
    "$more" "$what"
  done
  [ "$n" -ge 4 ] || fail "$mode: only $n calls traced"
}

interrupt_each processing before_edit watched :
interrupt_each post-edit after_edit watched : /FIN
interrupt_each restore unsaved watched : /FIN

# The first run saves VELNOR.CFG beside its name and renames it into place: a
# signal at each call on it leaves VELNOR.CFG missing or whole.
first_run() {
  before_edit "$1"
  rm "$dir/VELNOR.CFG"
  head -c 200000 /dev/zero >"$dir/TM.EXE"
}
settings_file() { printf -- '-P %s ' {,"$dir"/}VELNOR.CFG {,"$dir"/}.velnor2-new-VELNOR.CFG; }
whole_settings() {
  [ ! -e "$dir/VELNOR.CFG" ] || cmp -s "$dir/VELNOR.CFG" "$work/first-run.reference/VELNOR.CFG" ||
    fail "$1: VELNOR.CFG is not whole"
}
interrupt_each first-run first_run settings_file whole_settings

# A VELNOR.CFG made beside its name that fails the check after its creation
# is not left there: the run goes on with the defaults.
first_run made.reference
traced -o "$work/made.trace" -e trace=openat,newfstatat -e signal=none -- ||
  stop "the first run failed: $(cat "$work/err")"
k=$(awk '/newfstatat\(/ { n++; if (made) { print n; exit } }
  /openat\(.*\.velnor2-new-VELNOR\.CFG/ { made = 1 }' "$work/made.trace")
[ -n "$k" ] || stop "no check of the new VELNOR.CFG traced"
first_run made
rc=0
traced -o /dev/null -e trace=newfstatat -e inject=newfstatat:error=EIO:when="$k" -- || rc=$?
check "VELNOR.CFG failing its check: exit code" 0 "$rc"
grep -q "Unable to write VELNOR.CFG" "$work/err" || fail "VELNOR.CFG failing its check: no word"
no_work_files "VELNOR.CFG failing its check"

# A full disk at each file the run after the edit writes: a write of "temp2"
# or of the run context, the copy of the backup.
for full in temp2:write .velnor2-new-VSIG.STT:write .velnor2-new-TM.BAK:copy_file_range; do
  file=${full%:*} call=${full#*:}
  after_edit "full.$file"
  snapshot "$work/full.old"
  disk_full "disk full at $call of $file after the edit" full "$file" "$call" /FIN
done

# Where the file system takes no attribute, a record file beside the reply
# holds it, written under a name of its own and renamed: a signal at each of
# its writes leaves nothing beside it.
no_attribute=(-e inject=setxattr:error=EOPNOTSUPP)
before_edit record.reference
traced -o "$work/record.trace" -e trace=openat,write,setxattr "${no_attribute[@]}" -e signal=none -- ||
  stop "the run without attributes failed: $(cat "$work/err")"
mapfile -t record_writes < <(awk '$2 ~ /^write\(/ { n++ } index($0, ".velnor2-archive.") && $2 ~ /^openat/ {
  fd = $NF } $2 ~ /^write\(/ && fd != "" && index($2, "write(" fd ",") == 1 { print n }' "$work/record.trace")
[ "${#record_writes[@]}" -ge 1 ] || fail "no write of the record file traced"
for k in "${record_writes[@]}"; do
  before_edit "record.$k"
  snapshot "$work/record.old"
  cp -r "$work/record.old" "$work/record.new"
  interrupted "no attribute: SIGTERM at write #$k" record TERM -o /dev/null -e trace=write,setxattr \
    "${no_attribute[@]}" -e inject=write:signal=TERM:when="$k" --
  left=$(cd "$dir" && find . -name '.velnor2-archive.*')
  [ -z "$left" ] || fail "no attribute: SIGTERM at write #$k: left $left"
done

echo "interrupts: $runs runs ended by a signal"
finish "interrupts"
