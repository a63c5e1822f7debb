#pragma once

#include <QDialog>

class TSpanishInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSpanishInfoForm(QWidget* parent = nullptr);
};

extern TSpanishInfoForm* SpanishInfoForm;
