#!/usr/bin/env bash
# The folders of src/ include each other one way only: a file includes its own
# folder and the folders before it in this order, never one after it (the
# README's layout section draws it). Tests beside the code keep the order too.
set -euo pipefail
src=${VELNOR_SOURCE:?VELNOR_SOURCE must name the repository}/src
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

layers=(text platform core ui config engine filter templates attach postedit driver)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

for dir in "$src"/*/; do
  name=$(basename "$dir")
  [ -n "${rank[$name]:-}" ] || fail "src/$name has no place in the order"
done

while IFS=: read -r file _ target; do
  path=${file#"$src"/}
  from=${path%%/*}
  to=${target#*\"}
  to=${to%%/*}
  [ -n "${rank[$to]:-}" ] || continue  # not a folder of src/
  [ "${rank[$to]}" -le "${rank[$from]}" ] || fail "$path includes $to/, which lies above $from/"
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "[a-z_]*/' "$src")

# The engine runs on any line source and writes to any sink: no screen, no
# settings file, no file table and no file numbers reach it.
while IFS=: read -r file _ target; do
  case $target in
    *'"ui/'* | *'"config/'* | *'"platform/file_table.h"'* | *'"core/file_numbers.h"'* | \
      *'"core/run_context.h"'*)
      header=${target#*\"}
      case $file in *_test.cpp | *_test_support.h) ;; *) fail "${file#"$src"/} includes ${header%\"}" ;; esac
      ;;
  esac
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$src/engine")

finish "layers"
