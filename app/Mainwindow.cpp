#include "Mainwindow.h"

#include "Author.h"
#include "Copyrigth.h"
#include "Englishinfo.h"
#include "Frenchinfo.h"
#include "Graytones.h"
#include "Histogris.h"
#include "Navigation.h"
#include "Openimageset.h"
#include "Reference.h"
#include "Saveindex.h"
#include "Selecthisto.h"
#include "Spanishinfo.h"
#include "Treatment.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle(" Veridan_V2");
    setWindowIcon(QIcon(":/veridan.png"));
    resize(817, 652);

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName("MdiArea");
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea);

    MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");
    Files = MainMenu->addMenu("Files");
    Files->setObjectName("Files");
    Open = MenuItem(Files, "Open", "Open Gray Tone  Image Set", &TMainForm::OpenClick);
    N1 = Files->addSeparator();
    N1->setObjectName("N1");
    Exit = MenuItem(Files, "Exit", "Exit", &TMainForm::ExitClick);

    Tools = MainMenu->addMenu("Tools");
    Tools->setObjectName("Tools");
    Histo = MenuItem(Tools, "Histo", "Histogram", &TMainForm::HistoClick);
    GTNumber = MenuItem(Tools, "GTNumber", "Gray Tones Number", &TMainForm::GTNumberClick);
    N2 = Tools->addSeparator();
    N2->setObjectName("N2");
    Treatment = MenuItem(Tools, "Treatment", "Treatment", &TMainForm::TreatmentClick);

    Window = MainMenu->addMenu("Window");
    Window->setObjectName("Window");
    Cascade1 = MenuItem(Window, "Cascade1", "Cascade", &TMainForm::Cascade1Click);
    Tile1 = MenuItem(Window, "Tile1", "Tile", &TMainForm::Tile1Click);
    Previous1 = MenuItem(Window, "Previous1", "Previous", &TMainForm::Previous1Click);
    Next1 = MenuItem(Window, "Next1", "Next", &TMainForm::Next1Click);

    About = MainMenu->addMenu("About");
    About->setObjectName("About");
    Author = MenuItem(About, "Author", "Author", &TMainForm::AuthorClick);
    Copyrigth = MenuItem(About, "Copyrigth", "Copyright", &TMainForm::CopyrigthClick);
    Infos = About->addMenu("Infos");
    Infos->setObjectName("Infos");
    English = MenuItem(Infos, "English", "English", &TMainForm::EnglishClick);
    French = MenuItem(Infos, "French", "French", &TMainForm::FrenchClick);
    Spanish = MenuItem(Infos, "Spanish", "Spanish", &TMainForm::SpanishClick);
    References = MenuItem(About, "References", "References", &TMainForm::ReferencesClick);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFixedHeight(34);
    ToolBar1->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    ToggleGroup = new QActionGroup(this);
    ToggleGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    OpenSpeedButton = ToolButton("OpenSpeedButton", "Open Image Set", ":/open.png", {32, 32},
                                 &TMainForm::OpenSpeedButtonClick);
    Separator("ToolButton4");
    PreviousSpeedButton = ToolButton("PreviousSpeedButton", "Previous Image", ":/previous.png", {17, 32},
                                     &TMainForm::PreviousSpeedButtonClick);
    NextSpeedButton = ToolButton("NextSpeedButton", "Next Image", ":/next.png", {17, 32},
                                 &TMainForm::NextSpeedButtonClick);
    Separator("ToolButton2");
    SaveIndexSpeedButton = ToolButton("SaveIndexSpeedButton", "Save Index Image", ":/save.png", {32, 32},
                                      &TMainForm::SaveIndexSpeedButtonClick);
    Separator("ToolButton1");
    ZoomSpeedButton = ToolButton("ZoomSpeedButton", "Zoom", ":/zoom.png", {32, 32},
                                 &TMainForm::ZoomSpeedButtonClick, true);
    Separator("ToolButton3");
    TreatmentSpeedButton = ToolButton("TreatmentSpeedButton", "Treatment", ":/treatment.png", {32, 32},
                                      &TMainForm::TreatmentSpeedButtonClick, true);
    Separator("ToolButton6");
    HistoSpeedButton = ToolButton("HistoSpeedButton", "Histo", ":/histo.png", {32, 32},
                                  &TMainForm::HistoSpeedButtonClick);
    Separator("ToolButton5");
    ExitSpeedButton = ToolButton("ExitSpeedButton", "Exit", ":/exit.png", {32, 32},
                                 &TMainForm::ExitSpeedButtonClick);

    StatusBar = statusBar();
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar);
        StatusPanel[i]->setObjectName(QString("StatusPanel%1").arg(i + 1));
        StatusPanel[i]->setFixedWidth(250);
        StatusPanel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar->addWidget(StatusPanel[i]);
    }
    // The map coordinates and the index value get a row of their own, just
    // above the status bar: the three panels there already take the frame's
    // whole width, and squeezed beside them the new texts could not be read.
    // The row stays hidden until it has something to show, so a set of raw
    // bands looks as it always did.
    ReadOutBar = new QToolBar(this);
    ReadOutBar->setObjectName("ReadOutBar");
    ReadOutBar->setMovable(false);
    ReadOutBar->setFloatable(false);
    addToolBar(Qt::BottomToolBarArea, ReadOutBar);
    MapPanel = new QLabel(ReadOutBar);
    ValuePanel = new QLabel(ReadOutBar);
    MapPanel->setObjectName("StatusPanel4");
    ValuePanel->setObjectName("StatusPanel5");
    for (QLabel* panel : {MapPanel, ValuePanel}) {
        panel->setFixedWidth(250);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        ReadOutBar->addWidget(panel);
    }
    ReadOutBar->hide();

    // Band file dialogs: titles, filters and folders as the users know them.
    // The GDAL entries come after them, so entries 1 and 2 keep their meaning:
    // 3 reads GeoTIFF, 4 any file GDAL recognises.
    const QString gdalEntries = "|GeoTIFF [*.tif]|*.tif;*.tiff|All GDAL Rasters [*.*]|*";
    static const char* tmTitles[8] = {nullptr, "OPEN LANDSAT BAND 1", "OPEN LANDSAT BAND 2", "OPEN LANDSAT BAND 3",
                                      "OPEN LANDSAT BAND 4", "OPEN LANDSAT BAND 5", "OPEN LANDSAT BAND 6 [THERMIC]",
                                      "OPEN LANDSAT BAND 7"};
    for (int k = 1; k <= 7; ++k) {
        TFileDialog& d = OpenTMPictureDialog[k];
        d.Name = QString("OpenTMPictureDialog%1").arg(k);
        d.Title = tmTitles[k];
        d.Filter = QString("Raw Files [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp") + gdalEntries;
        d.InitialDir = k <= 3 ? "c:\\images" : "C:\\images";
    }
    static const char* spotTitles[5] = {nullptr, " OPEN BAND XS1", " OPEN BAND XS2", "OPEN BAND XS3", "OPEN BAND XS4"};
    for (int k = 1; k <= 4; ++k) {
        TFileDialog& d = OpenSPOTPictureDialog[k];
        d.Name = QString("OpenSPOTPictureDialog%1").arg(k);
        d.Title = spotTitles[k];
        d.Filter = (k == 4 ? QString("Raster Images [*.raw}|*.raw|Bitmaps [*.bmp]|*.bmp")
                           : QString("Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp")) +
                   gdalEntries;
    }
    for (int k = 1; k <= 4; ++k) {
        TFileDialog& d = OpenIkonosPictureDialog[k];
        d.Name = QString("OpenIkonosPictureDialog%1").arg(k);
        d.Title = QString("OPEN IKONOS MS%1").arg(k);
        d.Filter = QString("Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp") + gdalEntries;
        d.InitialDir = "C:\\images";
    }
    for (int k = 1; k <= FamilyBandCount(LandsatOli); ++k) {
        TFileDialog& d = OpenOLIPictureDialog[k];
        d.Name = QString("OpenOLIPictureDialog%1").arg(k);
        d.Title = QString("OPEN LANDSAT OLI BAND %1").arg(k);
        d.Filter = QString("Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp") + gdalEntries;
    }
    // Sentinel-2 bands come as JPEG 2000: a filter of their own spares the
    // search among "All GDAL Rasters".
    for (int k = 1; k <= FamilyBandCount(Sentinel2); ++k) {
        TFileDialog& d = OpenS2PictureDialog[k];
        d.Name = QString("OpenS2PictureDialog%1").arg(k);
        d.Title = QString("OPEN SENTINEL-2 BAND %1").arg(QString::fromStdString(BandName(Sentinel2, k)));
        d.Filter = QString("Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp") + gdalEntries +
                   "|JPEG 2000 [*.jp2]|*.jp2";
    }
    SavePictureDialog1.Title = "SAVE RESULT";
    SavePictureDialog1.Filter = "Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp"
                                "|GeoTIFF [*.tif]|*.tif;*.tiff|GeoTIFF float [*.tif]|*.tif;*.tiff";
    SavePictureDialog1.InitialDir = "c:\\images";

    RegisterScreenCursor(ZoomCursor, QCursor(QPixmap(":/LoupeCurseur"), 13, 12));
    SetScreenCursor(crArrow);
}

