#!/usr/bin/env bash
# Makes a small Landsat TM scene to try the GeoTIFF support with: seven
# single-band 8-bit GeoTIFFs (b1.tif ... b7.tif, 300 lines x 400 columns) in
# UTM zone 31N (EPSG:32631), 30 m pixels, origin (500000, 4600000), and the
# same seven bands in one file (scene7.tif) to try the band choice with.
# A band of water in the top rows (red and near infrared both 0) has no NDVI.
#
#   bash scripts/demo-geotiffs.sh [FOLDER]     (default: ./demo-geotiffs)
set -euo pipefail

out=${1:-demo-geotiffs}
mkdir -p "$out"
command -v gdal_translate >/dev/null || {
    echo "gdal_translate is missing: run scripts/setup.sh (or apt-get install gdal-bin)" >&2
    exit 1
}

lines=300
columns=400
ullr=(500000 4600000 $((500000 + 30 * columns)) $((4600000 - 30 * lines)))

for band in 1 2 3 4 5 6 7; do
    python3 - "$out/b$band.pgm" "$band" "$lines" "$columns" <<'EOF'
import sys
path, band, lines, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rows = []
for y in range(lines):
    row = bytearray(columns)
    for x in range(columns):
        if y < 20 and band in (3, 4):
            v = 0                                  # water: no NDVI here
        elif band == 3:
            v = 20 + (x * 7 + y) % 90              # red
        elif band == 4:
            v = 40 + (y * 5 + x * 3) % 200         # near infrared: fields and forest
        else:
            v = (band * 30 + x + 2 * y) % 256
        row[x] = v
    rows.append(bytes(row))
with open(path, "wb") as f:
    f.write(b"P5\n%d %d\n255\n" % (columns, lines))
    f.write(b"".join(rows))
EOF
    gdal_translate -q -of GTiff -a_srs EPSG:32631 -a_ullr "${ullr[@]}" "$out/b$band.pgm" "$out/b$band.tif"
    rm -f "$out/b$band.pgm"
done

vrt="$out/scene7.vrt"
gdalbuildvrt -q -separate "$vrt" "$out"/b{1,2,3,4,5,6,7}.tif
gdal_translate -q -of GTiff "$vrt" "$out/scene7.tif"
rm -f "$vrt"
echo "made $out/b1.tif ... $out/b7.tif and $out/scene7.tif"
