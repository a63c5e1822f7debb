#include "Imagesize.h"

#include "Rawband.h"
#include "Toolkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TImageSizeForm* ImageSizeForm = nullptr;

TImageSizeForm::TImageSizeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ImageSizeForm");
    setWindowTitle(" Image Size");

    auto label = [](const char* name, const QString& text, QWidget* owner) {
        auto* l = new QLabel(text, owner);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    Label1 = label("Label1", "NOTA: Absence of a  descriptive File", this);
    GroupBox1 = new QGroupBox("SIZE", this);
    GroupBox1->setObjectName("GroupBox1");
    Label2 = label("Label2", "lines", GroupBox1);
    Label3 = label("Label3", "columns", GroupBox1);
    NumLineEdit = new QLineEdit(GroupBox1);
    NumLineEdit->setObjectName("NumLineEdit");
    NumColEdit = new QLineEdit(GroupBox1);
    NumColEdit->setObjectName("NumColEdit");
    Label2->setBuddy(NumLineEdit);
    Label3->setBuddy(NumColEdit);

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(NumLineEdit, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(NumColEdit, 1, 0);
    grid->addWidget(Label3, 1, 1);

    BitBtn1 = MakeOkButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(NumLineEdit, &QLineEdit::textChanged, this, &TImageSizeForm::NumLineEditChange);
    connect(NumColEdit, &QLineEdit::textChanged, this, &TImageSizeForm::NumColEditChange);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Whatever the boxes hold when the dialog closes, however it is closed, is
// the band's size. Nothing is refused here; the reader checks the size
// before it writes or allocates anything.
void TImageSizeForm::NumLineEditChange() { Lines = LenientInt(NumLineEdit->text().toStdString()); }

void TImageSizeForm::NumColEditChange() { Columns = LenientInt(NumColEdit->text().toStdString()); }

void TImageSizeForm::showEvent(QShowEvent* event)
{
    // The dialog is hidden, not destroyed, between bands: left to itself it
    // would come back with the focus in the box used last, and the lines
    // typed next would go into columns. The boxes are asked in their order,
    // and typing replaces the size offered rather than adding to it.
    NumLineEdit->setFocus(Qt::OtherFocusReason);
    NumLineEdit->selectAll();
    QDialog::showEvent(event);
}

void TImageSizeForm::ShowSize(int64_t lines, int64_t columns)
{
    const bool known = lines > 0 && columns > 0;
    NumLineEdit->setText(known ? QString::number(lines) : QString());
    NumColEdit->setText(known ? QString::number(columns) : QString());
    // setText runs the change handlers only when the text changes.
    NumLineEditChange();
    NumColEditChange();
}
