#!/usr/bin/env bash
# `cmake --install` puts the program, its companions, the help files, the
# sample set and the manual pages under the prefix; every manual page renders
# without a warning; the installed program runs the installed sample.
set -euo pipefail
bin_dir=${VELNOR_BIN_DIR:?}
source_dir=${VELNOR_SOURCE:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
prefix=$work/prefix

cmake --install "$bin_dir" --prefix "$prefix" >"$work/log" 2>&1 || stop "install failed: $(cat "$work/log")"
for program in velnor2 tmnice t-code pkzip termail-standin; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
for f in "$source_dir"/HELP/*.HLP; do
  cmp -s "$f" "$prefix/share/velnor2/HELP/$(basename "$f")" || fail "HELP/$(basename "$f") is not installed"
done
(cd "$source_dir/examples" && find . -type f | sort) >"$work/sample"
(cd "$prefix/share/velnor2/examples" && find . -type f | sort) >"$work/installed"
cmp -s "$work/sample" "$work/installed" || fail "the sample set differs: $(diff "$work/sample" "$work/installed")"
# A page for the program and each companion, rendered as a user reads it, and
# by groff with every warning on; each has its name line and its options.
for program in velnor2 tmnice t-code pkzip termail-standin; do
  page=$prefix/share/man/man1/$program.1
  [ -f "$page" ] || { fail "share/man/man1/$program.1 is not installed"; continue; }
  MANWIDTH=80 man -l --warnings -E UTF-8 "$page" >"$work/page" 2>"$work/warnings" ||
    fail "man -l $program.1 failed: $(cat "$work/warnings")"
  [ ! -s "$work/warnings" ] || fail "man -l $program.1 warns: $(cat "$work/warnings")"
  grep -q "^       $program - " "$work/page" || fail "$program.1 shows no name line"
  grep -q -- "--help" "$work/page" || fail "$program.1 does not name --help"
  groff -man -Tutf8 -ww -z "$page" 2>"$work/warnings" || fail "groff $program.1 failed"
  [ ! -s "$work/warnings" ] || fail "groff warns on $program.1: $(cat "$work/warnings")"
done
page=$prefix/share/man/man1/velnor2.1
MANWIDTH=80 man -l -E UTF-8 "$page" >"$work/page" 2>/dev/null
# Every option the program knows is in its page.
for option in $("$prefix/bin/velnor2" --help | sed -n 's/^  \(--[a-z]*\).*/\1/p'); do
  grep -q -- "$option" "$work/page" || fail "the page lacks the option $option"
done
# Every setting the program writes to VELNOR.CFG is in the page.
for key in $(tr -d '\r' <"$source_dir/examples/VELNOR.CFG" | sed -n 's/^\([A-Za-z]*\): .*/\1/p' | sort -u); do
  grep -q "^\.BI $key: " "$page" || grep -q "$key: " "$page" || fail "the page lacks the setting $key"
done
# The page's script in the reader's place ends as its last run did: a
# failed run after the edit is no success.
sed -n '/A script in the reader.s place:/,/The whole cycle/p' "$work/page" | sed '1d;$d' >"$work/reader"
mkdir "$work/stub"
printf '#!/bin/sh\n[ "$1" != /FIN ] || exit "$FIN_RC"\n' >"$work/stub/velnor2"
chmod +x "$work/stub/velnor2"
for code in 0 1 2; do
  rc=0
  (cd "$work/stub" && FIN_RC=$code EDITOR=true PATH="$work/stub:$PATH" sh "$work/reader" >/dev/null) || rc=$?
  [ "$rc" = "$code" ] || fail "the page's reader script ends with $rc after a run after the edit ending with $code"
done

# The installed program on the installed sample, with its companions.
cp -r "$prefix/share/velnor2/examples/." "$work/run"
rc=0
(cd "$work/run" && PATH="$prefix/bin:$PATH" velnor2 </dev/null >"$work/out" 2>"$work/err") || rc=$?
[ "$rc" = 0 ] || fail "the installed sample run: exit code $rc ($(cat "$work/err"))"
grep -q '^JQP> Hi Ann,' "$work/run/TM.MSG" || fail "the installed sample run quoted nothing"

finish "install"
