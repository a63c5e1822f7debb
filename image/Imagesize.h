#pragma once

#include <QDialog>

class TImageSizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TImageSizeForm(QWidget* parent = nullptr);
};

extern TImageSizeForm* ImageSizeForm;
