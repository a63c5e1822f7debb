/*
 * Opens a scene. OpenImageSet asks for the satellite family, then for the bands, then loads each
 * selected band in band order through LoadBand. LoadBand shows the slot's file dialog until a band
 * loads or the dialog is cancelled. It reads either a raw band, whose size comes from a descriptor
 * file or from the user, or an 8-bit bitmap. The file-scope OpenSize keeps the size of the first
 * band this Open loaded, and every later band must match it. Each loaded band's raster and gray
 * image go into its slot on the main window, shown under a caption built from the family's prefix.
 */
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

#include <algorithm>
#include <fstream>
#include <utility>

namespace {

// Caption prefixes of the band window, per family and slot.
const char* CaptionPrefix(int family, int slot)
{
    // Each table is indexed by slot, with entry 0 unused; slot k names band k of the family. SPOT
    // 1-3 and SPOT 4/5 share one table.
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
    // Any family other than Landsat TM and the two SPOT families takes the IKONOS prefixes. The
    // slot must lie within the chosen table: 1..7 for Landsat, 1..4 for the others.
    switch (family) {
    case LandsatTM: return landsat[slot];
    case Spot123:
    case Spot45: return spot[slot];
    default: return ikonos[slot];
    }
}

// Picks the per-slot file dialog of the family's group. As in CaptionPrefix, every family other
// than Landsat TM and SPOT falls through to the IKONOS dialogs.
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

// Only checks that the file opens for binary reading; the stream closes on return.
bool CanRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace

// Reads a raw band. Its size comes from the descriptor next to it or, failing that, from the size
// dialog by way of the main form's Lines and Columns. Those two are restored if the read fails and
// set to the band's size if it succeeds.
TByteRasterPtr ReadRawBandAsking(const std::string& bandPath, std::string& why)
{
    TMainForm& m = *MainForm;
    const int32_t oldLines = m.Lines, oldColumns = m.Columns;
    if (!CanRead(bandPath)) {
        why = "the file cannot be opened";
        return nullptr;
    }
    m.DescriptorName = DescriptorPathFor(bandPath);
    std::optional<TRasterSize> size = ReadDescriptor(m.DescriptorName);
    // The size dialog is modal, so Lines and Columns hold the typed size once ShowModal returns.
    if (!size) {
        // No usable descriptor: the user types the size, which the edit boxes
        // store in Lines and Columns as they change.
        // The pointer is the arrow while the user types, the hourglass again
        // while the band is read.
        SetScreenCursor(crArrow);
        ShowModal(*ImageSizeForm);
        SetScreenCursor(crHourGlass);
        size = TRasterSize{m.Lines, m.Columns};
        // A typed size is written as a descriptor only when BandSizeProblem finds nothing wrong
        // with it.
        if (BandSizeProblem(size->Lines, size->Columns).empty())
            WriteDescriptor(m.DescriptorName, size->Lines, size->Columns);
    }
    TByteRasterPtr raster = ReadRawBand(bandPath, size->Lines, size->Columns, &why);
    if (!raster) {
        m.Lines = oldLines;
        m.Columns = oldColumns;
        return nullptr;
    }
    // Only a successful read changes the set's size.
    m.Lines = size->Lines;
    m.Columns = size->Columns;
    return raster;
}

// Returns true once a band is in the slot and false when the user cancels the file dialog. A
// failed read, a 24-bit bitmap or a wrong size shows a message and opens the dialog again.
bool LoadBand(int family, int slot)
{
    TMainForm& m = *MainForm;
    TFileDialog& dialog = DialogOf(family, slot);
    for (;;) {
        if (!dialog.Execute()) return false;
        m.FileName = dialog.FileName.toStdString();
        // Filter index 1 means a raw band; any other filter is read as a bitmap.
        const bool raw = dialog.FilterIndex == 1;
        const std::string path = m.FileName;
        // Kept so that a band of the wrong size leaves the set's size as it was, since the raw
        // reader has already changed it by then.
        const int32_t oldLines = m.Lines, oldColumns = m.Columns;

        SetScreenCursor(crHourGlass);
        std::string why;
        TByteRasterPtr raster;
        if (raw) {
            raster = ReadRawBandAsking(path, why);
        } else {
            TBitmapInfo info;
            raster = ReadBitmap(path, info, &why);
            // ReadBitmap also accepts 24-bit files, so the depth is checked here, and such a file
            // sends the user back to the dialog.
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
        // For example, a first band of 1000 x 800 sets OpenSize; a second band of 1000 x 801 is
        // refused and the user picks again.
        if (OpenSize.Known && (raster->Lines() != OpenSize.Lines || raster->Columns() != OpenSize.Columns)) {
            m.Lines = oldLines;
            m.Columns = oldColumns;
            SetScreenCursor(crArrow);
            MessageBox(QString("The band file %1 has %2, but the bands already opened have %3: "
                               "all bands of an image set must have one size.")
                           .arg(QString::fromStdString(path), SizeText(raster->Lines(), raster->Columns()),
                                SizeText(OpenSize.Lines, OpenSize.Columns)),
                       "ERROR");
            continue;
        }
        // The first band accepted sets the size; later bands of equal size write the same values
        // again.
        OpenSize = {true, raster->Lines(), raster->Columns()};

        m.BandPath = path;
        // For Landsat slot 3 the caption is " BAND 3. [Red] - " followed by the chosen path.
        const QString caption = QString::fromUtf8(CaptionPrefix(family, slot)) + dialog.FileName;
        ImageForm->SlotCaption[slot] = caption;
        m.BandCaption = caption.toStdString();
        if (raw) m.WorkDir = QFileInfo(dialog.FileName).absolutePath().toStdString();

        // The image is built before the raster is moved into its slot, because FromRaster reads
        // from it.
        std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*raster);
        m.BandRaster[slot] = std::move(raster);
        ImageForm->SetCaption(caption);
        // The window takes the raw pointer before the slot takes ownership; moving the unique_ptr
        // leaves the image where it is, so the pointer stays valid.
        ShowImage(ImageForm, image.get());
        ImageForm->BringToFront();
        m.BandImage[slot] = std::move(image);
        SetScreenCursor(crArrow);
        return true;
    }
}

void OpenImageSet()
{
    TMainForm& m = *MainForm;
    // Counts only the bands actually loaded in this call; BandOrder[1..counter] gets their slot
    // numbers.
    int counter = 0;
    OpenSize = {};
    for (;;) {
        // The flags are cleared each time the type dialog shows, including after a Return sends
        // the user back to it.
        m.ClearRoleFlags();
        ShowModal(*SatTypeForm);
        if (m.SatTypeCancelled) {
            // Resets the cancel flag so that the next Open starts with it clear.
            m.SatTypeCancelled = false;
            SetScreenCursor(crArrow);
            return;
        }
        const int family = SatTypeForm->SatelliteType;
        int32_t* selected = nullptr;
        bool returned = false;
        if (family == LandsatTM) {
            // Landsat clears its own selection array and the whole BandOrder; the SPOT and IKONOS
            // branch clears only entries 0 to 5 of BandOrder.
            std::fill(std::begin(LandsatForm->BandSelected), std::end(LandsatForm->BandSelected), 0);
            std::fill(m.BandOrder.begin(), m.BandOrder.end(), 0);
            ShowModal(*LandsatForm);
            selected = LandsatForm->BandSelected;
            // std::exchange reads the Return flag and clears it in one step, so a press counts for
            // this showing only.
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
            // All three dialogs are read from SPOT1Form's array, the one their header describes as
            // shared.
            selected = SPOT1Form->BandSelected;
        } else {
            // An unknown family returns without touching BandCount.
            SetScreenCursor(crArrow);
            return;
        }
        // A Return in a band dialog goes back to the satellite type choice instead of loading
        // anything.
        if (returned) continue;  // back to the satellite type dialog

        // Bands load in band order, whatever order they were selected in; only
        // bands actually loaded are counted.
        for (int k = 1; k <= FamilyBandCount(family); ++k) {
            // Each visited entry is cleared whether or not its band loads.
            if (selected[k] != 1) continue;
            const bool loaded = LoadBand(family, k);
            selected[k] = 0;
            if (!loaded) continue;
            // For example, with Landsat bands 2 and 4 selected and band 2's dialog cancelled,
            // counter becomes 1, BandOrder[1] = 4 and CurrentBand = 1.
            ++counter;
            m.BandOrder[counter] = k;
            m.CurrentBand = counter;
            HistoGrisForm->HistoBand = k;
            // RoleFlag returns a reference, so this sets the role's presence flag; a role without
            // a flag writes only the dummy.
            m.RoleFlag(RoleOfBand(family, k)) = true;
        }
        // BandCount can be 0 when every file dialog was cancelled.
        m.BandCount = counter;
        SetScreenCursor(crArrow);
        return;
    }
}
