#include "Graytones.h"

#include "Graycount.h"
#include "Mainwindow.h"

void GrayTonesNumber()
{
    TMainForm& m = *MainForm;
    const int position = m.CurrentBand;
    const int slot = position >= 1 && position < static_cast<int>(m.BandOrder.size()) ? m.BandOrder[position] : 0;
    const TGrayImage* image = slot >= 1 && slot < MaxBandSlots ? m.BandImage[slot].get() : nullptr;
    const TBand* values = slot >= 1 && slot < MaxBandSlots && !m.BandValues[slot].Empty() ? &m.BandValues[slot] : nullptr;
    SetScreenCursor(crHourGlass);
    // A band that is not 8-bit, or declares a nodata, is counted by its
    // values, nodata left out: its image on show is only a stretch of them.
    if (values && (values->Type() != TValueType::UInt8 || values->NoData())) {
        const TValueCount count = CountDistinctValues(*values);
        SetScreenCursor(crArrow);
        QString text = QString(" %1 %2 in the Original Image ")
                           .arg(count.Distinct)
                           .arg(values->Type() == TValueType::UInt8 ? "gray tones" : "values");
        if (count.LeftOut > 0) text += QString("(%1 pixels without a value left out) ").arg(count.LeftOut);
        MessageBox(text, "");
        return;
    }
    const int tones = CountGrayTones(image);
    SetScreenCursor(crArrow);
    MessageBox(QString::asprintf(" %d gray tones in the Original Image ", tones), "");
}
