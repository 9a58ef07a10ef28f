#!/usr/bin/env bash
# A processing run of a reply of some megabytes, ended by a signal or a full
# disk: its backup is copied on a thread of its own while the reply is
# processed, the full buffers of "temp2" and the complete output are written
# on threads of their own, and both are pushed to the disk on threads of their
# own every few megabytes. The signal comes while the copy, a write or a push
# is held up in the middle, and at the syncs and the first rename of the
# finishing steps; the disk fills at the copy (and at the copy made again at
# the end), at a push, at a write of each output, at the last write of the
# writing thread. After each, as in interrupt_test.sh, the files are all old or
# all new and no work file is left.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/interrupt_lib.sh"

large() {
  before_edit "$1"
  awk '{ print } /QUOTE-/ { for (i = 0; i < 26000; i++)
    printf "Line %d of a long quoted text that the run wraps again and again, all day long.\r\n\r\n", i }' \
    "$fixture/TM.MSG" >"$dir/TM.MSG"
}
reference large large watched "$calls,read"
[ "$(stat -c %s "$dir/TM.MSG")" -gt $((4 << 20)) ] || fail "the reply is not large enough for a push"
mapfile -t order < <(main_calls "$work/large.trace")
count() { printf '%s\n' "${order[@]}" | grep -cx "$1" || true; }
fsyncs=$(count fsync) renames=$(count rename)
[ "$fsyncs" = 5 ] && [ "$renames" = 4 ] || fail "$fsyncs syncs and $renames renames traced"

# The main thread's read after the first write of a writing thread began.
# Signals sent to the threads that write are never taken there (they block
# them all): a signal comes while the main thread reads on with that write
# held up.
first_write=$(awk 'NR == 1 { main = $1 } $1 == main && $2 ~ /^read\(/ { n++ }
  $1 != main && $2 ~ /^write\(/ { print n + 1; exit }' "$work/large.trace")
[ -n "$first_write" ] || fail "no write on a thread of its own traced"
# CALL:N:SIGNAL, and the thread held up until the signal has come. The push
# of "temp2" starts before its last bytes are written, the first write of the
# main thread. The syncs between the first (the run context) and the last
# (the folder) are those of "temp2", the complete output and the backup,
# which the threads have written or pushed; the first rename waits until all
# files have taken their names.
at=("read:2:TERM:copy_file_range" "read:${first_write:-1}:HUP:write" "write:1:INT:fdatasync")
for ((k = 2; k < fsyncs; k++)); do at+=("fsync:$k:${signals[$((k % 3))]}:"); done
at+=("rename:1:HUP:")
# under_way: the held thread was inside its call when the signal came.
under_way() { [ -z "$held" ] || grep -q "$held(.*<unfinished" "$work/trace.$call"; }
for point in "${at[@]}"; do
  IFS=: read -r call k sig held <<<"$point"
  options=(-e trace="$call")
  [ -z "$held" ] || options=(-e trace="$call,$held" -e inject="$held":delay_enter=1000000)
  # A busy machine may start the held thread only after the signal: then
  # the run is made again.
  for attempt in 1 2 3 4 5; do
    large "large.$call.$k"
    # shellcheck disable=SC2046
    interrupted "SIG$sig at $call #$k" large "$sig" $(watched) -o "$work/trace.$call" \
      "${options[@]}" -e inject="$call":signal="$sig":when="$k" --
    under_way && break
  done
  under_way ||
    fail "SIG$sig at $call #$k: no $held was under way when the signal came"
done

# The writing thread's last write of "temp2": no later line finds its failure.
last_write=$(awk 'NR == 1 { main = $1 } $1 == main && /openat\(.*"temp2"/ { fd = $NF }
  $1 != main && index($2, "write(" fd ",") == 1 { n++ } END { print n }' "$work/large.trace")
[ "${last_write:-0}" -gt 1 ] || fail "temp2 has no writes on a thread of its own"
for full in .velnor2-new-TM.BAK:copy_file_range temp2:fdatasync .velnor2-new-TM.NRJ:write \
  temp2:write "temp2:write:when=${last_write:-1}"; do
  file=${full%%:*} call=${full#*:}
  large "large.full.$file"
  disk_full "disk full at $call of $file" large "$file" "$call"
done

echo "large interrupts: $runs runs ended by a signal"
finish "large interrupts"
