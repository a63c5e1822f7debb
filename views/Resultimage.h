// The result window: shows the index image.
#pragma once

#include "Imageview.h"

class TResultImageForm : public TImageView {
    Q_OBJECT
public:
    // Zoom captions name the index on show, as `captionBase` gives it.
    explicit TResultImageForm(QMdiArea* area, std::function<QString()> captionBase = {});
};

extern TResultImageForm* ResultImageForm;
