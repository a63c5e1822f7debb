#include "Forms.h"

#include "Author.h"
#include "Copyrigth.h"
#include "Diagikonostreatment.h"
#include "Diagindicestreatment.h"
#include "Diagsensortreatment.h"
#include "Diagspot1treatment.h"
#include "Englishinfo.h"
#include "Frenchinfo.h"
#include "Histogris.h"
#include "Ikonos_select2.h"
#include "Imagesize.h"
#include "Imagewindow.h"
#include "Landsatselect.h"
#include "Lvalue.h"
#include "Mainwindow.h"
#include "Oliselect.h"
#include "Pondcoeff.h"
#include "Reference.h"
#include "Resultimage.h"
#include "Satellitetype.h"
#include "Selecthisto.h"
#include "Sentinel2select.h"
#include "Spanishinfo.h"
#include "Spot1select.h"
#include "Spot5select.h"

#include <QAction>
#include <QMdiArea>
#include <QToolButton>

#include <array>
#include <functional>

static void InitResources() { Q_INIT_RESOURCE(veridan); }

// Each dialog gets what it reports into at construction, then its owner.
template <typename T, typename... TArgs>
static void Make(T*& pointer, TArgs... args)
{
    // Dialogs are owned by the main window so that they centre on it.
    pointer = new T(args..., MainForm);
    pointer->setWindowFlag(Qt::Dialog);
    pointer->hide();
}

// An image window reports the pixel under the pointer into the status bar,
// and zooms only while the Zoom button is down (pressing Treatment releases it
// through the toggle group, which reports here as well). `more` gives the
// texts of the two panels after the three every window shares: the map
// coordinates and the index value.
static void WireImageView(TImageView* view, std::function<std::array<QString, 2>(const TPixelReadOut&)> more)
{
    QObject::connect(view, &TImageView::PixelReadOut, MainForm, [more](const TPixelReadOut& readOut) {
        const std::array<QString, 3> texts = ReadOutTexts(readOut);
        for (int panel = 0; panel < 3; ++panel) MainForm->SetPanel(panel, texts[panel]);
        const std::array<QString, 2> extra = more(readOut);
        MainForm->SetPanel(3, extra[0]);
        MainForm->SetPanel(4, extra[1]);
    });
    QAction* zoom = MainForm->ZoomSpeedButton->defaultAction();
    QObject::connect(zoom, &QAction::toggled, view, &TImageView::SetZoomMode);
    view->SetZoomMode(zoom->isChecked());
}

// The band window shows a band of the open set, which lies where the set
// does. The index window's image keeps the place and the bands it was
// computed from, whatever set has been opened since.
static std::array<QString, 2> BandReadOut(const TPixelReadOut& readOut)
{
    // The gray tone of a band that is not 8-bit is only its stretch: the row
    // above the status bar gives the band's value there ("Value: 8734"), or
    // "Value: no data"; so it does over the nodata of an 8-bit band.
    const TMainForm& m = *MainForm;
    QString value;
    const int position = m.CurrentBand;
    const int slot = position >= 1 && position < static_cast<int>(m.BandOrder.size()) ? m.BandOrder[position] : 0;
    if (readOut.OnImage && slot >= 1 && slot < MaxBandSlots) {
        const TBand& band = m.BandValues[slot];
        if (!band.Empty() && (band.Type() != TValueType::UInt8 || band.NoData()) && readOut.Line < band.Lines() &&
            readOut.Column < band.Columns()) {
            const std::optional<double> v = band.ValueAt(readOut.Column, readOut.Line);
            value = v ? QString("Value: %1").arg(*v, 0, 'g', 9) : QString("Value: no data");
        }
    }
    return {MapCoordinatesText(readOut, MainForm->Georef), value};
}

static std::array<QString, 2> IndexReadOut(const TPixelReadOut& readOut)
{
    if (!readOut.OnImage) return {};
    const TIndexSource& source = MainForm->IndexSource;
    return {MapCoordinatesText(readOut, source.Georef),
            QString::fromStdString(IndexValueText(source, readOut.Line, readOut.Column))};
}

void CreateForms()
{
    InitResources();
    MainForm = new TMainForm();
    ResultImageForm =
        new TResultImageForm(MainForm->MdiArea, [] { return QString::fromStdString(MainForm->IndexTitle); });
    ImageForm = new TImageForm(MainForm->MdiArea, [] { return QString::fromStdString(MainForm->BandCaption); });
    WireImageView(ResultImageForm, IndexReadOut);
    WireImageView(ImageForm, BandReadOut);
    Make(HistoGrisForm, static_cast<const TImageSet*>(MainForm), &MainForm->WorkDir, &MainForm->HistoFileName);
    Make(ImageSizeForm);
    Make(AuthorForm);
    Make(EnglishInfoForm);
    Make(FrenchInfoForm);
    Make(CopyrigthForm);
    Make(SpanishInfoForm);
    Make(SatTypeForm, &MainForm->SatTypeCancelled);
    Make(LandsatForm, &MainForm->LandsatReturned);
    Make(DiagTreatmentForm, &MainForm->LandsatIndexCancelled);
    Make(SelectHistoForm);
    Make(SPOT1Form, &MainForm->Spot1Returned);
    Make(DiagSpotForm1, DiagTreatmentForm->IndexSelected, &MainForm->SpotIndexCancelled);
    Make(PondCoeffForm);
    Make(SPOT5Form, SPOT1Form->BandSelected, &MainForm->Spot5Returned);
    Make(LValueForm);
    Make(ReferenceForm);
    Make(IkonosForm2, SPOT1Form->BandSelected, &MainForm->IkonosReturned);
    Make(DiagIkonosTreatmentForm, DiagTreatmentForm->IndexSelected, &MainForm->IkonosIndexCancelled);
    // Today's sensors, after the windows of old.
    Make(OliForm, &MainForm->OliReturned);
    Make(Sentinel2Form, &MainForm->Sentinel2Returned);
    Make(DiagOliTreatmentForm, int32_t{LandsatOli}, DiagTreatmentForm->IndexSelected, &MainForm->OliIndexCancelled);
    Make(DiagS2TreatmentForm, int32_t{Sentinel2}, DiagTreatmentForm->IndexSelected,
         &MainForm->Sentinel2IndexCancelled);
}

void DestroyForms()
{
    // The dialogs and image windows are children of the main window.
    delete MainForm;
    MainForm = nullptr;
    ResultImageForm = nullptr;
    ImageForm = nullptr;
    HistoGrisForm = nullptr;
    ImageSizeForm = nullptr;
    AuthorForm = nullptr;
    EnglishInfoForm = nullptr;
    FrenchInfoForm = nullptr;
    CopyrigthForm = nullptr;
    SpanishInfoForm = nullptr;
    SatTypeForm = nullptr;
    LandsatForm = nullptr;
    DiagTreatmentForm = nullptr;
    SelectHistoForm = nullptr;
    SPOT1Form = nullptr;
    DiagSpotForm1 = nullptr;
    PondCoeffForm = nullptr;
    SPOT5Form = nullptr;
    LValueForm = nullptr;
    ReferenceForm = nullptr;
    IkonosForm2 = nullptr;
    DiagIkonosTreatmentForm = nullptr;
    OliForm = nullptr;
    Sentinel2Form = nullptr;
    DiagOliTreatmentForm = nullptr;
    DiagS2TreatmentForm = nullptr;
}
