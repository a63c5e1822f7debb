#pragma once

#include <QDialog>

class TSPOT1Form : public QDialog {
    Q_OBJECT
public:
    explicit TSPOT1Form(QWidget* parent = nullptr);
};

extern TSPOT1Form* SPOT1Form;
