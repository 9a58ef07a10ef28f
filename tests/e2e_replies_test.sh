#!/usr/bin/env bash
# Runs velnor2 on realistic replies, headless and on a real terminal (tmux),
# and compares the reply, its backup, the complete output and the run context
# byte for byte with files worked out by hand. Then a folder the program may
# not write: the reply must come through untouched, with a clear message.
set -euo pipefail
bin=${VELNOR_BIN:?}
bin_dir=${VELNOR_BIN_DIR:?}
fixtures=${VELNOR_SOURCE:?}/tests/fixtures/finish
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-e2e.XXXXXX")
sock="velnor-e2e-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Copies a fixture, without its expected files, to a fresh folder.
prepare() {
  dir="$work/$1.$2"
  mkdir -p "$dir"
  (cd "$fixtures/$1" && tar --exclude=./expected -cf - .) | (cd "$dir" && tar -xf -)
}

check_outputs() {
  local name=$1 mode=$2 rc=$3
  [ "$rc" = 0 ] || fail "$name ($mode): exit code $rc"
  for f in TM.MSG TM.BAK TM.NRJ VSIG.STT; do
    if ! cmp -s "$fixtures/$name/expected/$f" "$dir/$f"; then
      fail "$name ($mode): $f differs from the expected file"
      diff <(tr -d '\r' < "$fixtures/$name/expected/$f") <(tr -d '\r' < "$dir/$f" 2>/dev/null) | head -20 || true
    fi
  done
  [ ! -e "$dir/temp2" ] || fail "$name ($mode): temp2 left behind"
  [ ! -e "$dir/TMNICE/TMAIL.MSG" ] || fail "$name ($mode): TmNice request file left behind"
}

run_headless() {
  local rc=0
  (cd "$dir" && PATH="$bin_dir:$PATH" "$bin" < /dev/null > "$work/out" 2> "$work/err") || rc=$?
  [ ! -s "$work/err" ] || fail "$1 (headless): unexpected messages: $(cat "$work/err")"
  check_outputs "$1" headless "$rc"
}

