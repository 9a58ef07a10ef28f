#!/usr/bin/env bash
# compare_runs.sh OLD_BIN NEW_BIN FOLDER...: runs two builds of velnor2 on
# copies of each folder, headless and at one frozen time (faketime), and
# compares every file the runs leave, their standard output, standard error
# and exit codes byte for byte. Each folder gets --check, the processing run,
# then, when it holds EDIT, that text added to the reply in place (an edit)
# and the run after it, then that run once more (nothing saved); a second
# copy gets the processing run with every dialog option switched on. Prints
# the folders that differ and ends with 1 if any does.
# Made for a restructuring: the old build is the base of the branch.
set -uo pipefail
# Without it both sides would only say that it is missing, and agree.
command -v faketime >/dev/null || { echo "compare_runs.sh needs faketime (apt-get install faketime)" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
when=${COMPARE_TIME:-2026-03-04 05:06:07}
# Both builds find the same companions: those built beside the new one.
mkdir "$work/bin"
for companion in tmnice t-code pkzip; do
  [ -x "$(dirname "$new")/$companion" ] && ln -s "$(dirname "$new")/$companion" "$work/bin/"
done

run() {  # run SIDE BIN DIR STEP ARGS...
  local bin=$2 dir=$3 step=$4
  shift 4
  (cd "$dir" && env -i PATH="$work/bin:/usr/bin:/bin" HOME="$dir" TZ=UTC LC_ALL=C \
    faketime -f "$when" "$bin" "$@" </dev/null >"../$step.out" 2>"../$step.err"
  echo $? >"../$step.rc")
}

side() {  # side NAME BIN CASE
  local root="$work/$1/$(basename "$3")"
  mkdir -p "$root"
  cp -r "$3" "$root/dir"
  rm -f "$root/dir/EDIT"
  cp -r "$root/dir" "$root/options"
  run "$1" "$2" "$root/dir" 0 --check
  run "$1" "$2" "$root/dir" 1
  if [ -f "$3/EDIT" ]; then
    cat "$3/EDIT" >>"$root/dir/TM.MSG"
    run "$1" "$2" "$root/dir" 2 /FIN
    run "$1" "$2" "$root/dir" 3 /FIN
  fi
  run "$1" "$2" "$root/options" 4 --options rewrap,respace,recapital,forceleft,shortdetc,fceemptbuf
  rm -f "$root/dir/.velnor2-archive" "$root/options/.velnor2-archive"  # hold inode numbers
  # The folders differ by the side's name only.
  sed -i "s|$work/$1/|$work/SIDE/|g" "$root"/*.out "$root"/*.err
  # A build that could not be started is no result to compare.
  if grep -qx 127 "$root/1.rc"; then
    echo "could not run $2: $(head -1 "$root/1.err")" >&2
    exit 2
  fi
}

differ=0
count=0
for c in "$@"; do
  [ -d "$c" ] || continue
  side old "$old" "$c"
  side new "$new" "$c"
  name=$(basename "$c")
  count=$((count + 1))
  if ! diff -r "$work/old/$name" "$work/new/$name" >"$work/diff" 2>&1; then
    echo "DIFFERS: $c"
    head -20 "$work/diff"
    differ=$((differ + 1))
  fi
  rm -rf "${work:?}/old/$name" "${work:?}/new/$name"
done
echo "$count folders compared, $differ differ"
[ "$differ" = 0 ]
