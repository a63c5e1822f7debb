#pragma once

#include <QDialog>

class TReferenceForm : public QDialog {
    Q_OBJECT
public:
    explicit TReferenceForm(QWidget* parent = nullptr);
};

extern TReferenceForm* ReferenceForm;
