#!/usr/bin/env bash
# compare_with_base.sh OLD_BIN NEW_BIN [COUNT [SEED]]: puts the sample set,
# every fixture folder holding a reply and COUNT generated replies (300 by
# default) through two builds of velnor2 with compare_runs.sh, which compares
# every file left, standard output, standard error and exit code of the
# processing run, the run after an edit and a second run after it. Ends with
# 1 when any folder differs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
old=$1
new=$2
count=${3:-300}
seed=${4:-19}
work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-base.XXXXXX")
trap 'rm -rf "$work"' EXIT
folders=("$root/examples")
while IFS= read -r dir; do folders+=("$dir"); done \
  < <(find "$root/tests/fixtures" -name TM.MSG -printf '%h\n' | sort -u)
python3 "$here/make_replies.py" "$work/generated" "$count" "$seed"
folders+=("$work"/generated/*)
"$here/compare_runs.sh" "$old" "$new" "${folders[@]}"
