#!/usr/bin/env bash
# The run modes of the real binary, headless: --help and --version, unknown
# options, the clean-up mode, a reply that is missing, a folder or
# unreadable, and a plain processing run.
set -euo pipefail
: "${VELNOR_BIN:?VELNOR_BIN must name the built velnor2}"

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-driver.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
listing() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }

config=$'TerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\nMargin: 72\r\nTemplateMargin: 72\r\nLookLevel: 5\r\nPhazer: 4\r\nNoRunTmNice: Yes\r\nReject: * Origin:\r\n'
reply=$'Hello there,\r\n\r\nthis is a short reply.\r\n'

# --help and --version print to standard output, end with 0 and change nothing.
mkdir "$work/info" && cd "$work/info"
out=$(LC_ALL=C.UTF-8 "$VELNOR_BIN" --version </dev/null)
[ "$out" = "Velnor 2, Version 1.11 α" ] || fail "--version printed '$out'"
# A locale without UTF-8 (or one not installed that names none) gets ASCII.
for locale in C xx_YY.ISO-8859-1; do
  out=$(LC_ALL=$locale "$VELNOR_BIN" --version </dev/null)
  [ "$out" = "Velnor 2, Version 1.11 alpha" ] || fail "--version in $locale printed '$out'"
done
"$VELNOR_BIN" --help </dev/null >help.txt || fail "--help exit code $?"
grep -q '^Usage: velnor2' help.txt || fail "--help shows no usage"
rm help.txt
[ -z "$(ls -A)" ] || fail "--help or --version left files: $(ls -A)"
check "-h is --help" "$("$VELNOR_BIN" --help)" "$("$VELNOR_BIN" /FIN -h </dev/null)"
check "-V is --version" "Velnor 2, Version 1.11 α" "$(LC_ALL=C.UTF-8 "$VELNOR_BIN" -V </dev/null)"

# An argument that begins with "-" and is no option is refused before
# anything is touched, with a pointer to --help and exit code 64: with
# VELNOR.CFG nothing is processed and RE_EDIT stays, without it no first run.
mkdir "$work/unknown" && cd "$work/unknown"
for folder in configured unset; do
  mkdir "$folder" && cd "$folder"
  printf '%s' "$reply" >TM.MSG
  : >RE_EDIT
  head -c 100001 /dev/zero >TM.EXE
  [ "$folder" = unset ] || printf '%s' "$config" >VELNOR.CFG
  before=$(listing .)
  for args in "-h x" "--chek" "-V2" "--HELP" "--help=yes" "/FIN --bogus" "TM.MSG -x" "-" \
    "--options" "--options rewrap,wrap" "--check TM.MSG"; do
    rc=0
    # shellcheck disable=SC2086
    "$VELNOR_BIN" $args </dev/null >out.txt 2>err.txt || rc=$?
    first=${args%% *}
    [ "$args" = "-h x" ] && { rm out.txt err.txt; continue; }  # help wins: no refusal
    check "'$args' ($folder): exit code" 64 "$rc"
    case "$args" in
      --options) expected="velnor2: --options needs a LIST" ;;
      "--options rewrap,wrap") expected="velnor2: --options: no such option wrap" ;;
      "--check TM.MSG") expected="velnor2: --check takes no reply name nor other word: TM.MSG" ;;
      "/FIN --bogus") expected="velnor2: unknown option --bogus" ;;
      "TM.MSG -x") expected="velnor2: unknown option -x" ;;
      *) expected="velnor2: unknown option $first" ;;
    esac
    check "'$args' ($folder): the message" "$expected" "$(head -n 1 err.txt)"
    grep -q -- '--help' err.txt || fail "'$args' ($folder): no pointer to --help"
    [ ! -s out.txt ] || fail "'$args' ($folder): wrote to standard output"
    rm out.txt err.txt
    check "'$args' ($folder): files unchanged" "$before" "$(listing .)"
  done
  rc=0
  VELNOR2_OPTIONS=rewrap,nope "$VELNOR_BIN" XYZ </dev/null >/dev/null 2>err.txt || rc=$?
  check "VELNOR2_OPTIONS wrong ($folder): exit code" 64 "$rc"
  check "VELNOR2_OPTIONS wrong ($folder): the message" \
    "velnor2: VELNOR2_OPTIONS: no such option nope" "$(head -n 1 err.txt)"
  rm err.txt
  check "VELNOR2_OPTIONS wrong ($folder): files unchanged" "$before" "$(listing .)"
  cd ..
done
# "--" ends the options: a word after it is a word, here for the clean-up.
cd configured
"$VELNOR_BIN" -- -x </dev/null >/dev/null 2>&1 || fail "'-- -x': exit code $?"
[ ! -e RE_EDIT ] || fail "'-- -x': RE_EDIT kept, as if refused"

