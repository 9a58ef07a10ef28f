#!/usr/bin/env bash
# Runs at once in one folder: one run at a time works on the reply. A run
# that finds another at work waits for it, or gives up after a few seconds
# with a message, exit 1 and nothing touched; a run that was killed does not
# keep the next one waiting. Two and three runs started at random offsets,
# one of them perhaps stopped and killed mid-way, leave the files of so many
# whole runs one after the other: the reply is the old one or a new one byte
# for byte, and no run that ended with exit 0 is missing from them.
set -euo pipefail
bin=${VELNOR_BIN:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-concurrent.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

files=(TM.MSG TM.BAK TM.NRJ VSIG.STT)
refusal="velnor2: Another run of Velnor 2 is working on the reply in"
refusal_end="Nothing was changed. Start this run again once that one has ended."
note="velnor2: Another run of Velnor 2 is working on the reply: waiting..."

sample_reply 1200 >"$work/reply"

# A folder with the reply and older files of each kind beside it.
prepare() {
  dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$VELNOR_SOURCE/examples/." "$dir"
  cp "$work/reply" "$dir/TM.MSG"
  sed -i 's/^NoRunTmNice: No/NoRunTmNice: Yes/' "$dir/VELNOR.CFG"
  printf 'older backup\r\n' >"$dir/TM.BAK"
  printf 'older complete output\r\n' >"$dir/TM.NRJ"
  printf 'older run context\r\n' >"$dir/VSIG.STT"
}
start() {  # start N: run N in $dir in the background, its pid in pids[N]
  (cd "$dir" && exec "$bin" </dev/null >/dev/null 2>"$work/err.$1") &
  pids[$1]=$!
}
ended() {  # ended N: waits for run N; its exit code in rc
  rc=0
  wait "${pids[$1]}" 2>/dev/null || rc=$?
  unset "pids[$1]"
}
refused() {  # refused N: run N gave up on the lock, and said so
  [ "$rc" = 1 ] && grep -qxF "$refusal $(cd "$dir" && pwd -P) $refusal_end" "$work/err.$1"
}
# The files after K whole runs, one after the other, in $work/state.K.
prepare reference
for k in 0 1 2 3; do
  mkdir "$work/state.$k"
  for f in "${files[@]}"; do cp "$dir/$f" "$work/state.$k/"; done
  (cd "$dir" && "$bin" </dev/null >/dev/null 2>&1) || stop "reference run $((k + 1)) failed"
done
cmp -s "$work/state.0/TM.MSG" "$work/state.1/TM.MSG" && stop "the reference run changed nothing"
as_in() {  # as_in FILE K: the file of the run is as after K whole runs
  # Without a header line, as in a processed reply, the run context's first
  # two lines are the time of the run.
  if [ "$1" = VSIG.STT ]; then
    cmp -s <(tail -n +3 "$dir/$1") <(tail -n +3 "$work/state.$2/$1")
  else
    cmp -s "$dir/$1" "$work/state.$2/$1"
  fi
}
is_state() {  # is_state K: every file of the run is as after K whole runs
  for f in "${files[@]}"; do as_in "$f" "$1" || return 1; done
}
no_work_files() {  # no_work_files WHAT
  local left
  left=$(cd "$dir" && find . -name temp2 -o -name '.velnor2-new-*')
  [ -z "$left" ] || fail "$1: work files left: $left"
}
listing() {  # listing: every file of the folder, its size, time and bytes
  (cd "$dir" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort)
}
started_work() {  # started_work N: waits until run N has made its work file
  for _ in $(seq 1000); do
    [ -e "$dir/temp2" ] && return 0
    sleep 0.01
  done
  stop "run $1 never began its work"
}

# A stopped run keeps the folder: the next one waits, says so, gives up with
# exit 1 and leaves every file as it was, the stopped run's work files too.
prepare refused
start 1
started_work 1
kill -STOP "${pids[1]}"
before=$(listing)
start 2
ended 2
refused 2 || fail "refused: exit code $rc, $(cat "$work/err.2")"
grep -qxF "$note" "$work/err.2" || fail "refused: no note while it waited"
check "refused: the files" "$before" "$(listing)"
kill -CONT "${pids[1]}"
ended 1
check "refused: the stopped run, continued" 0 "$rc"
is_state 1 || fail "refused: the files are not those of one run"
no_work_files "refused"

# Killed, it lets the waiting run in at once: that one processes the reply.
prepare killed
start 1
started_work 1
kill -STOP "${pids[1]}"
start 2
sleep 0.5
kill -KILL "${pids[1]}"
ended 1
ended 2
check "killed: the waiting run" 0 "$rc"
grep -qxF "$note" "$work/err.2" || fail "killed: no note while it waited"
is_state 1 || fail "killed: the files are not those of one run"
no_work_files "killed"

# Crossed: each run's reply lies in the other's folder. Holding its own
# folder, each needs the other's; taking them in one order, both end well.
sample_reply 1 >"$work/small"
for round in 1 2 3; do
  rm -rf "$work/crossed"
  for me in A B; do
    other=$([ "$me" = A ] && echo B || echo A)
    dir="$work/crossed/$me"
    mkdir -p "$dir"
    cp -r "$VELNOR_SOURCE/examples/." "$dir"
    cp "$work/small" "$dir/TM.MSG"
    sed -i "s/^NoRunTmNice: No/NoRunTmNice: Yes/; s/^TerMailFile: .*/TerMailFile: ..\\\\$other\\\\TM.MSG\r/" \
      "$dir/VELNOR.CFG"
  done
  dir="$work/crossed/A" && start 1
  dir="$work/crossed/B" && start 2
  for i in 1 2; do
    ended "$i"
    check "crossed, round $round, run $i" 0 "$rc"
  done
  for me in A B; do
    cmp -s "$work/crossed/$me/TM.BAK" "$work/small" || fail "crossed, round $round: $me/TM.MSG not processed"
  done
done

# Random offsets within the time of one run; now and then one run is stopped
# and killed at a random moment.
prepare timing
begin=$(date +%s%N)
(cd "$dir" && "$bin" </dev/null >/dev/null 2>&1)
span=$((($(date +%s%N) - begin) / 1000))
pause() { sleep "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))"; }
rounds=0
refusals=0
for round in $(seq 10); do
  n=$((2 + round % 2))
  victim=0
  [ $((round % 4)) -lt 2 ] || victim=$((1 + RANDOM % n))
  prepare "round$round"
  for ((i = 1; i <= n; i++)); do
    start "$i"
    [ "$i" = "$n" ] || pause $((span * (RANDOM % 100) / 100))
  done
  if [ "$victim" != 0 ]; then
    pause $((span * (RANDOM % 150) / 100))
    kill -STOP "${pids[$victim]}" 2>/dev/null || true
    pause $((span * (RANDOM % 50) / 100))
    kill -KILL "${pids[$victim]}" 2>/dev/null || true
  fi
  ok=0
  killed=0
  for ((i = 1; i <= n; i++)); do
    ended "$i"
    what="round $round, run $i of $n"
    if [ "$rc" = 0 ]; then
      ok=$((ok + 1))
    elif [ "$i" = "$victim" ] && [ "$rc" = 137 ]; then
      killed=1
    elif refused "$i"; then
      refusals=$((refusals + 1))
    else
      fail "$what: exit code $rc: $(cat "$work/err.$i")"
    fi
  done
  what="round $round ($n runs, $ok ended well)"
  [ "$victim" = 0 ] || what="${what%)}, run $victim stopped and killed)"
  if [ "$killed" = 0 ]; then
    is_state "$ok" || fail "$what: the files are not those of $ok whole runs"
    no_work_files "$what"
  else
    # Killed while the files took their names, the run may have put the new
    # reply in place, or only its backup.
    cmp -s "$dir/TM.MSG" "$work/state.$ok/TM.MSG" ||
      cmp -s "$dir/TM.MSG" "$work/state.$((ok + 1))/TM.MSG" ||
      fail "$what: the reply is not that of $ok or $((ok + 1)) whole runs"
    for f in TM.BAK TM.NRJ VSIG.STT; do
      one=no
      for k in 0 1 2 3; do as_in "$f" "$k" && one=yes; done
      [ "$one" = yes ] || fail "$what: $f is that of no whole run"
    done
  fi
  rounds=$((rounds + 1))
done

echo "concurrent runs: $rounds rounds, $refusals run(s) gave up waiting"
finish "concurrent runs"
