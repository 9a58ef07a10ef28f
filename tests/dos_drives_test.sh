#!/usr/bin/env bash
# A mail reader under a DOS emulator: its drive C: is a folder of the user's
# and VELNOR.CFG names DOS folders on it. Mapped by DosDrives, or by
# VELNOR2_DOSDRIVES over it, the run finds them there (the TmNice step in
# C:\TERMINAT\TERMAIL\TMNICE adds its tagline); --check shows where each name
# leads; a letter not mapped is dropped.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"
: "${VELNOR_SOURCE:?VELNOR_SOURCE must name the repository}"
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-drives.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
export PATH="$(dirname "$VELNOR_BIN"):$PATH"

# The emulator's drive C:, the reader in C:\TERMINAT\TERMAIL, in the case a
# DOS program leaves its names; the sample reply is to John Q Public ("~TO").
reader=$work/dosemu/drive_c/TERMINAT/TERMAIL
setup() {
  rm -rf "$work/dosemu" "$work/elsewhere"
  mkdir -p "$reader" "$work/elsewhere/TERMINAT/TERMAIL/TMNICE"
  cp -r "$VELNOR_SOURCE/examples/." "$reader/"
  sed -i -e 's/^TmNiceLocation: .*/TmNiceLocation: C:\\TERMINAT\\TERMAIL\\TMNICE\r/' \
    -e 's/^TerMailLocation: .*/TerMailLocation: C:\\TERMINAT\\TERMAIL\r/' "$reader/VELNOR.CFG"
  printf '%s\r\n' "$1" >>"$reader/VELNOR.CFG"
}
tagline() { grep -c '^\.!\. ' "$reader/TM.MSG" || true; }

for how in setting variable; do
  case $how in
    setting)
      setup 'DosDrives: C=../../'
      variables=()
      ;;
    variable)
      setup 'DosDrives: C=/nowhere'
      variables=("VELNOR2_DOSDRIVES=C=$work/dosemu/drive_c")
      ;;
  esac
  rc=0
  (cd "$reader" && env "${variables[@]}" "$VELNOR_BIN" </dev/null >"$work/out" 2>"$work/err") || rc=$?
  check "$how: exit code" 0 "$rc"
  check "$how: standard error" "" "$(cat "$work/err")"
  check "$how: the TmNice tagline in the mapped folder" 1 "$(tagline)"
  [ ! -e "$reader/TMNICE/TMAIL.MSG" ] || fail "$how: the request file was left"
done

# --check shows the letters, and the folders as they lead on this machine.
setup 'DosDrives: C=~/drive_c;X'
rc=0
(cd "$reader" && HOME=$work/dosemu "$VELNOR_BIN" --check </dev/null >"$work/out" 2>&1) || rc=$?
check "--check: exit code" 1 "$rc"
for shown in "  DosDrives       C=~/drive_c;X" \
  "DOS drive letters (DosDrives); any other letter is dropped:" \
  "  C:    $work/dosemu/drive_c" \
  "  TmNiceLocation  $reader/TMNICE" \
  "  TerMailLocation $reader" \
  '  DosDrives "X" is not LETTER=FOLDER, so it maps nothing: C=~/.dosemu/drive_c, say'; do
  grep -qxF -- "$shown" "$work/out" || fail "--check does not show '$shown': $(cat "$work/out")"
done

# Without a mapping the letter is dropped: C:\TERMINAT\TERMAIL\TMNICE is
# /TERMINAT/..., not there, so the run says so and goes on without a tagline.
setup "' no mapping"
rc=0
(cd "$reader" && "$VELNOR_BIN" </dev/null >"$work/out" 2>"$work/err") || rc=$?
check "unmapped: exit code" 0 "$rc"
grep -qF "velnor2: Unable to change to the TmNice folder C:\\TERMINAT\\TERMAIL\\TMNICE" "$work/err" ||
  fail "unmapped: no word on the TmNice folder: $(cat "$work/err")"
check "unmapped: no tagline" 0 "$(tagline)"

finish "DOS drives"
