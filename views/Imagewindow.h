// The band window: shows one band of the image set at a time.
#pragma once

#include "Imageview.h"

class TImageForm : public TImageView {
    Q_OBJECT
public:
    // Zoom captions name the band on show, as `captionBase` gives it.
    explicit TImageForm(QMdiArea* area, std::function<QString()> captionBase = {});
    QString SlotCaption[8];  // slots 1..7, written by the band loaders
};

extern TImageForm* ImageForm;
