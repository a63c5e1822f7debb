/*
 * Checks the main window as it is built and how it behaves without any image: its start state,
 * menu and toolbar layout, the Zoom and Treatment toggles, the file dialog settings, Exit, tiling
 * of the image windows and the absence of context menus. Every test runs on a fresh program from
 * the shared fixture and drives it through actions and button clicks.
 */
#include "Fixtures.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>

using TMainWindowTest = TProgramTest;

TEST_F(TMainWindowTest, StartsWithTheFrameTwoEmptyImageWindowsAndAnEmptyStatusBar)
{
    // The title keeps its leading space.
    EXPECT_EQ(MainForm->windowTitle(), " Veridan_V2");
    const auto windows = MainForm->MdiArea->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    // Both empty image windows start with the 1:1 zoom in their title.
    for (QMdiSubWindow* w : windows) EXPECT_EQ(w->windowTitle(), "Image (1:1)");
    // Every status panel starts blank and 250 pixels wide.
    for (QLabel* panel : MainForm->StatusPanel) {
        EXPECT_TRUE(panel->text().isEmpty());
        EXPECT_EQ(panel->width(), 250);
    }
    EXPECT_EQ(ScreenCursor(), crArrow);
    EXPECT_FALSE(MainForm->ZoomSpeedButton->isChecked());
    EXPECT_EQ(MainForm->Lines, 0);
    EXPECT_EQ(MainForm->Columns, 0);
    EXPECT_EQ(MainForm->BandCount, 0);
    EXPECT_EQ(MainForm->CurrentBand, 0);
    // Band slots 1 to 7 are all empty before any Open.
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(MainForm->BandRaster[k]);
    EXPECT_FALSE(MainForm->HasBlue || MainForm->HasGreen || MainForm->HasRed || MainForm->HasNearInfraRed ||
                 MainForm->HasMidInfraRed || MainForm->HasFarInfraRed || MainForm->HasThermic);
}

TEST_F(TMainWindowTest, MenusHoldEveryItemWithItsCaptionInOrder)
{
    struct TItem {
        const char* menu;
        std::vector<std::pair<const char*, const char*>> items;  // name, caption ("" = separator)
    };
    // The fourth About entry has an empty name, so only its caption "Infos" is checked, and the
    // Infos submenu is then found by its own object name.
    const std::vector<TItem> expected = {
        {"Files", {{"Open", "Open Gray Tone  Image Set"}, {"N1", ""}, {"Exit", "Exit"}}},
        {"Tools", {{"Histo", "Histogram"}, {"GTNumber", "Gray Tones Number"}, {"N2", ""}, {"Treatment", "Treatment"}}},
        {"Window", {{"Cascade1", "Cascade"}, {"Tile1", "Tile"}, {"Previous1", "Previous"}, {"Next1", "Next"}}},
        {"About", {{"Author", "Author"}, {"Copyrigth", "Copyright"}, {"", "Infos"}, {"References", "References"}}},
        {"Infos", {{"English", "English"}, {"French", "French"}, {"Spanish", "Spanish"}}},
    };
    QStringList topCaptions;
    for (QAction* a : MainForm->MainMenu->actions()) topCaptions << a->text();
    EXPECT_EQ(topCaptions, QStringList({"Files", "Tools", "Window", "About"}));
    for (const TItem& menu : expected) {
        auto* m = MainForm->findChild<QMenu*>(menu.menu);
        ASSERT_NE(m, nullptr) << menu.menu;
        const auto actions = m->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menu.items.size())) << menu.menu;
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            const auto& [name, caption] = menu.items[i];
            // An empty name skips the object name check.
            if (*name) {
                EXPECT_EQ(actions[i]->objectName(), name);
            }
            // An empty caption marks a separator, which is checked with isSeparator instead of its
            // text.
            if (*caption) {
                EXPECT_EQ(actions[i]->text(), caption);
            } else {
                EXPECT_TRUE(actions[i]->isSeparator()) << name;
            }
        }
    }
}

