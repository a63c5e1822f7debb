// The thin layer between the forms and the platform: modal showing, file
// dialogs, message boxes and the screen cursor. Production calls Qt; tests
// install a scripted driver (tests/common/Scripteddriver.h) in its place.
#pragma once

#include <QCursor>
#include <QRect>
#include <QString>

#include <functional>

class QDialog;
class QPushButton;
class QWidget;
class TFileDialog;

// Shows a dialog modally; returns its result (QDialog::Accepted / Rejected).
int ShowModal(QDialog& dialog);

// The dialogs' buttons of the OK kind (the default button) and of the cancel
// kind ("Return"), named as the forms name them; the caller connects them.
QPushButton* MakeOkButton(QWidget* parent, const char* name = "BitBtn1");
QPushButton* MakeReturnButton(QWidget* parent, const QString& caption, const char* name = "BitBtn2");

// A message box with one OK button, no icon and no owner window.
void MessageBox(const QString& text, const QString& title);

// Runs a command so that no exception leaves it: one is shown in a message
// box titled "ERROR", the pointer goes back to the arrow and the program
// goes on.
void RunGuarded(const std::function<void()>& command);

// The application-wide screen cursor.
enum : int {
    crArrow = 0,
    crHourGlass = -11,
    ZoomCursor = 30,
};
void RegisterScreenCursor(int number, const QCursor& cursor);
void SetScreenCursor(int number);
int ScreenCursor();

// `frame` moved just enough to lie inside `available` (a screen's free
// area): a window that fits keeps its place, one that reaches past an edge
// slides back, and one larger than the area starts at its left or top edge.
QRect KeepOnScreen(const QRect& frame, const QRect& available);

// An open or save dialog described the way the forms describe theirs:
// Filter is "description|pattern|description|pattern", FilterIndex is 1-based.
class TFileDialog {
public:
    enum TKind { Open, Save };
    explicit TFileDialog(TKind kind = Open, QString objectName = {});

    TKind Kind;
    QString Name;  // the control's name, as tests know it
    QString Title;
    QString Filter;
    QString InitialDir;
    QString FileName;
    int FilterIndex = 1;

    // Shows the dialog; true when the user confirmed a name.
    bool Execute();

    // "Raw Files [*.raw]|*.raw|Bitmaps [*.bmp]|*.bmp" -> Qt's name filters.
    QStringList NameFilters() const;
    // The same filter's descriptions, as the user reads them in the dialog.
    QStringList Descriptions() const;
};

// What tests put in place of the platform.
class TToolkitDriver {
public:
    virtual ~TToolkitDriver() = default;
    virtual int ShowModal(QDialog& dialog) = 0;
    virtual bool ExecuteFileDialog(TFileDialog& dialog) = 0;
    virtual void MessageBox(const QString& text, const QString& title) = 0;
};
// nullptr puts the platform back.
void SetToolkitDriver(TToolkitDriver* driver);
TToolkitDriver* ToolkitDriver();
