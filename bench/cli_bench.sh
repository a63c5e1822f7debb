#!/usr/bin/env bash
# How close `veridan-cli index` comes to the cost of just moving its bytes.
#
# On a scene of SIZE x SIZE pixels (8000 x 8000 unless told otherwise) it
# times NDVI (bands 3 and 4) and the Tasseled Cap brightness BI (bands 1, 2,
# 3, 4, 5 and 7) of a Landsat set, with hyperfine, against the I/O floor of
# the same run: cat reading every input band, then cat writing one band-sized
# file, which is the size of the index image. Peak memory comes from
# /usr/bin/time -v and is set against the input plus output bytes.
#
#   bash bench/cli_bench.sh [path/to/veridan-cli]
#
# Environment: SIZE (pixels a side, default 8000), RUNS (hyperfine runs,
# default 10), TMPDIR (where the scene is made: needs about 7 x SIZE^2 bytes).
# Targets: NDVI within 2x the floor; peak memory at most 1.5x input + output.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-${VERIDAN_CLI:-$here/../build/cli/veridan-cli}}
size=${SIZE:-8000}
runs=${RUNS:-10}

if [[ ! -x $cli ]]; then
    echo "cli_bench: no veridan-cli at $cli (build it, or give its path)" >&2
    exit 1
fi
if ! command -v hyperfine > /dev/null; then
    echo "cli_bench: hyperfine is missing (apt-get install -y hyperfine)" >&2
    exit 1
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "cli_bench: /usr/bin/time is missing (apt-get install -y time)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/veridan-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

band_bytes=$((size * size))
echo "Scene: $size x $size pixels, $band_bytes bytes a band, in $work"
for k in 1 2 3 4 5 7; do
    head -c "$band_bytes" /dev/urandom > "$work/b$k.raw"
    printf '%d\n%d\n' "$size" "$size" > "$work/b$k.txt"
done

# median seconds of one hyperfine CSV row
median() { awk -F, -v name="$2" '$1 == name { print $4 }' "$1"; }

results=()
run_index() {
    local index=$1
    shift
    local bands=("$@") inputs=() options=()
    for k in "${bands[@]}"; do
        inputs+=("$work/b$k.raw")
        options+=(--band "$k=$work/b$k.raw")
    done
    local args=("$cli" index --family landsat "${options[@]}" --index "$index" --output "$work/$index.raw")
    # hyperfine -N splits its commands as a shell would: quote every word.
    local cmd floor_script floor
    cmd=$(printf '%q ' "${args[@]}")
    floor_script="cat $(printf '%q ' "${inputs[@]}")> /dev/null && cat $(printf '%q' "${inputs[0]}") > $(printf '%q' "$work/floor.raw")"
    floor="sh -c $(printf '%q' "$floor_script")"
    local csv="$work/$index.csv"

    hyperfine -N --style basic --warmup 2 --runs "$runs" --export-csv "$csv" \
        -n floor "$floor" -n cli "$cmd" >&2

    # Peak memory: the largest of three runs.
    local peak_kb=0 kb
    for _ in 1 2 3; do
        kb=$(/usr/bin/time -v "${args[@]}" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }')
        ((kb > peak_kb)) && peak_kb=$kb
    done

    local cli_s floor_s
    cli_s=$(median "$csv" cli)
    floor_s=$(median "$csv" floor)
    local io_bytes=$(((${#bands[@]} + 1) * band_bytes))
    results+=("$(awk -v i="$index" -v c="$cli_s" -v f="$floor_s" -v p="$peak_kb" -v b="$io_bytes" 'BEGIN {
        printf "%-5s %9.1f %9.1f %8.2fx %9.1f %9.1f %8.2fx", i, c * 1000, f * 1000, c / f,
               p * 1024 / 1048576, b / 1048576, p * 1024 / b }')")
}

run_index ndvi 3 4
run_index bi 1 2 3 4 5 7

echo
echo "index   cli ms  floor ms  time/floor   peak MB  in+out MB  peak/(in+out)"
printf '%s\n' "${results[@]}"
echo "targets: NDVI time/floor <= 2.00x; peak/(in+out) <= 1.50x"
