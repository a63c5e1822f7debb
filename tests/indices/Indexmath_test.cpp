#include "Indexmath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The bands of a scene by slot, 1..11.
struct TScene {
    std::array<TByteRasterPtr, MaxBandSlots> BandRaster;
    int32_t Lines = 0;
    int32_t Columns = 0;

    TBandRasters Rasters() const
    {
        TBandRasters rasters{};
        for (std::size_t slot = 0; slot < rasters.size(); ++slot) rasters[slot] = BandRaster[slot].get();
        return rasters;
    }
};

// ---- Plain reference: the four passes exactly as the formulas read ----------

int RefGreen(int family) { return family == 2 || family == 3 ? 1 : 2; }
int RefRed(int family) { return family == 2 || family == 3 ? 2 : 3; }
int RefNir(int family) { return family == 2 || family == 3 ? 3 : 4; }

int RefNirOfWater(int family) { return family == 3 ? 3 : 4; }
int RefMid(int family) { return family == 3 ? 4 : 5; }

// The unscaled value of one pixel; px(slot) is the pixel's value in that slot.
template <typename Px>
double ReferencePixel(int code, int family, const Px& px, double c, double L)
{
    double v = 0;
    switch (code) {
    case 1:
        v = 0.3037 * px(1) + 0.2793 * px(2) + 0.3279 * px(3) + 0.3406 * px(4) + 0.5082 * px(5) + 0.1863 * px(7);
        break;
    case 2: {
        const int32_t r = px(RefRed(family)), n = px(RefNir(family));
        const int32_t sum = r * r + n * n;
        v = std::sqrt(static_cast<double>(sum));
        break;
    }
    case 3: {
        const int32_t g = px(RefGreen(family)), r = px(RefRed(family)), n = px(RefNir(family));
        const int32_t sum = g * g + r * r + n * n;
        v = std::sqrt(sum / 3.0);
        break;
    }
    case 4: {
        const int g = px(RefGreen(family)), r = px(RefRed(family));
        const int numerator = r - g, denominator = r + g;
        v = denominator == 0 ? 0.0 : static_cast<double>(numerator) / static_cast<double>(denominator);
        break;
    }
    case 5: {
        int r = px(RefRed(family));
        const int n = px(RefNir(family));
        if (r == 0) r = 1;
        v = static_cast<double>(n) / static_cast<double>(r);
        break;
    }
    case 6: {
        const int r = px(RefRed(family)), n = px(RefNir(family));
        const double numerator = n - c * r;
        const double denominator = n + c * r;
        v = denominator == 0 ? 0.0 : numerator / denominator;
        break;
    }
    case 7: {
        const int r = px(RefRed(family)), n = px(RefNir(family));
        const double denominator = (n + r) + L;
        v = denominator == 0 ? 0.0 : ((n - r) / denominator) * (1 + L);
        break;
    }
    case 8: {
        const int r = px(RefRed(family)), n = px(RefNir(family));
        v = n - r;
        if (v < 0) v = 0;
        break;
    }
    case 9:
    case 10: {
        const int n = px(RefNirOfWater(family)), m = px(RefMid(family));
        double d = n + m;
        if (d == 0) d = 0.01;
        v = code == 9 ? (n - m) / d : (m - n) / d;
        break;
    }
    }
    if (!std::isfinite(v)) v = 0;
    return v;
}

// Gray tones of the index, 255 standing for "no gray tone could be formed".
std::vector<uint8_t> ReferenceIndex(const TScene& set, int family, int code, double c, double L)
{
    const int shapeSlot = code == 1 ? 1 : (code == 9 || code == 10 ? RefNirOfWater(family) : RefRed(family));
    const int32_t columns = set.BandRaster[shapeSlot]->Columns(), lines = set.BandRaster[shapeSlot]->Lines();

    TRealRaster work(columns, lines);
    for (int32_t line = 0; line < lines; ++line)
        for (int32_t column = 0; column < columns; ++column) work[line][column] = 0;

    for (int32_t line = 0; line < lines; ++line) {
        for (int32_t column = 0; column < columns; ++column) {
            auto px = [&](int slot) { return static_cast<int>((*set.BandRaster[slot])[line][column]); };
            work[line][column] = ReferencePixel(code, family, px, c, L);
        }
    }

    double rangeMin = 1000000, rangeMax = 0;
    for (int32_t line = 0; line < lines; ++line) {
        for (int32_t column = 0; column < columns; ++column) {
            const double v = work[line][column];
            if (rangeMin > v) rangeMin = v;
            if (rangeMax < v) rangeMax = v;
        }
    }
    double scaleRange = rangeMax - rangeMin;
    if (code == 9) scaleRange = std::fabs(rangeMin) + (rangeMax - rangeMin);

    std::vector<uint8_t> gray;
    for (int32_t line = 0; line < lines; ++line) {
        for (int32_t column = 0; column < columns; ++column) {
            const double d = work[line][column] - rangeMin;
            const double q = d / scaleRange;
            if (scaleRange == 0 || !std::isfinite(q)) {
                gray.push_back(0);
                continue;
            }
            const double g = q * 254;
            gray.push_back(g >= 0 && g < 255 ? static_cast<uint8_t>(static_cast<int>(g)) : 255);
        }
    }
    return gray;
}

// ---- Scenes -----------------------------------------------------------------

enum class TFill { Random, Narrow, Zeros, Full, RedZero, AllSame, Ray, EqualBrightness };

