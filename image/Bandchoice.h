// Asks which band of a raster file that holds several is to be loaded. Bands
// the program cannot read (not 8-bit) are listed too, greyed with their type,
// so the user sees why the band he expected cannot be taken.
#pragma once

#include "Gdalband.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

class TBandChoiceForm : public QDialog {
    Q_OBJECT
public:
    // `bands` as the file describes them, band 1 first. `preferred` (1-based)
    // starts chosen when it can be read; otherwise the first band that can.
    TBandChoiceForm(const QString& fileName, const std::vector<TGdalBandInfo>& bands, int preferred,
                    QWidget* parent = nullptr);

    QLabel* Label1;          // which file, how many bands
    QListWidget* ListBox1;   // "Band 1", "Band 2: <description>", ...
    QPushButton* BitBtn1;    // OK
    QPushButton* BitBtn2;    // Cancel

    // The band chosen (1-based), 0 while no band that can be read is chosen.
    int Band() const;

    // What the list shows for band `number`.
    static QString BandText(int number, const TGdalBandInfo& band);
    // Whether the program can load such a band: 8-bit unsigned only.
    static bool Readable(const TGdalBandInfo& band);

public slots:
    void ListBox1Change();
    void ListBox1DblClick();
};
