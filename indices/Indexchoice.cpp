/*
 * Builds an index-choice dialog from a table in which each entry names its group box, button
 * number, caption, index code and optional formula. The constructor stacks the boxes top to
 * bottom, keeps buttons and codes in vectors indexed by button number minus one, and adds OK and
 * Return buttons. Adopt then copies the built widgets into a derived form's named members. A click
 * calls Choose, which writes a one-hot run into the array the code getter returns and checks only
 * the clicked button across all boxes.
 */
#include "Indexchoice.h"

#include "Toolkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

TIndexChoiceForm::TIndexChoiceForm(QWidget* parent, const char* name, const char* title, QSize size,
                                   const char* returnCaption, std::initializer_list<const char*> groups,
                                   std::initializer_list<TIndexChoice> choices, TCodeArray codes,
                                   bool* cancelled)
    : QDialog(parent), FSelected(std::move(codes)), FCancelled(cancelled)
{
    setObjectName(name);
    setWindowTitle(title);
    resize(size);

    // Both vectors are sized to the table and indexed by Button - 1, so button numbers must run
    // from 1 to the table size with no gaps or repeats. A slot no entry fills stays null.
    FButtons.resize(choices.size());
    FCodes.resize(choices.size());
    // FFirstCode and FLastCode bound the run that Choose rewrites. For example, codes {2, 3, 8, 5}
    // give 2 and 8. An empty table leaves both untouched.
    if (choices.size() > 0) {
        const auto [lowest, highest] =
            std::minmax_element(choices.begin(), choices.end(),
                                [](const TIndexChoice& a, const TIndexChoice& b) { return a.Code < b.Code; });
        FFirstCode = lowest->Code;
        FLastCode = highest->Code;
    }

    auto* layout = new QVBoxLayout(this);
    int g = 0;
    for (const char* caption : groups) {
        auto* box = new QGroupBox(caption, this);
        // Boxes are numbered from 1 in the order of `groups`, and each entry's Group is matched
        // against that number, so an entry naming no listed box gets no button.
        box->setObjectName(QString("GroupBox%1").arg(++g));
        FGroups.push_back(box);
        layout->addWidget(box);

        // A group with formulas sets them in a second column.
        const bool formulas = std::any_of(choices.begin(), choices.end(), [g](const TIndexChoice& c) {
            return c.Group == g && c.Formula;
        });
        auto* column = formulas ? nullptr : new QVBoxLayout(box);
        auto* grid = formulas ? new QGridLayout(box) : nullptr;
        int row = 0;
        for (const TIndexChoice& choice : choices) {
            if (choice.Group != g) continue;
            auto* button = new QRadioButton(QString::fromUtf8(choice.Caption), box);
            button->setObjectName(QString("RadioButton%1").arg(choice.Button));
            // The handlers do the checking, across all the group boxes.
            button->setAutoExclusive(false);
            FButtons[choice.Button - 1] = button;
            FCodes[choice.Button - 1] = choice.Code;
            if (column) {
                column->addWidget(button);
                continue;
            }
            QLabel* formula = nullptr;
            if (choice.Formula) {
                formula = new QLabel(choice.Formula, box);
                // Label numbers count formulas across the whole dialog in table order, not per
                // box.
                formula->setObjectName(QString("Label%1").arg(FFormulas.size() + 1));
                formula->setTextFormat(Qt::PlainText);
                FFormulas.push_back(formula);
            }
            // An entry with FormulaBelow takes two full-width rows, its formula indented under the
            // button; any other entry takes one row, with the button on the left and its formula
            // on the right. For example, a leading BI uses rows 0 and 1, so the next entry lands
            // on row 2.
            if (formula && choice.FormulaBelow) {
                grid->addWidget(button, row++, 0, 1, 2);
                grid->addWidget(formula, row++, 0, 1, 2);
                formula->setIndent(20);
            } else {
                grid->addWidget(button, row, 0);
                if (formula) grid->addWidget(formula, row, 1);
                ++row;
            }
        }
        // Stretching column 1 gives spare width to the formulas rather than the buttons.
        if (grid) grid->setColumnStretch(1, 1);
    }

    BitBtn1 = MakeOkButton(this);
    BitBtn2 = MakeReturnButton(this, returnCaption);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Qt calls slots in connection order, so the cancelled flag is set before reject closes the
    // dialog. OK never touches the flag.
    connect(BitBtn2, &QPushButton::clicked, this, &TIndexChoiceForm::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TIndexChoiceForm::Adopt(std::initializer_list<QGroupBox**> groups,
                             std::initializer_list<QRadioButton**> buttons) const
{
    // The member lists may be shorter than the built widgets but not longer. Groups are handed out
    // in box order and buttons in button-number order.
    Q_ASSERT(groups.size() <= FGroups.size() && buttons.size() <= FButtons.size());
    auto group = FGroups.begin();
    for (QGroupBox** member : groups) *member = *group++;
    auto button = FButtons.begin();
    for (QRadioButton** member : buttons) *member = *button++;
}

void TIndexChoiceForm::Choose(int button)
{
    // `button` is 1-based, as the handlers pass it.
    const int32_t code = FCodes[button - 1];
    // With a null array nothing is recorded, but the buttons are still checked. Otherwise every
    // entry from the lowest to the highest code is rewritten, including codes no button carries.
    // For example, codes 2 to 8 and a click giving 5 leave entries 2 to 8 as 0,0,0,1,0,0,0 and the
    // rest untouched.
    if (int32_t* selected = FSelected())
        for (int32_t k = FFirstCode; k <= FLastCode; ++k) selected[k] = k == code ? 1 : 0;
    // One choice in the whole dialog, whatever group box it sits in.
    for (std::size_t n = 0; n < FButtons.size(); ++n) FButtons[n]->setChecked(static_cast<int>(n) + 1 == button);
}

void TIndexChoiceForm::ClearChoices()
{
    // This unchecks the buttons only; the recorded array keeps its values.
    for (QRadioButton* button : FButtons) button->setChecked(false);
}

void TIndexChoiceForm::BitBtn2Click()
{
    // A null pointer is skipped. This method only ever sets the flag to true and never clears it.
    if (FCancelled) *FCancelled = true;
}

void TIndexChoiceForm::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        // click() emits clicked, so Escape sets the flag and rejects through the same two
        // connections. Returning here skips QDialog's own Escape handling, which would reject
        // without setting the flag.
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
