#include "Saveindex.h"

#include "Atomicfile.h"
#include "Gdalband.h"
#include "Indexsource.h"
#include "Mainwindow.h"
#include "Rawband.h"

#include <QString>

#include <array>
#include <filesystem>
#include <system_error>

namespace {

bool EndsWith(const std::string& name, const char* extension)
{
    return QString::fromStdString(name).endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// Of `bands`, the one whose file (or a file read with it) `path` is.
std::string BandAt(const std::array<std::string, MaxBandSlots>& bands, const std::string& path)
{
    for (const std::string& band : bands) {
        if (band.empty()) continue;
        // Its descriptor, and what GDAL reads as part of it (its .aux.xml,
        // world file, .hdr, ...), existing or not: written over, they would
        // change the band the next time it is opened.
        if (SameFile(path, band) || SameFile(path, DescriptorPathFor(band)) || IsCompanionOf(band, path)) return band;
    }
    return {};
}

// The open set's band files and their descriptors: a save never replaces
// them. The save dialog opens in the bands' own folder, where "b3" typed as
// a name would otherwise become the band b3.raw.
std::string InputThatWouldBeReplaced(const TMainForm& m, const std::string& path) { return BandAt(m.BandFile, path); }

// The bands the index on show was computed from may belong to a set opened
// before this one; they are the user's all the same.
std::string SourceThatWouldBeReplaced(const TMainForm& m, const std::string& path)
{
    return BandAt(m.IndexSource.BandFile, path);
}

// Only an index image computed here carries its range, its bands and its
// place on the map; the GeoTIFF entries need all three.
bool ComputedFrom(const TIndexSource& source, const TByteRaster& image)
{
    if (source.Empty()) return false;
    const TIndexBands used = BandsOf(source.Family, source.Code);
    if (used.Count == 0) return false;
    for (int k = 0; k < used.Count; ++k) {
        const TBand& band = source.Bands[used.Slot[k]];
        if (band.Empty() || band.Columns() != image.Columns() || band.Lines() != image.Lines()) return false;
    }
    return true;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace

void SaveIndexImage()
{
    TMainForm& m = *MainForm;
    if (!m.IndexRaster) {
        MessageBox("There is no index image to save yet: compute one with Treatment first.", "INFO");
        return;
    }
    TFileDialog& dialog = m.SavePictureDialog1;
    dialog.InitialDir = QString::fromStdString(m.WorkDir);
    if (!dialog.Execute()) {
        SetScreenCursor(crArrow);
        return;
    }
    m.FileName = dialog.FileName.toStdString();
    const int filter = dialog.FilterIndex;
    if (filter < 1 || filter > 4) return;
    const bool raw = filter == 1, bitmap = filter == 2, geoTiff = filter >= 3;

    // The extension is appended unless the name was typed with it already
    // ("ndvi.bmp" is not made "ndvi.bmp.bmp"); the descriptor is then the
    // name with its extension replaced, as the band reader looks for it.
    std::string rawPath, descriptor;
    if (raw) {
        const bool typed = EndsWith(m.FileName, ".raw");
        rawPath = typed ? m.FileName : m.FileName + ".raw";
        descriptor = typed ? DescriptorPathFor(m.FileName) : m.FileName + ".txt";
        m.SavePath = rawPath;
    } else if (bitmap) {
        m.SavePath = EndsWith(m.FileName, ".bmp") ? m.FileName : m.FileName + ".bmp";
    } else {
        m.SavePath = IsGeoTiffName(m.FileName) ? m.FileName : m.FileName + ".tif";
    }

    // The index image is written at the size it was computed with.
    const TByteRaster& raster = *m.IndexRaster;
    const TIndexSource& source = m.IndexSource;
    auto refuse = [](const QString& text) {
        SetScreenCursor(crArrow);
        MessageBox(text, "ERROR");
    };
    for (const std::string& target : {m.SavePath, descriptor}) {
        if (target.empty()) continue;
        const std::string band = InputThatWouldBeReplaced(m, target);
        if (!band.empty())
            return refuse(QString("The index image was not saved: %1 belongs to the band %2 of the open image set.")
                              .arg(Q(target), Q(band)));
        const std::string kept = SourceThatWouldBeReplaced(m, target);
        if (!kept.empty())
            return refuse(
                QString("The index image was not saved: %1 belongs to the band %2 the index image was computed from.")
                    .arg(Q(target), Q(kept)));
    }
    if (raw) {
        const std::string problem = RawPairProblem(rawPath, descriptor);
        if (!problem.empty()) return refuse(QString("The index image was not saved: %1.").arg(Q(problem)));
    } else if (bitmap) {
        const std::string tooLarge = BitmapSizeProblem(raster.Columns(), raster.Lines());
        if (!tooLarge.empty()) return refuse(QString("The index image was not saved: %1.").arg(Q(tooLarge)));
    } else if (!ComputedFrom(source, raster)) {
        return refuse("The index image was not saved: what the index image was computed from is not known.");
    }

    SetScreenCursor(crHourGlass);
    if (raw) {
        // What a failure may say was kept depends on what stood there before
        // the write: a new name has no earlier files to speak of.
        const bool hadImage = Exists(rawPath), hadDescriptor = Exists(descriptor);
        const TPairWrite written = WriteRawPair(rawPath, descriptor, raster);
        if (written.Ok) return SetScreenCursor(crArrow);
        if (written.FirstReplaced) {
            const QString descriptorLeft =
                hadDescriptor ? QString("an earlier %1 is left as it was and does not describe the new image.")
                                    .arg(Q(descriptor))
                              : QString("the image has no descriptor.");
            return refuse(QString("The index image was saved as %1, but its descriptor %2 could not be written (%3): ")
                              .arg(Q(rawPath), Q(descriptor), Q(written.Why)) +
                          descriptorLeft);
        }
        QString kept = "Nothing was saved under that name.";
        if (hadImage && hadDescriptor)
            kept = QString("Nothing was changed: an earlier %1 and %2 are left as they were.")
                       .arg(Q(rawPath), Q(descriptor));
        else if (hadImage || hadDescriptor)
            kept = QString("Nothing was changed: an earlier %1 is left as it was.")
                       .arg(Q(hadImage ? rawPath : descriptor));
        return refuse(QString("The index image was not saved: %1 could not be written (%2). ")
                          .arg(Q(written.Failed), Q(written.Why)) +
                      kept);
    }
    std::string why;
    if (geoTiff) {
        bool written;
        if (filter == 3) {
            // A gray tone g stands for the index values from
            // RangeMin + g * ScaleRange / 254 up to the next tone's: the band's
            // offset and scale give back that lower bound in any GIS.
            // Gray tone 255 is a pixel without a value wherever a band the
            // index read can have none: the file says so.
            bool noValues = false;
            for (const TBand& band : source.Bands)
                noValues = noValues || (!band.Empty() && (band.NoData() || band.Type() == TValueType::Float32));
            written = WriteByteGeoTiff(m.SavePath, raster, source.Georef, source.Scale.RangeMin,
                                       source.Scale.ScaleRange / 254, TGeoTiffCompression::Deflate, &why,
                                       IndexMetadata(source, VERIDAN_VERSION), noValues);
        } else {
            const TRealRasterPtr values =
                ComputeValuesOfBands(source.Rasters(), source.Family, source.Code, source.Params, &why);
            if (!values)
                return refuse(QString("The index image was not saved: its values cannot be computed (%1). "
                                      "Nothing was changed.")
                                  .arg(Q(why)));
            written = WriteFloatGeoTiff(m.SavePath, *values, source.Georef, &why,
                                        IndexMetadata(source, VERIDAN_VERSION));
        }
        if (written) return SetScreenCursor(crArrow);
        std::error_code ignored;
        const QString earlier = std::filesystem::is_regular_file(m.SavePath, ignored)
                                    ? QString(" The earlier %1 is left as it was.").arg(Q(m.SavePath))
                                    : QString();
        return refuse(QString("The index image was not saved: %1: %2.").arg(Q(m.SavePath), Q(why)) + earlier);
    }
    const bool written = WriteBitmap(m.SavePath, raster, raster.Columns(), raster.Lines(), &why) == 0;
    SetScreenCursor(crArrow);
    if (!written)
        MessageBox(QString("The file %1 could not be written (%2); nothing was saved under that name.")
                       .arg(Q(m.SavePath), Q(why)),
                   "ERROR");
}
