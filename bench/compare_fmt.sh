#!/usr/bin/env bash
# A whole velnor2 processing run beside GNU `fmt -w 72` on the same generated
# text, and the ratios against the goals:
#   - a realistic 20 MB quoted reply: at least three times fmt's throughput;
#   - a 64 KB reply, whole process (start-up included): at most 1.2 times
#     fmt's time;
#   - velnor2 --filter on the 20 MB reply as a draft: at least the whole
#     processing run's throughput;
# and, for memory, a single 5 MB line and a 200 MB reply, whose resident
# memory must not grow with the input.
#
#   bench/compare_fmt.sh            builds the release preset into build/release
#   VELNOR_BIN_DIR=dir bench/...    uses (or builds) that build folder instead
#   RUNS=5 bench/...                best of 5 runs for the large inputs (default 3)
#   SMALL_RUNS=101 bench/...        median of 101 runs for the 64 KB reply (default 51)
#   BIG_MB=0 bench/...              skips the 200 MB memory run
#
# velnor2 runs as the mail reader starts it: headless, in a folder with the
# reply and VELNOR.CFG, writing the new reply, the complete output and the
# backup, each synced to the disk; fmt writes its output to a file.
set -euo pipefail
[ -n "${EPOCHREALTIME:-}" ] || { echo "bash 5 or later is needed" >&2; exit 1; }

repo=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${VELNOR_BIN_DIR:-$repo/build/release}
runs=${RUNS:-3}
small_runs=${SMALL_RUNS:-51}
big_mb=${BIG_MB:-200}

if [ ! -x "$bin_dir/velnor2" ] || [ ! -x "$bin_dir/engine_bench" ]; then
  (cd "$repo" && cmake --preset release -B "$bin_dir" >/dev/null &&
    cmake --build "$bin_dir" --target velnor2 engine_bench -j >/dev/null)
fi
bin_dir=$(cd "$bin_dir" && pwd)
command -v fmt >/dev/null || { echo "fmt (GNU coreutils) is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time (Debian package time) is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The first-run settings, without the TmNice step, so that only the
# processing and the finishing file operations are timed.
config=$'TerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\nMargin: 72\r\nTemplateMargin: 72\r\nLookLevel: 5\r\nPhazer: 4\r\nMaxQuote: 50\r\nForceBlank: Yes\r\nNoTmNice: Yes\r\nNoRunTmNice: Yes\r\nPreScan: Yes\r\nPostScan: Yes\r\n'
for pattern in '@' '* Origin:' '- Origin:' 'SEEN!BY' '-!-' '...' '.!.' '___' '-=>'; do
  config+="Reject: $pattern"$'\r\n'
done

# A fresh folder for velnor2 with the reply and the settings.
fresh_run() {
  rm -rf "$work/run" && mkdir "$work/run"
  cp "$1" "$work/run/TM.MSG"
  printf '%s' "$config" >"$work/run/VELNOR.CFG"
}

# measure OUTPUT COMMAND...: prints "seconds max-resident-KB" for one command,
# run in the current folder with its standard output to OUTPUT.
measure() {
  local out=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time.txt" "$@" </dev/null >"$out" 2>"$work/err.txt" ||
    { echo "failed: $* ($(cat "$work/err.txt"))" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$(awk "BEGIN{printf \"%.4f\", ($end - $start) / 1e9}") $(cat "$work/time.txt")"
}

# Best elapsed time and largest resident memory of runs of one command.
best_of() {
  local what=$1 input=$2 best="" rss=0 secs kb
  for _ in $(seq "$runs"); do
    if [ "$what" = velnor ]; then
      fresh_run "$input"
      read -r secs kb < <(cd "$work/run" && measure /dev/null "$bin_dir/velnor2")
      [ -s "$work/run/TM.MSG" ] || { echo "velnor2 left no reply" >&2; exit 1; }
    else
      read -r secs kb < <(cd "$work" && measure "$work/fmt.out" fmt -w 72 "$input")
    fi
    if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
    [ "$kb" -gt "$rss" ] && rss=$kb
  done
  echo "$best $rss"
}

throughput() {
  local name=$1 input=$2 goal=${3:-} mb vs vk fs fk
  mb=$(awk "BEGIN{printf \"%.1f\", $(stat -c %s "$input")/1048576}")
  read -r vs vk < <(best_of velnor "$input")
  read -r fs fk < <(best_of fmt "$input")
  awk -v n="$name" -v mb="$mb" -v vs="$vs" -v vk="$vk" -v fs="$fs" -v fk="$fk" -v goal="$goal" 'BEGIN{
    v = vs > 0 ? mb / vs : 0; f = fs > 0 ? mb / fs : 0; r = f > 0 ? v / f : 0;
    verdict = goal == "" ? "" : sprintf("   goal >= %.1fx: %s", goal, r >= goal ? "met" : "NOT MET");
    printf "%-22s %6s MB  velnor2 %7.1f MB/s (%6.3f s, %7d KB)  fmt -w 72 %7.1f MB/s (%6.3f s, %6d KB)  ratio %.2fx%s\n",
      n, mb, v, vs, vk, f, fs, fk, r, verdict }'
}

# The filter on the reply as a draft, file to standard output, beside the
# whole processing run on it.
filter_vs_run() {
  local name=$1 input=$2 goal=$3 mb vs vk best="" rss=0 secs kb
  mb=$(awk "BEGIN{printf \"%.1f\", $(stat -c %s "$input")/1048576}")
  read -r vs vk < <(best_of velnor "$input")
  for _ in $(seq "$runs"); do
    read -r secs kb < <(cd "$work" && measure "$work/filter.out" "$bin_dir/velnor2" --filter "$input")
    if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
    [ "$kb" -gt "$rss" ] && rss=$kb
  done
  awk -v n="$name" -v mb="$mb" -v vs="$vs" -v fs="$best" -v fk="$rss" -v goal="$goal" 'BEGIN{
    v = vs > 0 ? mb / vs : 0; f = fs > 0 ? mb / fs : 0; r = v > 0 ? f / v : 0;
    verdict = r >= goal ? "met" : "NOT MET";
    printf "%-22s %6s MB  --filter %7.1f MB/s (%6.3f s, %7d KB)  whole run %7.1f MB/s  ratio %.2fx   goal >= %.1fx: %s\n",
      n, mb, f, fs, fk, v, r, goal, verdict }'
}

