#include "Openimageset.h"

#include "Bandchoice.h"
#include "Gdalband.h"
#include "Histogris.h"
#include "Ikonos_select2.h"
#include "Imagesize.h"
#include "Imagewindow.h"
#include "Landsatselect.h"
#include "Mainwindow.h"
#include "Oliselect.h"
#include "Rawband.h"
#include "Satellitetype.h"
#include "Sentinel2select.h"
#include "Spot1select.h"
#include "Spot5select.h"

#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

// Caption prefixes of the band window, per family and slot.
const char* CaptionPrefix(int family, int slot)
{
    static const char* landsat[8] = {nullptr,
                                     " BAND 1. [Blue] - ",
                                     " BAND 2. [Green] - ",
                                     " BAND 3. [Red] - ",
                                     " BAND 4. [Near-InfraRed] - ",
                                     " BAND 5. [Mid-InfraRed] - ",
                                     " BAND 6. [Thermic] - ",
                                     " BAND 7. [Far-InfraRed] - "};
    static const char* spot[5] = {nullptr, " BAND XS1. [Green] - ", " BAND XS2. [Red] - ",
                                  " BAND XS3. [Near-InfraRed] - ", " BAND XS4. [Mid-InfraRed] - "};
    static const char* ikonos[5] = {nullptr, " IKONOS XS1. [Blue] - ", " IKONOS XS2. [Green] - ",
                                    " IKONOS XS3. [Red] - ", " IKONOS XS4. [Near-InfraRed] - "};
    // The family is named, as IKONOS is: OLI band 5 is no TM5, nor is B8 a TM8.
    static const char* oli[8] = {nullptr,
                                 " OLI BAND 1. [Coastal aerosol] - ",
                                 " OLI BAND 2. [Blue] - ",
                                 " OLI BAND 3. [Green] - ",
                                 " OLI BAND 4. [Red] - ",
                                 " OLI BAND 5. [Near-InfraRed] - ",
                                 " OLI BAND 6. [SWIR 1] - ",
                                 " OLI BAND 7. [SWIR 2] - "};
    static const char* sentinel2[MaxBandSlots] = {nullptr,
                                                  " S2 BAND B1. [Coastal aerosol] - ",
                                                  " S2 BAND B2. [Blue] - ",
                                                  " S2 BAND B3. [Green] - ",
                                                  " S2 BAND B4. [Red] - ",
                                                  " S2 BAND B5. [Red edge] - ",
                                                  " S2 BAND B6. [Red edge] - ",
                                                  " S2 BAND B7. [Red edge] - ",
                                                  " S2 BAND B8. [Near-InfraRed] - ",
                                                  " S2 BAND B8A. [Narrow Near-InfraRed] - ",
                                                  " S2 BAND B11. [SWIR 1] - ",
                                                  " S2 BAND B12. [SWIR 2] - "};
    switch (family) {
    case LandsatTM: return landsat[slot];
    case Spot123:
    case Spot45: return spot[slot];
    case LandsatOli: return oli[slot];
    case Sentinel2: return sentinel2[slot];
    default: return ikonos[slot];
    }
}

TFileDialog& DialogOf(int family, int slot)
{
    switch (family) {
    case LandsatTM: return MainForm->OpenTMPictureDialog[slot];
    case Spot123:
    case Spot45: return MainForm->OpenSPOTPictureDialog[slot];
    case LandsatOli: return MainForm->OpenOLIPictureDialog[slot];
    case Sentinel2: return MainForm->OpenS2PictureDialog[slot];
    default: return MainForm->OpenIkonosPictureDialog[slot];
    }
}

QString SizeText(int32_t lines, int32_t columns) { return QString("%1 lines x %2 columns").arg(lines).arg(columns); }

// What the bands loaded so far by the Open under way fix for the others:
// every later band must have the first band's size and, when it is
// georeferenced, lie where the first georeferenced band lies.
struct TOpenState {
    bool SizeKnown = false;
    int32_t Lines = 0;
    int32_t Columns = 0;
    TGeoref Georef;          // empty until a georeferenced band is loaded
    std::string GeorefFile;  // the file it came from, for the messages
} Opened;

QString CannotLoad(const std::string& path, const std::string& why)
{
    return QString("The band file %1 cannot be loaded: %2.")
        .arg(QString::fromStdString(path), QString::fromStdString(why));
}