TMainForm::~TMainForm() = default;

QAction* TMainForm::MenuItem(QMenu* menu, const char* name, const QString& caption, void (TMainForm::*handler)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    return action;
}

QToolButton* TMainForm::ToolButton(const char* name, const QString& hint, const QString& glyph, QSize size,
                                   void (TMainForm::*handler)(), bool toggle)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(QIcon(glyph));
    button->setIconSize(size);
    button->setFixedSize(size);
    button->setAutoRaise(true);
    if (toggle) {
        // The button shows an action of the group, so that pressing one releases
        // the other and pressing a down button releases it.
        auto* action = new QAction(QIcon(glyph), hint, this);
        action->setObjectName(QString(name) + "Action");
        action->setCheckable(true);
        ToggleGroup->addAction(action);
        button->setDefaultAction(action);
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    } else {
        connect(button, &QToolButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    }
    ToolBar1->addWidget(button);
    return button;
}

void TMainForm::Separator(const char* name)
{
    auto* gap = new QWidget(ToolBar1);
    gap->setObjectName(name);
    gap->setFixedSize(8, 32);
    ToolBar1->addWidget(gap);
}

QMenu* TMainForm::createPopupMenu()
{
    // Qt's menu of the bars would let a right click hide the tool bar, with no
    // way to bring it back: the bars have no context menu.
    return nullptr;
}

