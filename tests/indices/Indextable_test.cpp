// Which bands each index reads in each family, Landsat 8/9 OLI and Sentinel-2
// among them, and how those two families name and number their bands. The
// expectations are written out by hand from the sensors' band lists.
#include "Indextable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TSlots = std::vector<int>;

std::vector<TSlots> SlotsOfEveryIndex(int32_t family)
{
    std::vector<TSlots> all;
    for (int code = 1; code <= IndexCount; ++code) {
        const TIndexBands bands = BandsOf(family, code);
        all.emplace_back(bands.Slot, bands.Slot + bands.Count);
    }
    return all;
}

}  // namespace

TEST(IndexTable, TheSlotsOfEveryIndexInEveryFamily)
{
    // In code order: BI, B, SBI, CI, RVI, NDVI, SAVI, DVI, NDWI, NDBI.
    const struct {
        int32_t Family;
        std::vector<TSlots> Slots;
    } cases[] = {
        {NoFamily, {{1, 2, 3, 4, 5, 7}, {3, 4}, {2, 3, 4}, {2, 3}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {}, {}}},
        {LandsatTM, {{1, 2, 3, 4, 5, 7}, {3, 4}, {2, 3, 4}, {2, 3}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {4, 5}, {4, 5}}},
        {Spot123, {{1, 2, 3, 4, 5, 7}, {2, 3}, {1, 2, 3}, {1, 2}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {}, {}}},
        {Spot45, {{1, 2, 3, 4, 5, 7}, {2, 3}, {1, 2, 3}, {1, 2}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {3, 4}, {3, 4}}},
        {Ikonos, {{1, 2, 3, 4, 5, 7}, {3, 4}, {2, 3, 4}, {2, 3}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {}, {}}},
        // OLI: 2 blue, 3 green, 4 red, 5 NIR, 6 SWIR 1 as mid, 7 SWIR 2 as far infrared.
        {LandsatOli, {{2, 3, 4, 5, 6, 7}, {4, 5}, {3, 4, 5}, {3, 4}, {4, 5}, {4, 5}, {4, 5}, {4, 5}, {5, 6}, {5, 6}}},
        // Sentinel-2 slots: B2 2, B3 3, B4 4, B8 8, B11 10, B12 11.
        {Sentinel2,
         {{2, 3, 4, 8, 10, 11}, {4, 8}, {3, 4, 8}, {3, 4}, {4, 8}, {4, 8}, {4, 8}, {4, 8}, {8, 10}, {8, 10}}},
    };
    for (const auto& c : cases) EXPECT_EQ(SlotsOfEveryIndex(c.Family), c.Slots) << "family " << c.Family;
}

