/*
 * Declares the Landsat band dialog class and its global instance pointer.
 */
#pragma once

#include <QDialog>

class TLandsatForm : public QDialog {
    Q_OBJECT
public:
    explicit TLandsatForm(QWidget* parent = nullptr);
};

extern TLandsatForm* LandsatForm;