// Why a band of this size and georeferencing cannot join the bands already
// loaded by this Open; empty when it can. Raw bands and bitmaps know nothing
// of the map, so they sit with georeferenced bands of their size. A family
// whose bands differ in size by nature says how to bring them together: the
// program resamples nothing behind the user's back.
QString MismatchWithOpen(int family, const std::string& path, int32_t lines, int32_t columns, const TGeoref& georef)
{
    if (Opened.SizeKnown && (lines != Opened.Lines || columns != Opened.Columns)) {
        QString text = QString("The band file %1 has %2, but the bands already opened have %3: "
                               "all bands of an image set must have one size.")
                           .arg(QString::fromStdString(path), SizeText(lines, columns),
                                SizeText(Opened.Lines, Opened.Columns));
        if (const QString advice = MixedSizeAdvice(family); !advice.isEmpty()) text += "\n" + advice + ".";
        return text;
    }
    if (!georef.Empty() && !Opened.Georef.Empty() && georef != Opened.Georef)
        return QString("The band file %1 lies at %2, but the band file %3 opened before it lies at %4: "
                       "all bands of an image set must lie on each other.")
            .arg(QString::fromStdString(path), QString::fromStdString(GeorefText(georef)),
                 QString::fromStdString(Opened.GeorefFile), QString::fromStdString(GeorefText(Opened.Georef)));
    return {};
}

}  // namespace

TByteRasterPtr ReadRawBandAsking(const std::string& bandPath, std::string& why)
{
    TMainForm& m = *MainForm;
    // The band file is looked at first: the size is not worth asking for a
    // file that cannot be read anyway.
    std::string problem;
    const int fd = OpenRegularFile(bandPath, &problem);
    if (fd < 0) {
        why = "the file " + problem;
        return nullptr;
    }
    ::close(fd);

    m.DescriptorName = DescriptorPathFor(bandPath);
    const TDescriptor descriptor = ReadDescriptor(m.DescriptorName);
    TRasterSize size = descriptor.Size;
    switch (descriptor.State) {
    case TDescriptorState::Valid: break;
    case TDescriptorState::NotRegular:
        why = "its descriptor " + m.DescriptorName + " " + descriptor.Why;
        return nullptr;
    case TDescriptorState::Missing:
    case TDescriptorState::NotDescriptor:
        // The boxes start from the size of the band read before, so OK at
        // once keeps it; the size is then whatever the boxes show. The
        // pointer is the arrow while the user types.
        ImageSizeForm->ShowSize(m.Lines, m.Columns);
        SetScreenCursor(crArrow);
        ShowModal(*ImageSizeForm);
        SetScreenCursor(crHourGlass);
        size = {ImageSizeForm->Lines, ImageSizeForm->Columns};
        // Nothing is written for a size the band cannot be read with.
        problem = RawBandProblem(bandPath, size.Lines, size.Columns);
        if (!problem.empty()) {
            why = problem;
            return nullptr;
        }
        // Only a missing descriptor is created: a file of that name that is
        // not a descriptor is somebody's (notes, or the band itself when it
        // is named like its own descriptor) and is left alone. A descriptor
        // that cannot be written costs only the question next time.
        if (descriptor.State == TDescriptorState::Missing)
            WriteDescriptor(m.DescriptorName, static_cast<int32_t>(size.Lines), static_cast<int32_t>(size.Columns));
        break;
    }
    TByteRasterPtr raster = ReadRawBand(bandPath, size.Lines, size.Columns, &why);
    // A wrong size in a descriptor is mended in the descriptor: say which.
    if (!raster && descriptor.State == TDescriptorState::Valid)
        why += " (the size is read from " + m.DescriptorName + ")";
    return raster;
}

