#!/usr/bin/env bash
# The bundled sample still runs: headless, in a scratch copy of examples/, with
# tmnice on PATH. The reply, the complete output and the run context are byte
# for byte those of tests/fixtures/sample, but for the taglines, which are
# picked at random: only their places are checked. The reply leaves out what
# the README says the sample rejects (tear, origin, SEEN-BY and kludge lines);
# the complete output keeps them.
set -euo pipefail
bin=${VELNOR_BIN:?}
bin_dir=${VELNOR_BIN_DIR:?}
examples=${VELNOR_SOURCE:?}/examples
expected=$VELNOR_SOURCE/tests/fixtures/sample
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-sample-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$examples/." "$work"
cd "$work"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

rc=0
PATH="$bin_dir:$PATH" "$bin" < /dev/null > out 2> err || rc=$?
[ "$rc" = 0 ] || fail "exit code $rc: $(cat err)"
[ ! -s err ] || fail "unexpected messages: $(cat err)"
cmp -s "$examples/TM.MSG" TM.BAK || fail "TM.BAK is not the sample reply"
reply=$(tr -d '\r' < TM.MSG)
case "$reply" in "Hallo John Q Public!"*) ;; *) fail "greeting: $(head -1 TM.MSG)" ;; esac
grep -q '^JQP> Hi Ann,' <<< "$reply" || fail "quoted text"
grep -q '^AO>> I can only make it after one o.clock\.' <<< "$reply" || fail "deepened quote"
grep -q 'Am Freitag, den 20\. Dezember 1996' <<< "$reply" || fail "language file"
grep -q '^Ann Other$' <<< "$reply" || fail "include file with a macro"
for line in '--- TerMail' 'Origin:' 'SEEN-BY:' '@PATH:'; do
  grep -qF -- "$line" <<< "$reply" && fail "'$line' in the reply"
  grep -qF -- "$line" TM.NRJ || fail "'$line' missing from the complete output"
done
untagged() { grep -av $'^VN2 \\|^\\.!\\. ' "$1"; }
for f in TM.MSG TM.NRJ; do
  cmp -s <(untagged "$f") "$expected/$f" || {
    fail "$f differs from $expected/$f"
    diff <(untagged "$f" | tr -d '\r') <(tr -d '\r' <"$expected/$f") >&2 || true
  }
done
cmp -s VSIG.STT "$expected/VSIG.STT" || fail "VSIG.STT differs from $expected/VSIG.STT"
[ "$(tail -n 2 <<< "$reply" | head -n 1 | cut -c1-4)" = "VN2 " ] || fail "#TAGLINE line"
tail -n 1 <<< "$reply" | grep -q '^\.!\. .*John' || fail "tmnice line: $(tail -n 1 <<< "$reply")"
[ "$(wc -l < VSIG.STT)" = 12 ] || fail "VSIG.STT is not twelve lines"
[ "$(sed -n 11p VSIG.STT | tr -d '\r')" = "DEUTSCH.LNG" ] || fail "language file not stored"
[ "$(ls TMNICE)" = "TAGLINES" ] || fail "TMNICE folder: $(ls TMNICE)"

finish "sample"
