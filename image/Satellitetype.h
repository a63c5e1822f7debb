// The first question of Open: which satellite family the bands come from.
#pragma once

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

class TSatTypeForm : public QDialog {
    Q_OBJECT
public:
    // `cancelled` is set when the user presses Return.
    explicit TSatTypeForm(bool* cancelled = nullptr, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;  // Landsat TM
    QRadioButton* RadioButton2;  // SPOT 1, 2, 3
    QRadioButton* RadioButton3;  // SPOT 4, 5
    QRadioButton* RadioButton4;  // IKONOS
    QRadioButton* RadioButton5;  // Landsat 8/9 OLI
    QRadioButton* RadioButton6;  // Sentinel-2 MSI
    QPushButton* BitBtn1;        // OK
    QPushButton* BitBtn2;        // Return

    // 0 until a family is chosen, then 1..6 (TSatelliteFamily); kept from one
    // Open to the next.
    int32_t SatelliteType = 0;
    // Shows a family as chosen (its radio button checked) and records it.
    void Choose(int32_t family);

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool* FCancelled;
};

extern TSatTypeForm* SatTypeForm;
