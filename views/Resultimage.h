#pragma once

#include "Imageview.h"

class TResultImageForm : public TImageWindow {
    Q_OBJECT
public:
    explicit TResultImageForm(QMdiArea* area);
};

extern TResultImageForm* ResultImageForm;
