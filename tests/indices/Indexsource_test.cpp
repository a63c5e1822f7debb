/*
 * Tests how KeepIndexSource builds a TIndexSource, and how IndexValueAt, IndexValueText and
 * IndexMetadata read from it. Each test builds small byte rasters by hand, with slot 0 left empty
 * and slots 1 to MaxBandSlots - 1 filled, and keeps a source from them. It then checks which bands
 * the source holds after the set drops its own pointers. It also checks that per-pixel values
 * match ComputeValuesOfBands on the same rasters, and that texts and metadata lists come out item
 * by item in order.
 */
#include "Indexsource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TBands = std::array<std::shared_ptr<TByteRaster>, MaxBandSlots>;
using TFiles = std::array<std::string, MaxBandSlots>;

// Copies at most band->Size() bytes, so a longer pixel list is cut short and a shorter one fills
// only the leading bytes.
std::shared_ptr<TByteRaster> Band(int columns, int lines, const std::vector<uint8_t>& pixels)
{
    auto band = std::make_shared<TByteRaster>(columns, lines);
    std::memcpy(band->Data(), pixels.data(), std::min(pixels.size(), band->Size()));
    return band;
}

// Every slot filled with a 2 x 1 band, named after its slot.
void FillSlots(TBands& bands, TFiles& files)
{
    for (int slot = 1; slot < MaxBandSlots; ++slot) {
        // Slot s gets pixels {s, 10 * s}, for example {4, 40} for slot 4; the second pixel is what
        // the first test reads back through the source.
        bands[slot] = Band(2, 1, {static_cast<uint8_t>(slot), static_cast<uint8_t>(10 * slot)});
        files[slot] = "b" + std::to_string(slot) + ".raw";
    }
}

}  // namespace

