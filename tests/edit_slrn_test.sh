#!/usr/bin/env bash
# The editor wrapper under slrn in a real terminal: a follow-up to an article
# of a local news spool (no server), with the editor set to "velnor2 --edit"
# and posting to a script that stores the article. A saved edit passes
# slrn's header block, is asked about its quoted share, re-wrapped and
# posted; one left without saving is an unmodified file to slrn.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-slrn.XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
# slrn, hung up, may still write its newsrc while the folder goes.
trap 'end_sessions 2>/dev/null || { sleep 0.5; rm -rf "$work"; }' EXIT
command -v slrn >/dev/null || stop "slrn is not installed (scripts/deps.sh)"

mkdir -p "$work/news/data" "$work/news/local/test"
printf 'local.test 0000000001 0000000001 y\n' >"$work/news/data/active"
cat >"$work/news/local/test/1" <<'ARTICLE'
Path: example.org!jqp
From: John Q Public <jqp@example.org>
Newsgroups: local.test
Subject: Lunch plans
Date: Mon, 01 Jan 2024 10:00:00 +0000
Message-ID: <lunch-1@example.org>
Lines: 1

Shall we meet for lunch on Tuesday at the small place near the station, or would you rather go somewhere else this time?
ARTICLE
printf 'local.test:\n' >"$work/jnewsrc"
# The user's editor: keeps what it was given, then adds an answer and saves,
# or leaves without saving.
cat >"$work/edit.sh" <<'SCRIPT'
#!/bin/sh
here=$(dirname "$0")
cp "$1" "$here/given"
[ "$(cat "$here/mode")" = save ] || exit 0
# slrn tells a change by the modification time in whole seconds.
sleep 1
printf '\nTuesday suits me well, and the small place near the station is fine with me too.\n' >>"$1"
SCRIPT
# The wrapper is started from a script that keeps slrn's own file.
cat >"$work/keep.sh" <<SCRIPT
#!/bin/sh
cp "\$1" "$work/raw"
exec "$VELNOR_BIN" --edit -w 40 --editor "$work/edit.sh" "\$1"
SCRIPT
printf '#!/bin/sh\ncat >"%s/posted"\n' "$work" >"$work/inews.sh"
chmod +x "$work/edit.sh" "$work/keep.sh" "$work/inews.sh"
cat >"$work/slrnrc" <<RC
set server_object "spool"
set post_object "inews"
set inews_program "$work/inews.sh"
set spool_inn_root "$work/news"
set spool_root "$work/news"
set spool_nov_root "$work/news"
set spool_check_up_on_nov 0
set read_active 1
set editor_command "$work/keep.sh %s"
set abort_unmodified_edits 1
set followup_string "%r wrote:"
set username "me"
set hostname "example.org"
set realname "Me"
set use_color 0
RC
new_session 100 30 "cd '$work' && HOME='$work' slrn --spool -f '$work/jnewsrc' -i '$work/slrnrc'"
wait_for_text "local.test"
tmux_ send-keys -t t Space
wait_for_text "Lunch plans"

# followup MODE: starts a follow-up with the editor in MODE.
followup() {
  echo "$1" >"$work/mode"
  rm -f "$work/given"
  tmux_ send-keys -t t f
  wait_for_text "want to followup?"
  tmux_ send-keys -t t y
}

# Saved: 4 of 6 lines quoted asks; "No" goes on, and slrn posts.
followup save
wait_for_all "Re-edit?" "Abort edit" "of 66.6% quotes"
tmux_ send-keys -t t Down Enter
wait_for_text "Post the message?"
tmux_ send-keys -t t y
wait_for_text "Posting...done."
headers() { sed '/^$/q' "$1"; }
grep -q '^Newsgroups: local.test$' "$work/raw" || fail "no header block: $(cat "$work/raw")"
check "the header block as slrn wrote it" "$(headers "$work/raw")" "$(headers "$work/given")"
grep -q '^References: <lunch-1@example.org>$' "$work/posted" ||
  fail "the follow-up lost its headers: $(cat "$work/posted")"
check "the article posted" "John Q Public wrote:
> Shall we meet for lunch on Tuesday at
> the small place near the station, or
> would you rather go somewhere else
> this time?

Tuesday suits me well, and the small
place near the station is fine with me
too." "$(sed '1,/^$/d' "$work/posted")"
rm "$work/posted"

# Left without saving: slrn finds its file as it wrote it.
followup leave
wait_for_text "File was not modified."
[ ! -e "$work/posted" ] || fail "an unmodified follow-up was posted"
leftovers=$(find "$work" -name '*.orig-*' -o -name '*.new-*')
[ -z "$leftovers" ] || fail "files left beside the follow-up: $leftovers"

finish "editor wrapper in slrn"
