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
# When gdal_translate is at hand (gdal-bin), the same run then makes bands 3
# and 4 into single-band GeoTIFFs with a UTM georeferencing, once uncompressed
# and once DEFLATE-compressed, and times the NDVI written as an 8-bit GeoTIFF
# against the raw-to-raw NDVI, all in one hyperfine group: uncompressed bands
# to an uncompressed GeoTIFF (--compress none), and DEFLATE bands to the
# default DEFLATE GeoTIFF. Three more commands of that group split the cost:
# GeoTIFF bands in with a raw image out (reading only), and raw bands in with
# an uncompressed or a DEFLATE GeoTIFF out (writing only). Their peak memory
# is set against the pixel bytes in and out (3 x SIZE^2), whatever the files'
# size on disk.
#
#   bash bench/cli_bench.sh [path/to/veridan-cli]
#
# Environment: SIZE (pixels a side, default 8000), RUNS (hyperfine runs,
# default 10), TMPDIR (where the scene is made: needs about 10 x SIZE^2
# bytes), GEOTIFF=0 to leave the GeoTIFF runs out.
# A last run times the NDVI of two UInt16 GeoTIFFs against its own floor.
# Targets: NDVI within 2x the floor; uncompressed GeoTIFF in and out within
# 1.3x of raw to raw; peak memory at most 1.5x input + output.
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

# largest resident set, in kB, of three runs of a command
peak_kb() {
    local peak=0 kb
    for _ in 1 2 3; do
        kb=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }')
        ((kb > peak)) && peak=$kb
    done
    echo "$peak"
}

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

    local peak_kb
    peak_kb=$(peak_kb "${args[@]}")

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

if [[ ${GEOTIFF:-1} == 0 ]]; then
    exit 0
fi
if ! command -v gdal_translate > /dev/null; then
    echo
    echo "cli_bench: gdal_translate is missing (apt-get install -y gdal-bin); no GeoTIFF runs" >&2
    exit 0
fi

# Bands 3 and 4 as GeoTIFFs: an ENVI header beside each raw band lets GDAL
# read it; 30 m pixels in UTM zone 31N.
east=500000 north=5000000
for k in 3 4; do
    printf 'ENVI\nsamples = %d\nlines = %d\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 1\ninterleave = bsq\nbyte order = 0\n' \
        "$size" "$size" > "$work/b$k.hdr"
    for form in plain deflate; do
        creation=()
        [[ $form == deflate ]] && creation=(-co COMPRESS=DEFLATE)
        gdal_translate -q -of GTiff "${creation[@]}" -a_srs EPSG:32631 \
            -a_ullr "$east" "$north" $((east + 30 * size)) $((north - 30 * size)) \
            "$work/b$k.raw" "$work/b$k.$form.tif"
    done
    rm -f "$work/b$k.hdr" "$work/b$k.raw.aux.xml"
done

# name|band 3|band 4|output|more options
geotiff_runs=(
    "raw|b3.raw|b4.raw|ndvi.raw|"
    "tif|b3.plain.tif|b4.plain.tif|ndvi.tif|--compress none"
    "deflate|b3.deflate.tif|b4.deflate.tif|ndvi.tif|"
    "tif-read|b3.plain.tif|b4.plain.tif|ndvi.raw|"
    "tif-write|b3.raw|b4.raw|ndvi.tif|--compress none"
    "defl-write|b3.raw|b4.raw|ndvi.tif|"
)
geotiff_args() {
    local b3 b4 out more
    IFS='|' read -r _ b3 b4 out more <<< "$1"
    # shellcheck disable=SC2086
    printf '%s\n' "$cli" index --family landsat --band "3=$work/$b3" --band "4=$work/$b4" \
        --index ndvi --output "$work/$out" $more
}
hyperfine_cmds=()
for run in "${geotiff_runs[@]}"; do
    mapfile -t args < <(geotiff_args "$run")
    hyperfine_cmds+=(-n "${run%%|*}" "$(printf '%q ' "${args[@]}")")
done
csv="$work/geotiff.csv"
hyperfine -N --style basic --warmup 2 --runs "$runs" --export-csv "$csv" "${hyperfine_cmds[@]}" >&2

