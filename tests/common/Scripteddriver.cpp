/*
 * Implements the scripted driver. The constructor installs it as the toolkit driver and keeps the
 * previous one; the destructor restores that one, so drivers nest by scope. Dialog, File and
 * CancelFile append steps to a queue. ShowModal and ExecuteFileDialog consume only the front step,
 * and only when its kind matches and its name equals the dialog's objectName (or Name) or its
 * title. A mismatch is recorded in Failures and answered as a rejection, leaving the queue as it
 * was.
 */
#include "Scripteddriver.h"

#include <QDialog>

TScriptedDriver::TScriptedDriver()
{
    FPrevious = ToolkitDriver();
    SetToolkitDriver(this);
}

TScriptedDriver::~TScriptedDriver() { SetToolkitDriver(FPrevious); }

TScriptedDriver& TScriptedDriver::Dialog(const QString& name, std::function<void(QDialog&)> action)
{
    TStep step{TStep::DialogStep, name, std::move(action), {}, {}, 1, false};
    FSteps.push_back(std::move(step));
    return *this;
}

TScriptedDriver& TScriptedDriver::File(const QString& name, const QString& fileName, int filterIndex)
{
    TStep step{TStep::FileStep, name, {}, {}, fileName, filterIndex, false};
    FSteps.push_back(std::move(step));
    return *this;
}

TScriptedDriver& TScriptedDriver::CancelFile(const QString& name)
{
    TStep step{TStep::FileStep, name, {}, {}, {}, 1, true};
    FSteps.push_back(std::move(step));
    return *this;
}

TScriptedDriver& TScriptedDriver::InspectFile(const QString& name, std::function<void(const TFileDialog&)> check)
{
    // Attaches to the last file step of that name.
    for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it)
        if (it->Kind == TStep::FileStep && it->Name == name) {
            it->Check = std::move(check);
            return *this;
        }
    // The error is recorded rather than thrown, so it surfaces through Problems at the end of the
    // test.
    Failures << "InspectFile without a file step named " + name;
    return *this;
}

QString TScriptedDriver::Problems() const
{
    QStringList all = Failures;
    for (const TStep& step : FSteps)
        all << QString("step never used: %1 %2").arg(step.Kind == TStep::DialogStep ? "dialog" : "file", step.Name);
    return all.join("\n");
}

int TScriptedDriver::ShowModal(QDialog& dialog)
{
    const QString who = dialog.objectName() + " / " + dialog.windowTitle();
    if (FSteps.empty() || FSteps.front().Kind != TStep::DialogStep ||
        (FSteps.front().Name != dialog.objectName() && FSteps.front().Name != dialog.windowTitle())) {
        Failures << "unexpected dialog: " + who +
                        (FSteps.empty() ? QString(" (no step left)") : " (expected " + FSteps.front().Name + ")");
        return QDialog::Rejected;
    }
    // The step is taken off the queue before its action runs, so a nested modal that the action
    // opens is matched against the next step.
    TStep step = std::move(FSteps.front());
    FSteps.pop_front();

    // Close by a button: the button's handler calls done(), which emits finished.
    bool finished = false;
    int result = QDialog::Rejected;
    // The lambda captures locals by reference. It runs synchronously from done() or close() within
    // this call, and the connection is removed before those locals go away.
    auto connection = QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        finished = true;
        result = r;
    });
    // Clears any result left from an earlier showing of the same dialog object.
    dialog.setResult(0);
    dialog.show();
    if (step.Action) step.Action(dialog);
    if (!finished) {
        // The window frame's close box: a close event, which a dialog turns into reject().
        dialog.close();
        // A dialog whose close event is ignored still counts as rejected.
        if (!finished) result = QDialog::Rejected;
    }
    QObject::disconnect(connection);
    dialog.hide();
    return result;
}

bool TScriptedDriver::ExecuteFileDialog(TFileDialog& dialog)
{
    // The title is recorded before matching, so even an unexpected file dialog appears in
    // FileDialogsSeen.
    FileDialogsSeen.push_back(dialog.Title);
    if (FSteps.empty() || FSteps.front().Kind != TStep::FileStep ||
        (FSteps.front().Name != dialog.Name && FSteps.front().Name != dialog.Title)) {
        Failures << "unexpected file dialog: " + dialog.Name + " / " + dialog.Title +
                        (FSteps.empty() ? QString(" (no step left)") : " (expected " + FSteps.front().Name + ")");
        return false;
    }
    TStep step = std::move(FSteps.front());
    FSteps.pop_front();
    // Check runs even for a cancelling step, and before the answer is written into the dialog.
    if (step.Check) step.Check(dialog);
    if (step.Cancel) return false;
    dialog.FileName = step.FileName;
    dialog.FilterIndex = step.FilterIndex;
    return true;
}

// Message boxes are only recorded; they never consume a step or fail the test.
void TScriptedDriver::MessageBox(const QString& text, const QString& title) { Messages.push_back({text, title}); }
