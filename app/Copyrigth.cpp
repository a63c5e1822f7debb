#include "Copyrigth.h"

#include "Toolkit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TCopyrigthForm* CopyrigthForm = nullptr;

TCopyrigthForm::TCopyrigthForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("CopyrigthForm");
    setWindowTitle(" Copyright");
    resize(292, 264);

    auto label = [](const char* name, const QString& text, QWidget* box, QRect where) {
        auto* l = new QLabel(text, box);
        l->setObjectName(name);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        l->setGeometry(where);
        return l;
    };

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 276, 64);
    Label1 = label("Label1", "Veridan 2", GroupBox1, {8, 8, 260, 22});
    Label2 = label("Label2", "Copyright © 2026 the Veridan developers", GroupBox1, {8, 32, 260, 22});

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(8, 78, 276, 146);
    Label3 = label("Label3", "Veridan is released under the MIT licence.", GroupBox2, {8, 6, 260, 22});
    // The licence text wraps within 260 pixels into a label 108 pixels high; its box ends at 78 +
    // 146 = 224, above the OK button at 232.
    Label4 = label("Label4",
                   "Anyone may use, copy, modify, merge, publish, distribute, sublicense and "
                   "sell it, free of charge, provided the copyright notice and this permission "
                   "notice are kept in all copies or substantial portions. It is provided "
                   "\"as is\", without warranty of any kind.",
                   GroupBox2, {8, 30, 260, 108});

    BitBtn1 = MakeOkButton(this);
    // (292 − 75) / 2 = 108.5, so x 108 centres the button.
    BitBtn1->setGeometry(108, 232, 75, 25);

    connect(BitBtn1, &QPushButton::clicked, this, &TCopyrigthForm::BitBtn1Click);
}

void TCopyrigthForm::BitBtn1Click() { accept(); }