// Band values B1, B2, B3, B4, B5, B7 whose brightness is one and the same real
// number (the weights times 10000 are integers), searched in a small box.
// Rounding alone tells their computed values apart, so the gray tones of such
// an image show any change in how the sum is formed.
std::vector<std::array<int, 6>> EqualBrightnessTuples()
{
    const int weight[6] = {3037, 2793, 3279, 3406, 5082, 1863};
    std::map<int, std::vector<std::array<int, 6>>> byValue;
    std::array<int, 6> b{};
    for (b[0] = 120; b[0] < 128; ++b[0])
        for (b[1] = 120; b[1] < 128; ++b[1])
            for (b[2] = 120; b[2] < 128; ++b[2])
                for (b[3] = 120; b[3] < 128; ++b[3])
                    for (b[4] = 120; b[4] < 128; ++b[4])
                        for (b[5] = 120; b[5] < 128; ++b[5]) {
                            int key = 0;
                            for (int k = 0; k < 6; ++k) key += weight[k] * b[k];
                            byValue[key].push_back(b);
                        }
    const std::vector<std::array<int, 6>>* largest = nullptr;
    for (const auto& [key, tuples] : byValue)
        if (!largest || tuples.size() > largest->size()) largest = &tuples;
    return *largest;
}

// Seven bands of one size. Narrow bands draw from a short random interval per
// band, so the image holds only a few of the possible band combinations and
// its range differs from that of all combinations. On a ray every band is k
// times a small base value of its own, so every ratio index has one real value
// throughout and only rounding spreads the gray tones.
std::unique_ptr<TScene> MakeScene(TFill fill, unsigned seed, int32_t columns, int32_t lines, int family)
{
    auto set = std::make_unique<TScene>();
    std::mt19937 rng(seed);
    if (fill == TFill::Ray || fill == TFill::EqualBrightness) {
        static const std::vector<std::array<int, 6>> tuples = EqualBrightnessTuples();
        const int slotOf[6] = {1, 2, 3, 4, 5, 7};
        int base[8];
        for (int& v : base) v = 1 + static_cast<int>(rng() % 7);
        for (int slot = 1; slot <= 7; ++slot) set->BandRaster[slot] = std::make_unique<TByteRaster>(columns, lines);
        for (int32_t p = 0; p < columns * lines; ++p) {
            for (int slot = 1; slot <= 7; ++slot) {
                int v = base[slot] * (1 + p % (255 / 7));
                if (fill == TFill::EqualBrightness) {
                    v = 0;
                    for (int k = 0; k < 6; ++k)
                        if (slotOf[k] == slot) v = tuples[p % tuples.size()][k];
                }
                set->BandRaster[slot]->Data()[p] = static_cast<uint8_t>(v);
            }
        }
        return set;
    }
    for (int slot = 1; slot <= 7; ++slot) {
        auto band = std::make_unique<TByteRaster>(columns, lines);
        int lo = 0, hi = 255;
        if (fill == TFill::Narrow) {
            lo = static_cast<int>(rng() % 220);
            hi = lo + static_cast<int>(rng() % 36);
        }
        std::uniform_int_distribution<int> value(lo, hi);
        for (int32_t line = 0; line < lines; ++line) {
            for (int32_t column = 0; column < columns; ++column) {
                uint8_t v = static_cast<uint8_t>(value(rng));
                if (fill == TFill::Zeros) v = 0;
                if (fill == TFill::Full) v = 255;
                if (fill == TFill::AllSame && slot > 1) v = (*set->BandRaster[1])[line][column];
                if (fill == TFill::RedZero && slot == RefRed(family)) v = 0;
                (*band)[line][column] = v;
            }
        }
        set->BandRaster[slot] = std::move(band);
    }
    return set;
}

struct TSceneKind {
    const char* Name;
    TFill Fill;
    unsigned Seed;
    int32_t Columns, Lines;
};

const TSceneKind SceneKinds[] = {
    {"random 7x13", TFill::Random, 1, 7, 13},
    {"random 257x3", TFill::Random, 2, 257, 3},
    {"random 300x300", TFill::Random, 3, 300, 300},
    {"narrow 7x13", TFill::Narrow, 4, 7, 13},
    {"narrow 257x3", TFill::Narrow, 5, 257, 3},
    {"narrow 31x17", TFill::Narrow, 6, 31, 17},
    {"narrow 64x64", TFill::Narrow, 7, 64, 64},
    {"zeros", TFill::Zeros, 8, 9, 5},
    {"all 255", TFill::Full, 9, 9, 5},
    {"red 0", TFill::RedZero, 10, 257, 3},
    {"all bands equal", TFill::AllSame, 11, 13, 7},
    {"single pixel a", TFill::Random, 12, 1, 1},
    {"single pixel b", TFill::Random, 13, 1, 1},
    {"single pixel narrow", TFill::Narrow, 14, 1, 1},
    {"ray a", TFill::Ray, 15, 36, 1},
    {"ray b", TFill::Ray, 16, 7, 5},
    {"ray c", TFill::Ray, 17, 36, 2},
    {"equal brightness", TFill::EqualBrightness, 18, 5, 7},
};

TEST(ComputeIndexImage, EqualBrightnessFixtureSpreadsByRoundingAlone)
{
    // Without at least three distinct gray tones the fixture would not show a
    // sum formed in another order.
    const auto set = MakeScene(TFill::EqualBrightness, 1, 5, 7, LandsatTM);
    const std::vector<uint8_t> gray = ReferenceIndex(*set, LandsatTM, idxBI, 1, 0.5);
    EXPECT_GE(std::set<uint8_t>(gray.begin(), gray.end()).size(), 3u);
}

std::string Describe(const char* scene, int family, int code, double c, double L, unsigned threads)
{
    std::ostringstream s;
    s.precision(17);
    s << "scene " << scene << ", family " << family << ", code " << code << ", c " << c << ", L " << L
      << ", threads " << threads;
    return s.str();
}