TEST_F(TMainWindowTest, ToolBarHoldsTheButtonsAndSeparatorsLeftToRight)
{
    struct TButton {
        const char* name;
        const char* hint;  // nullptr = separator
        int width;
        int height;
    };
    const TButton expected[] = {
        {"OpenSpeedButton", "Open Image Set", 32, 32}, {"ToolButton4", nullptr, 8, 32},
        {"PreviousSpeedButton", "Previous Image", 17, 32}, {"NextSpeedButton", "Next Image", 17, 32},
        {"ToolButton2", nullptr, 8, 32}, {"SaveIndexSpeedButton", "Save Index Image", 32, 32},
        {"ToolButton1", nullptr, 8, 32}, {"ZoomSpeedButton", "Zoom", 32, 32},
        {"ToolButton3", nullptr, 8, 32}, {"TreatmentSpeedButton", "Treatment", 32, 32},
        {"ToolButton6", nullptr, 8, 32}, {"HistoSpeedButton", "Histo", 32, 32},
        {"ToolButton5", nullptr, 8, 32}, {"ExitSpeedButton", "Exit", 32, 32},
    };
    std::vector<QWidget*> inOrder;
    // Only actions that have a widget are kept, so each listed entry, separators included, must
    // appear as a widget.
    for (QAction* a : MainForm->ToolBar1->actions())
        if (QWidget* w = MainForm->ToolBar1->widgetForAction(a)) inOrder.push_back(w);
    ASSERT_EQ(inOrder.size(), std::size(expected));
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        EXPECT_EQ(inOrder[i]->objectName(), expected[i].name);
        EXPECT_EQ(inOrder[i]->size(), QSize(expected[i].width, expected[i].height)) << expected[i].name;
        // A null hint marks a separator, so only its size, 8 by 32, is checked.
        if (expected[i].hint) {
            auto* button = qobject_cast<QToolButton*>(inOrder[i]);
            ASSERT_NE(button, nullptr) << expected[i].name;
            EXPECT_EQ(button->toolTip(), expected[i].hint);
            // A button without an icon fails even when its tooltip and size are right.
            EXPECT_FALSE(button->icon().isNull()) << expected[i].name << " has no glyph";
        }
    }
}

TEST_F(TMainWindowTest, ZoomAndTreatmentFormOneToggleGroupWithAllUpAllowed)
{
    // Pressing Zoom sets both the toggle and the zoom cursor.
    MainForm->ZoomSpeedButton->click();
    EXPECT_TRUE(MainForm->ZoomDown());
    EXPECT_EQ(ScreenCursor(), ZoomCursor);

    // Treatment before any Open shows no dialog, releases Zoom and ends on the arrow.
    MainForm->TreatmentSpeedButton->click();
    EXPECT_FALSE(MainForm->ZoomDown());
    EXPECT_TRUE(MainForm->TreatmentSpeedButton->isChecked());
    EXPECT_EQ(ScreenCursor(), crArrow);

    MainForm->TreatmentSpeedButton->click();  // a down button pressed again goes up
    EXPECT_FALSE(MainForm->TreatmentSpeedButton->isChecked());
    EXPECT_FALSE(MainForm->ZoomDown());

    // The first click puts Zoom down and the second puts it up again, which leaves the arrow
    // cursor.
    MainForm->ZoomSpeedButton->click();
    MainForm->ZoomSpeedButton->click();
    EXPECT_FALSE(MainForm->ZoomDown());
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TMainWindowTest, FileDialogsCarryTheirTitlesFiltersAndFolders)
{
    EXPECT_EQ(MainForm->OpenTMPictureDialog[6].Title, "OPEN LANDSAT BAND 6 [THERMIC]");
    // Folder strings are compared exactly, letter case included.
    EXPECT_EQ(MainForm->OpenTMPictureDialog[1].InitialDir, "c:\\images");
    EXPECT_EQ(MainForm->OpenTMPictureDialog[4].InitialDir, "C:\\images");
    // The GDAL entries follow the two of old, which keep their positions.
    const QString gdal = "|GeoTIFF [*.tif]|*.tif;*.tiff|All GDAL Rasters [*.*]|*";
    // A filter is a pipe-separated list of description and pattern pairs, and the four extra
    // entries are appended after the two raw and bitmap pairs.
    EXPECT_EQ(MainForm->OpenTMPictureDialog[7].Filter, "Raw Files [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp" + gdal);
    EXPECT_EQ(MainForm->OpenSPOTPictureDialog[1].Title, " OPEN BAND XS1");
    EXPECT_EQ(MainForm->OpenSPOTPictureDialog[3].Title, "OPEN BAND XS3");
    EXPECT_EQ(MainForm->OpenSPOTPictureDialog[4].Filter, "Raster Images [*.raw}|*.raw|Bitmaps [*.bmp]|*.bmp" + gdal);
    EXPECT_EQ(MainForm->OpenIkonosPictureDialog[2].Filter, "Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp" + gdal);
    // This dialog has no starting folder at all.
    EXPECT_TRUE(MainForm->OpenSPOTPictureDialog[2].InitialDir.isEmpty());
    EXPECT_EQ(MainForm->OpenIkonosPictureDialog[4].Title, "OPEN IKONOS MS4");
    EXPECT_EQ(MainForm->SavePictureDialog1.Title, "SAVE RESULT");
    EXPECT_EQ(MainForm->SavePictureDialog1.Filter, "Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp"
                                                   "|GeoTIFF [*.tif]|*.tif;*.tiff|GeoTIFF float [*.tif]|*.tif;*.tiff");
    // NameFilters turns each pair into Qt's "description (patterns)" form, with semicolons
    // becoming spaces: "*.tif;*.tiff" gives "(*.tif *.tiff)", and "*" stays "(*)".
    EXPECT_EQ(MainForm->OpenTMPictureDialog[1].NameFilters(),
              QStringList({"Raw Files [*.raw] (*.raw)", "Bitmaps [*.bmp] (*.bmp)", "GeoTIFF [*.tif] (*.tif *.tiff)",
                           "All GDAL Rasters [*.*] (*)"}));
}