// For each family and index, the set is filled, the source kept, then every set pointer reset;
// only the listed slots may survive.
TEST(IndexSource, KeepsOnlyTheBandsTheIndexReadsAndThoseOutliveTheSet)
{
    const struct {
        int32_t Family;
        int Code;
        std::set<int> Slots;
    } cases[] = {
        {LandsatTM, idxNDVI, {3, 4}}, {Spot123, idxNDVI, {2, 3}},       {Ikonos, idxSBI, {2, 3, 4}},
        {Spot45, idxNDWI, {3, 4}},     {LandsatTM, idxBI, {1, 2, 3, 4, 5, 7}},
        {LandsatOli, idxNDVI, {4, 5}}, {LandsatOli, idxBI, {2, 3, 4, 5, 6, 7}},
        {Sentinel2, idxNDWI, {8, 10}}, {Sentinel2, idxBI, {2, 3, 4, 8, 10, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("family " + std::to_string(c.Family) + ", index " + std::to_string(c.Code));
        TBands bands;
        TFiles files;
        FillSlots(bands, files);
        // The weak pointers watch each band without keeping it alive, so after the reset a band
        // stays unexpired only if the source still owns it.
        std::array<std::weak_ptr<TByteRaster>, MaxBandSlots> watch;
        for (int slot = 1; slot < MaxBandSlots; ++slot) watch[slot] = bands[slot];

        TGeoref georef;
        georef.HasTransform = true;
        georef.Transform = {500000, 30, 0, 4600000, 0, -30};
        TScale scale{-1, 1, 2};
        // The parameters, scale and georef given here must come back unchanged on the source, as
        // the checks below confirm.
        const TIndexSource source = KeepIndexSource(bands, files, c.Family, c.Code, {0.8, 0.25}, scale, georef);
        EXPECT_EQ(source.Code, c.Code);
        EXPECT_EQ(source.Family, c.Family);
        EXPECT_EQ(source.Params.Coefficient, 0.8);
        EXPECT_EQ(source.Params.LFactor, 0.25);
        EXPECT_EQ(source.Scale.RangeMin, -1);
        EXPECT_EQ(source.Scale.ScaleRange, 2);
        EXPECT_EQ(source.Georef.Transform[0], 500000);

        // Another set is opened: the set lets go of all its bands.
        for (auto& band : bands) band.reset();
        for (int slot = 1; slot < MaxBandSlots; ++slot) {
            const bool read = c.Slots.count(slot) == 1;
            // A slot the index does not read must have expired, and one it reads must still be
            // alive.
            EXPECT_EQ(!watch[slot].expired(), read) << "slot " << slot;
            // Only read slots keep their file name; every other slot's name in the source is
            // empty.
            EXPECT_EQ(source.BandFile[slot], read ? files[slot] : "") << "slot " << slot;
            if (read) {
                // Reads pixel [0][1] through the source's own band, which must still hold 10 *
                // slot, for example 30 for slot 3.
                EXPECT_EQ((*source.Bands[slot].Bytes())[0][1], 10 * slot);
            }
        }
    }
}

TEST(IndexSource, TheValueAtAPixelIsTheOneTheUnscaledImageHolds)
{
    // Random bands with a zero corner, so that undefined pixels (a zero
    // denominator) are among them, and parameters other than the defaults.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> tone(0, 255);
    const int columns = 37, lines = 23;
    TBands bands;
    TFiles files;
    for (int slot = 1; slot < MaxBandSlots; ++slot) {
        std::vector<uint8_t> pixels(columns * lines);
        for (auto& p : pixels) p = static_cast<uint8_t>(tone(random));
        // Pixel (0,0) is zero in every band, so ratio indices meet a zero denominator there and
        // must give NaN.
        pixels[0] = 0;
        bands[slot] = Band(columns, lines, pixels);
    }
    for (int32_t family : {LandsatTM, Spot123, Spot45, Ikonos, LandsatOli, Sentinel2}) {
        for (const TIndexInfo& index : Indices()) {
            // Indices with no bands in this family are skipped, such as NDWI for SPOT 1/2/3.
            if (BandsOf(family, index.Code).Count == 0) continue;
            SCOPED_TRACE(std::string(index.Name) + " of family " + std::to_string(family));
            // File names, scale and georef are left empty or default; the value at a pixel must
            // not depend on them.
            const TIndexSource source = KeepIndexSource(bands, files, family, index.Code, {0.8, 0.25}, {}, {});
            const TRealRasterPtr image =
                ComputeValuesOfBands(source.Rasters(), family, index.Code, source.Params);
            ASSERT_TRUE(image);
            for (int line = 0; line < lines; ++line)
                for (int column = 0; column < columns; ++column) {
                    const std::optional<double> value = IndexValueAt(source, line, column);
                    ASSERT_TRUE(value);
                    const double expected = (*image)[line][column];
                    // NaN never compares equal to itself, so undefined pixels are matched with
                    // isnan; every other pixel must be bit-equal.
                    if (std::isnan(expected))
                        ASSERT_TRUE(std::isnan(*value)) << line << "," << column;
                    else
                        ASSERT_EQ(*value, expected) << line << "," << column;
                }
            // One step past each edge, both negative and at the size, must give no value rather
            // than a clamped one.
            const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {lines, 0}, {0, columns}};
            for (auto [line, column] : outside) EXPECT_FALSE(IndexValueAt(source, line, column));
        }
    }
    // A default source has no bands, so it has no value even at (0,0).
    EXPECT_FALSE(IndexValueAt(TIndexSource{}, 0, 0));
}

TEST(IndexSource, ValueTexts)
{
    // One pixel, the bands in the family's slots (Landsat TM: green 2, red 3,
    // NIR 4, MIR 5).
    const struct {
        int Code;
        TIndexParams Params;
        int Green, Red, Nir, Mir;
        const char* Text;
    } cases[] = {
        {idxNDVI, {0.8, 0.5}, 0, 10, 30, 0, "NDVI: 0.578947368"},  // (30 - 8) / (30 + 8)
        {idxNDVI, {1.0, 0.5}, 0, 10, 30, 0, "NDVI: 0.5"},
        {idxNDVI, {0.8, 0.5}, 0, 0, 0, 0, "NDVI: undefined"},
        {idxSAVI, {1.0, 0.25}, 0, 10, 30, 0, "SAVI: 0.621118012"},  // 20 / 40.25 * 1.25
        {idxSAVI, {1.0, -2.0}, 0, 5, 5, 0, "SAVI: 0"},               // 0 * -1 is shown as 0
        {idxDVI, {}, 0, 10, 30, 0, "DVI: 20"},
        {idxDVI, {}, 0, 30, 10, 0, "DVI: -20"},  // 0 in the gray tones only
        {idxCI, {}, 0, 0, 7, 0, "CI: undefined"},
        {idxSBI, {}, 0, 0, 0, 0, "SBI: 0"},
        {idxRVI, {}, 0, 0, 9, 0, "RVI: undefined"},
        {idxNDWI, {}, 0, 0, 0, 0, "NDWI: undefined"},
        {idxNDBI, {}, 0, 0, 10, 30, "NDBI: 0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TBands bands;
        TFiles files;
        // Only slots 2 to 5 are filled; the Landsat TM indices tested here read no other slot.
        bands[2] = Band(1, 1, {static_cast<uint8_t>(c.Green)});
        bands[3] = Band(1, 1, {static_cast<uint8_t>(c.Red)});
        bands[4] = Band(1, 1, {static_cast<uint8_t>(c.Nir)});
        bands[5] = Band(1, 1, {static_cast<uint8_t>(c.Mir)});
        const TIndexSource source = KeepIndexSource(bands, files, LandsatTM, c.Code, c.Params, {}, {});
        // Values are shown as "Name: value"; the longer cases here show nine significant digits.
        EXPECT_EQ(IndexValueText(source, 0, 0), c.Text);
        // Column 1 lies past the 1 x 1 bands, so the text is empty rather than an error.
        EXPECT_EQ(IndexValueText(source, 0, 1), "") << "off the bands";
    }
    // A source with no bands gives an empty text.
    EXPECT_EQ(IndexValueText(TIndexSource{}, 0, 0), "");
}

TEST(IndexSource, MetadataSaysWhatTheIndexWasComputedFrom)
{
    TFiles files;
    // Slots 1 to 7 get absolute paths, and slot 4 is then made relative so the expected text must
    // carry the working directory.
    for (int slot = 1; slot <= 7; ++slot) files[slot] = "/data/tm" + std::to_string(slot) + ".tif";
    files[4] = "relative/tm4.tif";
    const std::string cwd = std::filesystem::current_path().string();
    using TItems = std::vector<std::pair<std::string, std::string>>;
    // Flattens the metadata into name and value pairs, so whole lists compare in order with
    // EXPECT_EQ.
    auto items = [](const TGeoTiffMetadata& metadata) {
        TItems list;
        for (const TMetadataItem& item : metadata) list.emplace_back(item.Name, item.Value);
        return list;
    };
    // Only the bands the index read, each by its number, absolute.
    EXPECT_EQ(items(IndexMetadata(idxNDVI, {0.8, 0.25}, LandsatTM, files, "2.0.0")),
              (TItems{{"VERIDAN_INDEX", "NDVI"},
                      {"VERIDAN_COEFFICIENT", "0.8"},
                      {"VERIDAN_FAMILY", "Landsat TM"},
                      {"VERIDAN_BANDS", "3=/data/tm3.tif;4=" + cwd + "/relative/tm4.tif"},
                      {"VERIDAN_VERSION", "2.0.0"}}));
    // SAVI writes its L factor as VERIDAN_L and leaves out the coefficient, which NDVI writes
    // instead.
    EXPECT_EQ(items(IndexMetadata(idxSAVI, {0.8, 0.25}, Spot123, files, "x")),
              (TItems{{"VERIDAN_INDEX", "SAVI"},
                      {"VERIDAN_L", "0.25"},
                      {"VERIDAN_FAMILY", "SPOT 1/2/3"},
                      {"VERIDAN_BANDS", "2=/data/tm2.tif;3=/data/tm3.tif"},
                      {"VERIDAN_VERSION", "x"}}));
    // The desktop program's save describes the index on show the same way.
    TBands bands;
    TFiles setFiles;
    FillSlots(bands, setFiles);
    // The overload taking a source uses the source's own family, parameters and kept file names;
    // b3.raw and b4.raw are relative, so they gain the working directory.
    const TIndexSource source = KeepIndexSource(bands, setFiles, Ikonos, idxNDVI, {0.5, 1}, {}, {});
    EXPECT_EQ(items(IndexMetadata(source, "x")),
              (TItems{{"VERIDAN_INDEX", "NDVI"},
                      {"VERIDAN_COEFFICIENT", "0.5"},
                      {"VERIDAN_FAMILY", "IKONOS"},
                      {"VERIDAN_BANDS", "3=" + cwd + "/b3.raw;4=" + cwd + "/b4.raw"},
                      {"VERIDAN_VERSION", "x"}}));
    // NDBI writes neither parameter, so the family follows the index name directly.
    EXPECT_EQ(items(IndexMetadata(idxNDBI, {}, Spot45, files, "x")),
              (TItems{{"VERIDAN_INDEX", "NDBI"},
                      {"VERIDAN_FAMILY", "SPOT 4/5"},
                      {"VERIDAN_BANDS", "3=/data/tm3.tif;4=" + cwd + "/relative/tm4.tif"},
                      {"VERIDAN_VERSION", "x"}}));
    // Sentinel-2 bands by their own names, never by their places in the set
    // (B11 is the tenth).
    TFiles s2;
    // Each file name carries its slot, so the expected text shows slot 10 listed under the name
    // B11.
    for (int slot = 1; slot < MaxBandSlots; ++slot) s2[slot] = "/s2/slot" + std::to_string(slot) + ".jp2";
    EXPECT_EQ(items(IndexMetadata(idxNDWI, {}, Sentinel2, s2, "x")),
              (TItems{{"VERIDAN_INDEX", "NDWI"},
                      {"VERIDAN_FAMILY", "Sentinel-2 MSI"},
                      {"VERIDAN_BANDS", "B8=/s2/slot8.jp2;B11=/s2/slot10.jp2"},
                      {"VERIDAN_VERSION", "x"}}));
    // With NDVI the coefficient is item 1, so the family is item 2 and the bands are item 3.
    EXPECT_EQ(items(IndexMetadata(idxNDVI, {}, LandsatOli, s2, "x"))[2],
              (std::pair<std::string, std::string>{"VERIDAN_FAMILY", "Landsat 8/9 OLI"}));
    EXPECT_EQ(items(IndexMetadata(idxNDVI, {}, LandsatOli, s2, "x"))[3],
              (std::pair<std::string, std::string>{"VERIDAN_BANDS", "4=/s2/slot4.jp2;5=/s2/slot5.jp2"}));
}
