#include "Saveindex.h"

#include "Atomicfile.h"
#include "Mainwindow.h"
#include "Rawband.h"

#include <QString>

namespace {

bool EndsWith(const std::string& name, const char* extension)
{
    return QString::fromStdString(name).endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// The open set's band files and their descriptors: a save never replaces
// them. The save dialog opens in the bands' own folder, where "b3" typed as
// a name would otherwise become the band b3.raw.
std::string InputThatWouldBeReplaced(const TMainForm& m, const std::string& path)
{
    for (const std::string& band : m.BandFile) {
        if (band.empty()) continue;
        if (SameFile(path, band) || SameFile(path, DescriptorPathFor(band))) return band;
    }
    return {};
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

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
    if (dialog.FilterIndex != 1 && dialog.FilterIndex != 2) return;
    const bool raw = dialog.FilterIndex == 1;

    // The extension is appended unless the name was typed with it already
    // ("ndvi.bmp" is not made "ndvi.bmp.bmp"); the descriptor is then the
    // name with its extension replaced, as the band reader looks for it.
    std::string rawPath, descriptor;
    if (raw) {
        const bool typed = EndsWith(m.FileName, ".raw");
        rawPath = typed ? m.FileName : m.FileName + ".raw";
        descriptor = typed ? DescriptorPathFor(m.FileName) : m.FileName + ".txt";
        m.SavePath = rawPath;
    } else {
        m.SavePath = EndsWith(m.FileName, ".bmp") ? m.FileName : m.FileName + ".bmp";
    }

    // The index image is written at the size it was computed with.
    const TByteRaster& raster = *m.IndexRaster;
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
    }
    if (raw) {
        const std::string problem = RawPairProblem(rawPath, descriptor);
        if (!problem.empty()) return refuse(QString("The index image was not saved: %1.").arg(Q(problem)));
    } else {
        const std::string tooLarge = BitmapSizeProblem(raster.Columns(), raster.Lines());
        if (!tooLarge.empty()) return refuse(QString("The index image was not saved: %1.").arg(Q(tooLarge)));
    }

    SetScreenCursor(crHourGlass);
    if (raw) {
        const TPairWrite written = WriteRawPair(rawPath, descriptor, raster);
        if (written.Ok) return SetScreenCursor(crArrow);
        if (written.FirstReplaced)
            return refuse(QString("The index image was saved as %1, but its descriptor %2 could not be written (%3): "
                                  "an earlier %2 is left as it was and does not describe the new image.")
                              .arg(Q(rawPath), Q(descriptor), Q(written.Why)));
        return refuse(QString("The index image was not saved: %1 could not be written (%2). "
                              "Nothing was changed: an earlier %3 and %4 are left as they were.")
                          .arg(Q(written.Failed), Q(written.Why), Q(rawPath), Q(descriptor)));
    }
    std::string why;
    const bool written = WriteBitmap(m.SavePath, raster, raster.Columns(), raster.Lines(), &why) == 0;
    SetScreenCursor(crArrow);
    if (!written)
        MessageBox(QString("The file %1 could not be written (%2); nothing was saved under that name.")
                       .arg(Q(m.SavePath), Q(why)),
                   "ERROR");
}
