// A stand-in for the platform that GUI tests script: a queue of steps, each
// expecting one modal dialog or file dialog and acting on it; message boxes
// are recorded. An unexpected dialog, or a step left unused, is a failure the
// test reads from Failures / Unused().
#pragma once

#include "Toolkit.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

struct TRecordedMessage {
    QString Text;
    QString Title;
};

class TScriptedDriver : public TToolkitDriver {
public:
    TScriptedDriver();            // installs itself
    ~TScriptedDriver() override;  // puts the platform back

    // Expect the modal dialog whose objectName or window title is `name`; run
    // `action` on its real controls. If the action does not close the dialog
    // (an OK or Return button does), it is closed by its window frame.
    TScriptedDriver& Dialog(const QString& name, std::function<void(QDialog&)> action = {});
    // Expect a file dialog (by control name or title) and answer it.
    TScriptedDriver& File(const QString& name, const QString& fileName, int filterIndex = 1);
    TScriptedDriver& CancelFile(const QString& name);
    // Check what a file dialog was given before it is answered.
    TScriptedDriver& InspectFile(const QString& name, std::function<void(const TFileDialog&)> check);

    std::vector<TRecordedMessage> Messages;
    QStringList Failures;
    std::vector<QString> FileDialogsSeen;  // titles, in order
    int Unused() const { return static_cast<int>(FSteps.size()); }
    // Failures and unused steps, for an assertion message; empty when all is well.
    QString Problems() const;

    int ShowModal(QDialog& dialog) override;
    bool ExecuteFileDialog(TFileDialog& dialog) override;
    void MessageBox(const QString& text, const QString& title) override;

private:
    struct TStep {
        enum { DialogStep, FileStep } Kind;
        QString Name;
        std::function<void(QDialog&)> Action;
        std::function<void(const TFileDialog&)> Check;
        QString FileName;
        int FilterIndex = 1;
        bool Cancel = false;
    };
    std::deque<TStep> FSteps;
    TToolkitDriver* FPrevious = nullptr;
};
