// Indices of bands that are not 8-bit, or carry a nodata: held to values
// worked out here, independently of the production formulas, and to the
// 8-bit computation where the bands are plain 8-bit ones.
#include "Band.h"
#include "Indexvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

template <typename T>
TBand MakeBand(const std::vector<T>& values, int32_t columns, std::optional<double> noData = std::nullopt)
{
    auto raster = std::make_unique<TRaster<T>>(columns, static_cast<int32_t>(values.size()) / columns);
    std::copy(values.begin(), values.end(), raster->Data());
    return TBand(std::move(raster), noData);
}

// The gray tone of the scaling rule, written out: the range starts from
// 1000000 and 0, so it always holds 0; tone = trunc((v - low) / (high - low) * 254).
std::vector<int> Tones(const std::vector<double>& values, const std::vector<bool>& has)
{
    double low = 1000000, high = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (has[i]) low = std::min(low, values[i]), high = std::max(high, values[i]);
    std::vector<int> tones;
    for (std::size_t i = 0; i < values.size(); ++i)
        tones.push_back(has[i] ? static_cast<int>(std::trunc((values[i] - low) / (high - low) * 254)) : 255);
    return tones;
}

std::vector<int> Gray(const TByteRaster& image)
{
    return {image.Data(), image.Data() + image.Size()};
}

}  // namespace

