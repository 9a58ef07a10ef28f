#!/usr/bin/env bash
# The run's own files known by what they are. Every way of naming the reply
# again (a path through "." or "..", the full path, a hard or symbolic link)
# for the complete output, the backup or the TmNice request; links left under
# the names of the files the run writes; a run context that cannot be put in
# place; a disk that fills while the run writes; a reply or folder that cannot
# be looked at; a file size limit. Each case ends either with the new reply in
# place and exit code 0, or with exit code 1 and the reply, its backup, the
# complete output and the run context byte for byte as they were.

# The cases are snippets run later in their folders, so they stay unexpanded.
# shellcheck disable=SC2016
set -euo pipefail
bin=${VELNOR_BIN:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-own-files.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
chmod 755 "$work"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

can_strace=no
strace -f -qq -o /dev/null true 2>/dev/null && can_strace=yes
# The leak checker of a sanitized build cannot work under a tracer.
# shellcheck disable=SC2034  # used by the runners below
traced=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o /dev/null)

# A scratch copy of the sample with older files of every kind beside the reply;
# without its tagline line, which picks one at random, every run gives the
# same new reply.
prepare() {
  dir="$work/$1"
  mkdir "$dir"
  cp -r "${VELNOR_SOURCE:?}/examples/." "$dir"
  cd "$dir"
  grep -v '^#TAGLINE' "$VELNOR_SOURCE/examples/TM.MSG" >TM.MSG
  setting NoRunTmNice Yes
  printf 'older backup\r\n' >TM.BAK
  printf 'older complete output\r\n' >TM.NRJ
  printf 'older run context\r\n' >VSIG.STT
  printf 'a file of someone else\r\n' >OTHER
}

# Everything in the folder: names, kinds, link targets and contents.
listing() {
  find . -printf '%p %y %l\n' | sort
  find . -type f -exec md5sum {} + | sort
}

prepare reference
"$bin" </dev/null >/dev/null 2>&1 || fail "reference run: exit code $?"
ref=$dir
original="$work/original"
grep -v '^#TAGLINE' "$VELNOR_SOURCE/examples/TM.MSG" >"$original"

# run_case OUTCOME NAME SETUP [RUNNER [CHECK]]
#   refused: exit 1 before anything is created; the folder is as it was.
#   failed:  exit 1; the reply, the backup, the complete output and the run
#            context are as they were, and nothing is left beside them.
#   replaced: exit 0; the new reply, the old one as the backup, the new
#            complete output and run context, and no work file left.
# SETUP runs in the prepared folder; RUNNER, words that wrap the program, is
# read there too; CHECK is a further test run in the folder afterwards.
n=0
run_case() {
  local outcome=$1 name=$2 setup=$3 runner=${4:-} check=${5:-}
  n=$((n + 1))
  prepare "case$n"
  eval "$setup"
  local -a wrap
  eval "wrap=($runner)"
  snap="$work/snap$n"
  mkdir "$snap"
  for f in TM.MSG TM.BAK TM.NRJ VSIG.STT OTHER; do
    [ -f "$f" ] && cp -L "$f" "$snap/$f"
  done
  local before rc=0
  before=$(listing)
  "${wrap[@]}" "$bin" </dev/null >"$work/out" 2>"$work/err" || rc=$?
  local why
  why=$(tr '\n' '|' <"$work/err")
  case $outcome in
    refused | failed)
      [ "$rc" = 1 ] || fail "$name: exit code $rc, not 1 ($why)"
      [ -s "$work/err" ] || fail "$name: no message"
      for f in TM.MSG TM.BAK TM.NRJ VSIG.STT; do
        if [ -f "$snap/$f" ]; then
          cmp -s "$f" "$snap/$f" || fail "$name: $f changed"
        fi
      done
      [ "$outcome" = failed ] || [ "$(listing)" = "$before" ] || fail "$name: the folder changed"
      [ "$outcome" = refused ] || [ ! -e temp2 ] || fail "$name: temp2 left behind"
      ;;
    replaced)
      [ "$rc" = 0 ] || fail "$name: exit code $rc, not 0 ($why)"
      cmp -s TM.MSG "$ref/TM.MSG" || fail "$name: TM.MSG is not the new reply"
      cmp -s TM.BAK "$original" || fail "$name: TM.BAK is not the old reply"
      cmp -s TM.NRJ "$ref/TM.NRJ" || fail "$name: TM.NRJ is not the new complete output"
      [ ! -e temp2 ] || fail "$name: temp2 left behind"
      cmp -s VSIG.STT "$ref/VSIG.STT" || fail "$name: VSIG.STT is not the new run context"
      [ ! -s "$work/err" ] || fail "$name: unexpected messages: $why"
      ;;
  esac
  [ -z "$(find . -name '.velnor2-new-*')" ] || fail "$name: work files left: $(find . -name '.velnor2-new-*')"
  cmp -s OTHER "$snap/OTHER" || fail "$name: a file that is none of the run's changed"
  if [ -n "$check" ] && ! (eval "$check"); then fail "$name: $check ($why)"; fi
  cd "$work"
}

