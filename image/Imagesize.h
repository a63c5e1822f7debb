// Asks the size of a raw band whose descriptor file is missing. The size is
// what the boxes show: each change of a box is read at once into Lines or
// Columns, and the caller takes them when the dialog has closed.
#pragma once

#include <QDialog>

#include <cstdint>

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

    // The size the boxes show, read leniently (a number beyond 32 bits is kept
    // as typed, so that the size check refuses it).
    int64_t Lines = 0;
    int64_t Columns = 0;

    // Fills both boxes with a size (both empty when there is none yet).
    void ShowSize(int64_t lines, int64_t columns);

public slots:
    void NumLineEditChange();
    void NumColEditChange();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TImageSizeForm* ImageSizeForm;
