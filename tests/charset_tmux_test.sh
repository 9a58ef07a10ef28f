#!/usr/bin/env bash
# A tagline file in UTF-8 on a real terminal (tmux at 80 x 25, a UTF-8
# locale): in a UTF-8 reply the menu shows its Cyrillic, German and Chinese
# as they are and the reply gets it unchanged, in ASCII look-alikes where the
# locale has no UTF-8; in a code page 437 reply the menu shows it converted,
# as the reply gets it.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (scripts/deps.sh installs it)"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-charset.XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
trap end_sessions EXIT

tagline='Привет из Москвы, Grüße 中文 👍'

# run CHARSET [LOCALE]: a reply with a #TAGLINE line in a fresh folder whose
# settings name the set (none: code page 437), velnor2 started in tmux.
run() {
  rm -rf "$work/run" && mkdir -p "$work/run/TMNICE" "$work/run/VELNOR2"
  cp "$VELNOR_SOURCE/tests/fixtures/finish/org_style2/VELNOR.CFG" "$work/run/"
  if [ -n "$1" ]; then
    sed -i "s/^' Below/Charset: $1\r\n' Below/" "$work/run/VELNOR.CFG"
  fi
  printf 'Taglines\r\n%s\r\n' "$tagline" >"$work/run/VELNOR2/TAGLINES"
  printf '~ORG Ann Other\r\nHello.\r\n#TAGLINE\r\n' >"$work/run/TM.MSG"
  rm -f "$work/exit"
  new_session 80 25 "cd '$work/run' && TERM=$term LANG=C.UTF-8 ${2:+LC_ALL=$2 }'$VELNOR_BIN'; echo \$? >'$work/exit'; sleep 600"
}

wait_for_end() {
  for _ in $(seq 100); do
    [ -s "$work/exit" ] && return 0
    tmux_ send-keys -t t Enter
    sleep 0.1
  done
  stop "velnor2 did not end"
}

run UTF-8
wait_for_text "Pick a tagline"
wait_for_text "$tagline"
tmux_ send-keys -t t Enter
wait_for_end
check "exit code (UTF-8)" 0 "$(cat "$work/exit")"
check "tagline in the UTF-8 reply" "VN2 $tagline" "$(tail -n 1 "$work/run/TM.MSG" | tr -d '\r')"

run ""
# Code page 437 has the German letters; what it lacks is a question mark,
# which a box names.
wait_for_text "Pick a tagline"
wait_for_text "?????? ?? ??????, Grüße ?? ?"
tmux_ send-keys -t t Enter
wait_for_text "CP437 has no character for some of the text of"
wait_for_end
check "exit code (CP437)" 0 "$(cat "$work/exit")"
check "tagline in the CP437 reply" "VN2 ?????? ?? ??????, Gr$(printf '\x81\xe1')e ?? ?" \
  "$(tail -n 1 "$work/run/TM.MSG" | tr -d '\r')"

# Without UTF-8 in the locale the same menu goes out in ASCII: look-alikes
# where there are some, question marks where not.
run UTF-8 C
wait_for_text "Pick a tagline"
wait_for_text "?????? ?? ??????, Gr"
if pane | LC_ALL=C grep -q $'[\x80-\xff]'; then fail "bytes beyond ASCII in the C locale"; fi
tmux_ send-keys -t t Enter
wait_for_end
check "tagline in the UTF-8 reply (C locale)" "VN2 $tagline" "$(tail -n 1 "$work/run/TM.MSG" | tr -d '\r')"

finish "charset_tmux"
