#pragma once

#include <QDialog>

class TSPOT5Form : public QDialog {
    Q_OBJECT
public:
    explicit TSPOT5Form(QWidget* parent = nullptr);
};

extern TSPOT5Form* SPOT5Form;
