#!/usr/bin/env bash
# Throughput of a whole velnor2 processing run beside GNU `fmt -w 72`, on the
# same generated text: a realistic 20 MB reply and a single 5 MB line, then a
# 200 MB reply to show that resident memory does not grow with the input.
#
#   bench/compare_fmt.sh            builds the release preset into build/release
#   VELNOR_BIN_DIR=dir bench/...    uses (or builds) that build folder instead
#   RUNS=5 bench/...                best of 5 runs (default 3)
#   BIG_MB=0 bench/...              skips the 200 MB memory run
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${VELNOR_BIN_DIR:-$repo/build/release}
runs=${RUNS:-3}
big_mb=${BIG_MB:-200}

if [ ! -x "$bin_dir/velnor2" ] || [ ! -x "$bin_dir/engine_bench" ]; then
  (cd "$repo" && cmake --preset release -B "$bin_dir" >/dev/null &&
    cmake --build "$bin_dir" --target velnor2 engine_bench -j >/dev/null)
fi
bin_dir=$(cd "$bin_dir" && pwd)
command -v fmt >/dev/null || { echo "fmt (GNU coreutils) is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The first-run settings, without the TmNice step, so that only the
# processing and the finishing file operations are timed.
config=$'TerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\nMargin: 72\r\nTemplateMargin: 72\r\nLookLevel: 5\r\nPhazer: 4\r\nForceBlank: Yes\r\nNoTmNice: Yes\r\nNoRunTmNice: Yes\r\nPreScan: Yes\r\nPostScan: Yes\r\n'
for pattern in '@' '* Origin:' '- Origin:' 'SEEN!BY' '-!-' '...' '.!.' '___' '-=>'; do
  config+="Reject: $pattern"$'\r\n'
done

# Prints "seconds max-resident-KB" for one command, run in the current folder.
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time.txt" "$@" </dev/null >/dev/null 2>"$work/err.txt" ||
    { echo "failed: $* ($(cat "$work/err.txt"))" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$(awk "BEGIN{printf \"%.4f\", ($end - $start) / 1e9}") $(cat "$work/time.txt")"
}

# Best elapsed time of velnor2 over a fresh copy of the reply, and its memory.
run_velnor() {
  local input=$1 best="" rss=0
  for _ in $(seq "$runs"); do
    rm -rf "$work/run" && mkdir "$work/run"
    cp "$input" "$work/run/TM.MSG"
    printf '%s' "$config" >"$work/run/VELNOR.CFG"
    read -r secs kb < <(cd "$work/run" && measure "$bin_dir/velnor2")
    [ -s "$work/run/TM.MSG" ] || { echo "velnor2 left no reply" >&2; exit 1; }
    if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
    [ "$kb" -gt "$rss" ] && rss=$kb
  done
  echo "$best $rss"
}

run_fmt() {
  local input=$1 best="" rss=0
  for _ in $(seq "$runs"); do
    read -r secs kb < <(cd "$work" && measure sh -c 'fmt -w 72 "$1" >fmt.out' sh "$input")
    if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
    [ "$kb" -gt "$rss" ] && rss=$kb
  done
  echo "$best $rss"
}

report() {
  local name=$1 input=$2
  local bytes mb
  bytes=$(stat -c %s "$input")
  mb=$(awk "BEGIN{printf \"%.1f\", $bytes/1048576}")
  read -r vs vk < <(run_velnor "$input")
  read -r fs fk < <(run_fmt "$input")
  awk -v n="$name" -v mb="$mb" -v vs="$vs" -v vk="$vk" -v fs="$fs" -v fk="$fk" 'BEGIN{
    v = vs > 0 ? mb / vs : 0; f = fs > 0 ? mb / fs : 0;
    printf "%-22s %7s MB  velnor2 %8.1f MB/s (%6.3f s, %6d KB)   fmt -w 72 %8.1f MB/s (%6.3f s, %6d KB)   ratio %.1fx\n",
      n, mb, v, vs, vk, f, fs, fk, (f > 0 ? v / f : 0) }'
}

"$bin_dir/engine_bench" --write-reply "$work/reply.txt" 20
"$bin_dir/engine_bench" --write-line "$work/line.txt" 5
echo "best of $runs runs; MB/s counts the input; velnor2 writes the new reply and the complete output"
report "realistic reply" "$work/reply.txt"
report "single line" "$work/line.txt"
if [ "$big_mb" -gt 0 ]; then
  "$bin_dir/engine_bench" --write-reply "$work/big.txt" "$big_mb"
  runs=1 report "realistic reply (big)" "$work/big.txt"
fi
