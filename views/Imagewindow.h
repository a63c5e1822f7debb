// The band window: shows one band of the image set at a time.
#pragma once

#include "Bands.h"
#include "Imageview.h"

class TImageForm : public TImageView {
    Q_OBJECT
public:
    // Zoom captions name the band on show, as `captionBase` gives it.
    explicit TImageForm(QMdiArea* area, std::function<QString()> captionBase = {});
    QString SlotCaption[MaxBandSlots];  // slots 1..11, written by the band loaders
};

extern TImageForm* ImageForm;
