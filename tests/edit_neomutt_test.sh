#!/usr/bin/env bash
# The editor wrapper under neomutt in a real terminal: a reply to a message of
# a scratch maildir, with the editor set to "velnor2 --edit" and sendmail to
# a script that stores the message. A saved edit is asked about its quoted
# share, re-wrapped and sent; an edit left without saving, or abandoned at
# the question, makes neomutt abort the unmodified message.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
fixtures=${VELNOR_SOURCE:?}/tests/fixtures/filter
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-neomutt.XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
trap end_sessions EXIT
command -v neomutt >/dev/null || stop "neomutt is not installed (scripts/deps.sh)"

mkdir -p "$work/Mail/inbox/"{cur,new,tmp} "$work/sent"
cp "$fixtures/inbox/lunch.eml" "$work/Mail/inbox/new/1.eml"
# The user's editor: adds an answer and saves, or leaves without saving.
cat >"$work/edit.sh" <<'SCRIPT'
#!/bin/sh
cp "$1" "$(dirname "$0")/given"
[ "$(cat "$(dirname "$0")/mode")" = save ] || exit 0
printf '\nTuesday suits me well, and the small place near the station is fine with me too.\n' >>"$1"
SCRIPT
printf '#!/bin/sh\ncat >"%s/sent/message"\n' "$work" >"$work/sendmail.sh"
chmod +x "$work/edit.sh" "$work/sendmail.sh"
cat >"$work/muttrc" <<RC
set folder="$work/Mail"
set spoolfile=+inbox
set mbox_type=Maildir
set editor="$VELNOR_BIN --edit -w 40 --editor $work/edit.sh"
set sendmail="$work/sendmail.sh"
set from="me@example.org"
set realname="Me"
set include=yes
set fast_reply=yes
set abort_unmodified=yes
set record=""
set copy=no
set postpone=no
set attribution="%n wrote:"
set indent_string="> "
set signature=""
set wait_key=no
set header_cache=""
set sleep_time=0
set help=no
RC
new_session 100 30 "cd '$work' && HOME='$work' neomutt -n -F '$work/muttrc'"
wait_for_text "Lunch plans"

# reply MODE: starts a reply with the editor in MODE.
reply() {
  echo "$1" >"$work/mode"
  tmux_ send-keys -t t r
}

# Saved: 5 of 7 lines quoted asks; "No" goes on to the compose screen.
reply save
wait_for_text "Re-edit?"
wait_for_text "of 71.4% quotes"
tmux_ send-keys -t t Down Enter
wait_for_text "Compose"
tmux_ send-keys -t t y
wait_for_text "Mail sent"
body=$(sed '1,/^$/d' "$work/sent/message")
check "the message sent" "John Q Public wrote:
> Shall we meet for lunch on Tuesday at
> the small place near the station, or
> would you rather go somewhere else
> this time?
> 

Tuesday suits me well, and the small
place near the station is fine with me
too." "$body"
rm "$work/sent/message"

# Left without saving, and abandoned at the question: neomutt sees its own
# file, unmodified, and sends nothing.
reply leave
wait_for_text "Aborted unmodified message"
reply save
wait_for_text "Re-edit?"
tmux_ send-keys -t t Down Down Enter
wait_for_text "Aborted unmodified message"
[ ! -e "$work/sent/message" ] || fail "an unmodified reply was sent"
leftovers=$(find "$work" -name '*.orig-*' -o -name '*.new-*')
[ -z "$leftovers" ] || fail "files left beside the reply: $leftovers"

# With edit_headers the header block neomutt writes comes first: it reaches
# the editor as neomutt wrote it (the wrapper started from a script that
# keeps neomutt's file), and neomutt reads it back from the saved text.
cat >"$work/keep.sh" <<SCRIPT
#!/bin/sh
cp "\$1" "$work/raw"
exec "$VELNOR_BIN" --edit -w 40 --editor "$work/edit.sh" "\$1"
SCRIPT
chmod +x "$work/keep.sh"
sed -i "s|^set editor=.*|set editor=\"$work/keep.sh\"|" "$work/muttrc"
echo "set edit_headers=yes" >>"$work/muttrc"
new_session 100 30 "cd '$work' && HOME='$work' neomutt -n -F '$work/muttrc'"
wait_for_text "Lunch plans"
reply save
wait_for_text "Re-edit?"
tmux_ send-keys -t t Down Enter
wait_for_text "Compose"
tmux_ send-keys -t t y
wait_for_text "Mail sent"
headers() { sed '/^$/q' "$1"; }
grep -q '^Subject: Re: Lunch plans$' "$work/raw" || fail "edit_headers: no header block: $(cat "$work/raw")"
check "edit_headers: the header block as neomutt wrote it" "$(headers "$work/raw")" \
  "$(headers "$work/given")"
grep -q '^In-Reply-To: <lunch-1@example.org>' "$work/sent/message" ||
  fail "edit_headers: the reply lost its headers: $(cat "$work/sent/message")"
check "edit_headers: the body sent" "$body" "$(sed '1,/^$/d' "$work/sent/message")"
reply leave
wait_for_text "Aborted unmodified message"

finish "editor wrapper in neomutt"
