# Helpers of the shell tests, sourced after `set -euo pipefail`. A failed
# check is told and counted and the script goes on, so that one run shows every
# failure; `finish` ends the script, with status 1 after any failure.

# shellcheck disable=SC2034  # the values set here are for the scripts that source it
fails=0

# fail MESSAGE: a check that failed.
fail() {
  echo "FAIL: $*" >&2
  fails=$((fails + 1))
}

# stop MESSAGE: a failure after which nothing more can be checked.
stop() {
  fail "$@"
  exit 1
}

# check NAME EXPECTED ACTUAL: fails unless the two texts are equal.
check() {
  [ "$2" = "$3" ] && return 0
  fail "$1"
  echo "  expected: $(printf %q "$2")" >&2
  echo "  actual:   $(printf %q "$3")" >&2
}

# wait_for_text TEXT: waits up to 10 s for the terminal to show TEXT, as the
# script's own `pane` prints it; stops when it never does.
wait_for_text() {
  for _ in $(seq 100); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  stop "never showed '$1'"
}

# wait_for_all TEXT...: waits up to 10 s for the terminal to show every TEXT
# at once, for screens drawn window by window; fails for each one missing then.
wait_for_all() {
  local screen text missing
  for _ in $(seq 100); do
    screen=$(pane)
    missing=0
    for text; do grep -qF -- "$text" <<<"$screen" || missing=1; done
    [ "$missing" = 0 ] && return 0
    sleep 0.1
  done
  for text; do grep -qF -- "$text" <<<"$screen" || fail "never showed '$text'"; done
}

# as_nobody: the words that run a program as the unprivileged user 65534,
# where can_switch is yes (as root, with setpriv).
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
can_switch=no
[ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && can_switch=yes

# setting KEY VALUE: sets a setting of VELNOR.CFG in the current folder; the
# value is taken as it stands, backslashes and all.
setting() {
  K=$1 V=$2 awk 'BEGIN { k = ENVIRON["K"]; v = ENVIRON["V"] }
    index($0, k ": ") == 1 { print k ": " v "\r"; next } { print }' VELNOR.CFG >VELNOR.CFG.new
  mv VELNOR.CFG.new VELNOR.CFG
}

# finish NAME: the last line of a script.
finish() {
  if [ "$fails" -ne 0 ]; then
    echo "$1: $fails check(s) failed" >&2
    exit 1
  fi
  echo "$1: all checks passed"
}

# strace_or_skip: for the tests that inject faults with strace; ends the
# script as skipped where strace cannot trace.
strace_or_skip() {
  if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "SKIP: strace cannot trace here"
    exit 0
  fi
  # The leak checker of a sanitized build cannot work under a tracer.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
}

# count_calls TRACE: how often each call stands in a trace written by
# `strace -o`, into the array `count` (count[rename]=3).
count_calls() {
  unset count
  declare -gA count
  local times call
  while read -r times call; do
    count[$call]=$times
  done < <(grep -oE '^[0-9]+ +[a-z0-9_]+\(' "$1" | awk '{ sub(/\(/, "", $2); print $2 }' |
    sort | uniq -c)
}

# sample_reply COPIES: the sample reply without its random tagline line, so
# that every run gives one reply, with its quoted block COPIES times over.
sample_reply() {
  awk -v copies="$1" '
    /^#TAGLINE/ { next }
    index($0, "QUOTE-") && ++quotes == 2 { for (i = 0; i < copies; i++) printf "%s", body }
    index($0, "QUOTE-") { print; next }
    quotes == 1 { body = body $0 "\n"; next }
    { print }' "${VELNOR_SOURCE:?}/examples/TM.MSG"
}