# --check reports on VELNOR.CFG, processes nothing and writes nothing.
"$VELNOR_BIN" --help </dev/null | grep -q -- '--check' || fail "--help does not list --check"
mkdir "$work/check" && cd "$work/check"
cp -r "${VELNOR_SOURCE:?}/examples/." .
out="$work/check.out" err="$work/check.err"
for cfg in sample shared broken none; do
  case "$cfg" in
    shared) sed 's/^NoRejectFile: .*/NoRejectFile: TM.MSG\r/' "$VELNOR_SOURCE/examples/VELNOR.CFG" >VELNOR.CFG ;;
    broken) printf 'Margin: 72\r\nPhazer 0\r\n' >VELNOR.CFG ;;
    none) rm VELNOR.CFG ;;
  esac
  before=$(listing .)
  rc=0
  # tmnice, which the sample's settings ask for, is found on PATH.
  PATH="$(dirname "$VELNOR_BIN"):$PATH" "$VELNOR_BIN" --check </dev/null >"$out" 2>"$err" || rc=$?
  check "--check, $cfg: files unchanged" "$before" "$(listing .)"
  [ ! -s "$err" ] || fail "--check, $cfg: wrote to standard error: $(cat "$err")"
  case "$cfg" in
    sample) check "--check, sample" "0 Nothing worth a word." "$rc $(tail -n 1 "$out")" ;;
    shared) check "--check, shared: exit code" 1 "$rc"
      grep -q '^  NoRejectFile TM.MSG is the same file as TerMailFile TM.MSG: a run refuses it' "$out" ||
        fail "--check, shared: no word on the shared file: $(cat "$out")" ;;
    broken) check "--check, broken: exit code" 1 "$rc"
      grep -q '^  Phazer 0: every quoted line with a blank in it is left out' "$out" ||
        fail "--check, broken: no word on Phazer 0: $(cat "$out")" ;;
    none) check "--check, none: exit code" 1 "$rc"
      grep -q '^There is no VELNOR.CFG' "$out" || fail "--check, none: $(cat "$out")" ;;
  esac
done

# Clean-up mode: RE_EDIT goes, nothing else changes.
mkdir "$work/cleanup" && cd "$work/cleanup"
printf '%s' "$config" >VELNOR.CFG
printf '%s' "$reply" >TM.MSG
: >RE_EDIT
before=$(listing . | grep -v RE_EDIT)
for line in XYZ "OTHER /FIN"; do
  : >RE_EDIT
  # shellcheck disable=SC2086
  "$VELNOR_BIN" $line </dev/null >out.txt 2>err.txt || fail "clean-up '$line' exit code $?"
  [ ! -e RE_EDIT ] || fail "clean-up '$line' kept RE_EDIT"
  rm out.txt err.txt
  [ "$(listing .)" = "$before" ] || fail "clean-up '$line' changed other files"
done
"$VELNOR_BIN" XYZ </dev/null >/dev/null 2>&1 || fail "clean-up without RE_EDIT failed"

# A configuration with more Reject lines than the list holds: the box reaches
# standard error and the run goes on.
mkdir "$work/rejects" && cd "$work/rejects"
{ printf '%s' "$config"; for i in $(seq 1 20); do printf 'Reject: R%s\r\n' "$i"; done; } >VELNOR.CFG
"$VELNOR_BIN" XYZ </dev/null >out.txt 2>err.txt || fail "full reject list: exit code $?"
check "full reject list: the box, one line on stderr" \
  "velnor2: Too Many reject lines! There is sufficient space for 15 reject lines If you would like more, then please read about the RejectSpace verb  in the documentation." \
  "$(cat err.txt)"

# No reply file: the box goes to standard error, exit code 1, no outputs. A
# reply that is there but cannot be read says why on a second line.
unreadable=(chmod 000 TM.MSG)
as_user=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    unreadable=()
  fi
fi
for case in missing folder fifo unreadable; do
  mkdir "$work/$case" && cd "$work/$case"
  printf '%s' "$config" >VELNOR.CFG
  expected='velnor2: Unable to locate file TM.MSG'
  runner=()
  case $case in
    folder)
      mkdir TM.MSG
      expected+=' Is a directory'
      ;;
    fifo)
      # Opened as a file, it would wait for a writer for good.
      mkfifo TM.MSG
      runner=(timeout 20)
      expected+=' Not a regular file'
      ;;
    unreadable)
      [ ${#unreadable[@]} -gt 0 ] || continue
      printf '%s' "$reply" >TM.MSG
      "${unreadable[@]}"
      chmod 777 .
      runner=("${as_user[@]}")
      expected+=' Permission denied'
      ;;
  esac
  code=0
  "${runner[@]}" "$VELNOR_BIN" </dev/null >out.txt 2>err.txt || code=$?
  [ "$code" -eq 1 ] || fail "$case reply: exit code $code"
  check "$case reply: the box" "$expected" "$(cat err.txt)"
  [ ! -e temp2 ] && [ ! -e TM.NRJ ] || fail "$case reply: outputs were created"
done

# A VELNOR.CFG that is there but cannot be read still holds the user's
# settings: the run takes the first-run defaults and does not save them over it.
if [ ${#unreadable[@]} -gt 0 ]; then
  mkdir "$work/config" && cd "$work/config"
  printf '%s' "$config" | tee VELNOR.CFG >expected.cfg
  printf '%s' "$reply" >TM.MSG
  head -c 100001 /dev/zero >TM.EXE
  chmod 000 VELNOR.CFG
  chmod 777 . && chmod 666 TM.MSG
  "${as_user[@]}" "$VELNOR_BIN" </dev/null >out.txt 2>err.txt || true
  chmod 644 VELNOR.CFG
  cmp -s VELNOR.CFG expected.cfg || fail "unreadable VELNOR.CFG: overwritten"
  grep -q '^velnor2: VELNOR.CFG is there but cannot be read Permission denied' err.txt ||
    fail "unreadable VELNOR.CFG: no word: $(cat err.txt)"
fi

# A processing run named on the command line in small letters: the reply is
# replaced, the old one kept, the complete output written.
mkdir "$work/process" && cd "$work/process"
printf '%s' "$config" >VELNOR.CFG
printf '%s' "$reply" >TM.MSG
"$VELNOR_BIN" "$PWD/tm.msg" </dev/null >out.txt 2>err.txt || fail "processing run: exit $? ($(cat err.txt))"
cmp -s TM.BAK <(printf '%s' "$reply") || fail "processing run: TM.BAK is not the old reply"
[ -s TM.MSG ] && [ -s TM.NRJ ] || fail "processing run: reply or complete output missing"
[ ! -e temp2 ] || fail "processing run: temp2 left behind"
finish "driver modes"
