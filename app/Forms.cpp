#include "Forms.h"

#include "Author.h"
#include "Copyrigth.h"
#include "Diagikonostreatment.h"
#include "Diagindicestreatment.h"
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
#include "Pondcoeff.h"
#include "Reference.h"
#include "Resultimage.h"
#include "Satellitetype.h"
#include "Selecthisto.h"
#include "Spanishinfo.h"
#include "Spot1select.h"
#include "Spot5select.h"

#include <QAction>
#include <QMdiArea>
#include <QToolButton>

#include <array>

static void InitResources() { Q_INIT_RESOURCE(veridan); }

template <typename T>
static void Make(T*& pointer)
{
    // Dialogs are owned by the main window so that they centre on it.
    pointer = new T(MainForm);
    pointer->setWindowFlag(Qt::Dialog);
    pointer->hide();
}

// An image window reports the pixel under the pointer into the status bar,
// and zooms only while the Zoom button is down (pressing Treatment releases it
// through the toggle group, which reports here as well).
static void WireImageView(TImageView* view)
{
    QObject::connect(view, &TImageView::PixelReadOut, MainForm, [](const TPixelReadOut& readOut) {
        const std::array<QString, 3> texts = ReadOutTexts(readOut);
        for (int panel = 0; panel < 3; ++panel) MainForm->SetPanel(panel, texts[panel]);
    });
    QAction* zoom = MainForm->ZoomSpeedButton->defaultAction();
    QObject::connect(zoom, &QAction::toggled, view, &TImageView::SetZoomMode);
    view->SetZoomMode(zoom->isChecked());
}

void CreateForms()
{
    InitResources();
    MainForm = new TMainForm();
    ResultImageForm =
        new TResultImageForm(MainForm->MdiArea, [] { return QString::fromStdString(MainForm->IndexTitle); });
    ImageForm = new TImageForm(MainForm->MdiArea, [] { return QString::fromStdString(MainForm->BandCaption); });
    WireImageView(ResultImageForm);
    WireImageView(ImageForm);
    Make(HistoGrisForm);
    Make(ImageSizeForm);
    Make(AuthorForm);
    Make(EnglishInfoForm);
    Make(FrenchInfoForm);
    Make(CopyrigthForm);
    Make(SpanishInfoForm);
    Make(SatTypeForm);
    Make(LandsatForm);
    Make(DiagTreatmentForm);
    Make(SelectHistoForm);
    Make(SPOT1Form);
    Make(DiagSpotForm1);
    Make(PondCoeffForm);
    Make(SPOT5Form);
    Make(LValueForm);
    Make(ReferenceForm);
    Make(IkonosForm2);
    Make(DiagIkonosTreatmentForm);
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
}
