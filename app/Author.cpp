/*
 * Builds the Author dialog: a group box holding five centred labels stacked one under another, the
 * first and last in bold, and an OK button that closes the dialog through accept().
 */
#include "Author.h"

#include "Toolkit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TAuthorForm* AuthorForm = nullptr;

TAuthorForm::TAuthorForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("AuthorForm");
    setWindowTitle(" Author");
    resize(310, 209);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 294, 153);

    const char* lines[5] = {
        "Veridan 2",
        "Spectral indices and histograms",
        "of Landsat TM, SPOT and IKONOS images",
        "written by",
        "The Veridan developers",
    };
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(lines[i], GroupBox1);
        label->setObjectName(QString("Label%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        // Rows are 26 pixels apart, so label 5 (i = 4) runs from 118 to 142, inside the group
        // box's 153.
        label->setGeometry(8, 14 + 26 * i, 278, 24);
        Label[i] = label;
    }
    QFont title = Label[0]->font();
    title.setBold(true);
    Label[0]->setFont(title);
    Label[4]->setFont(title);

    BitBtn1 = MakeOkButton(this);
    // x 117 centres the 75-pixel button in the 310-pixel dialog: (310 − 75) / 2 = 117.
    BitBtn1->setGeometry(117, 172, 75, 25);

    connect(BitBtn1, &QPushButton::clicked, this, &TAuthorForm::BitBtn1Click);
}

void TAuthorForm::BitBtn1Click() { accept(); }
