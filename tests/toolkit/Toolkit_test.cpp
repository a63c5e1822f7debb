// The toolkit seam: the scripted driver the GUI tests rely on, and a few
// smoke tests of the real platform paths (a timer answers the real dialog).
#include "Scripteddriver.h"
#include "Tempdir.h"
#include "Toolkit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <ostream>

// Texts print as text when an expectation fails.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

#include <gtest/gtest.h>

namespace {

// Runs `answer` on the first top-level widget of type T once the real modal
// loop is running.
template <typename T>
void AnswerSoon(std::function<void(T&)> answer)
{
    QTimer::singleShot(0, [answer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* target = qobject_cast<T*>(w); target && target->isVisible()) {
                answer(*target);
                return;
            }
    });
}

// The names the dialog's file list shows, once its folder has been read (the
// folder is read in the background): waits until `until` holds them, or 5 s.
QStringList ListedNames(QFileDialog& d, const std::function<bool(const QStringList&)>& until)
{
    auto* list = d.findChild<QAbstractItemView*>("listView");
    QStringList names;
    const QDeadlineTimer deadline(5000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        names.clear();
        if (!list) break;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            names << list->model()->index(row, 0, root).data().toString();
        names.sort();
    } while (!until(names) && !deadline.hasExpired());
    return names;
}

}  // namespace

TEST(TScriptedDriverTest, StepsAreTakenInOrderAndSurprisesAreRecorded)
{
    TScriptedDriver driver;
    QDialog dialog;
    dialog.setObjectName("Named");
    dialog.setWindowTitle(" A Title");
    auto* ok = new QPushButton("OK", &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    driver.Dialog("Named", [ok](QDialog&) { ok->click(); });
    driver.Dialog(" A Title");  // closed by its frame
    driver.File("Open me", "/tmp/x.raw", 2);
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);

    TFileDialog file;
    file.Title = "Open me";
    ASSERT_TRUE(file.Execute());
    EXPECT_EQ(file.FileName, "/tmp/x.raw");
    EXPECT_EQ(file.FilterIndex, 2);
    EXPECT_TRUE(driver.Problems().isEmpty()) << driver.Problems().toStdString();

    // Nothing scripted: the dialog is a failure, the file dialog is cancelled.
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(file.Execute());
    MessageBox("text", "TITLE");
    driver.CancelFile("never shown");
    EXPECT_EQ(driver.Failures.size(), 2);
    EXPECT_EQ(driver.Unused(), 1);
    ASSERT_EQ(driver.Messages.size(), 1u);
    EXPECT_EQ(driver.Messages[0].Title, "TITLE");
    driver.Failures.clear();
    EXPECT_TRUE(driver.Problems().contains("never shown"));
}

TEST(TToolkitSmokeTest, RealModalDialogAndMessageBoxRunTheirLoops)
{
    QDialog dialog;
    AnswerSoon<QDialog>([](QDialog& d) { d.accept(); });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);

    QString seenText;
    int buttons = 0;
    AnswerSoon<QMessageBox>([&](QMessageBox& box) {
        seenText = box.text() + "|" + box.windowTitle();
        buttons = static_cast<int>(box.buttons().size());
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        box.accept();
    });
    MessageBox("Line one", "INFO");
    EXPECT_EQ(seenText, "Line one|INFO");
    EXPECT_EQ(buttons, 1);
}

TEST(TToolkitSmokeTest, RealFileDialogGivesTheNameAndTheFilterChosen)
{
    TTempDir dir;
    const std::string band = dir.Write("b1.bmp", std::string(10, 'x'));
    TFileDialog file;
    file.Title = "OPEN LANDSAT BAND 1";
    file.Filter = "Raw Files [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp";
    file.InitialDir = "c:\\images";  // no such folder here: the dialog opens elsewhere
    QString title;
    AnswerSoon<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        d.selectNameFilter(d.nameFilters().at(1));
        d.selectFile(QString::fromStdString(band));
        QMetaObject::invokeMethod(&d, "accept");
    });
    ASSERT_TRUE(file.Execute());
    EXPECT_EQ(title, "OPEN LANDSAT BAND 1");
    EXPECT_EQ(file.FileName.toStdString(), band);
    EXPECT_EQ(file.FilterIndex, 2);

    // The next dialog whose folder does not exist opens where the last file was.
    QString folder;
    AnswerSoon<QFileDialog>([&](QFileDialog& d) {
        folder = d.directory().absolutePath();
        QMetaObject::invokeMethod(&d, "reject");
    });
    EXPECT_FALSE(file.Execute());
    EXPECT_EQ(folder.toStdString(), dir.Path());
}