testing::AssertionResult SameAsReference(const TScene& set, const char* scene, int family, int code, double c,
                                         double L, unsigned threads)
{
    TIndexParams params;
    params.Coefficient = c;
    params.LFactor = L;
    std::string why;
    const TByteRasterPtr image = ComputeIndexImage(set.Rasters(), family, code, params, &why, threads);
    if (!image) return testing::AssertionFailure() << Describe(scene, family, code, c, L, threads) << ": " << why;
    const std::vector<uint8_t> expected = ReferenceIndex(set, family, code, c, L);
    if (image->Size() != expected.size())
        return testing::AssertionFailure() << Describe(scene, family, code, c, L, threads) << ": size "
                                           << image->Size() << " instead of " << expected.size();
    for (std::size_t p = 0; p < expected.size(); ++p) {
        if (expected[p] == 255)
            return testing::AssertionFailure() << Describe(scene, family, code, c, L, threads)
                                               << ": the reference itself left 0..254 at pixel " << p;
        if (image->Data()[p] != expected[p])
            return testing::AssertionFailure() << Describe(scene, family, code, c, L, threads) << ": pixel " << p
                                               << " is " << int(image->Data()[p]) << ", expected "
                                               << int(expected[p]);
    }
    return testing::AssertionSuccess();
}

TEST(ComputeIndexImage, EqualsThePlainComputationOnRandomAndEdgeScenes)
{
    const double coefficients[] = {0.801, 1, 0, -1, 1e308};
    const double factors[] = {0.5, 0, -1, 1e-300};
    for (const TSceneKind& kind : SceneKinds) {
        for (int family = 0; family <= 4; ++family) {
            const auto set = MakeScene(kind.Fill, kind.Seed, kind.Columns, kind.Lines, family);
            for (int code = 1; code <= 10; ++code) {
                if ((code == 9 || code == 10) && family != 1 && family != 3) continue;
                std::vector<std::pair<double, double>> params = {{1.0, 0.5}};
                if (code == 6) {
                    params.clear();
                    for (double c : coefficients) params.push_back({c, 0.5});
                }
                if (code == 7) {
                    params.clear();
                    for (double L : factors) params.push_back({1.0, L});
                }
                for (auto [c, L] : params) {
                    // More workers than lines must not leave a line out.
                    for (unsigned threads : {1u, 2u, 5u})
                        EXPECT_TRUE(SameAsReference(*set, kind.Name, family, code, c, L, threads));
                }
            }
        }
    }
}

// ---- Hand-worked pixel values -------------------------------------------------

struct TPixelCase {
    int Code;
    int V[6];
    double C, L;
    double Expected;
};

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// v: BI B1 B2 B3 B4 B5 B7; B, RVI, NDVI, SAVI, DVI red, NIR; SBI green, red,
// NIR; CI green, red; NDWI, NDBI NIR, MIR.
const TPixelCase PixelCases[] = {
    {idxBI, {0, 0, 0, 0, 0, 0}, 1, 0.5, 0.0},
    {idxBI, {10, 0, 0, 0, 0, 0}, 1, 0.5, 3.037},
    {idxBI, {0, 0, 0, 0, 0, 100}, 1, 0.5, 18.63},
    {idxBI, {1, 1, 1, 1, 1, 1}, 1, 0.5, 1.946},
    {idxBI, {255, 255, 255, 255, 255, 255}, 1, 0.5, 496.23},
    {idxB, {0, 0}, 1, 0.5, 0.0},
    {idxB, {3, 4}, 1, 0.5, 5.0},
    {idxB, {255, 255}, 1, 0.5, 360.62445840513925},  // 255 * sqrt 2
    {idxSBI, {0, 0, 0}, 1, 0.5, 0.0},
    {idxSBI, {1, 1, 1}, 1, 0.5, 1.0},
    {idxSBI, {3, 0, 0}, 1, 0.5, 1.7320508075688772},  // sqrt 3
    {idxSBI, {255, 255, 255}, 1, 0.5, 255.0},         // 195075 / 3 = 65025
    {idxCI, {0, 0}, 1, 0.5, 0.0},
    {idxCI, {1, 3}, 1, 0.5, 0.5},
    {idxCI, {3, 1}, 1, 0.5, -0.5},
    {idxCI, {200, 100}, 1, 0.5, -1.0 / 3.0},
    {idxRVI, {0, 0}, 1, 0.5, 0.0},
    {idxRVI, {0, 80}, 1, 0.5, 80.0},
    {idxRVI, {4, 2}, 1, 0.5, 0.5},
    {idxNDVI, {0, 0}, 1, 0.5, 0.0},
    {idxNDVI, {1, 3}, 1, 0.5, 0.5},
    {idxNDVI, {100, 100}, 0.801, 0.5, 0.11049417},  // 19.9 / 180.1
    {idxNDVI, {5, 0}, 0, 0.5, 0.0},                 // 0 / 0
    {idxNDVI, {5, 7}, 0, 0.5, 1.0},
    {idxNDVI, {5, 5}, -1, 0.5, 0.0},  // 10 / 0
    {idxNDVI, {2, 6}, -1, 0.5, 2.0},
    {idxNDVI, {2, 0}, 1e308, 0.5, 0.0},  // -inf / inf
    {idxNDVI, {1, 0}, 1e308, 0.5, -1.0},
    {idxNDVI, {1, 3}, NaN, 0.5, 0.0},
    {idxSAVI, {0, 0}, 1, 0.5, 0.0},
    {idxSAVI, {1, 3}, 1, 0.5, 2.0 / 3.0},  // 2 / 4.5 * 1.5
    {idxSAVI, {0, 0}, 1, 0, 0.0},          // 0 / 0
    {idxSAVI, {1, 3}, 1, 0, 0.5},
    {idxSAVI, {1, 0}, 1, -1, 0.0},  // -1 / 0
    {idxSAVI, {0, 3}, 1, -1, 0.0},  // 3 / 2 * 0
    {idxSAVI, {0, 0}, 1, 1e-300, 0.0},
    {idxSAVI, {1, 3}, 1, 1e-300, 0.5},
    {idxSAVI, {0, 255}, 1, 1, 1.9921875},  // 255 / 256 * 2
    {idxSAVI, {1, 3}, 1, Inf, 0.0},        // 0 * inf
    {idxDVI, {0, 0}, 1, 0.5, 0.0},
    {idxDVI, {3, 10}, 1, 0.5, 7.0},
    {idxDVI, {10, 3}, 1, 0.5, 0.0},
    {idxDVI, {0, 255}, 1, 0.5, 255.0},
    {idxNDWI, {0, 0}, 1, 0.5, 0.0},
    {idxNDWI, {3, 1}, 1, 0.5, 0.5},
    {idxNDWI, {1, 3}, 1, 0.5, -0.5},
    {idxNDWI, {0, 4}, 1, 0.5, -1.0},
    {idxNDBI, {0, 0}, 1, 0.5, 0.0},
    {idxNDBI, {3, 1}, 1, 0.5, -0.5},
    {idxNDBI, {4, 1}, 1, 0.5, -0.6},
    {idxNDBI, {0, 9}, 1, 0.5, 1.0},
    {0, {1, 2, 3, 4, 5, 6}, 1, 0.5, 0.0},
    {11, {1, 2, 3, 4, 5, 6}, 1, 0.5, 0.0},
};