run_tmux() {
  rm -f "$work/rc"
  tmux -L "$sock" new-session -d -x 80 -y 25 \
    "cd '$dir' && PATH='$bin_dir':\"\$PATH\" '$bin'; echo \$? > '$work/rc'"
  for _ in $(seq 300); do
    [ -s "$work/rc" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/rc" ]; then
    fail "$1 (tmux): did not end; the screen shows:"
    tmux -L "$sock" capture-pane -p 2>/dev/null || true
    tmux -L "$sock" kill-server 2>/dev/null || true
    return
  fi
  check_outputs "$1" tmux "$(cat "$work/rc")"
}

for name in org_style2 new_message tmnice_to; do
  prepare "$name" headless
  run_headless "$name"
  if command -v tmux > /dev/null; then
    prepare "$name" tmux
    run_tmux "$name"
  fi
done

# The same reply with lines ended by a lone CR (as DOS programs may write
# them) or a lone LF (as editors on Linux save them) gives the same outputs.
for ending in cr lf; do
  prepare org_style2 "$ending"
  if [ "$ending" = cr ]; then tr -d '\n' < "$fixtures/org_style2/TM.MSG" > "$dir/TM.MSG"; fi
  if [ "$ending" = lf ]; then tr -d '\r' < "$fixtures/org_style2/TM.MSG" > "$dir/TM.MSG"; fi
  rc=0
  (cd "$dir" && PATH="$bin_dir:$PATH" "$bin" < /dev/null > "$work/out" 2> "$work/err") || rc=$?
  [ "$rc" = 0 ] || fail "$ending line ends: exit code $rc"
  for f in TM.MSG TM.NRJ VSIG.STT; do
    cmp -s "$fixtures/org_style2/expected/$f" "$dir/$f" || fail "$ending line ends: $f differs"
  done
done

# TmNice's folder is missing: a box says so, on the terminal it waits for a
# key, and the reply is finished without the tagline line.
no_tagline() { grep -v '^\.!\. ' "$fixtures/tmnice_to/expected/TM.MSG"; }
prepare tmnice_to missing-headless
rm -r "$dir/TMNICE"
rc=0
(cd "$dir" && PATH="$bin_dir:$PATH" "$bin" < /dev/null > "$work/out" 2> "$work/err") || rc=$?
[ "$rc" = 0 ] || fail "missing TmNice folder (headless): exit code $rc"
grep -q "Unable to change to the TmNice folder TMNICE" "$work/err" ||
  fail "missing TmNice folder (headless): no clear message: $(cat "$work/err")"
[ "$(no_tagline)" = "$(cat "$dir/TM.MSG")" ] || fail "missing TmNice folder (headless): wrong reply"
cmp -s "$fixtures/tmnice_to/TM.MSG" "$dir/TM.BAK" || fail "missing TmNice folder (headless): wrong backup"

if command -v tmux > /dev/null; then
  prepare tmnice_to missing-tmux
  rm -r "$dir/TMNICE" "$work/rc" 2>/dev/null || true
  tmux -L "$sock" new-session -d -x 80 -y 25 \
    "cd '$dir' && PATH='$bin_dir':\"\$PATH\" '$bin'; echo \$? > '$work/rc'"
  shown=""
  for _ in $(seq 100); do
    shown=$(tmux -L "$sock" capture-pane -p 2>/dev/null || true)
    case "$shown" in *"Unable to change to the TmNice folder"*) break ;; esac
    sleep 0.1
  done
  case "$shown" in
    *"Unable to change to the TmNice folder TMNICE"*) ;;
    *) fail "missing TmNice folder (tmux): the box did not show: $shown" ;;
  esac
  [ ! -s "$work/rc" ] || fail "missing TmNice folder (tmux): ended without waiting for the key"
  tmux -L "$sock" send-keys Enter
  for _ in $(seq 100); do
    [ -s "$work/rc" ] && break
    sleep 0.1
  done
  [ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "missing TmNice folder (tmux): did not end with 0"
  [ "$(no_tagline)" = "$(cat "$dir/TM.MSG")" ] || fail "missing TmNice folder (tmux): wrong reply"
fi

# A backup that cannot be replaced, or a folder where the run context goes,
# leaves the reply as it was. Both say why and end with exit code 1.
prepare org_style2 backup-blocked
mkdir -p "$dir/TM.BAK/kept"
rc=0
(cd "$dir" && "$bin" < /dev/null > "$work/out" 2> "$work/err") || rc=$?
[ "$rc" = 1 ] || fail "backup blocked: exit code $rc, not 1"
cmp -s "$fixtures/org_style2/TM.MSG" "$dir/TM.MSG" || fail "backup blocked: the reply changed"
grep -q "Unable to keep TM.MSG as TM.BAK" "$work/err" || fail "backup blocked: message: $(cat "$work/err")"
grep -q "TM.MSG is left as it was." "$work/err" || fail "backup blocked: no word on the reply"

prepare org_style2 state-blocked
mkdir -p "$dir/VSIG.STT/kept"
rc=0
(cd "$dir" && "$bin" < /dev/null > "$work/out" 2> "$work/err") || rc=$?
[ "$rc" = 1 ] || fail "state file blocked: exit code $rc, not 1"
cmp -s "$fixtures/org_style2/TM.MSG" "$dir/TM.MSG" || fail "state file blocked: the reply changed"
[ ! -e "$dir/TM.BAK" ] || fail "state file blocked: a backup appeared"
grep -q "VSIG.STT" "$work/err" && grep -q "is a folder" "$work/err" ||
  fail "state file blocked: message: $(cat "$work/err")"

# A folder the program may not write. Root ignores folder permissions, so as
# root the run is made as an unprivileged user.
prepare org_style2 readonly
chmod -R a+rX "$work"
as_user=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv > /dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    echo "SKIP read-only folder: no way to drop root's privileges"
  fi
fi
if [ "$(id -u)" != 0 ] || [ ${#as_user[@]} -gt 0 ]; then
  chmod a-w "$dir"
  rc=0
  (cd "$dir" && "${as_user[@]}" "$bin" < /dev/null > "$work/out" 2> "$work/err") || rc=$?
  [ "$rc" = 1 ] || fail "read-only folder: exit code $rc, not 1"
  cmp -s "$fixtures/org_style2/TM.MSG" "$dir/TM.MSG" || fail "read-only folder: the reply changed"
  [ ! -e "$dir/TM.BAK" ] || fail "read-only folder: a backup appeared"
  grep -q "Permission denied" "$work/err" || fail "read-only folder: no clear message: $(cat "$work/err")"
  chmod u+w "$dir"
fi

finish "end-to-end replies"
