#include "Openimageset.h"

#include "Histogris.h"
#include "Ikonos_select2.h"
#include "Imagesize.h"
#include "Imagewindow.h"
#include "Landsatselect.h"
#include "Mainwindow.h"
#include "Rawband.h"
#include "Satellitetype.h"
#include "Spot1select.h"
#include "Spot5select.h"

#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <array>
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
    switch (family) {
    case LandsatTM: return landsat[slot];
    case Spot123:
    case Spot45: return spot[slot];
    default: return ikonos[slot];
    }
}

TFileDialog& DialogOf(int family, int slot)
{
    switch (family) {
    case LandsatTM: return MainForm->OpenTMPictureDialog[slot];
    case Spot123:
    case Spot45: return MainForm->OpenSPOTPictureDialog[slot];
    default: return MainForm->OpenIkonosPictureDialog[slot];
    }
}

QString SizeText(int32_t lines, int32_t columns) { return QString("%1 lines x %2 columns").arg(lines).arg(columns); }

// The size of the first band loaded by the Open under way: every later band
// of the same Open must have it.
struct TOpenSize {
    bool Known = false;
    int32_t Lines = 0;
    int32_t Columns = 0;
} OpenSize;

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

}  // namespace

bool LoadBand(int family, int slot)
{
    TMainForm& m = *MainForm;
    TFileDialog& dialog = DialogOf(family, slot);
    for (;;) {
        if (!dialog.Execute()) return false;
        m.FileName = dialog.FileName.toStdString();
        const bool rawFilter = dialog.FilterIndex == 1;
        const bool raw = rawFilter && !IsBitmapFile(dialog.FileName);
        const std::string path = m.FileName;

        SetScreenCursor(crHourGlass);
        std::string why;
        TByteRasterPtr raster;
        if (raw) {
            raster = ReadRawBandAsking(path, why);
        } else {
            TBitmapInfo info;
            raster = ReadBitmap(path, info, &why);
            if (raster && info.BitsPerPixel != 8) {
                SetScreenCursor(crArrow);
                MessageBox("This program does not take into account RGB Bitmap", "CAUTION");
                continue;
            }
        }
        if (!raster) {
            SetScreenCursor(crArrow);
            MessageBox(QString("The band file %1 cannot be loaded: %2.").arg(QString::fromStdString(path),
                                                                              QString::fromStdString(why)),
                       "ERROR");
            continue;
        }
        if (OpenSize.Known && (raster->Lines() != OpenSize.Lines || raster->Columns() != OpenSize.Columns)) {
            SetScreenCursor(crArrow);
            MessageBox(QString("The band file %1 has %2, but the bands already opened have %3: "
                               "all bands of an image set must have one size.")
                           .arg(QString::fromStdString(path), SizeText(raster->Lines(), raster->Columns()),
                                SizeText(OpenSize.Lines, OpenSize.Columns)),
                       "ERROR");
            continue;
        }
        OpenSize = {true, raster->Lines(), raster->Columns()};

        m.BandPath = path;
        const QString caption = QString::fromUtf8(CaptionPrefix(family, slot)) + dialog.FileName;
        ImageForm->SlotCaption[slot] = caption;
        m.BandCaption = caption.toStdString();
        if (rawFilter) m.WorkDir = QFileInfo(dialog.FileName).absolutePath().toStdString();

        std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*raster);
        // The set takes the size of the band loaded last, read from a raw
        // file or a bitmap alike.
        m.Lines = raster->Lines();
        m.Columns = raster->Columns();
        m.BandRaster[slot] = std::move(raster);
        m.BandFile[slot] = path;
        ImageForm->SetCaption(caption);
        ShowImage(ImageForm, image.get());
        ImageForm->BringToFront();
        m.BandImage[slot] = std::move(image);
        SetScreenCursor(crArrow);
        return true;
    }
}

namespace {

// What an Open changes as it goes (the dialogs clear the role flags and order
// entries before any band is loaded), kept aside so that an Open that loads
// no band can leave the set exactly as it was.
struct TOpenBookkeeping {
    std::array<bool, roleNone> Roles{};
    std::array<int32_t, 12> BandOrder{};
    int32_t CurrentBand = 0;
    int32_t BandCount = 0;
    int32_t HistoBand = 0;
    int32_t Family = 0;  // the treatments follow the family of the set on show

    static TOpenBookkeeping Of(const TMainForm& m)
    {
        TOpenBookkeeping b;
        for (int r = 0; r < roleNone; ++r) b.Roles[r] = m.RoleFlag(static_cast<TBandRole>(r));
        b.BandOrder = m.BandOrder;
        b.CurrentBand = m.CurrentBand;
        b.BandCount = m.BandCount;
        b.HistoBand = HistoGrisForm->HistoBand;
        b.Family = SatTypeForm->SatelliteType;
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
    OpenSize = {};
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
        SetScreenCursor(crArrow);
        return;
    }
}