TEST(UnscaledValue, HandWorkedPixels)
{
    for (const TPixelCase& pc : PixelCases) {
        TIndexParams params;
        params.Coefficient = pc.C;
        params.LFactor = pc.L;
        const double v = UnscaledValue(pc.Code, pc.V, params);
        EXPECT_NEAR(v, pc.Expected, 1e-8) << "code " << pc.Code << ", v " << pc.V[0] << " " << pc.V[1] << " "
                                          << pc.V[2] << ", c " << pc.C << ", L " << pc.L;
    }
}

// A pixel has no value exactly where the written denominator is 0: then the
// formula's stand-in is what the gray tones use, and the read-out and the
// float output say "no value". Checked for every pair of band values of the
// indices with a denominator, with parameters that make it 0 away from (0, 0)
// too (c = -1, L = -20).
TEST(UndefinedValue, ExactlyWhereTheWrittenDenominatorIsZero)
{
    const TIndexParams paramSets[] = {{1.0, 0.5}, {-1.0, -20.0}, {0.8, 0.25}};
    // v[0], v[1] in the formula's order: CI green, red; RVI, NDVI, SAVI red,
    // NIR; NDWI, NDBI NIR, MIR.
    auto denominator = [](int code, int a, int b, const TIndexParams& p) -> double {
        switch (code) {
        case idxCI: return a + b;
        case idxRVI: return a;
        case idxNDVI: return b + p.Coefficient * a;
        case idxSAVI: return (b + a) + p.LFactor;
        case idxNDWI:
        case idxNDBI: return a + b;
        default: return 1;  // no denominator
        }
    };
    std::map<int, int> undefined;
    for (const TIndexParams& params : paramSets)
        for (const int code : {idxB, idxCI, idxRVI, idxNDVI, idxSAVI, idxDVI, idxNDWI, idxNDBI}) {
            for (int a = 0; a < 256; ++a)
                for (int b = 0; b < 256; ++b) {
                    const int v[6] = {a, b, 0, 0, 0, 0};
                    const bool expected = denominator(code, a, b, params) == 0.0;
                    undefined[code] += expected;
                    ASSERT_EQ(UndefinedValue(code, v, params), expected)
                        << "code " << code << ", v " << a << " " << b << ", c " << params.Coefficient << ", L "
                        << params.LFactor;
                }
        }
    // Not vacuous: every index with a denominator meets a zero one.
    for (const int code : {idxCI, idxRVI, idxNDVI, idxSAVI, idxNDWI, idxNDBI}) EXPECT_GT(undefined[code], 0) << code;
}

// The value the float output and the read-out show, worked by hand: the
// index's own value where it has one (a negative DVI as it is, although the
// gray tones take 0), NaN where the formula only has a stand-in.
TEST(IndexValue, TheIndexsOwnValueOrNaN)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int Code;
        int V[6];
        double C, L;
        double Expected;
    } cases[] = {
        {idxDVI, {30, 10}, 1, 0.5, -20.0},   // NIR 10 - red 30; 0 in the gray tones
        {idxDVI, {255, 0}, 1, 0.5, -255.0},
        {idxDVI, {3, 10}, 1, 0.5, 7.0},
        {idxDVI, {0, 0}, 1, 0.5, 0.0},
        {idxRVI, {0, 80}, 1, 0.5, NaN},      // red 0 counts as 1 in the gray tones only
        {idxRVI, {40, 80}, 1, 0.5, 2.0},
        {idxNDWI, {0, 0}, 1, 0.5, NaN},      // 0.01 stands for the sum in the gray tones
        {idxNDBI, {0, 0}, 1, 0.5, NaN},
        {idxNDBI, {4, 1}, 1, 0.5, -0.6},
        {idxCI, {0, 0}, 1, 0.5, NaN},
        {idxCI, {1, 3}, 1, 0.5, 0.5},        // (3 - 1) / 4
        {idxNDVI, {10, 30}, 0.8, 0.5, 22.0 / 38.0},
        {idxNDVI, {7, 0}, 0, 0.5, NaN},      // c = 0 and NIR 0: 0 / 0
        {idxSAVI, {10, 10}, 1, -20, NaN},    // 20 - 20
        {idxSAVI, {10, 30}, 1, 0.25, 20.0 / 40.25 * 1.25},
        {idxB, {3, 4}, 1, 0.5, 5.0},
        {idxSBI, {0, 0, 0}, 1, 0.5, 0.0},
        {idxBI, {1, 0, 0, 0, 0, 0}, 1, 0.5, 0.3037},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.Code) + ", v " + std::to_string(c.V[0]) + " " + std::to_string(c.V[1]));
        const double value = IndexValue(c.Code, c.V, {c.C, c.L});
        if (std::isnan(c.Expected))
            EXPECT_TRUE(std::isnan(value)) << value;
        else
            EXPECT_NEAR(value, c.Expected, 1e-12);
    }
}

