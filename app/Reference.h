// The formulas of the indices as this program computes them, with the
// literature they come from.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TReferenceForm : public QDialog {
    Q_OBJECT
public:
    explicit TReferenceForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;  // OK: closes the window with an accepted result
};

extern TReferenceForm* ReferenceForm;