namespace {

// A bitmap picked under the raw filter is still a bitmap: its header bytes
// shown as pixels would only give a sheared, meaningless band.
bool IsBitmapFile(const QString& fileName)
{
    TBitmapInfo info;
    return fileName.endsWith(".bmp", Qt::CaseInsensitive) && ReadBitmapHeader(fileName.toStdString(), info);
}

enum class TBandReader { Raw, Bitmap, Gdal };

// Filters 1 and 2 are raw bands and bitmaps, 3 and 4 GeoTIFF and whatever
// else GDAL reads. A GeoTIFF goes to GDAL under any filter, for the same
// reason a bitmap is no raw band.
TBandReader ReaderOf(const QString& fileName, int filterIndex)
{
    if (filterIndex >= 3 || IsGeoTiffName(fileName.toStdString())) return TBandReader::Gdal;
    if (filterIndex == 1 && !IsBitmapFile(fileName)) return TBandReader::Raw;
    return TBandReader::Bitmap;
}

// A band read from its file, before it joins the set.
struct TReadBand {
    TBand Values;
    TGeoref Georef;
    int FileBand = 0;  // which band of a file that holds several; 0 for a file of one
    std::vector<std::string> Warnings;  // what the reader left out of the file, one line each
};

// Reads a band with GDAL, asking which one when the file holds several and
// any of them can be read; the choice offers the band of the slot's number,
// so the same stack picked for each slot of an Open takes only OK each time.
// False when the user cancelled that choice; otherwise `band.Raster`, or the
// text of the refusal in `refusal`.
bool ReadGdalBandAsking(const std::string& path, int family, int slot, TReadBand& band, QString& refusal)
{
    std::string why;
    const std::optional<TGdalFileInfo> info = InspectRasterFile(path, &why);
    if (!info) {
        refusal = CannotLoad(path, why);
        return true;
    }
    const int count = static_cast<int>(info->Bands.size());
    int number = 1;
    // A file whose every band is of another type is refused at once, for
    // that type, rather than asking to choose among bands none of which loads.
    if (count > 1 && std::any_of(info->Bands.begin(), info->Bands.end(), TBandChoiceForm::Readable)) {
        // Nor is a band asked for in a file that cannot join the set anyway.
        refusal = MismatchWithOpen(family, path, info->Lines, info->Columns, info->Georef);
        if (!refusal.isEmpty()) return true;
        // The file's band of the slot's number is offered: stacks keep the
        // sensor's order. Past B8, Sentinel-2 stacks differ (B8A after B8, or
        // after B12 when stacked in name order; B9 and B10 there or not), so
        // the file's band of B8A, B11 and B12 cannot be told from the slot:
        // none is offered rather than a wrong one.
        const int offered = family == Sentinel2 && slot > SlotOfBandName(Sentinel2, "B8") ? 0 : slot;
        TBandChoiceForm form(QString::fromStdString(path), info->Bands, offered, CaptionPrefix(family, slot),
                             MainForm);
        SetScreenCursor(crArrow);
        if (ShowModal(form) != QDialog::Accepted || form.Band() == 0) return false;
        SetScreenCursor(crHourGlass);
        number = form.Band();
    }
    TGdalValues read;
    if (!ReadRasterValues(path, number, read, &why)) {
        refusal = CannotLoad(path, why);
        return true;
    }
    band.Values = std::move(read.Band);
    band.Georef = std::move(read.Georef);
    band.Warnings = std::move(read.Warnings);
    if (count > 1) band.FileBand = number;
    return true;
}

// The gray image a band that is not 8-bit is shown with: each value's tone
// under the stretch, a pixel without a value black.
std::unique_ptr<TGrayImage> StretchedImage(const TBand& band, const TStretch& stretch)
{
    auto image = std::make_unique<TGrayImage>(band.Columns(), band.Lines(), pkGray);
    band.Visit([&](const auto& raster) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*raster.Data())>>;
        const bool hasNoData = band.NoData().has_value();
        const T noData = hasNoData ? static_cast<T>(*band.NoData()) : T{};
        for (int32_t line = 0; line < raster.Lines(); ++line) {
            const T* in = raster[line];
            uint8_t* row = image->Row(line);
            for (int32_t column = 0; column < raster.Columns(); ++column)
                row[column] = IsNoValue<T>(in[column], hasNoData, noData) ? 0 : StretchedTone(in[column], stretch);
        }
    });
    return image;
}

}  // namespace

