#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each of them for a while.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 300)
#
# Environment: FUZZ_TARGETS (default "fuzz_bitmap fuzz_descriptor fuzz_gdal") picks the
# targets, FUZZ_BUILD_DIR the build folder (default build-fuzz in this clone).
# Exits non-zero when a target crashes; the crashing input is kept in
# build-fuzz/artifacts. The corpora grow in fuzz/corpus-<name>/ (not tracked).
set -euo pipefail

seconds=${1:-300}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: $0 [SECONDS_PER_TARGET]" >&2
  exit 2
fi

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
targets=${FUZZ_TARGETS:-"fuzz_bitmap fuzz_descriptor fuzz_gdal"}
jobs=$(nproc 2>/dev/null || echo 2)

# ---- A clang that links libFuzzer with the sanitizers ----

links_fuzzer() {
  local probe
  probe=$(mktemp -d)
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, std::size_t) { return 0; }' >"$probe/p.cpp"
  "$1" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local rc=$?
  rm -rf "$probe"
  return $rc
}

find_cxx() {
  local c
  for c in clang++ clang++-14; do
    if command -v "$c" >/dev/null 2>&1 && links_fuzzer "$c"; then
      echo "$c"
      return 0
    fi
  done
  return 1
}

if ! cxx=$(find_cxx); then
  echo "== installing clang and the libFuzzer runtime"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
  cxx=$(find_cxx) || { echo "clang++ still cannot link -fsanitize=fuzzer" >&2; exit 2; }
fi
echo "== compiler: $(command -v "$cxx")"

# ---- Build ----

cmake -S "$repo" -B "$build" -DVERIDAN_CORE_ONLY=ON -DVERIDAN_BENCH=OFF -DVERIDAN_FUZZ=ON \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j"$jobs"

# ---- Seeds ----

# bytes N...: the bytes of the given decimal values.
bytes() {
  local b oct
  for b in "$@"; do
    printf -v oct '%03o' $((b & 255))
    printf '%b' "\\0$oct"
  done
}
le16() { bytes $(($1)) $(($1 >> 8)); }
le32() { bytes $(($1)) $(($1 >> 8)) $(($1 >> 16)) $(($1 >> 24)); }

# bitmap FILE BITS WIDTH HEIGHT [PALETTE=gray|colour] [TRAILING_BYTES]
# An uncompressed bitmap whose pixel bytes count up; rows padded to 4 bytes.
bitmap() {
  local file=$1 bits=$2 width=$3 height=$4 palette=${5:-gray} trailing=${6:-0}
  local lines=$((height < 0 ? -height : height))
  local row=$((width * bits / 8)) offset=54
  [ "$bits" -eq 8 ] && offset=1078
  local stored=$(((row + 3) / 4 * 4))
  local image=$((stored * lines))
  {
    printf 'BM'; le32 $((offset + image)); le32 0; le32 $offset
    le32 40; le32 "$width"; le32 "$height"; le16 1; le16 "$bits"
    le32 0; le32 $image; le32 10000; le32 10000; le32 0; le32 0
    if [ "$bits" -eq 8 ]; then
      local i
      for ((i = 0; i < 256; i++)); do
        if [ "$palette" = gray ]; then bytes $i $i $i 0; else bytes $((255 - i)) 0 128 0; fi
      done
    fi
    local line k v=0
    for ((line = 0; line < lines; line++)); do
      for ((k = 0; k < stored; k++)); do
        if ((k < row)); then bytes $((v++ * 37 + 11)); else bytes 0; fi
      done
    done
    for ((k = 0; k < trailing; k++)); do bytes 255; done
  } >"$file"
}

corpus_bitmap=$repo/fuzz/corpus-bitmap
corpus_descriptor=$repo/fuzz/corpus-descriptor
mkdir -p "$corpus_bitmap" "$corpus_descriptor"
bitmap "$corpus_bitmap/seed-8bit-1x1.bmp" 8 1 1
bitmap "$corpus_bitmap/seed-8bit-4x3.bmp" 8 4 3
bitmap "$corpus_bitmap/seed-8bit-5x3.bmp" 8 5 3
bitmap "$corpus_bitmap/seed-8bit-3x2-topdown.bmp" 8 3 -2
bitmap "$corpus_bitmap/seed-8bit-colour-palette.bmp" 8 6 2 colour
bitmap "$corpus_bitmap/seed-8bit-trailing.bmp" 8 2 2 gray 7
bitmap "$corpus_bitmap/seed-24bit-2x2.bmp" 24 2 2
bitmap "$corpus_bitmap/seed-24bit-3x2-topdown.bmp" 24 3 -2
printf '300 400' >"$corpus_descriptor/seed-one-line"
printf '300\n400\n' >"$corpus_descriptor/seed-two-lines"
printf '300\n400\n1\n0\n255\n' >"$corpus_descriptor/seed-five-numbers"
printf '  \r\n -12\t+7 rest' >"$corpus_descriptor/seed-signs"
printf '99999999999 -2147483649' >"$corpus_descriptor/seed-saturating"
printf '/data/scene.b3.raw' >"$corpus_descriptor/seed-path"

