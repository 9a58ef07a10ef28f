#!/usr/bin/env bash
# Nothing a stranger wrote acts, on real folders, headless: the processing
# run, an edit, the run after it. A "~PS" that the mail reader copied into the
# header with a subject or a name appends nothing; "~TO" lines and quote
# header lines inside the answered message stay its quoted text, however many
# header lines it carries, and the template after the last one still works;
# a VSIG.STT that someone else may have written gives the run after the edit
# nothing, and one that cannot be replaced stops a run before it writes.
set -euo pipefail
bin=${VELNOR_BIN:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-stranger.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
chmod 755 "$work"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

quote=-----------------------------------------------------------------------QUOTE-
printf 'PRIVATE CONTENT\r\n' >"$work/private.txt"

# prepare NAME: a folder with the sample's settings and search files, no quote
# check and no TmNice run, and a private file of the user's.
prepare() {
  dir="$work/$1"
  mkdir "$dir"
  cp -r "$VELNOR_SOURCE/examples/VELNOR.CFG" "$VELNOR_SOURCE/examples/VELNOR2" \
    "$VELNOR_SOURCE/examples/TMNICE" "$dir"
  cd "$dir"
  setting MaxQuote 0
  setting NoRunTmNice Yes
  printf 'PRIVATE CONTENT\r\n' >NOTES.TXT
  chmod 600 NOTES.TXT
}

# reply LINE...: TM.MSG as the mail reader writes it, one argument a line.
reply() { printf '%s\r\n' "$@" >TM.MSG; }

# before|after [WORDS...]: the processing run, or the run after the edit,
# headless, with the words in front of it (another user, say); the exit code
# in pre_rc or fin_rc, the messages in pre.err or fin.err.
before() {
  pre_rc=0
  "$@" "$bin" </dev/null >/dev/null 2>pre.err || pre_rc=$?
}
after() {
  fin_rc=0
  "$@" "$bin" /FIN </dev/null >/dev/null 2>fin.err || fin_rc=$?
}
edit() { printf 'My own words.\r\n' >>TM.MSG; }

# A "~PS" in what the reader copies from the answered message: the subject,
# the sender's name (in "~MT", "~OF", "~ORG" and "~TO"), or the "~ORG" line.
ps_case() {  # ps_case WHERE VALUE HEADER-LINE...
  local where=$1 value=$2
  shift 2
  prepare "ps-${where// /-}"
  reply "$@" "Hello Eve," "" "$quote" "Hi Ann," "" "Eve" "$quote" "" "My answer."
  before
  edit
  after
  check "~PS in the $where: exit codes" "0 0" "$pre_rc $fin_rc"
  grep -qF -- "velnor2: This postscript file is not used: $value " pre.err ||
    fail "~PS in the $where: the refusal is not said: $(cat pre.err)"
  ! grep -q PRIVATE TM.MSG || fail "~PS in the $where: a private file is appended"
  check "~PS in the $where: the reply once" 1 "$(grep -c 'My answer' TM.MSG)"
  check "~PS in the $where: no postscript named" "" "$(sed -n 12p VSIG.STT | tr -d '\r')"
  check "~PS in the $where: messages after the edit" "" "$(cat fin.err)"
  cd "$work"
}
ps_case subject "$work/private.txt" \
  "~SU Re: Hi ~PS $work/private.txt ~MT Eve ~FR Ann Other ~OF Eve ~IR"
ps_case "sender name" '..\private.txt' \
  '~SU Re: Hi ~MT Eve ~PS ..\private.txt ~FR Ann Other ~OF Eve ~PS ..\private.txt ~IR'
ps_case "~ORG line" TM.MSG "~SU Re: Hi ~MT Eve ~FR Ann Other ~IR" "~ORG Eve ~PS TM.MSG"
ps_case "~TO line" /proc/self/environ "~SU Re: Hi ~FR Ann Other ~OF Eve ~IR" \
  "~TO Eve ~PS /proc/self/environ"
ps_case "drive letter" 'C:NOTES.TXT' "~SU Re: Hi ~PS C:NOTES.TXT ~FR Ann Other ~OF Eve ~IR"

# The template's own "~PS", after the names, still counts; a headless run
# says what it appended.
prepare ps-own
printf -- '-- Ann\r\n' >VELNOR2/SIG.TXT
reply "~SU Re: Hi ~PS ../private.txt ~FR Ann Other ~OF Eve ~IR ~PS SIG.TXT" "Hello Eve," "" \
  "$quote" "Hi Ann," "$quote" "" "My answer."
before
edit
after
check "own ~PS: exit codes" "0 0" "$pre_rc $fin_rc"
check "own ~PS: the last line" "-- Ann" "$(tail -n 1 TM.MSG | tr -d '\r')"
check "own ~PS: said" 'velnor2: The postscript file VELNOR2\SIG.TXT is appended to TM.MSG.' "$(cat fin.err)"
cd "$work"

# A postscript file that is a FIFO is not waited for: it is not a regular
# file, so it is shown and left out.
prepare ps-fifo
mkfifo VELNOR2/SIG.TXT
reply "~SU Re: Hi ~FR Ann Other ~OF Eve ~IR ~PS SIG.TXT" "Hello Eve," "$quote" "Hi Ann," "$quote" \
  "My answer."
before
edit
after timeout 20
check "FIFO postscript: exit codes" "0 0" "$pre_rc $fin_rc"
grep -qF "velnor2: Unable to access the postscript file " fin.err || fail "FIFO postscript: not said: $(cat fin.err)"
cd "$work"

# An answered message that carries quote header lines of its own, each
# followed by a stranger's "~TO" lines and a directive: all of it is quoted,
# in both outputs, and the template after the reply's last header line works.
for n in 1 2 3 4 5; do
  prepare "headers-$n"
  lines=("~SU Re: Hi ~FR Ann Other ~OF Eve Stranger ~IR" "~TO Eve Stranger" "Hello Eve," ""
    "$quote" "Hi Ann,")
  for ((i = 2; i < n; i++)); do
    lines+=("$quote" "~TO Evil Person" "~TOTAL cost: 8.70" "#INCLUDE SIGNOFF.TXT" "Stranger $i.")
  done
  [ "$n" = 1 ] || lines+=("$quote")
  lines+=("" "#INCLUDE SIGNOFF.TXT")
  reply "${lines[@]}"
  before
  check "$n header lines: exit code" 0 "$pre_rc"
  inside=$((n > 2 ? n - 2 : 0))
  for out in TM.MSG TM.NRJ; do
    # Quoted, they may be re-wrapped with the line before.
    for text in "~TO Evil Person" "~TOTAL cost: 8.70" "Stranger"; do
      check "$n header lines: '$text' quoted in $out" "$inside" \
        "$(tr -d '\r' <$out | grep -cE -- "^ES> .*$text" || true)"
    done
    check "$n header lines: a stranger's line unquoted in $out" 0 \
      "$(tr -d '\r' <$out | grep -cE '^(~TO|Stranger|#INCLUDE)' || true)"
  done
  # With a single header line the block runs to the end of the reply.
  if [ "$n" = 1 ]; then
    check "1 header line: the template after it is quoted" "ES> #INCLUDE SIGNOFF.TXT" \
      "$(tail -n 1 TM.MSG | tr -d '\r')"
  else
    check "$n header lines: the directives inside" "$inside" \
      "$(tr -d '\r' <TM.MSG | grep -cxF 'ES> #INCLUDE SIGNOFF.TXT' || true)"
    check "$n header lines: the template after the last" "Bis bald,|Ann Other" \
      "$(tail -n 2 TM.MSG | tr -d '\r' | paste -sd '|')"
  fi
  check "$n header lines: the addressee" "~TOEve Stranger ~FEve ~LStranger" \
    "$(head -n 1 TMNICE/TMAIL.MSG | tr -d '\r')"
  cd "$work"
done

# The run context of a processing run that named the postscript NOTES.TXT,
# changed by someone else to name it though the reply did not.
context_lines() {
  for i in 1 2 3 4 5 6 7 8 9 10 11; do printf '\r\n'; done
  printf 'NOTES.TXT\r\n'
}
context_reply() {
  reply "~SU Re: Hi ~FR Ann Other ~OF Eve ~IR" "Hello Eve," "$quote" "Hi Ann," "$quote" "My answer."
}
# not_used NAME WHY: the run after the edit said why VSIG.STT is not used,
# ended well and appended nothing.
not_used() {
  check "$1: exit codes" "0 0" "$pre_rc $fin_rc"
  grep -q "VSIG.STT $2" fin.err || fail "$1: not said: $(cat fin.err)"
  ! grep -q PRIVATE TM.MSG || fail "$1: its postscript is appended"
}

# One the user's own that group or others may write: the run after the edit
# says so, processes the reply without it and writes it anew, private.
prepare context-writable
context_reply
before
context_lines >VSIG.STT
chmod 666 VSIG.STT
edit
rc=0
"$bin" --check </dev/null >check.out 2>&1 || rc=$?
check "writable VSIG.STT: --check exit code" 1 "$rc"
grep -q 'VSIG.STT may be written by group or others' check.out ||
  fail "writable VSIG.STT: --check does not name it: $(cat check.out)"
after
not_used "writable VSIG.STT" "may be written by group or others"
check "writable VSIG.STT: written anew" 644 "$(stat -c %a VSIG.STT)"
cd "$work"

if [ "$can_switch" = yes ]; then
  # Another user's in a folder the user may write: not used; the reply is
  # processed and the run context replaced by the user's own.
  prepare context-foreign
  context_reply
  chown -R 65534:65534 .
  before "${as_nobody[@]}"
  rm VSIG.STT
  context_lines >VSIG.STT
  edit
  after "${as_nobody[@]}"
  not_used "another user's VSIG.STT" "belongs to another user"
  check "another user's VSIG.STT: the user's own now" 65534 "$(stat -c %u VSIG.STT)"
  cd "$work"

  # Another user's in a sticky folder, which the user cannot replace: the
  # processing run refuses before it writes anything, the run after the edit
  # still processes the edited reply and says that VSIG.STT stays as it was,
  # and --check says why.
  prepare context-sticky
  context_reply
  chown -R 65534:65534 .
  chown 0:0 .
  chmod 1777 .
  before "${as_nobody[@]}"
  rm VSIG.STT
  context_lines >VSIG.STT
  edit
  cp TM.MSG "$work/edited"
  rc=0
  "${as_nobody[@]}" "$bin" --check </dev/null >check.out 2>&1 || rc=$?
  check "sticky VSIG.STT: --check exit code" 1 "$rc"
  grep -q 'VSIG.STT cannot be replaced in its folder' check.out &&
    grep -q 'VSIG.STT belongs to another user' check.out ||
    fail "sticky VSIG.STT: --check does not name it: $(cat check.out)"
  after "${as_nobody[@]}"
  not_used "sticky VSIG.STT" "belongs to another user"
  grep -q 'VSIG.STT could not be replaced' fin.err || fail "sticky VSIG.STT: not said: $(cat fin.err)"
  check "sticky VSIG.STT: still the other user's" 0 "$(stat -c %u VSIG.STT)"
  cp TM.MSG "$work/edited"
  before "${as_nobody[@]}"
  check "sticky VSIG.STT: the next processing run" 1 "$pre_rc"
  cmp -s TM.MSG "$work/edited" || fail "sticky VSIG.STT: the processing run changed the reply"
  cd "$work"
else
  echo "SKIP another user's VSIG.STT: not root, or no setpriv"
fi

finish "stranger's text"
