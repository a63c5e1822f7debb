// The histogram window: counts the gray tones of the current input band or of
// the index image, draws them as 256 one-pixel bars and saves the counts as a
// 256-line text file.
#pragma once

#include "Graycount.h"
#include "Imageset.h"
#include "Toolkit.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class THistoGrisForm;

// The chart area; it only hands its paint event to the form.
class THistoPaintBox : public QWidget {
public:
    THistoPaintBox(THistoGrisForm* form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    THistoGrisForm* FForm;
};

class THistoGrisForm : public QDialog {
    Q_OBJECT
public:
    // Counts the bands and index image of `set`; Save opens in `workDir` and
    // records the chosen name in `fileName`. Any of them may be null.
    explicit THistoGrisForm(const TImageSet* set = nullptr, const std::string* workDir = nullptr,
                            std::string* fileName = nullptr, QWidget* parent = nullptr);

    THistoPaintBox* PaintBox;
    std::array<QLabel*, 13> ScaleLabel;  // "0", "20", ..., "240" under the ticks
    QPushButton* BitBtnOK;
    QPushButton* BitBtnSave;
    TFileDialog SaveDialog1{TFileDialog::Save, "SaveDialog1"};

    // Entry t: pixels of gray tone t in the image last counted.
    THistoCounts HistoCounts{};
    // For a band that is not 8-bit: its 256 bins of values (Valued), which
    // the axis labels, the title and a save follow; LeftOut counts the
    // pixels without a value left out of any band.
    TValueHistogram ValueBins;
    bool Valued = false;
    int64_t LeftOut = 0;
    // Slot (1..11) of the current input band; set by Open and band navigation.
    int32_t HistoBand = 0;

    // Fills HistoCounts from the chosen image: BandRaster[HistoBand] for
    // "Images In", IndexRaster otherwise, each at its own size. An empty slot
    // or a missing index image counts nothing.
    void CountSource();

    // Each showing starts where the window stands (left 928, top 178 at
    // first) and is moved just enough to lie wholly on the screen.
    void setVisible(bool visible) override;

public slots:
    // Counts and draws; runs inside PaintBox's paint event.
    void PaintBoxPaint();
    void BitBtnOKClick();
    void BitBtnSaveClick();

private:
    const TImageSet* FSet;
    const std::string* FWorkDir;
    std::string* FFileName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Moves the window just enough for its frame to lie on its screen.
    void KeepOnTheScreen(bool guessTitleBar);
};

extern THistoGrisForm* HistoGrisForm;

// The name of the histogram file for the name chosen in the Save dialog:
// ".xls" appended unless the name already ends with it (in any case).
QString HistogramFileName(const QString& chosen);
