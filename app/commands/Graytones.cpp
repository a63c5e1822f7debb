#include "Graytones.h"

#include "Graycount.h"
#include "Mainwindow.h"

void GrayTonesNumber()
{
    TMainForm& m = *MainForm;
    const int position = m.CurrentBand;
    const int slot = position >= 1 && position < static_cast<int>(m.BandOrder.size()) ? m.BandOrder[position] : 0;
    const TGrayImage* image = slot >= 1 && slot < MaxBandSlots ? m.BandImage[slot].get() : nullptr;
    SetScreenCursor(crHourGlass);
    const int tones = CountGrayTones(image);
    SetScreenCursor(crArrow);
    MessageBox(QString::asprintf(" %d gray tones in the Original Image ", tones), "");
}
