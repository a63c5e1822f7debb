// Which SPOT 1/2/3 bands (XS1 to XS3) to open. Its BandSelected array serves
// the SPOT 4/5 and IKONOS dialogs as well.
#pragma once

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

class TSPOT1Form : public QDialog {
    Q_OBJECT
public:
    explicit TSPOT1Form(QWidget* parent = nullptr);

    // Group box k is band k; it holds RadioButton(2k-1) "Select" and
    // RadioButton(2k) "Cancel".
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Return

    // Entry k = 1 when band k is to be opened (entries 1..4; 0 unused), for
    // the SPOT 1/2/3, SPOT 4/5 and IKONOS families alike. OK only sets
    // entries; the caller clears them before showing a band dialog.
    int32_t BandSelected[6] = {};

    static constexpr int Bands = 3;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int band, bool select);
    QRadioButton* FSelect[Bands + 1] = {};  // by band, entry 0 unused
    QRadioButton* FCancel[Bands + 1] = {};
};

extern TSPOT1Form* SPOT1Form;
