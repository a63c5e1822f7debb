/*
 * Builds the dialog that asks which satellite family a band set comes from, as six radio buttons
 * in one group box, an OK and a Return button. The radio buttons are not auto-exclusive: each
 * click goes to its own handler, which calls Choose, and Choose sets every button's check state
 * and records SatelliteType. OK accepts the dialog. Return first sets the caller's cancelled flag
 * through BitBtn2Click and then rejects. Escape is turned into a click on Return.
 */
#include "Satellitetype.h"

#include "Imageset.h"
#include "Toolkit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

// Starts null; declared extern in the header so that other code can reach one shared form.
TSatTypeForm* SatTypeForm = nullptr;

// `cancelled` may be null; BitBtn2Click checks it before writing.
TSatTypeForm::TSatTypeForm(bool* cancelled, QWidget* parent) : QDialog(parent), FCancelled(cancelled)
{
    setObjectName("SatTypeForm");
    setWindowTitle(" Satellite Types");

    GroupBox1 = new QGroupBox(" Type of structure ", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    // Makes one radio button inside the group box and stacks it in the box's vertical layout.
    auto radio = [&](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, GroupBox1);
        button->setObjectName(name);
        // The handlers do the checking, so that a family stays chosen when
        // its button is clicked again and none is chosen at first.
        button->setAutoExclusive(false);
        groupLayout->addWidget(button);
        return button;
    };
    RadioButton1 = radio("RadioButton1", "Landsat TM");
    RadioButton2 = radio("RadioButton2", "SPOT 1, SPOT 2, SPOT 3");
    RadioButton3 = radio("RadioButton3", "SPOT 4, SPOT 5");
    RadioButton4 = radio("RadioButton4", "IKONOS");
    // Today's sensors come after the four of old, whose numbers stay.
    RadioButton5 = radio("RadioButton5", "Landsat 8/9 OLI");
    RadioButton6 = radio("RadioButton6", "Sentinel-2 MSI");

    BitBtn1 = MakeOkButton(this);
    BitBtn2 = MakeReturnButton(this, "Return");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    // Each button's clicked signal reaches only its own handler, so the family comes from which
    // handler runs, not from the button's check state.
    connect(RadioButton1, &QRadioButton::clicked, this, &TSatTypeForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TSatTypeForm::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &TSatTypeForm::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &TSatTypeForm::RadioButton4Click);
    connect(RadioButton5, &QRadioButton::clicked, this, &TSatTypeForm::RadioButton5Click);
    connect(RadioButton6, &QRadioButton::clicked, this, &TSatTypeForm::RadioButton6Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Connected before reject: Qt calls slots in connection order, so the flag is already set when
    // the dialog closes and exec returns.
    connect(BitBtn2, &QPushButton::clicked, this, &TSatTypeForm::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// A non-exclusive radio button unchecks itself when clicked while checked; resetting every button
// here checks it again, and unchecks any other one. A family matching no button leaves all six
// unchecked.
void TSatTypeForm::Choose(int32_t family)
{
    RadioButton1->setChecked(family == LandsatTM);
    RadioButton2->setChecked(family == Spot123);
    RadioButton3->setChecked(family == Spot45);
    RadioButton4->setChecked(family == Ikonos);
    RadioButton5->setChecked(family == LandsatOli);
    RadioButton6->setChecked(family == Sentinel2);
    SatelliteType = family;
}

void TSatTypeForm::RadioButton1Click() { Choose(LandsatTM); }
void TSatTypeForm::RadioButton2Click() { Choose(Spot123); }
void TSatTypeForm::RadioButton3Click() { Choose(Spot45); }
void TSatTypeForm::RadioButton4Click() { Choose(Ikonos); }
void TSatTypeForm::RadioButton5Click() { Choose(LandsatOli); }
void TSatTypeForm::RadioButton6Click() { Choose(Sentinel2); }

// Only records the answer; closing the dialog is left to the reject connection.
void TSatTypeForm::BitBtn2Click()
{
    if (FCancelled) *FCancelled = true;
}

void TSatTypeForm::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        // click() emits clicked, so both BitBtn2Click and reject run, as with a mouse click.
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