TEST_F(TMainWindowTest, ExitClosesTheMainWindowAtOnce)
{
    MainForm->ExitSpeedButton->click();
    // Exit hides the frame at once, without asking anything.
    EXPECT_FALSE(MainForm->isVisible());
}

TEST_F(TMainWindowTest, TileStacksTheImageWindowsEachTheFullWidthOfTheFrame)
{
    QMdiArea* area = MainForm->MdiArea;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    // The viewport rectangle is the space the tiled windows must fill exactly.
    const QRect frame = area->viewport()->rect();

    MainForm->Tile1->trigger();
    const QRect upper = windows[0]->geometry(), lower = windows[1]->geometry();
    EXPECT_EQ(upper.topLeft(), frame.topLeft());
    EXPECT_EQ(upper.width(), frame.width());
    EXPECT_EQ(lower.width(), frame.width());
    EXPECT_EQ(lower.left(), frame.left());
    // QRect bottoms are inclusive, so the lower window starts one pixel below upper.bottom().
    EXPECT_EQ(lower.top(), upper.bottom() + 1);
    EXPECT_EQ(lower.bottom(), frame.bottom());
    // With an odd viewport height the two halves differ by one pixel.
    EXPECT_LE(std::abs(upper.height() - lower.height()), 1);

    // Tiling again after a cascade gives the same arrangement; a maximised
    // window is put back into its tile.
    MainForm->Cascade1->trigger();
    // A maximised window, after a cascade, is the case where tiling must restore the geometry.
    windows[1]->showMaximized();
    MainForm->Tile1->trigger();
    EXPECT_FALSE(windows[1]->isMaximized());
    // Tiling again gives pixel for pixel the same rectangles as the first tiling.
    EXPECT_EQ(windows[0]->geometry(), upper);
    EXPECT_EQ(windows[1]->geometry(), lower);

    // A closed (minimised) window keeps its icon; the other one takes the
    // whole width and the height above the icon.
    windows[0]->close();
    // Closing an image window minimises it instead of destroying it.
    ASSERT_TRUE(windows[0]->isMinimized());
    MainForm->Tile1->trigger();
    const QRect alone = windows[1]->geometry();
    EXPECT_EQ(alone.topLeft(), frame.topLeft());
    EXPECT_EQ(alone.width(), frame.width());
    EXPECT_GT(alone.height(), lower.height());
    // The remaining window stops above the minimised icon and does not overlap it.
    EXPECT_FALSE(alone.intersects(windows[0]->geometry()));
}

TEST_F(TMainWindowTest, NoRightClickOnTheBarsOffersToHideTheToolBar)
{
    // A null popup menu means the bars offer no menu to hide the toolbar.
    EXPECT_EQ(MainForm->createPopupMenu(), nullptr);
    for (QWidget* bar : {static_cast<QWidget*>(MainForm->ToolBar1), static_cast<QWidget*>(MainForm->MainMenu),
                         static_cast<QWidget*>(MainForm->OpenSpeedButton)}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        const QPoint at = bar->rect().center();
        // A mouse context-menu event is sent straight to the centre of each widget.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QCoreApplication::sendEvent(bar, &event);
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, nullptr);
        // Any popup that did open is closed, so the next widget starts with none showing.
        if (popup) popup->close();
        EXPECT_TRUE(MainForm->ToolBar1->isVisible());
    }
}
