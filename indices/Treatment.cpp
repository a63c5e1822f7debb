/*
 * Runs the Treatment command. TreatmentCommand shows the index-choice dialog that fits the
 * satellite family and, unless that dialog's cancel flag was raised, calls ComputeIndex. For every
 * family, the choices are read from DiagTreatmentForm's IndexSelected. ComputeIndex works through
 * the marked indices in order: it asks for L or the NDVI coefficient where needed, checks the
 * bands, computes the image, and shows it in the result window.
 */
#include "Treatment.h"

#include "Diagikonostreatment.h"
#include "Diagindicestreatment.h"
#include "Diagspot1treatment.h"
#include "Indexmath.h"
#include "Lvalue.h"
#include "Mainwindow.h"
#include "Pondcoeff.h"
#include "Resultimage.h"
#include "Satellitetype.h"

#include <algorithm>
#include <utility>

namespace {

template <typename TDialog>
void ChooseAndCompute(TDialog* dialog, bool& cancelled)
{
    // Marks left over from an earlier run are cleared, so only what is ticked now gets computed.
    std::fill(std::begin(DiagTreatmentForm->IndexSelected), std::end(DiagTreatmentForm->IndexSelected), 0);
    dialog->ClearChoices();
    ShowModal(*dialog);
    // Only the Return button stops the computation; OK or the close box go on.
    if (std::exchange(cancelled, false)) return;
    ComputeIndex();
}

}  // namespace

void TreatmentCommand()
{
    TMainForm& m = *MainForm;
    switch (SatTypeForm->SatelliteType) {
    case LandsatTM: ChooseAndCompute(DiagTreatmentForm, m.LandsatIndexCancelled); break;
    case Spot123:
    case Ikonos: ChooseAndCompute(DiagIkonosTreatmentForm, m.IkonosIndexCancelled); break;
    case Spot45: ChooseAndCompute(DiagSpotForm1, m.SpotIndexCancelled); break;
    // Without a dialog, whatever is still marked in IndexSelected is computed.
    default: ComputeIndex(); break;
    }
    SetScreenCursor(crArrow);
}

void ComputeIndex()
{
    TMainForm& m = *MainForm;
    const int family = SatTypeForm->SatelliteType;
    // Several marked indices are computed one after another, and each result replaces the image
    // shown by the previous one.
    for (int code = idxBI; code <= idxNDBI; ++code) {
        if (DiagTreatmentForm->IndexSelected[code] != 1) continue;
        TIndexParams params;
        // L is asked before the band check, so the dialog appears even when the bands turn out to
        // be missing.
        if (code == idxSAVI) {
            ShowModal(*LValueForm);
            params.LFactor = LValueForm->LFactor;
        }
        const TBandCheck check = CheckBands(m, code);
        // An error stops the loop, leaving this code and any later ones still marked.
        if (check != TBandCheck::Ok) {
            MessageBox(BandCheckMessage(check), "ERROR");
            return;
        }
        if (code == idxNDVI) {
            ShowModal(*PondCoeffForm);
            params.Coefficient = PondCoeffForm->Coefficient;
        }

        SetScreenCursor(crHourGlass);
        std::string why;
        TByteRasterPtr raster = ComputeIndexImage(m, family, code, params, &why);
        if (!raster) {
            SetScreenCursor(crArrow);
            MessageBox(QString("The index cannot be computed: %1.").arg(QString::fromStdString(why)), "ERROR");
            return;
        }
        // The index image on show is replaced only now, when a new one is ready.
        const std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*raster);
        m.IndexRaster = std::move(raster);
        m.IndexTitle = IndexTitleOf(code);
        ResultImageForm->ZoomFactor = 1;
        ShowImage(ResultImageForm, image.get());
        ResultImageForm->SetCaption(QString::fromStdString(m.IndexTitle) + "(1/1) ");
        ResultImageForm->BringToFront();
        // The mark is cleared only after success.
        DiagTreatmentForm->IndexSelected[code] = 0;
        SetScreenCursor(crArrow);
    }
}
