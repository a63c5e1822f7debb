/*
 * Builds the English Info dialog: a read-only plain-text box describing the satellites and indices
 * the program offers, and an OK button that closes the dialog through accept().
 */
#include "Englishinfo.h"

#include "Toolkit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

// CreateForms sets this, with the dialog parented to the main window and kept hidden until shown.
TEnglishInfoForm* EnglishInfoForm = nullptr;

TEnglishInfoForm::TEnglishInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("EnglishInfoForm");
    setWindowTitle(" Info");
    resize(255, 397);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 8, 225, 313);
    // Read-only stops the user from editing the text, while it can still be selected and scrolled.
    Memo1->setReadOnly(true);
    Memo1->setPlainText(
        "Veridan computes spectral indices from raw or bitmap images of one scene taken by "
        "Landsat TM and ETM, SPOT 1 to 5 or IKONOS.\n"
        "\n"
        "Depending on the satellite, it offers:\n"
        "- for soils, the tasseled cap brightness index BI, the brightness B and the soil "
        "brightness index SBI;\n"
        "- for vegetation, the difference (DVI), ratio (RVI), normalized difference (NDVI) "
        "and soil adjusted (SAVI) vegetation indices and the normalized difference water "
        "index NDWI;\n"
        "- and finally the colour index CI and the normalized difference built-up index "
        "NDBI.\n"
        "\n"
        "Each index is shown in gray tones 0 to 254; histograms can be drawn and saved.");

    BitBtn1 = MakeOkButton(this);
    // The button sits 7 pixels below the text box, which ends at 8 + 313 = 321.
    BitBtn1->setGeometry(160, 328, 75, 25);

    connect(BitBtn1, &QPushButton::clicked, this, &TEnglishInfoForm::BitBtn1Click);
}

void TEnglishInfoForm::BitBtn1Click() { accept(); }
