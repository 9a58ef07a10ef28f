#!/usr/bin/env bash
# The filter in Vim, headless: a buffer filtered with ":%!" and through
# 'formatprg' with "gq" comes out byte for byte as expected, and a bad option
# leaves the buffer as it was, though Vim sends standard error into it too.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
fixtures=${VELNOR_SOURCE:?}/tests/fixtures/filter
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-vim.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v vim >/dev/null || stop "vim is not installed (scripts/deps.sh)"
PATH="$(dirname "$VELNOR_BIN"):$PATH"
cd "$work"

# edit COMMAND...: Vim on a copy of the draft with the Ex commands, then saved.
edit() {
  cp "$fixtures/draft.txt" buffer.txt
  local args=()
  for command; do args+=(-c "$command"); done
  vim -u NONE -i NONE -N -es "${args[@]}" -c 'wq' buffer.txt </dev/null >vim.out 2>&1 ||
    fail "vim ended with $? for $*: $(cat vim.out)"
}

edit '%!velnor2 --filter -w 40'
cmp -s buffer.txt "$fixtures/draft-40.txt" || fail ":%! gave $(diff "$fixtures/draft-40.txt" buffer.txt)"

edit 'set formatprg=velnor2\ --filter\ -w\ 40' 'normal gggqG'
cmp -s buffer.txt "$fixtures/draft-40.txt" || fail "gq over all gave $(diff "$fixtures/draft-40.txt" buffer.txt)"

# "gq" on one paragraph: only the quotes (lines 3 to 7) change.
edit 'set formatprg=velnor2\ --filter\ -w\ 40' 'normal 3Ggqip'
{ sed -n 1,2p "$fixtures/draft.txt"; sed -n 3,10p "$fixtures/draft-40.txt"; sed -n '8,$p' "$fixtures/draft.txt"; } >expected.txt
cmp -s buffer.txt expected.txt || fail "gqip gave $(diff expected.txt buffer.txt)"

edit '%!velnor2 --filter --bogus'
cmp -s buffer.txt "$fixtures/draft.txt" || fail "a bad option changed the buffer: $(diff "$fixtures/draft.txt" buffer.txt)"
edit '%!velnor2 --filter -w 0'
cmp -s buffer.txt "$fixtures/draft.txt" || fail "a bad margin changed the buffer"

finish "filter in vim"
