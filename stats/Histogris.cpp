#include "Histogris.h"

#include "Atomicfile.h"
#include "Imageset.h"
#include "Selecthisto.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <filesystem>
#include <system_error>

THistoGrisForm* HistoGrisForm = nullptr;

THistoPaintBox::THistoPaintBox(THistoGrisForm* form, QWidget* parent) : QWidget(parent), FForm(form) {}

void THistoPaintBox::paintEvent(QPaintEvent*) { FForm->PaintBoxPaint(); }

THistoGrisForm::THistoGrisForm(const TImageSet* set, const std::string* workDir, std::string* fileName,
                               QWidget* parent)
    : QDialog(parent), FSet(set), FWorkDir(workDir), FFileName(fileName)
{
    setObjectName("HistoGrisForm");
    setWindowTitle(" HISTOGRAM");
    resize(301, 379);
    // The window has its own place on the screen, to the right of the images,
    // rather than the centre of the main window.
    move(928, 178);

    PaintBox = new THistoPaintBox(this, this);
    PaintBox->setObjectName("PaintBox");
    PaintBox->setGeometry(16, 16, 256, 249);

    // The scale labels stand 20 pixels apart: a small font keeps "100" and
    // "120" from running into each other.
    QFont scaleFont = font();
    scaleFont.setPixelSize(9);
    static const int labelLeft[13] = {14, 30, 50, 70, 90, 108, 128, 148, 168, 188, 208, 228, 248};
    for (int i = 0; i < 13; ++i) {
        auto* label = new QLabel(QString::number(20 * i), this);
        label->setFont(scaleFont);
        label->setObjectName(QString("Label%1").arg(i + 1));
        label->move(labelLeft[i], 270);
        label->adjustSize();
        ScaleLabel[i] = label;
    }

    BitBtnOK = MakeOkButton(this, "BitBtnOK");
    BitBtnOK->setGeometry(16, 296, 75, 25);
    BitBtnSave = new QPushButton("Save", this);
    BitBtnSave->setObjectName("BitBtnSave");
    BitBtnSave->setGeometry(200, 296, 75, 25);
    BitBtnSave->setAutoDefault(false);

    SaveDialog1.Title = "Save Histogram";
    SaveDialog1.Filter = "File .xls|*.xls|File .ts|*.ts";

    connect(BitBtnOK, &QPushButton::clicked, this, &THistoGrisForm::BitBtnOKClick);
    // Save runs inside this window's own event loop, which no exception may cross.
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtnSaveClick(); }); });
}

void THistoGrisForm::CountSource()
{
    const TByteRaster* source = nullptr;
    const TBand* values = nullptr;
    if (FSet) {
        if (SelectHistoForm && SelectHistoForm->HistoSource == 1) {
            if (HistoBand >= 1 && HistoBand < MaxBandSlots) {
                source = FSet->BandRaster[HistoBand].get();
                if (!FSet->BandValues[HistoBand].Empty()) values = &FSet->BandValues[HistoBand];
            }
        } else {
            source = FSet->IndexRaster.get();
        }
    }
    ValueBins = {};
    Valued = false;
    LeftOut = 0;
    // A band that is not 8-bit is counted by its values: 256 bins from its
    // smallest to its largest; nodata is left out, and so it is of an 8-bit
    // band that declares one.
    if (values && values->Type() != TValueType::UInt8) {
        ValueBins = CountValueHistogram(*values);
        Valued = true;
        LeftOut = ValueBins.LeftOut;
        HistoCounts = ValueBins.Counts;
    } else if (values && values->NoData()) {
        HistoCounts = CountHistogram(values->Bytes());
        LeftOut = HistoCounts[static_cast<std::size_t>(*values->NoData())];
        HistoCounts[static_cast<std::size_t>(*values->NoData())] = 0;
    } else {
        // Each raster is counted at its own size, never at the image set's: a
        // band or index image of another size must not be read past its end.
        HistoCounts = CountHistogram(source);
    }
    // The axis and the title say what a bar stands for.
    QString title = " HISTOGRAM";
    for (int i = 0; i < static_cast<int>(ScaleLabel.size()); ++i)
        ScaleLabel[i]->setText(Valued ? QString::number(ValueBins.Lowest + 20 * i * ValueBins.Width, 'g', 5)
                                      : QString::number(20 * i));
    if (Valued) title += QString(" - bins of %1 from %2").arg(ValueBins.Width, 0, 'g', 6).arg(ValueBins.Lowest, 0, 'g', 8);
    if (LeftOut > 0) title += QString(" (%1 pixels without a value left out)").arg(LeftOut);
    setWindowTitle(title);
}

