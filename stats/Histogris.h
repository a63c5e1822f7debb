#pragma once

#include <QDialog>

class THistoGrisForm : public QDialog {
    Q_OBJECT
public:
    explicit THistoGrisForm(QWidget* parent = nullptr);
};

extern THistoGrisForm* HistoGrisForm;