// Landsat 8-like values (UInt16, fill 0) and reflectance products (Int16
// with negatives, Float32 with NaN): NDVI and DVI by hand. A pixel where
// either band has no value is tone 255 and NaN, and stays out of the range.
TEST(IndexOfBands, SixteenBitAndRealBandsWithNodata)
{
    const std::vector<double> red = {1000, 2000, 0, 3000, 8000, 500};
    const std::vector<double> nir = {3000, 2000, 5000, 0, 9000, 1500};
    // Fill 0 on either band means no value.
    const std::vector<bool> has = {true, true, false, false, true, true};
    std::vector<double> ndvi, dvi;
    for (std::size_t i = 0; i < red.size(); ++i) {
        ndvi.push_back((nir[i] - red[i]) / (nir[i] + red[i]));
        dvi.push_back(nir[i] - red[i]);
    }

    std::vector<uint16_t> r16(red.begin(), red.end()), n16(nir.begin(), nir.end());
    std::vector<int16_t> ri(red.begin(), red.end()), ni(nir.begin(), nir.end());
    std::vector<float> rf(red.begin(), red.end()), nf(nir.begin(), nir.end());
    rf[2] = std::numeric_limits<float>::quiet_NaN();  // NaN is no value without a declared nodata
    nf[3] = std::numeric_limits<float>::quiet_NaN();
    struct {
        const char* Name;
        TBand Red, Nir;
    } cases[] = {
        {"UInt16", MakeBand(r16, 3, 0.0), MakeBand(n16, 3, 0.0)},
        {"Int16", MakeBand(ri, 3, 0.0), MakeBand(ni, 3, 0.0)},
        {"Float32", MakeBand(rf, 3), MakeBand(nf, 3)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBandSet set{};
        set[3] = &c.Red;  // Landsat TM: red is slot 3, near infrared slot 4
        set[4] = &c.Nir;
        TScale scale;
        std::string why;
        const TByteRasterPtr gray = ComputeIndexOfBands(set, LandsatTM, idxNDVI, {}, &why, 2, &scale);
        ASSERT_NE(gray, nullptr) << why;
        EXPECT_EQ(Gray(*gray), Tones(ndvi, has));
        EXPECT_DOUBLE_EQ(scale.RangeMin, 0.0);  // 2000 and 2000
        EXPECT_DOUBLE_EQ(scale.RangeMax, 0.5);

        const TRealRasterPtr values = ComputeValuesOfBands(set, LandsatTM, idxDVI, {}, &why);
        ASSERT_NE(values, nullptr) << why;
        for (std::size_t i = 0; i < dvi.size(); ++i) {
            if (has[i])
                EXPECT_EQ(values->Data()[i], dvi[i]) << i;  // 8000 - 9000 is -1000 itself, not the tones' 0
            else
                EXPECT_TRUE(std::isnan(values->Data()[i])) << i;
        }
    }
}

// Plain 8-bit bands take the 8-bit computation byte for byte, for every
// index; an 8-bit band with a nodata leaves those pixels out.
TEST(IndexOfBands, EightBitBandsGiveTheEightBitResults)
{
    std::mt19937 random(7);
    std::vector<TBand> bands;
    TBandSet set{};
    TBandRasters rasters{};
    for (int slot = 1; slot <= 7; ++slot) {
        std::vector<uint8_t> values(37 * 11);
        for (uint8_t& v : values) v = static_cast<uint8_t>(random() % 256);
        values[5] = 0;
        bands.push_back(MakeBand(values, 37));
    }
    for (int slot = 1; slot <= 7; ++slot) {
        set[slot] = &bands[slot - 1];
        rasters[slot] = bands[slot - 1].Bytes();
    }
    for (int code = 1; code <= IndexCount; ++code) {
        SCOPED_TRACE(code);
        TIndexParams params;
        params.Coefficient = 0.8;
        params.LFactor = 0.3;
        TScale expected, got;
        const TByteRasterPtr reference = ComputeIndexImage(rasters, LandsatTM, code, params, nullptr, 1, &expected);
        const TByteRasterPtr image = ComputeIndexOfBands(set, LandsatTM, code, params, nullptr, 2, &got);
        ASSERT_NE(reference, nullptr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Gray(*image), Gray(*reference));
        EXPECT_EQ(got.RangeMin, expected.RangeMin);
        EXPECT_EQ(got.RangeMax, expected.RangeMax);
    }

    // Red 0 declared as nodata: the pixel is 255, and the others are scaled
    // over the rest alone.
    const std::vector<uint8_t> red = {0, 10, 20, 40}, nir = {50, 30, 20, 40};
    TBand r = MakeBand(red, 2, 0.0), n = MakeBand(nir, 2);
    TBandSet pair{};
    pair[3] = &r;
    pair[4] = &n;
    const TByteRasterPtr image = ComputeIndexOfBands(pair, LandsatTM, idxDVI, {}, nullptr, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Gray(*image), Tones({50, 20, 0, 0}, {false, true, true, true}));
}

// The stretch of a band that is not 8-bit: its 2nd and 98th percentiles,
// nodata left out.
TEST(Band, PercentStretchLeavesNodataOut)
{
    std::vector<uint16_t> values;
    for (int v = 1; v <= 100; ++v) values.push_back(static_cast<uint16_t>(1000 + v));
    values.push_back(0);
    values.push_back(0);
    const TBand band = MakeBand(values, 2, 0.0);
    const TStretch stretch = PercentStretch(band);
    EXPECT_TRUE(stretch.Any);
    EXPECT_EQ(stretch.Low, 1002);
    EXPECT_EQ(stretch.High, 1098);
    EXPECT_EQ(StretchedTone(1002, stretch), 0);
    EXPECT_EQ(StretchedTone(1098, stretch), 255);
    EXPECT_EQ(StretchedTone(1050, stretch), static_cast<int>((1050.0 - 1002) / 96 * 255));
    EXPECT_EQ(StretchCaption(stretch), "(stretch 2%-98%: 1002-1098)");
    EXPECT_EQ(band.ValueAt(0, 50), std::nullopt);
    EXPECT_EQ(band.ValueAt(1, 0), 1002.0);
}

// Every index of the two families of today's sensors, on 16-bit bands with
// fill values: each float value held to the index written out here in the
// test's own words, NaN where a band has no value or the index none.
TEST(IndexOfBands, EveryIndexOfTodaysFamiliesOnSixteenBitBands)
{
    auto own = [](int code, const double* v, const TIndexParams& p) -> double {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        switch (code) {
        case idxBI:
            return 0.3037 * v[0] + 0.2793 * v[1] + 0.3279 * v[2] + 0.3406 * v[3] + 0.5082 * v[4] + 0.1863 * v[5];
        case idxB: return std::sqrt(v[0] * v[0] + v[1] * v[1]);
        case idxSBI: return std::sqrt((v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / 3.0);
        case idxCI: return v[0] + v[1] == 0 ? nan : (v[1] - v[0]) / (v[1] + v[0]);
        case idxRVI: return v[0] == 0 ? nan : v[1] / v[0];
        case idxNDVI: return v[1] + p.Coefficient * v[0] == 0 ? nan : (v[1] - p.Coefficient * v[0]) / (v[1] + p.Coefficient * v[0]);
        case idxSAVI: return (v[1] - v[0]) / (v[1] + v[0] + p.LFactor) * (1 + p.LFactor);
        case idxDVI: return v[1] - v[0];
        case idxNDWI: return v[0] + v[1] == 0 ? nan : (v[0] - v[1]) / (v[0] + v[1]);
        case idxNDBI: return v[0] + v[1] == 0 ? nan : (v[1] - v[0]) / (v[0] + v[1]);
        }
        return nan;
    };
    std::mt19937 random(3);
    const int columns = 29, lines = 7;
    std::vector<TBand> bands;
    for (int slot = 1; slot < MaxBandSlots; ++slot) {
        std::vector<uint16_t> values(columns * lines);
        for (uint16_t& v : values) v = static_cast<uint16_t>(random() % 30000);
        values[static_cast<std::size_t>(slot)] = 0;  // each band its own fill pixel
        bands.push_back(MakeBand(values, columns, 0.0));
    }
    TBandSet set{};
    for (int slot = 1; slot < MaxBandSlots; ++slot) set[slot] = &bands[static_cast<std::size_t>(slot - 1)];
    TIndexParams params;
    params.Coefficient = 0.7;
    params.LFactor = 0.25;
    for (int32_t family : {LandsatOli, Sentinel2}) {
        for (int code = 1; code <= IndexCount; ++code) {
            SCOPED_TRACE("family " + std::to_string(family) + ", index " + std::to_string(code));
            const TIndexBands used = BandsOf(family, code);
            ASSERT_GT(used.Count, 0);
            const TRealRasterPtr values = ComputeValuesOfBands(set, family, code, params);
            ASSERT_NE(values, nullptr);
            for (int p = 0; p < columns * lines; ++p) {
                double v[6] = {};
                bool missing = false;
                for (int k = 0; k < used.Count; ++k) {
                    const std::optional<double> value =
                        bands[static_cast<std::size_t>(used.Slot[k] - 1)].ValueAt(p % columns, p / columns);
                    missing = missing || !value;
                    v[k] = value.value_or(0);
                }
                const double expected = missing ? std::numeric_limits<double>::quiet_NaN() : own(code, v, params);
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(values->Data()[p])) << p;
                else
                    EXPECT_DOUBLE_EQ(values->Data()[p], expected) << p;
            }
        }
    }
}
