#include "Navigation.h"

#include "Histogris.h"
#include "Imagewindow.h"
#include "Mainwindow.h"

namespace {

void StepTo(int position)
{
    TMainForm& m = *MainForm;
    // Only the positions of the set's own bands: an entry beyond BandCount is
    // left from an earlier, larger set and must never be shown.
    const int k = position >= 1 && position <= m.BandCount && position < static_cast<int>(m.BandOrder.size())
                      ? m.BandOrder[position]
                      : 0;
    // A position that names no loaded band leaves the band window as it is.
    if (k < 1 || k >= MaxBandSlots || !m.BandImage[k]) return;
    HistoGrisForm->HistoBand = k;
    m.CurrentBand = position;
    SetScreenCursor(crHourGlass);
    ShowImage(ImageForm, m.BandImage[k].get());
    ImageForm->SetCaption(ImageForm->SlotCaption[k]);
    m.BandCaption = ImageForm->SlotCaption[k].toStdString();
    ImageForm->BringToFront();
}

}  // namespace

void PreviousBand()
{
    TMainForm& m = *MainForm;
    if (m.CurrentBand == 1)
        MessageBox("This image corresponds to the first one\nUse Rigth Speed Button to go up inside the file", "INFO");
    else if (m.CurrentBand > 1)
        StepTo(m.CurrentBand - 1);
    SetScreenCursor(crArrow);
}

void NextBand()
{
    TMainForm& m = *MainForm;
    if (m.CurrentBand == m.BandCount)
        MessageBox("This image corresponds to the last one\nUse Left Speed Button to go down inside the file", "INFO");
    else if (m.CurrentBand < m.BandCount)
        StepTo(m.CurrentBand + 1);
    SetScreenCursor(crArrow);
}
