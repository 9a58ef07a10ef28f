#!/usr/bin/env bash
# A whole velnor2 processing run beside its I/O floor (bench/io_floor.cpp: the
# same files read, written, synced and renamed, nothing processed) and beside
# GNU `fmt -w 72` on the same text, measured side by side in one run, the
# three programs taking turns, on tmpfs and on the work disk:
#   - 20 MB replies (the project's corpus and one with longer words): at most
#     2.0 times the floor on tmpfs, at most 1.3 times the durable floor on the
#     disk, and at least three times fmt's throughput on tmpfs;
#   - 64 KB replies, whole process (start-up included): at most 1.5 times the
#     floor on tmpfs;
#   - velnor2 --filter on the 20 MB reply as a draft (file to standard output,
#     on tmpfs): at least the whole processing run's throughput;
#   - the 20 MB reply in UTF-8 (Charset: UTF-8): at most 1.5 times the whole
#     run on the code page 437 one, on tmpfs;
# and, for memory, a single 5 MB line and a 200 MB reply, whose resident
# memory must not grow with the input.
#
#   bench/compare_fmt.sh            builds the release preset into build/release
#   VELNOR_BIN_DIR=dir bench/...    uses (or builds) that build folder instead
#   RUNS=7 bench/...                best of 7 turns for the 20 MB replies (default 5)
#   SMALL_RUNS=101 bench/...        best of 101 turns for the 64 KB replies (default 41)
#   DISK_DIR=dir bench/...          the folder on the work disk (default the build folder)
#   BIG_MB=0 bench/...              skips the 200 MB memory run
#
# velnor2 runs as the mail reader starts it: headless, in a folder with the
# reply and VELNOR.CFG, writing the new reply, the complete output and the
# backup, each synced to the disk; fmt writes its output to a file beside.
set -euo pipefail
[ -n "${EPOCHREALTIME:-}" ] || { echo "bash 5 or later is needed" >&2; exit 1; }

repo=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${VELNOR_BIN_DIR:-$repo/build/release}
runs=${RUNS:-5}
small_runs=${SMALL_RUNS:-41}
big_mb=${BIG_MB:-200}

if [ ! -x "$bin_dir/velnor2" ] || [ ! -x "$bin_dir/engine_bench" ] || [ ! -x "$bin_dir/io_floor" ]; then
  (cd "$repo" && cmake --preset release -B "$bin_dir" >/dev/null &&
    cmake --build "$bin_dir" --target velnor2 engine_bench io_floor -j8 >/dev/null)
fi
bin_dir=$(cd "$bin_dir" && pwd)
disk_dir=${DISK_DIR:-$bin_dir}
command -v fmt >/dev/null || { echo "fmt (GNU coreutils) is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time (Debian package time) is needed" >&2; exit 1; }
[ -d /dev/shm ] || { echo "/dev/shm (tmpfs) is needed" >&2; exit 1; }

inputs=$(mktemp -d /dev/shm/velnor-bench-in.XXXXXX)
places=("$(mktemp -d /dev/shm/velnor-bench.XXXXXX)" "$(mktemp -d "$disk_dir/velnor-bench.XXXXXX")")
place_names=("tmpfs" "disk ($(df --output=fstype "$disk_dir" | tail -1))")
trap 'rm -rf "$inputs" "${places[@]}"' EXIT

# The first-run settings, without the TmNice step, so that only the
# processing and the finishing file operations are timed.
config=$'TerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\nMargin: 72\r\nTemplateMargin: 72\r\nLookLevel: 5\r\nPhazer: 4\r\nMaxQuote: 50\r\nForceBlank: Yes\r\nNoTmNice: Yes\r\nNoRunTmNice: Yes\r\nPreScan: Yes\r\nPostScan: Yes\r\n'
for pattern in '@' '* Origin:' '- Origin:' 'SEEN!BY' '-!-' '...' '.!.' '___' '-=>'; do
  config+="Reject: $pattern"$'\r\n'
