#include "Toolkit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <exception>

namespace {
TToolkitDriver* Driver = nullptr;
int CurrentCursor = crArrow;
QMap<int, QCursor>& Cursors()
{
    static QMap<int, QCursor> cursors;
    return cursors;
}
}  // namespace

void SetToolkitDriver(TToolkitDriver* driver) { Driver = driver; }
TToolkitDriver* ToolkitDriver() { return Driver; }

int ShowModal(QDialog& dialog)
{
    if (Driver) return Driver->ShowModal(dialog);
    return dialog.exec();
}

QPushButton* MakeOkButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent->style()->standardIcon(QStyle::SP_DialogOkButton), "OK", parent);
    button->setObjectName(name);
    button->setDefault(true);
    return button;
}

QPushButton* MakeReturnButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* button = new QPushButton(parent->style()->standardIcon(QStyle::SP_DialogCancelButton), caption, parent);
    button->setObjectName(name);
    return button;
}

void MessageBox(const QString& text, const QString& title)
{
    if (Driver) {
        Driver->MessageBox(text, title);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, nullptr);
    box.exec();
}

void RunGuarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        SetScreenCursor(crArrow);
        MessageBox(QString::fromLocal8Bit(e.what()), "ERROR");
    } catch (...) {
        SetScreenCursor(crArrow);
        MessageBox("An unexpected error stopped the command.", "ERROR");
    }
}

void RegisterScreenCursor(int number, const QCursor& cursor) { Cursors().insert(number, cursor); }

void SetScreenCursor(int number)
{
    CurrentCursor = number;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QCursor cursor;
    if (number == crArrow)
        cursor = QCursor(Qt::ArrowCursor);
    else if (number == crHourGlass)
        cursor = QCursor(Qt::WaitCursor);
    else
        cursor = Cursors().value(number, QCursor(Qt::ArrowCursor));
    // One override at a time: the arrow is the program's resting state.
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    if (number != crArrow) QGuiApplication::setOverrideCursor(cursor);
}

int ScreenCursor() { return CurrentCursor; }

QRect KeepOnScreen(const QRect& frame, const QRect& available)
{
    QRect placed = frame;
    if (placed.right() > available.right()) placed.moveRight(available.right());
    if (placed.left() < available.left()) placed.moveLeft(available.left());
    if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
    if (placed.top() < available.top()) placed.moveTop(available.top());
    return placed;
}

TFileDialog::TFileDialog(TKind kind, QString objectName) : Kind(kind), Name(std::move(objectName)) {}

QStringList TFileDialog::Descriptions() const
{
    const QStringList parts = Filter.split('|');
    QStringList descriptions;
    for (int i = 0; i + 1 < parts.size(); i += 2) descriptions << parts[i];
    return descriptions;
}

QStringList TFileDialog::NameFilters() const
{
    const QStringList parts = Filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt reads the patterns from the last parentheses of a filter; keep the
        // description as written and give the pattern its own.
        // Qt separates patterns by blanks; ours are separated by semicolons.
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << description + " (" + patterns + ")";
    }
    return filters;
}

namespace {
// The folder of the last file chosen in any dialog: where a dialog opens when
// its own starting folder does not exist on this machine (such as the
// "c:\images" of a drive letter).
QString LastFolder;
}  // namespace

bool TFileDialog::Execute()
{
    if (Driver) return Driver->ExecuteFileDialog(*this);
    QString folder = InitialDir;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = LastFolder;
    QFileDialog dialog(nullptr, Title, folder);
    dialog.setObjectName(Name);
    dialog.setAcceptMode(Kind == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Kind == Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saves replace existing files without asking, as every save of the program does.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The user reads each filter as the program words it ("Raw Files [*.raw]");
    // the pattern Qt is given in parentheses stays hidden but still filters.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = NameFilters();
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
    // Qt tidies the blanks of the text it shows; put back the words exactly.
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    const QStringList descriptions = Descriptions();
    if (types && types->count() == descriptions.size())
        for (int i = 0; i < types->count(); ++i) types->setItemText(i, descriptions[i]);
    // Only the remembered name is offered, never its folder: selecting a whole
    // path would take the dialog away from the folder it must open in.
    if (!FileName.isEmpty()) dialog.selectFile(QFileInfo(FileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().first();
    LastFolder = QFileInfo(FileName).absolutePath();
    // The entry's position, not its text, says which filter was chosen: two
    // texts may read alike once Qt has shortened them.
    int chosen = types && types->count() == filters.size() ? types->currentIndex() : -1;
    if (chosen < 0) {
        const QString selected = dialog.selectedNameFilter();
        chosen = filters.indexOf(selected);
        if (chosen < 0) chosen = descriptions.indexOf(selected);
    }
    FilterIndex = chosen >= 0 ? chosen + 1 : 1;
    return true;
}
