#include "Treatment.h"

#include "Indexvalues.h"

#include "Diagikonostreatment.h"
#include "Diagindicestreatment.h"
#include "Diagsensortreatment.h"
#include "Diagspot1treatment.h"
#include "Indexmath.h"
#include "Indexsource.h"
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
    case LandsatOli: ChooseAndCompute(DiagOliTreatmentForm, m.OliIndexCancelled); break;
    case Sentinel2: ChooseAndCompute(DiagS2TreatmentForm, m.Sentinel2IndexCancelled); break;
    default: ComputeIndex(); break;
    }
    SetScreenCursor(crArrow);
}

namespace {

// The roles of the bands open in the main window.
TRoleSet RolesPresent(const TImageSet& set)
{
    TRoleSet present;
    for (int role = roleBlue; role < roleNone; ++role)
        if (set.RoleFlag(static_cast<TBandRole>(role))) present.Add(static_cast<TBandRole>(role));
    return present;
}

// The set's bands in their own types; an 8-bit raster put in the set without
// its typed band (as some callers do) is taken as the 8-bit band it is.
std::array<TBand, MaxBandSlots> TypedBandsOf(const TImageSet& set)
{
    std::array<TBand, MaxBandSlots> bands;
    for (std::size_t slot = 1; slot < bands.size(); ++slot) {
        if (!set.BandValues[slot].Empty())
            bands[slot] = set.BandValues[slot];
        else if (set.BandRaster[slot])
            bands[slot] = TBand(set.BandRaster[slot]);
    }
    return bands;
}

TBandSet SetOf(const std::array<TBand, MaxBandSlots>& bands)
{
    TBandSet set{};
    for (std::size_t slot = 1; slot < bands.size(); ++slot)
        if (!bands[slot].Empty()) set[slot] = &bands[slot];
    return set;
}

}  // namespace

void ComputeIndex()
{
    TMainForm& m = *MainForm;
    const int family = SatTypeForm->SatelliteType;
    for (const TIndexInfo& index : Indices()) {
        const int code = index.Code;
        if (DiagTreatmentForm->IndexSelected[code] != 1) continue;
        TIndexParams params;
        // L is asked before the bands are looked at, the coefficient only
        // once they are found.
        if (index.Param == TIndexParam::LFactor) {
            ShowModal(*LValueForm);
            params.LFactor = LValueForm->LFactor;
        }
        const TBandCheck check = CheckBands(code, RolesPresent(m), m.BandCount);
        if (check != TBandCheck::Ok) {
            MessageBox(BandCheckMessage(check), "ERROR");
            return;
        }
        if (index.Param == TIndexParam::Coefficient) {
            ShowModal(*PondCoeffForm);
            params.Coefficient = PondCoeffForm->Coefficient;
        }

        SetScreenCursor(crHourGlass);
        std::string why;
        TScale scale;
        const std::array<TBand, MaxBandSlots> bands = TypedBandsOf(m);
        TByteRasterPtr raster = ComputeIndexOfBands(SetOf(bands), family, code, params, &why, 0, &scale);
        if (!raster) {
            SetScreenCursor(crArrow);
            MessageBox(QString("The index cannot be computed: %1.").arg(QString::fromStdString(why)), "ERROR");
            return;
        }
        // The index image on show is replaced only now, when a new one is ready.
        // What it was computed from goes with it, so that its values can be
        // read and saved after another set has been opened.
        const std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*raster);
        TIndexSource source = KeepIndexSource(bands, m.BandFile, family, code, params, scale, m.Georef);
        m.IndexRaster = std::move(raster);
        m.IndexSource = std::move(source);
        m.IndexTitle = index.Title;
        ResultImageForm->ZoomFactor = 1;
        ShowImage(ResultImageForm, image.get());
        ResultImageForm->SetCaption(QString::fromStdString(m.IndexTitle) + "(1/1) ");
        ResultImageForm->BringToFront();
        DiagTreatmentForm->IndexSelected[code] = 0;
        SetScreenCursor(crArrow);
    }
}
