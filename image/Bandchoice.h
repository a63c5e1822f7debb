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
    // `bands` as the file describes them, band 1 first. `slot` is the band
    // of the set being filled (7 for TM7) and `slotCaption` the band
    // window's caption for it (" BAND 7. [Far-InfraRed] - "). The file's band
    // of that number starts chosen when it can be read; otherwise none does.
    TBandChoiceForm(const QString& fileName, const std::vector<TGdalBandInfo>& bands, int slot,
                    const QString& slotCaption = QString(), QWidget* parent = nullptr);

    QLabel* Label1;          // which file, how many bands, for which band of the set
    QListWidget* ListBox1;   // "Band 1", "Band 2: <description>", ...
    QPushButton* BitBtn1;    // OK
    QPushButton* BitBtn2;    // Cancel

    // The band chosen (1-based), 0 while no band that can be read is chosen.
    int Band() const;

    // The band of the set as Label1 names it: "BAND 7 [Far-InfraRed]" for
    // the caption " BAND 7. [Far-InfraRed] - ".
    static QString SlotName(const QString& slotCaption);

    // What the list shows for band `number`.
    static QString BandText(int number, const TGdalBandInfo& band);
    // Whether the program can load such a band: 8-bit unsigned only.
    static bool Readable(const TGdalBandInfo& band);

public slots:
    void ListBox1Change();
    void ListBox1DblClick();
};
