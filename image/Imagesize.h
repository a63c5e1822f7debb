// Asks the size of a raw band whose descriptor file is missing. The edit
// boxes write into the image set as the user types.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TImageSizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TImageSizeForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QGroupBox* GroupBox1;
    QLabel* Label2;  // "lines"
    QLabel* Label3;  // "columns"
    QLineEdit* NumLineEdit;
    QLineEdit* NumColEdit;
    QPushButton* BitBtn1;  // OK

public slots:
    void NumLineEditChange();
    void NumColEditChange();
};

extern TImageSizeForm* ImageSizeForm;
