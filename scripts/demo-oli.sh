#!/usr/bin/env bash
# Makes a small Landsat 8/9 OLI scene to try today's bands with: seven
# single-band UInt16 GeoTIFFs (b1.tif ... b7.tif, 300 lines x 400 columns) in
# UTM zone 31N (EPSG:32631), 30 m pixels, origin (500000, 4600000), holding
# digital numbers as Collection 2 products do (about 7000 to 30000) with the
# fill value 0 declared as nodata. The top 20 lines lie outside the scene
# (fill, no value in any band); the left of lines 20 to 39 is water (near
# infrared below red).
#
#   bash scripts/demo-oli.sh [FOLDER]     (default: ./demo-oli)
set -euo pipefail

out=${1:-demo-oli}
mkdir -p "$out"
command -v gdal_translate >/dev/null || {
    echo "gdal_translate is missing: run scripts/setup.sh (or apt-get install gdal-bin)" >&2
    exit 1
}

lines=300
columns=400
ullr=(500000 4600000 $((500000 + 30 * columns)) $((4600000 - 30 * lines)))

for band in 1 2 3 4 5 6 7; do
    python3 - "$out/b$band.pgm" "$band" "$lines" "$columns" <<'PY'
import struct, sys
path, band, lines, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rows = []
for y in range(lines):
    values = []
    for x in range(columns):
        if y < 20:
            v = 0                                          # fill: outside the scene
        elif y < 40 and x < 100 and band >= 5:
            v = 7200 + (x + y) % 50                        # water: dark in NIR and SWIR
        elif band == 4:
            v = 7500 + (x * 7 + y) % 900 * 3               # red
        elif band == 5:
            v = 12000 + (y * 5 + x * 3) % 2000 * 8         # near infrared: fields and forest
        else:
            v = 7000 + (band * 1300 + x * 11 + 3 * y) % 9000
        values.append(v)
    rows.append(struct.pack(">%dH" % columns, *values))
with open(path, "wb") as f:
    f.write(b"P5\n%d %d\n65535\n" % (columns, lines))
    f.write(b"".join(rows))
PY
    gdal_translate -q -of GTiff -ot UInt16 -a_nodata 0 -a_srs EPSG:32631 -a_ullr "${ullr[@]}" \
        "$out/b$band.pgm" "$out/b$band.tif"
    rm -f "$out/b$band.pgm"
done
echo "made $out/b1.tif ... $out/b7.tif (UInt16, nodata 0)"
