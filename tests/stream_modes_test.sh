#!/usr/bin/env bash
# --filter and --edit of the real binary, headless: exit codes with the input
# copied unchanged, names that a shell would read as commands or options, and
# the original put back with its times when nothing was saved.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-stream.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$work"

draft=$'> one two\r\n> three\r\n'
# same NAME EXPECTED FILE: fails unless the file holds exactly those bytes.
same() {
  printf '%s' "$2" | cmp -s - "$3" && return 0
  fail "$1"
  echo "  expected: $(printf %q "$2")" >&2
  echo "  actual:   $(od -c "$3" | head -5)" >&2
}
# filter ARGS...: the filter on the draft; its output in out, errors in err,
# exit code in rc.
filter() {
  rc=0
  printf '%s' "$draft" | "$VELNOR_BIN" --filter "$@" >out 2>err || rc=$?
}
filter
same "re-flowed, CR LF kept" $'> one two three\r\n' out
check "exit 0" 0 "$rc"
for bad in "--bogus" "-w x" "--style mime"; do
  # shellcheck disable=SC2086  # the words of the option
  filter $bad
  check "$bad: exit" 64 "$rc"
  same "$bad: input unchanged" "$draft" out
  grep -q '^velnor2: ' err || fail "$bad: no message on standard error"
done
filter missing-file
check "missing file: exit" 74 "$rc"
check "missing file: message" "velnor2: missing-file: No such file or directory" "$(cat err)"
rc=0
printf 'a\0b\n' | "$VELNOR_BIN" --filter >out 2>err || rc=$?
check "NUL: exit" 65 "$rc"
cmp -s out <(printf 'a\0b\n') || fail "NUL: the input not copied unchanged"
rc=0
printf 'a\nb\n' | "$VELNOR_BIN" --filter >&- 2>err || rc=$?
check "closed output: exit" 74 "$rc"
# A VELNOR.CFG here gives the margin; an option wins over it.
printf 'Margin: 10\r\nTemplateMargin: 10\r\n' >VELNOR.CFG
draft=$'aaa bbb ccc ddd\n' filter
same "margin of VELNOR.CFG" $'aaa bbb\nccc ddd\n' out
draft=$'aaa bbb ccc ddd\n' filter -w 72
same "option over VELNOR.CFG" $'aaa bbb ccc ddd\n' out
rm VELNOR.CFG
[ -z "$(ls -A | grep -v '^out$\|^err$')" ] || fail "the filter left files: $(ls -A)"

# The editor gets the file's name as one argument, whatever it holds.
cat >editor.sh <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/editor.args"
SCRIPT
chmod +x editor.sh
for name in "a'; touch PWNED; '" '$(touch PWNED)' '-x' 'two words'; do
  printf 'text\n' >"$name"
  rc=0
  "$VELNOR_BIN" --edit --editor "$work/editor.sh" -- "$name" 2>err || rc=$?
  check "$name: exit" 0 "$rc"
  expected=$name
  [ "${name#-}" != "$name" ] && expected="./$name"
  check "$name: the editor's argument" "$expected" "$(cat editor.args)"
  rm -f -- "$name"
done
[ ! -e PWNED ] || fail "a file name ran as a command"

# Not saved: the original back, bytes and times; the editor's failure: the
# original back, exit 1 and a message.
printf '> one two\n> three\n' >reply
touch -d '2001-02-03 04:05:06' reply
before=$(stat -c '%s %Y %a' reply)
"$VELNOR_BIN" --edit --editor true reply || fail "an unsaved edit: exit $?"
check "unsaved: bytes" $'> one two\n> three' "$(cat reply)"
check "unsaved: size, time and mode" "$before" "$(stat -c '%s %Y %a' reply)"
rc=0
"$VELNOR_BIN" --edit --editor 'echo x >>' reply 2>/dev/null || rc=$?
check "saved: re-wrapped" $'> one two three\nx' "$(cat reply)"
check "saved: exit" 0 "$rc"
printf 'a\nb\n' >reply
rc=0
"$VELNOR_BIN" --edit --editor 'exit 3; :' reply 2>err || rc=$?
check "editor failed: exit" 1 "$rc"
check "editor failed: the original" $'a\nb' "$(cat reply)"
grep -q 'ended with exit status 3' err || fail "editor failed: no reason: $(cat err)"
check "nothing left beside" "" "$(ls -A | grep -E '\.(orig|new)-' || true)"

finish "stream modes"