# Small valid GeoTIFFs, made with gdal_translate (gdal-bin, which
# scripts/setup.sh installs) from a 16 x 12 gray ramp and its colour version:
# each storage layout and compression the reader meets in the field.
corpus_gdal=$repo/fuzz/corpus-gdal
if [[ " $targets " == *" fuzz_gdal "* ]]; then
  command -v gdal_translate >/dev/null 2>&1 || { echo "gdal_translate is missing: run scripts/setup.sh" >&2; exit 2; }
  mkdir -p "$corpus_gdal"
  source_dir=$(mktemp -d)
  {
    printf 'P5\n16 12\n255\n'
    for ((k = 0; k < 16 * 12; k++)); do bytes $((k * 37 + 11)); done
  } >"$source_dir/gray.pgm"
  {
    printf 'P6\n16 12\n255\n'
    for ((k = 0; k < 16 * 12; k++)); do bytes $((k * 37 + 11)) $((k * 5)) $((255 - k)); done
  } >"$source_dir/colour.ppm"
  georef=(-a_srs EPSG:32631 -a_ullr 500000 4600360 500480 4600000)
  geotiff() {  # geotiff NAME SOURCE OPTIONS...
    local name=$1 source=$2
    shift 2
    GDAL_PAM_ENABLED=NO gdal_translate -q -of GTiff "${georef[@]}" "$@" "$source_dir/$source" "$corpus_gdal/$name"
  }
  geotiff seed-byte-striped.tif gray.pgm -co BLOCKYSIZE=4
  geotiff seed-byte-tiled.tif gray.pgm -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16
  geotiff seed-byte-deflate.tif gray.pgm -co COMPRESS=DEFLATE -co BLOCKYSIZE=6
  geotiff seed-byte-lzw.tif gray.pgm -co COMPRESS=LZW -co PREDICTOR=2
  geotiff seed-byte-packbits.tif gray.pgm -co COMPRESS=PACKBITS -co BLOCKYSIZE=3
  geotiff seed-byte-nodata.tif gray.pgm -a_nodata 0
  geotiff seed-three-bands.tif colour.ppm -co INTERLEAVE=PIXEL
  geotiff seed-three-bands-planar.tif colour.ppm -co INTERLEAVE=BAND -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16
  geotiff seed-uint16.tif gray.pgm -ot UInt16 -scale 0 255 0 65535
  rm -rf "$source_dir"
fi

# ---- Runs ----

artifacts=$build/artifacts
logs=$build/fuzz-logs
mkdir -p "$artifacts" "$logs"
failed=0
summary=""
for target in $targets; do
  extra=()
  case $target in
    fuzz_bitmap) corpus=$corpus_bitmap ;;
    fuzz_descriptor) corpus=$corpus_descriptor ;;
    # GDAL asks for a whole pixel-interleaved strip of every sample at once:
    # a forged TIFF of a few hundred bytes gets it to request gigabytes it
    # never touches. The resident-memory limit still stands.
    fuzz_gdal) corpus=$corpus_gdal extra=(-malloc_limit_mb=8192) ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
  esac
  log=$logs/$target.log
  echo "== $target for ${seconds}s (log: $log)"
  set +e
  "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${extra[@]}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" >"$log" 2>&1
  rc=$?
  set -e
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  echo "   last status: ${last:-none}"
  echo "   executions: ${runs:-?}, corpus files: $(find "$corpus" -type f | wc -l)"
  if [ $rc -ne 0 ]; then
    failed=1
    echo "   FAILED (exit $rc); the end of the log:"
    tail -n 40 "$log" | sed 's/^/   | /'
    summary+="$target: FAILED (exit $rc)\n"
  else
    summary+="$target: ok, ${runs:-?} executions, ${last:-}\n"
  fi
done

echo "== summary"
printf "%b" "$summary"
for finding in "$artifacts"/*-crash-* "$artifacts"/*-leak-* "$artifacts"/*-timeout-* "$artifacts"/*-oom-*; do
  [ -e "$finding" ] && echo "   finding: $finding"
done
exit $failed
