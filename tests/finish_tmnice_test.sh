#!/usr/bin/env bash
# The tmnice companion: request parsing, tagline file lookup, name codes,
# width, and leaving the request alone when it cannot help.
set -euo pipefail
tmnice="${VELNOR_BIN_DIR:?}/tmnice"
work=$(mktemp -d "${TMPDIR:-/tmp}/tmnice-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
request() { printf '%s\r\n\r\nThis is a fake file, solely to get a tagline\r\n' "$1" > TMAIL.MSG; }
last_line() { tail -n 1 "$1" | tr -d '\r'; }

"$tmnice" --help > help.txt
check "help names the tagline file" 1 "$(grep -c -- 'TAGLINES" in the folder' help.txt)"

# Two-word name, TAGLINES beside the request file found without regard to case.
request '~TOJane Doe ~FJane ~LDoe'
printf 'Bye @F @l (@To)!\r\n' > taglines
"$tmnice" TMAIL.MSG NOWAIT /70
check "two-word name" '.!. Bye Jane Doe (Jane Doe)!' "$(last_line TMAIL.MSG)"
check "one line added" 4 "$(wc -l < TMAIL.MSG)"
check "CR LF kept" 4 "$(grep -c $'\r$' TMAIL.MSG)"

# One-word name: the last name is empty.
request '~TOSysop ~FSysop ~L'
printf 'Hi @F@L, @x.\r\n' > taglines
"$tmnice" TMAIL.MSG NOWAIT /70
check "one-word name" '.!. Hi Sysop, @x.' "$(last_line TMAIL.MSG)"

# --taglines wins over TMNICE_TAGLINES, which wins over TAGLINES.
printf 'from the option\r\n' > option.tag
printf 'from the environment\r\n' > env.tag
request '~TOA B ~FA ~LB'
TMNICE_TAGLINES=env.tag "$tmnice" TMAIL.MSG --taglines option.tag
check "option first" '.!. from the option' "$(last_line TMAIL.MSG)"
request '~TOA B ~FA ~LB'
TMNICE_TAGLINES=env.tag "$tmnice" TMAIL.MSG
check "environment next" '.!. from the environment' "$(last_line TMAIL.MSG)"

# Cut at a blank to the width; empty and ";" lines are never chosen.
printf '\r\n; a comment\r\nOne two three four five six seven\r\n\r\n' > taglines
request '~TOA B ~FA ~LB'
"$tmnice" TMAIL.MSG /20
check "width" '.!. One two three' "$(last_line TMAIL.MSG)"

# Lines end at CR LF, a lone CR or a lone LF; the new line follows a lone CR.
printf '~TOA B ~FA ~LB\rbody\r' > TMAIL.MSG
printf 'only one\r' > taglines
"$tmnice" TMAIL.MSG
check "CR-only request" $'~TOA B ~FA ~LB\rbody\r.!. only one\r' "$(cat TMAIL.MSG)"

# The same seed picks the same tagline.
printf 'first\r\nsecond\r\nthird\r\n' > taglines
request '~TOA B ~FA ~LB'; "$tmnice" TMAIL.MSG --seed 7; a=$(last_line TMAIL.MSG)
request '~TOA B ~FA ~LB'; "$tmnice" TMAIL.MSG --seed 7; b=$(last_line TMAIL.MSG)
check "seeded" "$a" "$b"

# Nothing to offer: the request is left as it was, with or without an error.
request '~TOA B ~FA ~LB'; cp TMAIL.MSG before
printf '\r\n; only a comment\r\n' > taglines
"$tmnice" TMAIL.MSG && rc=0 || rc=$?
check "no tagline: success" 0 "$rc"
check "no tagline: unchanged" "" "$(cmp TMAIL.MSG before 2>&1 || true)"
rm taglines
"$tmnice" TMAIL.MSG 2> err && rc=0 || rc=$?
check "missing tagline file: status" 1 "$rc"
check "missing tagline file: message" 1 "$(grep -c 'No such file or directory' err)"
check "missing tagline file: unchanged" "" "$(cmp TMAIL.MSG before 2>&1 || true)"
mkdir taglines
"$tmnice" TMAIL.MSG 2> err && rc=0 || rc=$?
check "tagline folder: status" 1 "$rc"
check "tagline folder: message" 1 "$(grep -c 'Is a directory' err)"
rmdir taglines
mkfifo taglines
timeout 10 "$tmnice" TMAIL.MSG 2> err && rc=0 || rc=$?
check "tagline FIFO: status" 1 "$rc"
check "tagline FIFO: message" 1 "$(grep -c 'Not a regular file' err)"
rm taglines
"$tmnice" TMAIL.MSG --taglines /dev/null && rc=0 || rc=$?
check "null device: no tagline, success" 0 "$rc"
check "null device: unchanged" "" "$(cmp TMAIL.MSG before 2>&1 || true)"
printf 'not a request\r\n' > TMAIL.MSG
printf 'x\r\n' > taglines
"$tmnice" TMAIL.MSG 2> err && rc=0 || rc=$?
check "not a request: status" 1 "$rc"
check "not a request: unchanged" 'not a request' "$(last_line TMAIL.MSG)"
"$tmnice" 2> /dev/null && rc=0 || rc=$?
check "usage" 2 "$rc"

finish "tmnice"