bool LoadBand(int family, int slot)
{
    TMainForm& m = *MainForm;
    TFileDialog& dialog = DialogOf(family, slot);
    for (;;) {
        if (!dialog.Execute()) return false;
        m.FileName = dialog.FileName.toStdString();
        const TBandReader reader = ReaderOf(dialog.FileName, dialog.FilterIndex);
        const std::string path = m.FileName;

        SetScreenCursor(crHourGlass);
        TReadBand band;
        QString refusal;
        if (reader == TBandReader::Gdal) {
            if (!ReadGdalBandAsking(path, family, slot, band, refusal)) continue;  // back to the file dialog
        } else if (reader == TBandReader::Raw) {
            std::string why;
            if (TByteRasterPtr raster = ReadRawBandAsking(path, why))
                band.Values = TBand(std::move(raster));
            else
                refusal = CannotLoad(path, why);
        } else {
            std::string why;
            TBitmapInfo info;
            TByteRasterPtr raster = ReadBitmap(path, info, &why);
            if (raster && info.BitsPerPixel != 8) {
                SetScreenCursor(crArrow);
                MessageBox("This program does not take into account RGB Bitmap", "CAUTION");
                continue;
            }
            if (raster)
                band.Values = TBand(std::move(raster));
            else
                refusal = CannotLoad(path, why);
        }
        if (refusal.isEmpty())
            refusal = MismatchWithOpen(family, path, band.Values.Lines(), band.Values.Columns(), band.Georef);
        if (!refusal.isEmpty()) {
            SetScreenCursor(crArrow);
            MessageBox(refusal, "ERROR");
            continue;
        }
        TBand values = std::move(band.Values);
        Opened.SizeKnown = true;
        Opened.Lines = values.Lines();
        Opened.Columns = values.Columns();
        if (Opened.Georef.Empty() && !band.Georef.Empty()) {
            Opened.Georef = std::move(band.Georef);
            Opened.GeorefFile = path;
        }

        m.BandPath = path;
        QString caption = QString::fromUtf8(CaptionPrefix(family, slot)) + dialog.FileName;
        if (band.FileBand) caption += QString(" (band %1)").arg(band.FileBand);
        // 8-bit bands are shown as they are; any other type stretched between
        // its 2nd and 98th percentiles, which the caption says.
        const std::optional<TStretch> stretch = values.Type() == TValueType::UInt8
                                                    ? std::nullopt
                                                    : std::optional<TStretch>(PercentStretch(values));
        if (stretch) caption += " " + QString::fromStdString(StretchCaption(*stretch));
        ImageForm->SlotCaption[slot] = caption;
        m.BandCaption = caption.toStdString();
        // Saving goes where the bands came from; a bitmap chosen as one does
        // not move it.
        if (dialog.FilterIndex == 1 || reader == TBandReader::Gdal)
            m.WorkDir = QFileInfo(dialog.FileName).absolutePath().toStdString();

        std::unique_ptr<TGrayImage> image = stretch ? StretchedImage(values, *stretch)
                                                    : TGrayImage::FromRaster(*values.Bytes());
        // The set takes the size of the band loaded last, whatever file it
        // was read from.
        m.Lines = values.Lines();
        m.Columns = values.Columns();
        m.BandRaster[slot] = values.SharedBytes();
        m.BandValues[slot] = std::move(values);
        m.BandFile[slot] = path;
        ImageForm->SetCaption(caption);
        ShowImage(ImageForm, image.get());
        ImageForm->BringToFront();
        m.BandImage[slot] = std::move(image);
        SetScreenCursor(crArrow);
        // The band is loaded; what was left out of its files (an overview
        // file named elsewhere, an oversized sidecar) the user hears of.
        if (!band.Warnings.empty()) {
            QString text = QString::fromStdString(path) + ":";
            for (const std::string& warning : band.Warnings) text += "\n" + QString::fromStdString(warning);
            MessageBox(text, "CAUTION");
        }
        return true;
    }
}

namespace {

// What an Open changes as it goes (the dialogs clear the role flags and order
// entries before any band is loaded), kept aside so that an Open that loads
// no band can leave the set exactly as it was.
struct TOpenBookkeeping {
    std::array<bool, roleNone> Roles{};
    std::array<int32_t, MaxBandSlots> BandOrder{};
    int32_t CurrentBand = 0;
    int32_t BandCount = 0;
    int32_t HistoBand = 0;
    int32_t Family = 0;  // the treatments follow the family of the set on show
    TGeoref Georef;

