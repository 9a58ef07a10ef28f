#!/usr/bin/env bash
# Putting an unsaved reply back after the edit ("/FIN" without a save), killed
# at each system call that touches the reply, its backup or their folder: the
# reply is always there, the processed one or the one the mail reader wrote,
# byte for byte, and the backup stays. Killed before the reply was put back,
# "/FIN" started again puts it back.
set -euo pipefail
bin=${VELNOR_BIN:?}
fixture=${VELNOR_SOURCE:?}/tests/fixtures/post_edit
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-restore-kill.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
strace_or_skip

# A folder as the processing run leaves it for the editor.
prepare() {
  dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$fixture/VELNOR.CFG" "$fixture/TM.MSG" "$fixture/PS.TXT" "$dir"
  (cd "$dir" && "$bin" </dev/null >/dev/null 2>&1) || stop "the processing run failed"
}

calls=open,openat,creat,write,fsync,fdatasync,truncate,ftruncate,rename,renameat,renameat2
calls=$calls,link,linkat,unlink,unlinkat,chmod,fchmod,fchmodat,setxattr,fsetxattr,utimensat
watched() {
  for f in TM.MSG TM.BAK .velnor2-new-TM.MSG .velnor2-archive RE_EDIT; do
    printf -- '-P %s -P %s ' "$f" "$1/$f"
  done
  printf -- '-P %s' "$1"
}

prepare count
# shellcheck disable=SC2046
(cd "$dir" && strace -f -qq -o "$work/trace" $(watched "$dir") -e trace=$calls -e signal=none \
  "$bin" /FIN </dev/null >/dev/null 2>&1) || true
cmp -s "$dir/TM.MSG" "$fixture/TM.MSG" || stop "the traced run did not restore the reply"
count_calls "$work/trace"
[ "${count[rename]:-0}" -ge 1 ] || stop "the trace shows no rename: $(cat "$work/trace")"

kills=0
restored=0
for call in "${!count[@]}"; do
  for ((n = 1; n <= ${count[$call]}; n++)); do
    prepare kill
    what="killed at $call #$n"
    # shellcheck disable=SC2046
    (cd "$dir" && strace -f -qq -o /dev/null $(watched "$dir") -e trace="$call" \
      -e inject="$call":signal=KILL:when="$n" "$bin" /FIN </dev/null >/dev/null) 2>/dev/null || true
    kills=$((kills + 1))
    cd "$dir"
    cmp -s TM.BAK "$fixture/TM.MSG" || fail "$what: the backup changed"
    if cmp -s TM.MSG "$fixture/TM.MSG"; then
      restored=$((restored + 1))
    elif cmp -s TM.MSG "$fixture/expected/processed"; then
      rc=0
      "$bin" /FIN </dev/null >/dev/null 2>&1 || rc=$?
      check "$what: the run again" 2 "$rc"
      cmp -s TM.MSG "$fixture/TM.MSG" || fail "$what: the run again did not restore the reply"
      [ ! -e .velnor2-new-TM.MSG ] || fail "$what: the run again left its copy"
    else
      fail "$what: the reply is neither the processed one nor the one written"
    fi
    cd "$work"
  done
done

echo "kills: $kills runs killed, $restored of them after the reply was put back"
finish "restore kills"