// The per-pixel function against the written formula, bit for bit: every pair
// of the two-band indices, and many random pixels of SBI and BI.
TEST(UnscaledValue, EqualsTheWrittenFormulaBitForBit)
{
    // v in the documented order, placed into the Landsat TM slots.
    const int slotsOf[11][6] = {{},           {1, 2, 3, 4, 5, 7}, {3, 4}, {2, 3, 4}, {2, 3}, {3, 4},
                                {3, 4},       {3, 4},             {3, 4}, {4, 5},    {4, 5}};
    auto check = [&](int code, const int v[6], double c, double L) {
        int slotValue[8] = {};
        for (int k = 0; k < 6; ++k)
            if (slotsOf[code][k]) slotValue[slotsOf[code][k]] = v[k];
        TIndexParams params;
        params.Coefficient = c;
        params.LFactor = L;
        const double got = UnscaledValue(code, v, params);
        const double expected = ReferencePixel(code, LandsatTM, [&](int slot) { return slotValue[slot]; }, c, L);
        if (std::memcmp(&got, &expected, sizeof got) != 0 && !(got == 0 && expected == 0)) {
            ADD_FAILURE() << "code " << code << ", v " << v[0] << " " << v[1] << " " << v[2] << " " << v[3] << " "
                          << v[4] << " " << v[5] << ", c " << c << ", L " << L << ": " << got << " instead of "
                          << expected;
            return false;
        }
        return true;
    };
    for (int code : {idxB, idxCI, idxRVI, idxNDVI, idxSAVI, idxDVI, idxNDWI, idxNDBI}) {
        std::vector<std::pair<double, double>> params = {{1.0, 0.5}};
        if (code == idxNDVI) params = {{0.801, 0}, {1, 0}, {0, 0}, {-1, 0}, {1e308, 0}, {-0.3, 0}};
        if (code == idxSAVI) params = {{1, 0.5}, {1, 0}, {1, -1}, {1, 1e-300}, {1, 0.25}, {1, -7.5}};
        for (auto [c, L] : params)
            for (int a = 0; a < 256; ++a)
                for (int b = 0; b < 256; ++b) {
                    const int v[6] = {a, b, 0, 0, 0, 0};
                    if (!check(code, v, c, L)) return;
                }
    }
    std::mt19937 rng(7);
    for (int k = 0; k < 300000; ++k) {
        int v[6];
        for (int& x : v) x = static_cast<int>(rng() % 256);
        if (!check(idxSBI, v, 1, 0.5) || !check(idxBI, v, 1, 0.5)) return;
    }
}

// ---- Scaling ----------------------------------------------------------------

std::vector<int> Scaled(const std::vector<double>& values, int code)
{
    TScale scale;
    for (double v : values) {
        if (scale.RangeMin > v) scale.RangeMin = v;
        if (scale.RangeMax < v) scale.RangeMax = v;
    }
    FinishScale(scale, code);
    std::vector<int> gray;
    for (double v : values) gray.push_back(GrayTone(v, scale));
    return gray;
}

TEST(Scaling, HandWorkedGrayTones)
{
    struct TCase {
        std::vector<double> Values;
        int Code;
        std::vector<int> Gray;
    } cases[] = {
        {{-0.5, 0, 0.5}, idxNDVI, {0, 127, 254}},
        // NDWI widens the range by |RangeMin|: 1.5 instead of 1.
        {{-0.5, 0, 0.5}, idxNDWI, {0, 84, 169}},
        // RangeMax never falls below 0: the largest negative value stays short of 254.
        {{-0.6, -0.4, -0.2}, idxNDBI, {0, 84, 169}},
        {{1, 2, 3}, idxRVI, {0, 127, 254}},
        {{-1, 3}, idxNDWI, {0, 203}},  // 4 / 5 * 254 = 203.2
        // RangeMin never rises above 1000000.
        {{2e6, 3e6}, idxNDVI, {127, 254}},
        // No spread at all: every gray tone 0 rather than 0 / 0.
        {{2, 2, 2}, idxRVI, {0, 0, 0}},
        {{0, 0}, idxNDWI, {0, 0}},
        {{-0.5, -0.5}, idxNDBI, {0, 0}},
    };
    for (const TCase& tc : cases) EXPECT_EQ(Scaled(tc.Values, tc.Code), tc.Gray) << "code " << tc.Code;
}

TEST(Scaling, NeverLeavesZeroTo254)
{
    TScale scale;
    scale.RangeMin = 0;
    scale.RangeMax = 1;
    FinishScale(scale, idxNDVI);
    EXPECT_EQ(GrayTone(2.0, scale), 254);
    EXPECT_EQ(GrayTone(-1.0, scale), 0);
    EXPECT_EQ(GrayTone(NaN, scale), 0);
    EXPECT_EQ(GrayTone(Inf, scale), 0);
}