done

# fresh_run PLACE INPUT: a fresh folder in PLACE with the reply and the
# settings, its data on the disk before any timing starts.
fresh_run() {
  rm -rf "$1/run" && mkdir "$1/run"
  cp "$2" "$1/run/TM.MSG"
  printf '%s%s' "$config" "${extra_config:-}" >"$1/run/VELNOR.CFG"
  sync -f "$1/run/TM.MSG"
}

# Seconds since $1 (an EPOCHREALTIME), to the microsecond.
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.6f\n", b - a}'; }

# timed PLACE WHAT INPUT: one whole-process run (started as a shell starts a
# program) of velnor2, the floor, velnor2 --filter or fmt; prints its seconds.
timed() {
  local place=$1 what=$2 input=$3 t0
  case $what in
    velnor | floor)
      fresh_run "$place" "$input"
      cd "$place/run"
      local program=$bin_dir/velnor2
      [ "$what" = floor ] && program=$bin_dir/io_floor
      t0=$EPOCHREALTIME
      "$program" </dev/null >/dev/null 2>"$place/err.txt" ||
        { echo "$what failed: $(cat "$place/err.txt")" >&2; exit 1; }
      since "$t0"
      [ -s "$place/run/TM.MSG" ] || { echo "$what left no reply" >&2; exit 1; }
      ;;
    filter)
      cd "$place"
      t0=$EPOCHREALTIME
      "$bin_dir/velnor2" --filter "$input" </dev/null >"$place/filter.out" 2>"$place/err.txt" ||
        { echo "filter failed: $(cat "$place/err.txt")" >&2; exit 1; }
      since "$t0"
      ;;
    fmt)
      rm -f "$place/fmt.out"
      cd "$place"
      t0=$EPOCHREALTIME
      fmt -w 72 "$input" </dev/null >"$place/fmt.out"
      since "$t0"
      ;;
  esac
  cd "$repo"
}

# compare PLACE-INDEX NAME INPUT TURNS: the best time of each program over
# TURNS turns, and the ratios.
compare() {
  local index=$1 name=$2 input=$3 turns=$4 place=${places[$1]} what t
  declare -A best=()
  for _ in $(seq "$turns"); do
    for what in velnor floor fmt; do
      t=$(timed "$place" "$what" "$input")
      if [ -z "${best[$what]:-}" ] || awk "BEGIN{exit !($t < ${best[$what]})}"; then
        best[$what]=$t
      fi
    done
  done
  awk -v n="$name" -v p="${place_names[$index]}" -v bytes="$(stat -c %s "$input")" \
    -v v="${best[velnor]}" -v fl="${best[floor]}" -v f="${best[fmt]}" 'BEGIN{
      ms = 1000; mb = bytes / 1048576;
      printf "%-16s %-11s velnor2 %8.2f ms (%6.1f MB/s)  floor %8.2f ms  fmt %8.2f ms (%6.1f MB/s)   velnor2/floor %.2fx   throughput/fmt %.2fx\n",
        n, p, v * ms, mb / v, fl * ms, f * ms, mb / f, v / fl, f / v }'
}

# filter_vs_run INPUT TURNS: the filter and the whole run on tmpfs, taking
# turns, and the filter's throughput against the run's.
filter_vs_run() {
  local input=$1 turns=$2 place=${places[0]} what t
  declare -A best=()
  for _ in $(seq "$turns"); do
    for what in velnor filter; do
      t=$(timed "$place" "$what" "$input")
      if [ -z "${best[$what]:-}" ] || awk "BEGIN{exit !($t < ${best[$what]})}"; then
        best[$what]=$t
      fi
    done
  done
  awk -v v="${best[velnor]}" -v f="${best[filter]}" 'BEGIN{
    verdict = v / f >= 1 ? "met" : "NOT MET";
    printf "filter, 20 MB     tmpfs       --filter %8.2f ms  whole run %8.2f ms   throughput/run %.2fx   goal >= 1.0x: %s\n",
      f * 1000, v * 1000, v / f, verdict }'
}