void THistoGrisForm::KeepOnTheScreen(bool guessTitleBar)
{
    QRect frame = frameGeometry();
    // A frame not known yet (the window manager adds it on showing): a title
    // bar's height keeps the bottom, and with it the Save button, on screen.
    if (guessTitleBar && frame == geometry())
        frame.setTop(frame.top() - style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    frame.moveTopLeft(pos());
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::screenAt(pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QPoint placed = KeepOnScreen(frame, screen->availableGeometry()).topLeft();
    if (placed != pos()) move(placed);
}

void THistoGrisForm::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    if (showing) {
        // The platform window first, so that its frame is known where it can be.
        create();
        KeepOnTheScreen(true);
    }
    QDialog::setVisible(visible);
    // Some platforms tell the frame only once the window is shown.
    if (showing) KeepOnTheScreen(false);
}

void THistoGrisForm::showEvent(QShowEvent* event)
{
    // The counts must describe the image on show from the moment the window
    // appears, even if Save is pressed before the chart's first paint.
    CountSource();
    QDialog::showEvent(event);
}

void THistoGrisForm::PaintBoxPaint()
{
    CountSource();
    const int64_t maximum = MaxCount(HistoCounts);

    QPainter canvas(PaintBox);
    canvas.fillRect(PaintBox->rect(), PaintBox->palette().color(QPalette::Button));

    // Every line below runs from its start point up to, but not including, its
    // end point; one-pixel rectangles draw exactly those pixels.
    const QColor pen = Qt::black;
    const int base = PaintBox->height() - 5;
    // With nothing counted there are no bars (and no 0 / 0): the empty axis
    // tells the user the image is empty.
    for (int t = 0; t < 256; ++t) {
        const int end = BarEnd(HistoCounts[t], maximum, base);
        if (end < base) canvas.fillRect(QRect(t, end + 1, 1, base - end), pen);
    }
    canvas.fillRect(QRect(0, base, 255, 1), pen);
    for (int x = 0; x <= 240; x += 20) canvas.fillRect(QRect(x, base + 1, 1, 4), pen);
}

void THistoGrisForm::BitBtnOKClick() { accept(); }

QString HistogramFileName(const QString& chosen)
{
    // The file is always a ".xls" text, whichever filter entry is active; a
    // name that already says so is taken as it is, not made "h.xls.xls".
    if (chosen.endsWith(".xls", Qt::CaseInsensitive)) return chosen;
    return chosen + ".xls";
}

void THistoGrisForm::BitBtnSaveClick()
{
    SaveDialog1.InitialDir = FWorkDir ? QString::fromStdString(*FWorkDir) : QString();
    if (!SaveDialog1.Execute()) return;
    if (FFileName) *FFileName = SaveDialog1.FileName.toStdString();

    const QString fileName = HistogramFileName(SaveDialog1.FileName);
    const std::string path = QFile::encodeName(fileName).toStdString();
    // Asked before the write: only a file that was there can be said to be kept.
    std::error_code ignored;
    const bool earlier = std::filesystem::exists(path, ignored);
    TAtomicFile file(path);
    const bool written = file.Open() && file.Write(Valued ? ValueHistogramText(ValueBins) : HistogramText(HistoCounts)) && file.Commit();
    if (!written)
        MessageBox(QString("The histogram file %1 could not be written (%2); %3")
                       .arg(fileName, QString::fromStdString(file.Error()),
                            earlier ? QString("an earlier file of that name is left as it was.")
                                    : QString("nothing was saved under that name.")),
                   "ERROR");
}