TEST(IndexTable, TheRolesAndNamesOfTodaysSensorsBands)
{
    const TBandRole none = roleNone, blue = roleBlue, green = roleGreen, red = roleRed, nir = roleNearInfraRed,
                    mir = roleMidInfraRed, fir = roleFarInfraRed;
    const struct {
        int32_t Family;
        std::vector<TBandRole> Roles;  // slot 1 first
        std::vector<std::string> Names;
    } cases[] = {
        {LandsatOli, {none, blue, green, red, nir, mir, fir}, {"1", "2", "3", "4", "5", "6", "7"}},
        {Sentinel2,
         {none, blue, green, red, none, none, none, nir, none, mir, fir},
         {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B8A", "B11", "B12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Family);
        const int count = FamilyBandCount(c.Family);
        ASSERT_EQ(count, static_cast<int>(c.Roles.size()));
        EXPECT_LT(count, MaxBandSlots);
        std::vector<TBandRole> roles;
        std::vector<std::string> names;
        for (int slot = 1; slot <= count; ++slot) {
            roles.push_back(RoleOfBand(c.Family, slot));
            names.push_back(BandName(c.Family, slot));
            EXPECT_EQ(SlotOfBandName(c.Family, names.back()), slot) << names.back();
        }
        EXPECT_EQ(roles, c.Roles);
        EXPECT_EQ(names, c.Names);
        EXPECT_EQ(RoleOfBand(c.Family, 0), roleNone);
        EXPECT_EQ(RoleOfBand(c.Family, count + 1), roleNone);
    }
    EXPECT_EQ(BandNameList(Sentinel2), "B1, B2, B3, B4, B5, B6, B7, B8, B8A, B11 and B12");
    EXPECT_EQ(BandNameList(LandsatOli), "1, 2, 3, 4, 5, 6 and 7");
    // No family has more bands than an array by slot holds.
    for (int32_t family = NoFamily; family <= Sentinel2; ++family) EXPECT_LT(FamilyBandCount(family), MaxBandSlots);

    // Sentinel-2 names, with or without the B, in any case; its numbers are
    // its band numbers, not its slots.
    const struct {
        const char* Name;
        int Slot;
    } names[] = {{"B8A", 9}, {"8a", 9}, {"b8A", 9}, {"11", 10}, {"B12", 11}, {"8", 8}, {"B1", 1},
                 {"9", 0},   {"B10", 0}, {"B", 0},  {"", 0},    {"8B", 0},   {"B08", 0}, {"BB8", 0}};
    for (const auto& n : names) EXPECT_EQ(SlotOfBandName(Sentinel2, n.Name), n.Slot) << n.Name;
    EXPECT_EQ(SlotOfBandName(LandsatOli, "B5"), 0);
    EXPECT_EQ(BandName(Sentinel2, 12), "");
}

TEST(IndexTable, TodaysSensorsPassTheBandCheckWithTheirOwnBands)
{
    auto check = [](int32_t family, std::initializer_list<int> slots, int code) {
        TRoleSet present;
        for (int slot : slots) present.Add(RoleOfBand(family, slot));
        return CheckBands(code, present, static_cast<int>(slots.size()));
    };
    EXPECT_EQ(check(LandsatOli, {4, 5}, idxNDVI), TBandCheck::Ok);
    EXPECT_EQ(check(LandsatOli, {3, 4}, idxNDVI), TBandCheck::WrongData);  // TM's red and NIR are OLI's green and red
    EXPECT_EQ(check(LandsatOli, {5, 6}, idxNDWI), TBandCheck::Ok);
    EXPECT_EQ(check(LandsatOli, {2, 3, 4, 5, 6, 7}, idxBI), TBandCheck::Ok);
    EXPECT_EQ(check(LandsatOli, {1, 2, 3, 4, 5, 6}, idxBI), TBandCheck::WrongData);  // coastal aerosol is no SWIR 2
    EXPECT_EQ(check(Sentinel2, {4, 8}, idxNDVI), TBandCheck::Ok);
    EXPECT_EQ(check(Sentinel2, {4, 9}, idxNDVI), TBandCheck::WrongData);  // B8A is not the NIR of the indices
    EXPECT_EQ(check(Sentinel2, {5, 6, 7}, idxCI), TBandCheck::WrongData);  // red edge plays no role
    EXPECT_EQ(check(Sentinel2, {8, 10}, idxNDBI), TBandCheck::Ok);
    EXPECT_EQ(check(Sentinel2, {2, 3, 4, 8, 10, 11}, idxBI), TBandCheck::Ok);
    EXPECT_EQ(check(Sentinel2, {2, 3, 4, 8, 10}, idxBI), TBandCheck::NotEnoughBands);
}

TEST(IndexTable, OnlySentinel2AdvisesOnBandsOfAnotherSize)
{
    const std::string advice = MixedSizeAdvice(Sentinel2);
    for (const char* part : {"10 m", "20 m", "B2, B3, B4, B8", "gdalwarp -tr 10 10"})
        EXPECT_NE(advice.find(part), std::string::npos) << part;
    for (int32_t family = NoFamily; family <= LandsatOli; ++family) EXPECT_STREQ(MixedSizeAdvice(family), "");
}