# The reply named again, for the complete output and the backup.
aliases=(
  'A=".\TM.MSG"'
  'A="VELNOR2\..\TM.MSG"'
  'A="$PWD/TM.MSG"'
  'ln TM.MSG LINK.MSG; A=LINK.MSG'
  'ln -s TM.MSG LINK.MSG; A=LINK.MSG'
)
for key in NoRejectFile OldFile; do
  for alias in "${aliases[@]}"; do
    run_case refused "$key as the reply ($alias)" "$alias; setting $key \"\$A\""
  done
done
# ... and for the TmNice request, from the reply's folder and from its own.
for alias in "${aliases[@]}"; do
  run_case refused "TmNice request as the reply ($alias)" \
    "$alias; setting TmNiceLocation .; setting TmNiceFile \"\$A\""
done
run_case refused "TmNice request ..\\TM.MSG" 'setting TmNiceFile "..\TM.MSG"'
run_case refused "TmNice request ..\\VELNOR2\\..\\TM.MSG" 'setting TmNiceFile "..\VELNOR2\..\TM.MSG"'
run_case refused "TmNice request hard-linked to the reply" 'ln TM.MSG TMNICE/TMAIL.MSG'
run_case refused "TmNice request linked to the reply" 'ln -s ../TM.MSG TMNICE/TMAIL.MSG'
# The backup as another file of the run.
run_case refused "OldFile .\\VSIG.STT" 'setting OldFile ".\VSIG.STT"'
run_case refused "OldFile .\\TM.NRJ" 'setting OldFile ".\TM.NRJ"'
run_case refused "OldFile VELNOR2\\..\\temp2" 'setting OldFile "VELNOR2\..\temp2"'
# ... or as the settings, which the next run would read.
run_case refused "OldFile VELNOR.CFG" 'setting OldFile VELNOR.CFG'
run_case refused "NoRejectFile .\\velnor.cfg" 'setting NoRejectFile ".\velnor.cfg"'
run_case refused "TmNice request VELNOR.CFG" 'setting TmNiceFile "..\VELNOR.CFG"'

# Links left in the folder: to the reply they make two names for it, which is
# refused; to anything else they are replaced, never written through.
run_case refused "temp2 linked to the reply" 'ln -s TM.MSG temp2'
run_case refused "temp2 hard-linked to the reply" 'ln TM.MSG temp2'
run_case refused "VSIG.STT linked to the reply" 'rm VSIG.STT; ln -s TM.MSG VSIG.STT'
run_case refused "complete output hard-linked to the reply" 'rm TM.NRJ; ln TM.MSG TM.NRJ'
run_case refused "complete output linked to the reply" 'rm TM.NRJ; ln -s TM.MSG TM.NRJ'
run_case refused "backup linked to the complete output" 'rm TM.BAK; ln -s TM.NRJ TM.BAK'
run_case replaced "temp2 linked elsewhere" 'ln -s OTHER temp2'
run_case replaced "VSIG.STT linked elsewhere" 'rm VSIG.STT; ln -s OTHER VSIG.STT' '' '[ ! -L VSIG.STT ]'
run_case replaced "complete output linked elsewhere" 'rm TM.NRJ; ln -s OTHER TM.NRJ'
run_case replaced "complete output hard-linked elsewhere" 'rm TM.NRJ; ln OTHER TM.NRJ'
run_case replaced "backup linked elsewhere" 'rm TM.BAK; ln -s OTHER TM.BAK'
run_case replaced "complete output a dangling link" 'rm TM.NRJ; ln -s nowhere TM.NRJ'
run_case replaced "TmNice request linked elsewhere" 'ln -s ../OTHER TMNICE/TMAIL.MSG' '' \
  '[ ! -L TMNICE/TMAIL.MSG ]'