raw_s=$(median "$csv" raw)
io_bytes=$((3 * band_bytes))
echo
echo "NDVI      cli ms  time/raw   peak MB  in+out MB  peak/(in+out)"
for run in "${geotiff_runs[@]}"; do
    name=${run%%|*}
    mapfile -t args < <(geotiff_args "$run")
    kb=$(peak_kb "${args[@]}")
    awk -v n="$name" -v c="$(median "$csv" "$name")" -v r="$raw_s" -v p="$kb" -v b="$io_bytes" 'BEGIN {
        printf "%-9s %7.1f %8.2fx %9.1f %9.1f %8.2fx\n", n, c * 1000, c / r,
               p * 1024 / 1048576, b / 1048576, p * 1024 / b }'
done
echo "tif: GeoTIFF bands in, uncompressed GeoTIFF out; deflate: DEFLATE bands in, DEFLATE out;"
echo "tif-read: GeoTIFF in, raw out; tif-write: raw in, uncompressed GeoTIFF out;"
echo "defl-write: raw in, DEFLATE GeoTIFF out"
echo "targets: tif time/raw <= 1.30x; peak/(in+out) <= 1.50x"

# Today's bands: bands 3 and 4 as UInt16 GeoTIFFs (uncompressed, 2 bytes a
# pixel, a fill value 0 declared as nodata), their NDVI written as an 8-bit
# GeoTIFF, timed against the I/O floor of the same run (reading 2 + 2 bytes
# and writing 1 byte a pixel) and against the same NDVI from the 8-bit
# GeoTIFFs above.
u16_bytes=$((2 * band_bytes))
for k in 3 4; do
    head -c "$u16_bytes" /dev/urandom > "$work/b$k.u16"
    printf 'ENVI\nsamples = %d\nlines = %d\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 12\ninterleave = bsq\nbyte order = 0\n' \
        "$size" "$size" > "$work/b$k.hdr"
    gdal_translate -q -of GTiff -a_nodata 0 -a_srs EPSG:32631 \
        -a_ullr "$east" "$north" $((east + 30 * size)) $((north - 30 * size)) \
        "$work/b$k.u16" "$work/b$k.u16.tif"
    rm -f "$work/b$k.hdr" "$work/b$k.u16" "$work/b$k.u16.aux.xml"
done
u16_args=("$cli" index --family landsat --band "3=$work/b3.u16.tif" --band "4=$work/b4.u16.tif" --index ndvi
          --output "$work/ndvi16.tif" --compress none)
byte_args=("$cli" index --family landsat --band "3=$work/b3.plain.tif" --band "4=$work/b4.plain.tif" --index ndvi
           --output "$work/ndvi8.tif" --compress none)
head -c "$band_bytes" /dev/urandom > "$work/one.raw"
u16_floor_script="cat $(printf '%q ' "$work/b3.u16.tif" "$work/b4.u16.tif")> /dev/null && cat $(printf '%q' "$work/one.raw") > $(printf '%q' "$work/floor16.raw")"
csv="$work/u16.csv"
hyperfine -N --style basic --warmup 2 --runs "$runs" --export-csv "$csv" \
    -n floor16 "sh -c $(printf '%q' "$u16_floor_script")" -n u16 "$(printf '%q ' "${u16_args[@]}")" \
    -n byte "$(printf '%q ' "${byte_args[@]}")" >&2
u16_kb=$(peak_kb "${u16_args[@]}")
echo
echo "UInt16 NDVI  cli ms  floor ms  time/floor  time/8-bit   peak MB  in+out MB  peak/(in+out)"
awk -v c="$(median "$csv" u16)" -v f="$(median "$csv" floor16)" -v b8="$(median "$csv" byte)" -v p="$u16_kb" \
    -v b="$((5 * band_bytes))" 'BEGIN {
    printf "%-11s %7.1f %9.1f %10.2fx %10.2fx %9.1f %9.1f %8.2fx\n", "u16", c * 1000, f * 1000, c / f, c / b8,
           p * 1024 / 1048576, b / 1048576, p * 1024 / b }'
echo "targets: u16 time/floor <= 1.30x; peak/(in+out) <= 1.30x"
