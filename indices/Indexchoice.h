// What the index dialogs of the Treatment command have in common: group boxes
// of radio buttons, each button an index code, one choice in the whole
// dialog, Return raising the family's cancel flag in the main window, Escape
// answering as Return does.
#pragma once

#include "Indextable.h"

#include <QDialog>
#include <QRadioButton>
#include <QSize>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;

// One radio button of an index dialog.
struct TIndexChoice {
    int Group;   // 1.., top to bottom
    int Button;  // the number in its name, which need not follow the code
    const char* Caption;
    TIndexCode Code;  // the index it chooses
    // A formula shown as Label1.. beside the button, or on a row of its own
    // under it, indented, when it is too long for that.
    const char* Formula = nullptr;
    bool FormulaBelow = false;
};

class TIndexChoiceForm : public QDialog {
    Q_OBJECT
public:
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Return

    // Unchecks every radio button, so that a showing starts with no choice.
    void ClearChoices();

public slots:
    void BitBtn2Click();

protected:
    // The array a click records its code into, entry k for code k. Asked for
    // at each click: the SPOT and IKONOS dialogs write into the Landsat
    // dialog's array, the one ComputeIndex reads. Null records nothing.
    using TCodeArray = std::function<int32_t*()>;

    // Choices go into their group boxes in the order given, top to bottom.
    // A click sets its own code to 1 and every other code from the lowest to
    // the highest one the dialog offers to 0; the codes outside are left alone.
    TIndexChoiceForm(QWidget* parent, const char* name, const char* title, QSize size, const char* returnCaption,
                     std::initializer_list<const char*> groups, std::initializer_list<TIndexChoice> choices,
                     TCodeArray codes, bool* cancelled);

    // Hands the widgets to the concrete dialog's members named after them,
    // and connects each radio button to that dialog's handler of the same
    // number.
    template <class Form>
    void Attach(Form* form, std::initializer_list<QGroupBox**> groups, std::initializer_list<QRadioButton**> buttons,
                std::initializer_list<void (Form::*)()> handlers)
    {
        Q_ASSERT(handlers.size() == FButtons.size());
        Adopt(groups, buttons);
        auto button = FButtons.begin();
        for (auto handler : handlers) connect(*button++, &QRadioButton::clicked, form, handler);
    }

    QLabel* Formula(int number) const { return FFormulas[number - 1]; }

    void Choose(int button);

    void keyPressEvent(QKeyEvent* event) override;

private:
    void Adopt(std::initializer_list<QGroupBox**> groups, std::initializer_list<QRadioButton**> buttons) const;

    std::vector<QGroupBox*> FGroups;       // GroupBox n at n-1
    std::vector<QRadioButton*> FButtons;   // RadioButton n at n-1
    std::vector<int32_t> FCodes;           // by button, as FButtons
    std::vector<QLabel*> FFormulas;        // Label n at n-1
    int32_t FFirstCode = 0, FLastCode = 0;  // the codes the dialog offers
    TCodeArray FSelected;
    bool* FCancelled;  // set by Return; the Treatment command reads and clears it
};