    static TOpenBookkeeping Of(const TMainForm& m)
    {
        TOpenBookkeeping b;
        for (int r = 0; r < roleNone; ++r) b.Roles[r] = m.RoleFlag(static_cast<TBandRole>(r));
        b.BandOrder = m.BandOrder;
        b.CurrentBand = m.CurrentBand;
        b.BandCount = m.BandCount;
        b.HistoBand = HistoGrisForm->HistoBand;
        b.Family = SatTypeForm->SatelliteType;
        b.Georef = m.Georef;
        return b;
    }
    void RestoreTo(TMainForm& m) const
    {
        for (int r = 0; r < roleNone; ++r) m.RoleFlag(static_cast<TBandRole>(r)) = Roles[r];
        m.BandOrder = BandOrder;
        m.CurrentBand = CurrentBand;
        m.BandCount = BandCount;
        HistoGrisForm->HistoBand = HistoBand;
        SatTypeForm->Choose(Family);
        m.Georef = Georef;
    }
};

}  // namespace

void OpenImageSet()
{
    TMainForm& m = *MainForm;
    const TOpenBookkeeping before = TOpenBookkeeping::Of(m);
    auto nothingLoaded = [&] {
        before.RestoreTo(m);
        SetScreenCursor(crArrow);
    };
    int counter = 0;
    Opened = {};
    for (;;) {
        m.ClearRoleFlags();
        ShowModal(*SatTypeForm);
        if (m.SatTypeCancelled) {
            m.SatTypeCancelled = false;
            return nothingLoaded();
        }
        const int family = SatTypeForm->SatelliteType;
        int32_t* selected = nullptr;
        bool returned = false;
        if (family == LandsatTM) {
            std::fill(std::begin(LandsatForm->BandSelected), std::end(LandsatForm->BandSelected), 0);
            std::fill(m.BandOrder.begin(), m.BandOrder.end(), 0);
            ShowModal(*LandsatForm);
            selected = LandsatForm->BandSelected;
            returned = std::exchange(m.LandsatReturned, false);
        } else if (family == Spot123 || family == Spot45 || family == Ikonos) {
            std::fill(std::begin(SPOT1Form->BandSelected), std::end(SPOT1Form->BandSelected), 0);
            std::fill(m.BandOrder.begin(), m.BandOrder.begin() + 6, 0);
            if (family == Spot123) {
                ShowModal(*SPOT1Form);
                returned = std::exchange(m.Spot1Returned, false);
            } else if (family == Spot45) {
                ShowModal(*SPOT5Form);
                returned = std::exchange(m.Spot5Returned, false);
            } else {
                ShowModal(*IkonosForm2);
                returned = std::exchange(m.IkonosReturned, false);
            }
            selected = SPOT1Form->BandSelected;
        } else if (family == LandsatOli || family == Sentinel2) {
            // Each has its own array, as Landsat TM has, and clears every
            // order entry as Landsat TM does.
            const bool oli = family == LandsatOli;
            selected = oli ? OliForm->BandSelected : Sentinel2Form->BandSelected;
            std::fill(selected, selected + MaxBandSlots, 0);
            std::fill(m.BandOrder.begin(), m.BandOrder.end(), 0);
            if (oli) {
                ShowModal(*OliForm);
                returned = std::exchange(m.OliReturned, false);
            } else {
                ShowModal(*Sentinel2Form);
                returned = std::exchange(m.Sentinel2Returned, false);
            }
        } else {
            return nothingLoaded();
        }
        if (returned) continue;  // back to the satellite type dialog

        // Bands load in band order, whatever order they were selected in; only
        // bands actually loaded are counted.
        for (int k = 1; k <= FamilyBandCount(family); ++k) {
            if (selected[k] != 1) continue;
            const bool loaded = LoadBand(family, k);
            selected[k] = 0;
            if (!loaded) continue;
            ++counter;
            m.BandOrder[counter] = k;
            m.CurrentBand = counter;
            HistoGrisForm->HistoBand = k;
            m.RoleFlag(RoleOfBand(family, k)) = true;
        }
        if (counter == 0) return nothingLoaded();
        // No entry of an earlier, larger set is left behind the new one.
        std::fill(m.BandOrder.begin() + counter + 1, m.BandOrder.end(), 0);
        m.BandCount = counter;
        // The set lies where the first georeferenced band of this Open lies,
        // or nowhere: georeferencing left from an earlier set would place
        // these bands wrongly.
        m.Georef = Opened.Georef;
        SetScreenCursor(crArrow);
        return;
    }
}
