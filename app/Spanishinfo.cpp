/*
 * Builds a small dialog that describes the program in Spanish in a read-only text box, with an OK
 * button whose click goes through the BitBtn1Click slot to accept(). The global pointer starts
 * null and is not set here.
 */
#include "Spanishinfo.h"

#include "Toolkit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

TSpanishInfoForm* SpanishInfoForm = nullptr;

TSpanishInfoForm::TSpanishInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SpanishInfoForm");
    setWindowTitle(" Info");
    resize(258, 397);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    // The box spans x 8 to 233 and y 8 to 321 of the 258 by 397 window; the button below it runs
    // from y 328 to 353.
    Memo1->setGeometry(8, 8, 225, 313);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(
        "Veridan calcula índices espectrales a partir de imágenes en bruto (raw) o bitmap de "
        "una misma escena tomadas por Landsat TM y ETM, SPOT 1 a 5 o IKONOS.\n"
        "\n"
        "Según el satélite, ofrece:\n"
        "- para los suelos, el índice de brillo de la transformación tasseled cap BI, el "
        "brillo B y el índice de brillo del suelo SBI;\n"
        "- para la vegetación, los índices de vegetación de diferencia (DVI), de razón (RVI) "
        "y de diferencia normalizada (NDVI), el índice de vegetación ajustado al suelo (SAVI) "
        "y el índice de agua de diferencia normalizada (NDWI);\n"
        "- y por último el índice de color CI y el índice de áreas construidas de diferencia "
        "normalizada NDBI.\n"
        "\n"
        "Cada índice se muestra en tonos de gris de 0 a 254; los histogramas pueden dibujarse "
        "y guardarse.");

    BitBtn1 = MakeOkButton(this);
    BitBtn1->setGeometry(160, 328, 75, 25);

    // The slot is public, so calling BitBtn1Click directly closes the dialog the same way a click
    // does.
    connect(BitBtn1, &QPushButton::clicked, this, &TSpanishInfoForm::BitBtn1Click);
}

void TSpanishInfoForm::BitBtn1Click() { accept(); }
