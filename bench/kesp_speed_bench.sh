#!/usr/bin/env bash
# KespDownS and KespColor against their peers, each pair measured in this one run on the same
# files (medians of REPEAT runs): recompression against cat and cp, and on 2 CPUs against all
# of them; sampling and LZMA re-encoding against zstd -T0 -3 over the raw component bytes;
# colorization on all CPUs against the same on one CPU (taskset). One more row, for
# information, gives LZMA re-encoding of the same scene with each point's angles off the grid
# by up to a quarter step, as measured angles are: its theta and phi no longer repeat from patch
# to patch.
#
# Usage: bench/kesp_speed_bench.sh [BIN_DIR] [WORK_DIR]
#   BIN_DIR   the build's bin folder (default build/bin)
#   WORK_DIR  where scans, image and outputs go (default a new folder under /tmp); generated
#             files are kept there and reused by later runs
# KESP_BENCH_GRID (default 10240x5120), KESP_BENCH_PATCH (default 256), KESP_BENCH_REPEAT
# (default 3), KESPCOLOR_BENCH_GRID (default 10000x4900), KESPCOLOR_BENCH_PANORAMA (default
# 8000x4000) size them.
set -euo pipefail
bin="$(cd "${1:-build/bin}" && pwd)"
work="${2:-$(mktemp -d /tmp/kesp-speed.XXXXXX)}"
mkdir -p "$work"
grid="${KESP_BENCH_GRID:-10240x5120}"
patch="${KESP_BENCH_PATCH:-256}"
repeat="${KESP_BENCH_REPEAT:-3}"
colorGrid="${KESPCOLOR_BENCH_GRID:-10000x4900}"
panorama="${KESPCOLOR_BENCH_PANORAMA:-8000x4000}"
cpus=$(nproc)
scan="$work/scan-$grid.kesp"
jittered="$work/jittered-$grid.kesp"
hall="$work/hall-$colorGrid.kesp"
image="$work/hall-$panorama.jpg"

# Median wall-clock seconds of a command run $repeat times (its output thrown away).
seconds() {
    local times=()
    for ((k = 0; k < repeat; ++k)); do
        local start end
        start=$(date +%s.%N)
        "$@" > /dev/null
        end=$(date +%s.%N)
        times+=("$(awk -v a="$end" -v b="$start" 'BEGIN { print a - b }')")
    done
    printf "%s\n" "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() { printf "%-34s %8.3f s   %-30s %8.3f s   ratio %s\n" "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")"; }

[[ -f "$scan" ]] || "$bin/kespfixture" make "$scan" --grid "$grid" --patch "$patch" \
    --scene room --color 1 --jpeg 1 --codec zlib-td --dropout 0.03 > /dev/null
[[ -f "$hall" ]] || "$bin/kespfixture" make "$hall" --grid "$colorGrid" --patch "$patch" \
    --scene hall --jpeg 1 > /dev/null
[[ -f "$image" ]] || "$bin/kespfixture" panorama "$image" --size "$panorama" --scene hall \
    --heading 73 --pitch 3 --roll -2
[[ -f "$jittered" ]] || "$bin/kespfixture" make "$jittered" --grid "$grid" --patch "$patch" \
    --scene room --color 1 --jpeg 1 --codec zlib-td --dropout 0.03 --angle-jitter 0.5 > /dev/null
# The raw component bytes of a scan, in one file for zstd.
dumpRaw() {
    "$bin/kespfixture" dump "$1" "$2"
    cat "$2".range "$2".theta "$2".phi "$2".intensity "$2".color > "$2.all"
    rm -f "$2".range "$2".theta "$2".phi "$2".intensity "$2".color
}
[[ -f "$work/jittered-raw.all" ]] || dumpRaw "$jittered" "$work/jittered-raw"
[[ -f "$work/raw.all" ]] || dumpRaw "$scan" "$work/raw"
cat "$scan" "$hall" "$work/raw.all" > /dev/null # every run starts from a warm cache
echo "scan $grid ($(stat -c %s "$scan") bytes), raw components $(stat -c %s "$work/raw.all") bytes," \
    "colour scan $colorGrid, panorama $panorama, $cpus CPUs, median of $repeat"
out="$work/out.kesp"

tCat=$(seconds cat "$scan")
tCp=$(seconds cp "$scan" "$work/copy.kesp")
tC0=$(seconds "$bin/KespDownS" "$scan" "$out" -c=0)
tC0two=$(seconds taskset -c 0-1 "$bin/KespDownS" "$scan" "$out" -c=0)
row "KespDownS -c=0" "$tC0" "cat > /dev/null" "$tCat"
row "KespDownS -c=0" "$tC0" "cp" "$tCp"
row "KespDownS -c=0, $cpus CPUs" "$tC0" "the same on 2 CPUs" "$tC0two"

tZstd=$(seconds zstd -T0 -3 -c "$work/raw.all")
tD6=$(seconds "$bin/KespDownS" "$scan" "$out" -d=6 -f)
tC1=$(seconds "$bin/KespDownS" "$scan" "$out" -c=1)
row "KespDownS -d=6 -f" "$tD6" "zstd -T0 -3 over raw" "$tZstd"
row "KespDownS -c=1" "$tC1" "zstd -T0 -3 over raw" "$tZstd"
cat "$jittered" "$work/jittered-raw.all" > /dev/null
tZstdJittered=$(seconds zstd -T0 -3 -c "$work/jittered-raw.all")
tC1Jittered=$(seconds "$bin/KespDownS" "$jittered" "$out" -c=1)
row "KespDownS -c=1, angles off grid" "$tC1Jittered" "zstd -T0 -3 over its raw" "$tZstdJittered"

# KespColor prints the time of its colorization (processor clock) last; the wall clock of
# the whole run is what is compared.
rm -f "$work/coloured.kesp"
tColor=$(seconds "$bin/KespColor" "$hall" "$image" "$work/coloured.kesp")
tColorOne=$(seconds taskset -c 0 "$bin/KespColor" "$hall" "$image" "$work/coloured.kesp")
row "KespColor, $cpus CPUs" "$tColor" "the same on 1 CPU" "$tColorOne"
peak=$( { /usr/bin/time -f "%M" "$bin/KespColor" "$hall" "$image" "$work/coloured.kesp" > /dev/null; } 2>&1 | tail -n 1)
echo "KespColor peak resident memory: $((peak / 1024)) MB"
rm -f "$out" "$work/copy.kesp" "$work/coloured.kesp"
