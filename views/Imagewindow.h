// The band window: shows one band of the image set at a time.
#pragma once

#include "Imageview.h"

class TImageForm : public TImageView {
    Q_OBJECT
public:
    explicit TImageForm(QMdiArea* area);
    QString SlotCaption[8];  // slots 1..7, written by the band loaders

    // Zoom captions name the band on show.
    QString CaptionBase() const override;
};

extern TImageForm* ImageForm;