// ---- Whole images worked by hand ------------------------------------------------

// A scene whose listed slots hold one line of the given values each. Its Lines
// and Columns are set to nonsense on purpose: only the bands count.
std::unique_ptr<TScene> LineSet(std::initializer_list<std::pair<int, std::vector<int>>> slots)
{
    auto set = std::make_unique<TScene>();
    set->Lines = 99;
    set->Columns = 1;
    for (const auto& [slot, values] : slots) {
        auto band = std::make_unique<TByteRaster>(static_cast<int32_t>(values.size()), 1);
        for (std::size_t k = 0; k < values.size(); ++k) (*band)[0][k] = static_cast<uint8_t>(values[k]);
        set->BandRaster[slot] = std::move(band);
    }
    return set;
}

std::vector<int> GrayLine(const TScene& set, int family, int code, unsigned threads = 1)
{
    std::string why;
    const TByteRasterPtr image = ComputeIndexImage(set.Rasters(), family, code, TIndexParams{}, &why, threads);
    if (!image) {
        ADD_FAILURE() << why;
        return {};
    }
    EXPECT_EQ(image->Lines(), 1);
    return std::vector<int>(image->Data(), image->Data() + image->Size());
}

TEST(ComputeIndexImage, HandWorkedImages)
{
    using V = std::vector<int>;
    // CI on Landsat (green slot 2, red slot 3): -0.5, 0, 0.5.
    EXPECT_EQ(GrayLine(*LineSet({{2, {3, 1, 1}}, {3, {1, 1, 3}}}), LandsatTM, idxCI), (V{0, 127, 254}));
    // The same values as NDWI (NIR slot 4, MIR slot 5).
    EXPECT_EQ(GrayLine(*LineSet({{4, {1, 1, 3}}, {5, {3, 1, 1}}}), LandsatTM, idxNDWI), (V{0, 84, 169}));
    // NDBI on SPOT 4/5 (NIR slot 3, MIR slot 4): -0.6, -0.4, -0.2.
    EXPECT_EQ(GrayLine(*LineSet({{3, {4, 7, 3}}, {4, {1, 3, 2}}}), Spot45, idxNDBI), (V{0, 84, 169}));
    // RVI on IKONOS (red slot 3, NIR slot 4): 80 (red 0 counts as 1), 0, 0.5.
    EXPECT_EQ(GrayLine(*LineSet({{3, {0, 1, 4}}, {4, {80, 0, 2}}}), Ikonos, idxRVI), (V{254, 0, 1}));
    // DVI: NIR below red gives 0, then 7 of 14.
    EXPECT_EQ(GrayLine(*LineSet({{3, {10, 3, 0}}, {4, {3, 10, 14}}}), LandsatTM, idxDVI), (V{0, 127, 254}));
    // SBI on SPOT 1/2/3 (slots 1, 2, 3): 0, 1, 2.
    EXPECT_EQ(GrayLine(*LineSet({{1, {0, 1, 2}}, {2, {0, 1, 2}}, {3, {0, 1, 2}}}), Spot123, idxSBI),
              (V{0, 127, 254}));
    // BI: 0 and 1.946, then an image of one value.
    EXPECT_EQ(GrayLine(*LineSet({{1, {0, 1}}, {2, {0, 1}}, {3, {0, 1}}, {4, {0, 1}}, {5, {0, 1}}, {7, {0, 1}}}),
                       Spot123, idxBI, 2),
              (V{0, 254}));
    EXPECT_EQ(GrayLine(*LineSet({{1, {9, 9}}, {2, {9, 9}}, {3, {9, 9}}, {4, {9, 9}}, {5, {9, 9}}, {7, {9, 9}}}),
                       LandsatTM, idxBI),
              (V{0, 0}));
    // NDBI of a pixel without NIR and MIR is 0, the top of a range that starts at -0.5.
    EXPECT_EQ(GrayLine(*LineSet({{4, {0, 3}}, {5, {0, 1}}}), LandsatTM, idxNDBI), (V{254, 0}));
}

TEST(ComputeIndexImage, RefusesBandsItCannotUse)
{
    std::string why;
    auto set = LineSet({{2, {1, 2}}, {3, {1, 2}}, {4, {1, 2}}, {5, {1, 2}}});

    EXPECT_EQ(ComputeIndexImage(set->Rasters(), LandsatTM, 0, TIndexParams{}, &why), nullptr);
    EXPECT_FALSE(why.empty());
    why.clear();
    EXPECT_EQ(ComputeIndexImage(set->Rasters(), LandsatTM, 11, TIndexParams{}, &why), nullptr);
    EXPECT_FALSE(why.empty());
    // No family but Landsat TM and SPOT 4/5 has a mid-infrared band.
    why.clear();
    EXPECT_EQ(ComputeIndexImage(set->Rasters(), Ikonos, idxNDWI, TIndexParams{}, &why), nullptr);
    EXPECT_FALSE(why.empty());
    // BI wants slot 1, which is empty.
    why.clear();
    EXPECT_EQ(ComputeIndexImage(set->Rasters(), LandsatTM, idxBI, TIndexParams{}, &why), nullptr);
    EXPECT_NE(why.find('1'), std::string::npos) << why;

    // A red band of another size.
    set->BandRaster[3] = std::make_unique<TByteRaster>(2, 2);
    why.clear();
    EXPECT_EQ(ComputeIndexImage(set->Rasters(), LandsatTM, idxNDVI, TIndexParams{}, &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ComputeIndexImage(set->Rasters(), LandsatTM, idxNDVI, TIndexParams{}, nullptr), nullptr);
    // The bands it does not use may be of any size.
    EXPECT_NE(ComputeIndexImage(set->Rasters(), LandsatTM, idxNDWI, TIndexParams{}), nullptr);

    // Empty bands give an empty image.
    set->BandRaster[4] = std::make_unique<TByteRaster>(0, 0);
    set->BandRaster[5] = std::make_unique<TByteRaster>(0, 0);
    const TByteRasterPtr empty = ComputeIndexImage(set->Rasters(), LandsatTM, idxNDWI, TIndexParams{});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Size(), 0u);
}

