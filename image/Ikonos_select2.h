#pragma once

#include <QDialog>

class TIkonosForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TIkonosForm2(QWidget* parent = nullptr);
};

extern TIkonosForm2* IkonosForm2;