# utf8_vs_cp437 TURNS: the whole run on the 20 MB UTF-8 reply (Charset:
# UTF-8, measured by columns) beside the code page 437 one of the same size,
# taking turns on tmpfs.
utf8_vs_cp437() {
  local turns=$1 place=${places[0]} t
  declare -A best=()
  for _ in $(seq "$turns"); do
    t=$(timed "$place" velnor "$inputs/corpus-20MB")
    if [ -z "${best[cp437]:-}" ] || awk "BEGIN{exit !($t < ${best[cp437]})}"; then best[cp437]=$t; fi
    t=$(extra_config=$'Charset: UTF-8\r\n' timed "$place" velnor "$inputs/utf8-20MB")
    if [ -z "${best[utf8]:-}" ] || awk "BEGIN{exit !($t < ${best[utf8]})}"; then best[utf8]=$t; fi
  done
  awk -v c="${best[cp437]}" -v u="${best[utf8]}" 'BEGIN{
    verdict = u / c <= 1.5 ? "met" : "NOT MET";
    printf "UTF-8, 20 MB      tmpfs       UTF-8 %8.2f ms  code page 437 %8.2f ms   %.2fx   goal <= 1.5x: %s\n",
      u * 1000, c * 1000, u / c, verdict }'
}

# The resident memory of one velnor2 run, in KB.
resident() {
  fresh_run "${places[0]}" "$1"
  (cd "${places[0]}/run" &&
    /usr/bin/time -f '%M' -o "${places[0]}/time.txt" "$bin_dir/velnor2" </dev/null >/dev/null 2>&1)
  cat "${places[0]}/time.txt"
}

"$bin_dir/engine_bench" --write-reply "$inputs/corpus-20MB" 20
"$bin_dir/engine_bench" --write-long-words "$inputs/long-words-20MB" 20
"$bin_dir/engine_bench" --write-reply "$inputs/corpus-64KB" 0.0625
"$bin_dir/engine_bench" --write-long-words "$inputs/long-words-64KB" 0.0625
"$bin_dir/engine_bench" --write-utf8-reply "$inputs/utf8-20MB" 20
echo "$(nproc) CPUs, $(uname -sr); best of $runs turns (20 MB) and $small_runs turns (64 KB)"
echo "goals: 20 MB <= 2.0x floor on tmpfs, <= 1.3x on the disk, >= 3x fmt's throughput on tmpfs; 64 KB <= 1.5x floor on tmpfs; --filter >= the run's throughput"
for index in 0 1; do
  for input in corpus-20MB long-words-20MB; do
    compare "$index" "$input" "$inputs/$input" "$runs"
  done
  for input in corpus-64KB long-words-64KB; do
    compare "$index" "$input" "$inputs/$input" "$small_runs"
  done
done

filter_vs_run "$inputs/corpus-20MB" "$runs"
utf8_vs_cp437 "$runs"

"$bin_dir/engine_bench" --write-line "$inputs/line" 5
/usr/bin/time -f '%M' -o "${places[0]}/time.txt" "$bin_dir/velnor2" --filter "$inputs/corpus-20MB" \
  </dev/null >/dev/null 2>&1
filter_kb=$(cat "${places[0]}/time.txt")
echo "memory: 20 MB reply $(resident "$inputs/corpus-20MB") KB (--filter $filter_kb KB), one 5 MB line $(resident "$inputs/line") KB"
if [ "$big_mb" -gt 0 ]; then
  rm -f "$inputs"/*
  "$bin_dir/engine_bench" --write-reply "$inputs/big" "$big_mb"
  echo "memory: $big_mb MB reply $(resident "$inputs/big") KB"
fi