run_case replaced "work files left by a killed run" \
  'ln -s OTHER .velnor2-new-VSIG.STT; ln -s TM.MSG .velnor2-new-TM.NRJ; ln -s OTHER .velnor2-new-TM.BAK'

# Files that cannot take their place.
run_case refused "VSIG.STT a folder" 'rm VSIG.STT; mkdir -p VSIG.STT/kept'
run_case refused "complete output a folder" 'rm TM.NRJ; mkdir -p TM.NRJ/kept'
run_case failed "backup a folder" 'rm TM.BAK; mkdir -p TM.BAK/kept'
# Nor may a file take the place of a pipe or a device (as root, /dev/null's).
run_case refused "backup a FIFO" 'rm TM.BAK; mkfifo TM.BAK'
run_case refused "complete output a FIFO" 'rm TM.NRJ; mkfifo TM.NRJ'
run_case refused "TmNice request a FIFO" 'mkfifo TMNICE/TMAIL.MSG' '' '[ -p TMNICE/TMAIL.MSG ]'
if mknod "$work/null" c 1 3 2>/dev/null; then
  run_case refused "backup the null device" 'rm TM.BAK; mknod TM.BAK c 1 3' '' '[ -c TM.BAK ]'
else
  echo "SKIP a device under a run's name: no mknod"
fi
run_case failed "OldFile empty" 'setting OldFile ""' '' 'grep -q "OldFile names no file" "$work/err"'
run_case replaced "VSIG.STT read-only" 'chmod 444 VSIG.STT'
# Without a name the complete output is not kept, and nothing is left of it.
prepare no-complete-name
setting NoRejectFile ""
code=0
"$bin" </dev/null >/dev/null 2>"$work/err" || code=$?
check "NoRejectFile empty: exit code" 0 "$code"
cmp -s TM.MSG "$ref/TM.MSG" || fail "NoRejectFile empty: TM.MSG is not the new reply"
[ -z "$(find . -name '.velnor2-new-*')" ] ||
  fail "NoRejectFile empty: work files left: $(find . -name '.velnor2-new-*')"
cd "$work"
if [ "$can_switch" = yes ]; then
  # Replaced by a rename, a read-only file of another user gives way in a
  # folder the user may write; in a folder with the sticky bit it does not.
  # The run finds that before anything is written, for the reply and for the
  # files that take their names after it, so that exit 0 means all are new.
  run_case replaced "VSIG.STT read-only, another user's" \
    'chown -R 65534:65534 .; chown 0:0 VSIG.STT; chmod 444 VSIG.STT' "${as_nobody[*]}"
  for f in TM.MSG VSIG.STT TM.NRJ; do
    run_case refused "$f another user's in a sticky folder" \
      "chown -R 65534:65534 .; chown 0:0 . $f; chmod 1777 ." "${as_nobody[*]}" \
      "grep -q 'cannot be replaced in its folder' \"\$work/err\""
  done
else
  echo "SKIP files of another user: not root, or no setpriv"
fi

