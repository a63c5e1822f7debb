// The result window: shows the index image.
#pragma once

#include "Imageview.h"

class TResultImageForm : public TImageView {
    Q_OBJECT
public:
    explicit TResultImageForm(QMdiArea* area);

    // Zoom captions name the index on show.
    QString CaptionBase() const override;
};

extern TResultImageForm* ResultImageForm;
