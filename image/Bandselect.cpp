/*
 * Builds a dialog with one group box per band caption, each holding a Select and a Cancel radio
 * button, plus an optional box of plain-text notes. Clicking OK copies the Select choices into the
 * array that FSelected yields and then clears every radio, while Return or Escape raises the flag
 * that FReturned points to. Both handlers are connected before accept or reject. Adopt hands the
 * created widgets, in creation order, to member pointers that a caller declares.
 */
#include "Bandselect.h"

#include "Toolkit.h"


#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

TBandSelectForm::TBandSelectForm(QWidget* parent, const char* name, const char* title,
                                 std::initializer_list<const char*> bands, TBandArray selected,
                                 bool* returned, std::initializer_list<const char*> notes)
    : QDialog(parent), FSelected(std::move(selected)), FReturned(returned)
{
    setObjectName(name);
    setWindowTitle(title);

    auto* layout = new QVBoxLayout(this);
    for (const char* caption : bands) {
        const int band = ++FBands;
        auto* group = new QGroupBox(QString::fromUtf8(caption), this);
        group->setObjectName(QString("GroupBox%1").arg(band));
        FGroups.push_back(group);
        auto* row = new QHBoxLayout(group);
        // Band n gets RadioButton(2n-1) for Select and RadioButton(2n) for Cancel: band 3 owns
        // RadioButton5 and RadioButton6, and FRadios holds them in that order.
        for (int number : {2 * band - 1, 2 * band}) {
            auto* radio = new QRadioButton(number % 2 ? "Select" : "Cancel", group);
            radio->setObjectName(QString("RadioButton%1").arg(number));
            // The handlers do the checking: a band may have neither choice.
            radio->setAutoExclusive(false);
            row->addWidget(radio);
            FRadios.push_back(radio);
        }
        layout->addWidget(group);
    }

    if (notes.size() > 0) {
        FNotesBox = new QGroupBox(this);
        // Numbered after the last band box, so with three bands the notes box is GroupBox4.
        FNotesBox->setObjectName(QString("GroupBox%1").arg(FBands + 1));
        auto* column = new QVBoxLayout(FNotesBox);
        for (const char* text : notes) {
            auto* label = new QLabel(text, FNotesBox);
            label->setObjectName(QString("Label%1").arg(FNotes.size() + 1));
            label->setTextFormat(Qt::PlainText);
            column->addWidget(label);
            FNotes.push_back(label);
        }
        layout->addWidget(FNotesBox);
    }

    BitBtn1 = MakeOkButton(this);
    BitBtn2 = MakeReturnButton(this, " Return");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    // The choice is recorded before the dialog answers, so that whoever
    // waits on the answer finds it.
    connect(BitBtn1, &QPushButton::clicked, this, &TBandSelectForm::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TBandSelectForm::BitBtn2Click);
    // Return keeps the same order: the flag is set before reject answers.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TBandSelectForm::Adopt(std::initializer_list<QGroupBox**> groups,
                            std::initializer_list<QRadioButton**> radios) const
{
    // Fills the pointers in creation order, so the radios go Select 1, Cancel 1, Select 2 and so
    // on; the assert forbids asking for more widgets than were made.
    Q_ASSERT(groups.size() <= FGroups.size() && radios.size() <= FRadios.size());
    auto group = FGroups.begin();
    for (QGroupBox** member : groups) *member = *group++;
    auto radio = FRadios.begin();
    for (QRadioButton** member : radios) *member = *radio++;
}

void TBandSelectForm::Choose(int band, bool select)
{
    // Both buttons are set explicitly, since auto-exclusion is off and checking one leaves the
    // other untouched.
    Select(band)->setChecked(select);
    Cancel(band)->setChecked(!select);
}

void TBandSelectForm::BitBtn1Click()
{
    // The array is indexed by band number from 1; only selected bands are written, and the others
    // keep whatever value the array already held.
    if (int32_t* selected = FSelected())
        for (int band = 1; band <= FBands; ++band)
            if (Select(band)->isChecked()) selected[band] = 1;
    // The next Open starts from no choice at all.
    for (int band = 1; band <= FBands; ++band) {
        Select(band)->setChecked(false);
        Cancel(band)->setChecked(false);
    }
}

void TBandSelectForm::BitBtn2Click()
{
    // A null FReturned means the caller does not ask; the flag is only ever set true here, never
    // cleared.
    if (FReturned) *FReturned = true;
}

void TBandSelectForm::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        // QDialog's own Escape handling would call reject directly and skip BitBtn2Click; clicking
        // the button runs both connected slots in order.
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