# At each file the run writes, under its name or beside it: a full disk (a
# copy is written inside the system where it can), and a disk that fails to
# make the file durable, in the background or at the end.
if [ "$can_strace" = yes ]; then
  for fault in "write,copy_file_range ENOSPC No space left on device" \
    "fsync,fdatasync EIO Input/output error"; do
    read -r calls error reason <<<"$fault"
    for file in temp2 TM.NRJ VSIG.STT TM.BAK; do
      run_case failed "$error at $file" '' \
        "\"\${traced[@]}\" -P \"\$PWD/$file\" -P \"\$PWD/.velnor2-new-$file\" \
         -e trace=$calls -e inject=$calls:error=$error" \
        "grep -q '$reason' \"\$work/err\""
    done
  done
  # A reply that cannot be looked at, at any look at it or at its folder, is
  # never taken for gone: either the run fails with everything as it was, or
  # the old reply is a backup. strace counts every call towards `when`, so the
  # looks are found among all of them. SETUP may give the files other
  # spellings, which the folder is read for.
  look_fails() {  # look_fails CALL PATTERN SETUP
    local call=$1 pattern=$2 setup=$3 k rc
    prepare "$call.reference"
    eval "$setup"
    env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -qq -o "$work/look.trace" \
      -e trace="$call" "$bin" </dev/null >/dev/null 2>&1 || fail "traced reference run: exit code $?"
    mapfile -t looks < <(awk -v p="$pattern" '{ n++ } $0 ~ p { print n }' "$work/look.trace")
    [ "${#looks[@]}" -ge 4 ] || fail "$call: only ${#looks[@]} looks traced"
    for k in "${looks[@]}"; do
      prepare "$call.$k"
      eval "$setup"
      rc=0
      "${traced[@]}" -e trace="$call" -e inject="$call":error=EIO:when="$k" \
        "$bin" </dev/null >/dev/null 2>"$work/err" || rc=$?
      case $rc in
        0) find . -maxdepth 1 -iname TM.BAK -exec cmp -s {} "$original" \; -print | grep -q . ||
          fail "EIO at $call $k: exit 0, no backup holds the old reply" ;;
        1) find . -maxdepth 1 -iname TM.MSG -exec cmp -s {} "$original" \; -print | grep -q . &&
          [ "$(find . -maxdepth 1 -iname TM.BAK -exec cat {} +)" = $'older backup\r' ] ||
          fail "EIO at $call $k: exit 1, files changed" ;;
        *) fail "EIO at $call $k: exit code $rc" ;;
      esac
    done
  }
  look_fails newfstatat '"TM\\.MSG"' :
  look_fails getdents64 . 'mv TM.MSG tm.msg && mv TM.BAK tm.bak'
else
  echo "SKIP full disk: strace cannot trace here"
fi

# A file size limit: the write fails like a full disk instead of ending the run.
run_case failed "file size limit" '' "bash -c 'ulimit -f 1 && exec \"\$@\"' limited" \
  'grep -q "File too large" "$work/err"'

# A reply on another file system than the folder the run works in: "temp2"
# cannot take its name in one rename, so the run refuses before anything is
# written, and the backup beside the reply stays as it was.
shm=/dev/shm
if [ -d "$shm" ] && [ -w "$shm" ] && [ "$(stat -c %d "$shm")" != "$(stat -c %d "$work")" ]; then
  prepare elsewhere
  away=$(mktemp -d "$shm/velnor-away.XXXXXX")
  mv TM.MSG TM.BAK "$away/"
  (cd "$away" && md5sum TM.MSG TM.BAK) >"$work/away.sums"
  setting TerMailFile "${away//\//\\}\\TM.MSG"
  setting OldFile "${away//\//\\}\\TM.BAK"
  code=0
  "$bin" </dev/null >/dev/null 2>"$work/err" || code=$?
  check "reply on another file system: exit code" 1 "$code"
  grep -q 'is on another file system than the work file temp2' "$work/err" ||
    fail "reply on another file system: no word: $(cat "$work/err")"
  (cd "$away" && md5sum -c --quiet "$work/away.sums") || fail "reply on another file system: changed"
  [ ! -e temp2 ] || fail "reply on another file system: temp2 left"
  rm -rf "$away"
fi

finish "own files ($n cases)"
