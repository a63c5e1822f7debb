// GeoTIFF band files made by the tests with GDAL itself, as the programs our
// users get their scenes from would have written them.
#pragma once

#include "Gdalaccess.h"
#include "Gdalband.h"

#include <gtest/gtest.h>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TGeoTiffSpec {
    int Lines = 3;
    int Columns = 5;
    int Bands = 1;
    GDALDataType Type = GDT_Byte;
    int Epsg = 32631;  // WGS 84 / UTM zone 31N; 0 writes no georeferencing
    std::array<double, 6> Transform{500000, 30, 0, 4600000, 0, -30};
    std::vector<std::string> Descriptions{};  // band 1 first; missing ones stay empty
};

// Pixel (column, line) of band `band` (1-based).
using TToneRule = uint8_t (*)(int band, int column, int line);

// The georeferencing a file made from `layout` carries.
inline TGeoref GeorefOf(const TGeoTiffSpec& layout)
{
    TGeoref georef;
    if (!layout.Epsg) return georef;
    georef.HasTransform = true;
    georef.Transform = layout.Transform;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRImportFromEPSG(srs, layout.Epsg) == OGRERR_NONE) {
        char* wkt = nullptr;
        OSRExportToWkt(srs, &wkt);
        georef.Wkt = wkt ? wkt : "";
        CPLFree(wkt);
    }
    OSRDestroySpatialReference(srs);
    return georef;
}

inline std::string MakeGeoTiff(const std::string& path, const TGeoTiffSpec& layout, TToneRule tone)
{
    gdal_access::RegisterDrivers();
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), layout.Columns, layout.Lines, layout.Bands,
                                      layout.Type, nullptr);
    EXPECT_NE(dataset, nullptr) << path;
    if (!dataset) return path;
    const TGeoref georef = GeorefOf(layout);
    if (georef.HasTransform) {
        double transform[6];
        std::copy(georef.Transform.begin(), georef.Transform.end(), transform);
        GDALSetGeoTransform(dataset, transform);
        GDALSetProjection(dataset, georef.Wkt.c_str());
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(layout.Columns) * layout.Lines);
    for (int b = 1; b <= layout.Bands; ++b) {
        GDALRasterBandH band = GDALGetRasterBand(dataset, b);
        for (int line = 0; line < layout.Lines; ++line)
            for (int column = 0; column < layout.Columns; ++column)
                pixels[static_cast<std::size_t>(line) * layout.Columns + column] = tone(b, column, line);
        // GDAL widens the bytes to the file's type.
        EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, layout.Columns, layout.Lines, pixels.data(), layout.Columns, layout.Lines,
                               GDT_Byte, 0, 0),
                  CE_None);
        if (b <= static_cast<int>(layout.Descriptions.size())) GDALSetDescription(band, layout.Descriptions[b - 1].c_str());
    }
    GDALClose(dataset);
    return path;
}