# Seconds since $1 (an EPOCHREALTIME), to the microsecond.
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.6f\n", b - a}'; }

# Median whole-process time of many runs (started as a shell starts a
# program), the two programs taking turns.
whole_process() {
  local name=$1 input=$2 goal=$3 i t0
  : >"$work/v.times"
  : >"$work/f.times"
  for i in $(seq "$small_runs"); do
    fresh_run "$input"
    cd "$work/run"
    t0=$EPOCHREALTIME
    "$bin_dir/velnor2" </dev/null >/dev/null 2>&1
    since "$t0" >>"$work/v.times"
    cd "$work"
    t0=$EPOCHREALTIME
    fmt -w 72 "$input" </dev/null >"$work/fmt.out" 2>/dev/null
    since "$t0" >>"$work/f.times"
  done
  local v f
  v=$(sort -n "$work/v.times" | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
  f=$(sort -n "$work/f.times" | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
  awk -v n="$name" -v v="$v" -v f="$f" -v runs="$small_runs" -v goal="$goal" 'BEGIN{
    r = f > 0 ? v / f : 0;
    printf "%-22s         velnor2 %6.2f ms  fmt -w 72 %6.2f ms  (medians of %d runs)  ratio %.2fx   goal <= %.1fx: %s\n",
      n, v * 1000, f * 1000, runs, r, goal, r <= goal ? "met" : "NOT MET" }'
}

"$bin_dir/engine_bench" --write-reply "$work/reply.txt" 20
"$bin_dir/engine_bench" --write-reply "$work/small.txt" 0.0625
"$bin_dir/engine_bench" --write-line "$work/line.txt" 5
echo "$(nproc) CPUs, $(uname -sr); best of $runs runs; MB/s counts the input"
throughput "realistic reply" "$work/reply.txt" 3
whole_process "64 KB reply" "$work/small.txt" 1.2
filter_vs_run "filter, 20 MB draft" "$work/reply.txt" 1
throughput "single line" "$work/line.txt"
if [ "$big_mb" -gt 0 ]; then
  "$bin_dir/engine_bench" --write-reply "$work/big.txt" "$big_mb"
  runs=1 throughput "realistic reply (big)" "$work/big.txt"
fi
