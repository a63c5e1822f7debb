#pragma once

#include <QDialog>

class TDiagSpotForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TDiagSpotForm1(QWidget* parent = nullptr);
};

extern TDiagSpotForm1* DiagSpotForm1;