TEST(TToolkitSmokeTest, TheScreenCursorFollowsTheProgramsMode)
{
    RegisterScreenCursor(ZoomCursor, QCursor(Qt::CrossCursor));
    SetScreenCursor(crHourGlass);
    EXPECT_EQ(ScreenCursor(), crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetScreenCursor(ZoomCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    SetScreenCursor(crArrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST(TToolkitSmokeTest, KeepOnScreenMovesAWindowJustEnoughToBeWhollyVisible)
{
    const QRect screen(0, 0, 1024, 768);
    const QRect panelAtTop(0, 30, 1024, 738);  // a task bar takes the top 30 rows
    const struct {
        const char* What;
        QRect Frame, Available, Placed;
    } cases[] = {
        {"fits: stays", {928, 178, 96, 379}, screen, {928, 178, 96, 379}},
        {"past the right edge", {928, 178, 301, 379}, screen, {723, 178, 301, 379}},
        {"past the bottom", {100, 500, 301, 379}, screen, {100, 389, 301, 379}},
        {"past both", {928, 600, 301, 379}, screen, {723, 389, 301, 379}},
        {"above and left of the area", {-40, 10, 301, 379}, panelAtTop, {0, 30, 301, 379}},
        {"larger than the area: from its top left", {500, 500, 2000, 1000}, panelAtTop, {0, 30, 2000, 1000}},
        {"an area that does not start at 0", {3000, 178, 301, 379}, {1024, 0, 1280, 1024}, {2003, 178, 301, 379}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeepOnScreen(c.Frame, c.Available), c.Placed) << c.What;
}

TEST(TToolkitSmokeTest, RealFileDialogOpensInItsFolderWhateverNameItRemembers)
{
    TTempDir work;
    TTempDir elsewhere;
    TFileDialog save(TFileDialog::Save);
    save.Title = "SAVE RESULT";
    save.Filter = "Raster Images [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp";
    // The last save went to another folder; this one must start in InitialDir.
    save.FileName = QString::fromStdString(elsewhere.File("result"));
    save.InitialDir = QString::fromStdString(work.Path());

    QString folder, offered;
    AnswerSoon<QFileDialog>([&](QFileDialog& d) {
        folder = d.directory().absolutePath();
        if (auto* name = d.findChild<QLineEdit*>("fileNameEdit")) offered = name->text();
        QMetaObject::invokeMethod(&d, "accept");  // the user takes what is offered
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(folder.toStdString(), work.Path());
    EXPECT_EQ(offered, "result");
    EXPECT_EQ(save.FileName.toStdString(), work.File("result"));

    // The same holds for an open dialog, whose remembered file is elsewhere.
    const std::string band = elsewhere.Write("b1.raw", "x");
    work.Write("b2.raw", "y");
    TFileDialog open;
    open.Title = "OPEN LANDSAT BAND 1";
    open.Filter = "Raw Files [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp";
    open.FileName = QString::fromStdString(band);
    open.InitialDir = QString::fromStdString(work.Path());
    AnswerSoon<QFileDialog>([&](QFileDialog& d) {
        folder = d.directory().absolutePath();
        QMetaObject::invokeMethod(&d, "reject");
    });
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(folder.toStdString(), work.Path());
}

TEST(TToolkitSmokeTest, RealFileDialogShowsEachFilterAsWordedAndItsPatternStillFilters)
{
    TTempDir dir;
    dir.Write("a.raw", "x");
    dir.Write("b.bmp", "x");
    dir.Write("c.txt", "x");
    dir.Write("d.tif", "x");
    dir.Write("e.tiff", "x");
    TFileDialog open;
    open.Title = "OPEN BAND XS4";
    // Blanks, a brace and parentheses in a description are the user's words too.
    // An entry may hold several patterns, separated by semicolons.
    open.Filter = "Raster Images [*.raw}|*.raw|Bitmaps [*.bmp]|*.bmp| Text  (notes) |*.txt|GeoTIFF [*.tif]|*.tif;*.tiff";
    open.InitialDir = QString::fromStdString(dir.Path());
    open.FilterIndex = 2;

    QStringList shown, first, second, third, fourth;
    int current = -1;
    AnswerSoon<QFileDialog>([&](QFileDialog& d) {
        auto* types = d.findChild<QComboBox*>("fileTypeCombo");
        if (!types) {
            ADD_FAILURE() << "no list of file types";
            d.reject();
            return;
        }
        for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
        current = types->currentIndex();
        second = ListedNames(d, [](const QStringList& n) { return n.contains("b.bmp"); });
        // The user picks the first entry from the list, then the third.
        types->setCurrentIndex(0);
        emit types->activated(0);
        first = ListedNames(d, [](const QStringList& n) { return n.contains("a.raw"); });
        types->setCurrentIndex(2);
        emit types->activated(2);
        types->setCurrentIndex(3);
        emit types->activated(3);
        fourth = ListedNames(d, [](const QStringList& n) { return n.contains("e.tiff"); });
        types->setCurrentIndex(2);
        emit types->activated(2);
        third = ListedNames(d, [](const QStringList& n) { return n.contains("c.txt"); });
        // ... and types the name.
        if (auto* name = d.findChild<QLineEdit*>("fileNameEdit")) name->setText("c.txt");
        QMetaObject::invokeMethod(&d, "accept");
        if (d.isVisible()) d.reject();  // refused: the test fails, but does not hang
    });
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(shown, QStringList({"Raster Images [*.raw}", "Bitmaps [*.bmp]", " Text  (notes) ", "GeoTIFF [*.tif]"}));
    EXPECT_EQ(current, 1);  // FilterIndex 2 chosen before the dialog opened
    EXPECT_EQ(second, QStringList({"b.bmp"}));
    EXPECT_EQ(first, QStringList({"a.raw"}));
    EXPECT_EQ(third, QStringList({"c.txt"}));
    EXPECT_EQ(fourth, QStringList({"d.tif", "e.tiff"}));
    EXPECT_EQ(open.FilterIndex, 3);
    EXPECT_EQ(open.FileName.toStdString(), dir.File("c.txt"));
}
