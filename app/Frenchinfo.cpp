/*
 * Builds the French Info dialog, the French counterpart of the English one: a read-only plain-text
 * box with the same description, and an OK button that closes the dialog through accept().
 */
#include "Frenchinfo.h"

#include "Toolkit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

// CreateForms sets this, parented to the main window and hidden; DestroyForms resets it to null
// after deleting the main window.
TFrenchInfoForm* FrenchInfoForm = nullptr;

TFrenchInfoForm::TFrenchInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrenchInfoForm");
    setWindowTitle(" Info");
    // The dialog is 16 pixels narrower than the English one, and the text box and the button move
    // in by the same 16.
    resize(239, 397);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 8, 209, 313);
    Memo1->setReadOnly(true);
    // French sets a no-break space before a colon or a semicolon.
    Memo1->setPlainText(
        "Veridan calcule des indices spectraux à partir d’images brutes (raw) ou bitmap d’une "
        "même scène prises par Landsat TM et ETM, SPOT 1 à 5 ou IKONOS.\n"
        "\n"
        "Selon le satellite, il propose\u00a0:\n"
        "- pour les sols, l’indice de brillance de la transformation tasseled cap BI, la "
        "brillance B et l’indice de brillance des sols SBI\u00a0;\n"
        "- pour la végétation, les indices de végétation par différence (DVI), de rapport "
        "(RVI) et par différence normalisée (NDVI), l’indice de végétation ajusté au sol "
        "(SAVI) et l’indice d’eau par différence normalisée (NDWI)\u00a0;\n"
        "- enfin l’indice de couleur CI et l’indice de bâti par différence normalisée NDBI.\n"
        "\n"
        "Chaque indice s’affiche en niveaux de gris de 0 à 254\u00a0; les histogrammes "
        "peuvent être tracés et enregistrés.");

    BitBtn1 = MakeOkButton(this);
    BitBtn1->setGeometry(144, 328, 75, 25);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrenchInfoForm::BitBtn1Click);
}

void TFrenchInfoForm::BitBtn1Click() { accept(); }