// ---- Titles, band checks and band slots -------------------------------------

TEST(IndexTitleOf, ExactTitles)
{
    const char* expected[] = {
        " Tasseled Cap Transformation Brightness Index - ",
        " Brightness Index - ",
        "  Soil Brightness Index - ",
        " Color Index - ",
        " Ratio Vegetation Index - ",
        " Normalized Difference Vegetation Index - ",
        " Soil Adjusted Vegetation Index - ",
        " Difference Vegetation Index - ",
        " Normalized Difference Water Index - ",
        " Normalized Difference Built-up Index - ",
    };
    for (int code = 1; code <= 10; ++code) EXPECT_STREQ(IndexTitleOf(code), expected[code - 1]) << code;
    EXPECT_STREQ(IndexTitleOf(0), "");
    EXPECT_STREQ(IndexTitleOf(11), "");
}

TEST(IndexTable, NamesAndParametersOfTheCodes)
{
    const struct {
        int Code;
        const char* Name;
        TIndexParam Param;
    } expected[] = {
        {idxBI, "bi", TIndexParam::None},       {idxB, "b", TIndexParam::None},
        {idxSBI, "sbi", TIndexParam::None},     {idxCI, "ci", TIndexParam::None},
        {idxRVI, "rvi", TIndexParam::None},     {idxNDVI, "ndvi", TIndexParam::Coefficient},
        {idxSAVI, "savi", TIndexParam::LFactor}, {idxDVI, "dvi", TIndexParam::None},
        {idxNDWI, "ndwi", TIndexParam::None},   {idxNDBI, "ndbi", TIndexParam::None},
    };
    ASSERT_EQ(Indices().size(), std::size(expected));
    ASSERT_EQ(IndexCount, static_cast<int>(std::size(expected)));
    for (const auto& e : expected) {
        const TIndexInfo* index = IndexInfoOf(e.Code);
        ASSERT_NE(index, nullptr) << e.Code;
        EXPECT_EQ(&Indices()[e.Code - 1], index) << e.Code;
        EXPECT_STREQ(index->Name, e.Name);
        EXPECT_EQ(index->Param, e.Param) << e.Name;
        EXPECT_EQ(IndexCodeOfName(e.Name), e.Code);
    }
    EXPECT_EQ(IndexInfoOf(0), nullptr);
    EXPECT_EQ(IndexInfoOf(11), nullptr);

    EXPECT_EQ(IndexCodeOfName("NDVI"), idxNDVI);
    EXPECT_EQ(IndexCodeOfName("Ndwi"), idxNDWI);
    for (const char* unknown : {"", "evi", "ndvi ", "nd", "b1"}) EXPECT_EQ(IndexCodeOfName(unknown), 0) << unknown;

    EXPECT_EQ(IndexNameList("|", "|"), "bi|b|sbi|ci|rvi|ndvi|savi|dvi|ndwi|ndbi");
    EXPECT_EQ(IndexNameList(", ", " or "), "bi, b, sbi, ci, rvi, ndvi, savi, dvi, ndwi or ndbi");
    EXPECT_STREQ(IndexNameTaking(TIndexParam::Coefficient), "ndvi");
    EXPECT_STREQ(IndexNameTaking(TIndexParam::LFactor), "savi");
}

TEST(IndexTable, SlotsOfRoles)
{
    struct TCase {
        int32_t Family;
        std::vector<int> Slots;  // blue, green, red, NIR, MIR, far infrared, thermic
    } cases[] = {
        {LandsatTM, {1, 2, 3, 4, 5, 7, 6}},
        {Spot123, {0, 1, 2, 3, 0, 0, 0}},
        {Spot45, {0, 1, 2, 3, 4, 0, 0}},
        {Ikonos, {1, 2, 3, 4, 0, 0, 0}},
        // Before a family is chosen, green, red and NIR are where Landsat TM keeps them.
        {NoFamily, {0, 2, 3, 4, 0, 0, 0}},
    };
    const TBandRole roles[] = {roleBlue,        roleGreen,       roleRed,    roleNearInfraRed,
                               roleMidInfraRed, roleFarInfraRed, roleThermic};
    for (const TCase& tc : cases) {
        std::vector<int> slots;
        for (TBandRole role : roles) slots.push_back(SlotOfRole(tc.Family, role));
        EXPECT_EQ(slots, tc.Slots) << "family " << tc.Family;
        EXPECT_EQ(SlotOfRole(tc.Family, roleNone), 0);
    }
}

