#pragma once

#include <QDialog>

class TCopyrigthForm : public QDialog {
    Q_OBJECT
public:
    explicit TCopyrigthForm(QWidget* parent = nullptr);
};

extern TCopyrigthForm* CopyrigthForm;