bool TMainForm::ZoomDown() const { return ZoomSpeedButton->isChecked(); }

void TMainForm::SetPanel(int panel, const QString& text)
{
    QLabel* label = panel == 3 ? MapPanel : panel == 4 ? ValuePanel : StatusPanel[panel];
    label->setText(text);
    if (panel < 3) return;
    // The row is there while the pointer is over a pixel that has something
    // to show in it, and goes again over a pixel that has nothing (a band of
    // raw files). Between the pixels, past the image, it keeps its place with
    // its texts emptied: it does not come and go at every crossing of an
    // image's edge. The pixel panels are set first, so the first one tells
    // whether the pointer is over a pixel.
    if (!MapPanel->text().isEmpty() || !ValuePanel->text().isEmpty())
        ReadOutBar->show();
    else if (!StatusPanel[0]->text().isEmpty())
        ReadOutBar->hide();
}

void TMainForm::OpenClick() { OpenCommand(); }
void TMainForm::OpenSpeedButtonClick() { OpenCommand(); }

void TMainForm::OpenCommand()
{
    const auto before = BandRaster;
    OpenImageSet();
    // Coordinates left in the row belong to the set before: a new set with
    // no place on the map has none to show, and the row goes at once rather
    // than at the pointer's next move. An abandoned Open changes nothing.
    if (BandRaster != before && !Georef.HasTransform) {
        MapPanel->clear();
        ValuePanel->clear();
        ReadOutBar->hide();
    }
}
void TMainForm::ExitClick() { close(); }
void TMainForm::ExitSpeedButtonClick() { close(); }

void TMainForm::HistoClick()
{
    // The histogram window opens however the selection dialog was closed.
    ShowModal(*SelectHistoForm);
    ShowModal(*HistoGrisForm);
}
void TMainForm::HistoSpeedButtonClick() { HistoClick(); }

void TMainForm::GTNumberClick() { GrayTonesNumber(); }
void TMainForm::TreatmentClick() { TreatmentCommand(); }
void TMainForm::TreatmentSpeedButtonClick() { TreatmentCommand(); }
void TMainForm::SaveIndexSpeedButtonClick() { SaveIndexImage(); }
void TMainForm::PreviousSpeedButtonClick() { PreviousBand(); }
void TMainForm::NextSpeedButtonClick() { NextBand(); }

void TMainForm::ZoomSpeedButtonClick() { SetScreenCursor(ZoomDown() ? ZoomCursor : crArrow); }

void TMainForm::Cascade1Click() { MdiArea->cascadeSubWindows(); }
void TMainForm::Tile1Click()
{
    // Horizontal tiling: the windows one above the other, each the full width
    // of the frame (Qt's own tiling makes a grid, side by side for two).
    // Minimised windows keep their place as icons along the bottom, and the
    // tiles leave that strip free.
    QList<QMdiSubWindow*> tiled;
    int iconStrip = 0;
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        if (!window->isVisible()) continue;
        if (window->isMinimized())
            iconStrip = std::max(iconStrip, window->height());
        else
            tiled << window;
    }
    if (tiled.isEmpty()) return;
    const QRect area = MdiArea->viewport()->rect().adjusted(0, 0, 0, -iconStrip);
    const int count = static_cast<int>(tiled.size());
    int top = area.top();
    for (int i = 0; i < count; ++i) {
        // The odd pixels of the division are spread over the tiles; the last
        // one ends exactly at the bottom.
        const int bottom = area.top() + area.height() * (i + 1) / count;
        if (tiled[i]->isMaximized()) tiled[i]->showNormal();
        tiled[i]->setGeometry(area.left(), top, area.width(), bottom - top);
        top = bottom;
    }
}
void TMainForm::Previous1Click() { MdiArea->activatePreviousSubWindow(); }
void TMainForm::Next1Click() { MdiArea->activateNextSubWindow(); }

void TMainForm::AuthorClick() { ShowModal(*AuthorForm); }
void TMainForm::CopyrigthClick() { ShowModal(*CopyrigthForm); }
void TMainForm::EnglishClick() { ShowModal(*EnglishInfoForm); }
void TMainForm::FrenchClick() { ShowModal(*FrenchInfoForm); }
void TMainForm::SpanishClick() { ShowModal(*SpanishInfoForm); }
void TMainForm::ReferencesClick() { ShowModal(*ReferenceForm); }