TEST(CheckBands, EachCodeNeedsExactlyItsFlags)
{
    // Which of blue, green, red, NIR, MIR, far infrared, thermic each code needs.
    const char* needs[11] = {"", "BGRNMF", "RN", "GRN", "GR", "RN", "RN", "RN", "RN", "NM", "NM"};
    const char* flagNames = "BGRNMFT";
    auto roles = [](const std::string& on) {
        const TBandRole roleOf[7] = {roleBlue, roleGreen, roleRed, roleNearInfraRed, roleMidInfraRed, roleFarInfraRed,
                                     roleThermic};
        TRoleSet present;
        for (int k = 0; k < 7; ++k)
            if (on.find("BGRNMFT"[k]) != std::string::npos) present.Add(roleOf[k]);
        return present;
    };
    for (int code = 1; code <= 10; ++code) {
        EXPECT_EQ(CheckBands(code, roles(flagNames), 7), TBandCheck::Ok) << code;
        for (const char* f = flagNames; *f; ++f) {
            std::string all = flagNames;
            all.erase(all.find(*f), 1);
            const bool needed = std::strchr(needs[code], *f) != nullptr;
            EXPECT_EQ(CheckBands(code, roles(all), 7), needed ? TBandCheck::WrongData : TBandCheck::Ok)
                << "code " << code << " without " << *f;
        }
    }
    EXPECT_EQ(CheckBands(0, roles(flagNames), 7), TBandCheck::WrongData);
    EXPECT_EQ(CheckBands(11, roles(flagNames), 7), TBandCheck::WrongData);
}

TEST(CheckBands, BrightnessCountsTheBandsFirst)
{
    // Landsat TM1 to TM5.
    TRoleSet five{roleBlue, roleGreen, roleRed, roleNearInfraRed, roleMidInfraRed};
    EXPECT_EQ(CheckBands(idxBI, five, 5), TBandCheck::NotEnoughBands);
    // Even with every flag set, five bands are too few.
    five.Add(roleFarInfraRed);
    EXPECT_EQ(CheckBands(idxBI, five, 5), TBandCheck::NotEnoughBands);
    // TM1 to TM6: enough bands but no TM7.
    const TRoleSet six{roleBlue, roleGreen, roleRed, roleNearInfraRed, roleMidInfraRed, roleThermic};
    EXPECT_EQ(CheckBands(idxBI, six, 6), TBandCheck::WrongData);
    // The count matters to BI only.
    EXPECT_EQ(CheckBands(idxNDWI, five, 5), TBandCheck::Ok);

    EXPECT_STREQ(BandCheckMessage(TBandCheck::NotEnoughBands), "Not enough data_in (Bands < 6)");
    EXPECT_STREQ(BandCheckMessage(TBandCheck::WrongData), "Wrong data_in ");
}

TEST(CheckBands, TheRolesOfAFamilysBandNumbersDecide)
{
    // What the command-line tool asks before reading a file: the roles of the
    // band numbers given, in the family's slot table.
    auto check = [](int32_t family, std::initializer_list<int> slots, int code) {
        TRoleSet present;
        for (int slot : slots) present.Add(RoleOfBand(family, slot));
        return CheckBands(code, present, static_cast<int>(slots.size()));
    };
    EXPECT_EQ(check(LandsatTM, {3, 4}, idxNDVI), TBandCheck::Ok);
    EXPECT_EQ(check(Spot123, {2, 3}, idxNDVI), TBandCheck::Ok);
    EXPECT_EQ(check(Spot123, {3, 4}, idxNDVI), TBandCheck::WrongData);  // SPOT 1/2/3 has no band 4
    EXPECT_EQ(check(Spot45, {3, 4}, idxNDWI), TBandCheck::Ok);
    EXPECT_EQ(check(Ikonos, {1, 2, 3, 4}, idxNDWI), TBandCheck::WrongData);
    EXPECT_EQ(check(LandsatTM, {1, 2, 3, 4, 5, 7}, idxBI), TBandCheck::Ok);
    EXPECT_EQ(check(LandsatTM, {1, 2, 3, 4, 5, 6}, idxBI), TBandCheck::WrongData);
    // Slots of no role add nothing, but still count as opened bands.
    EXPECT_EQ(check(Spot123, {1, 2, 3, 4, 5, 6}, idxBI), TBandCheck::WrongData);
    EXPECT_EQ(check(Spot123, {1, 2, 3, 4, 5}, idxBI), TBandCheck::NotEnoughBands);
}

TEST(BandsOf, SlotsPerFamily)
{
    struct TCase {
        int32_t Family;
        int Code;
        std::vector<int> Slots;
    } cases[] = {
        {LandsatTM, idxBI, {1, 2, 3, 4, 5, 7}},
        {Spot123, idxBI, {1, 2, 3, 4, 5, 7}},
        {LandsatTM, idxNDVI, {3, 4}},
        {Ikonos, idxNDVI, {3, 4}},
        {NoFamily, idxNDVI, {3, 4}},
        {Spot123, idxNDVI, {2, 3}},
        {Spot45, idxSAVI, {2, 3}},
        {LandsatTM, idxSBI, {2, 3, 4}},
        {Spot45, idxSBI, {1, 2, 3}},
        {Ikonos, idxCI, {2, 3}},
        {Spot123, idxCI, {1, 2}},
        {Spot123, idxB, {2, 3}},
        {Spot123, idxRVI, {2, 3}},
        {Ikonos, idxDVI, {3, 4}},
        {LandsatTM, idxNDWI, {4, 5}},
        {Spot45, idxNDBI, {3, 4}},
        {Spot123, idxNDWI, {}},
        {Ikonos, idxNDBI, {}},
        {NoFamily, idxNDWI, {}},
        {LandsatTM, 0, {}},
        {LandsatTM, 11, {}},
    };
    for (const TCase& tc : cases) {
        const TIndexBands bands = BandsOf(tc.Family, tc.Code);
        EXPECT_EQ(std::vector<int>(bands.Slot, bands.Slot + bands.Count), tc.Slots)
            << "family " << tc.Family << ", code " << tc.Code;
    }
}

}  // namespace
