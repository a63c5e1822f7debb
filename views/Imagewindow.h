#pragma once

#include "Imageview.h"

class TImageForm : public TImageWindow {
    Q_OBJECT
public:
    explicit TImageForm(QMdiArea* area);
    QString SlotCaption[8];  // slots 1..7
};

extern TImageForm* ImageForm;
