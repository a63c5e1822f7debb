// What the band dialogs of every satellite family have in common: a group box
// per band holding a "Select" and a "Cancel" radio button, OK recording the
// selected bands, Return raising the family's flag in the main window, Escape
// answering as Return does.
#pragma once

#include "Imageset.h"

#include <QDialog>
#include <QRadioButton>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;

class TBandSelectForm : public QDialog {
    Q_OBJECT
public:
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Return

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    // The array OK writes into, entry k for band k. Asked for at each OK: the
    // SPOT 4/5 and IKONOS dialogs write into the SPOT 1/2/3 dialog's array,
    // which need not exist yet when they are made. Null records nothing.
    using TBandArray = std::function<int32_t*()>;

    // Group box k (captioned bands[k-1]) holds RadioButton(2k-1) "Select" and
    // RadioButton(2k) "Cancel". Notes, when there are any, go as Label1.. into
    // one more group box, without a caption, under the last band.
    TBandSelectForm(QWidget* parent, const char* name, const char* title, std::initializer_list<const char*> bands,
                    TBandArray selected, bool* returned, std::initializer_list<const char*> notes = {});

    // Hands the widgets to the concrete dialog's members named after them,
    // and connects each radio button to that dialog's handler of the same
    // number.
    template <class Form>
    void Attach(Form* form, std::initializer_list<QGroupBox**> groups, std::initializer_list<QRadioButton**> radios,
                std::initializer_list<void (Form::*)()> handlers)
    {
        Q_ASSERT(handlers.size() == FRadios.size());
        Adopt(groups, radios);
        auto radio = FRadios.begin();
        for (auto handler : handlers) connect(*radio++, &QRadioButton::clicked, form, handler);
    }

    QGroupBox* NotesBox() const { return FNotesBox; }
    QLabel* Note(int number) const { return FNotes[number - 1]; }

    void Choose(int band, bool select);

    void keyPressEvent(QKeyEvent* event) override;

private:
    void Adopt(std::initializer_list<QGroupBox**> groups, std::initializer_list<QRadioButton**> radios) const;
    QRadioButton* Select(int band) const { return FRadios[2 * band - 2]; }
    QRadioButton* Cancel(int band) const { return FRadios[2 * band - 1]; }

    int FBands = 0;
    std::vector<QGroupBox*> FGroups;    // band k at k-1
    std::vector<QRadioButton*> FRadios;  // RadioButton n at n-1
    QGroupBox* FNotesBox = nullptr;
    std::vector<QLabel*> FNotes;
    TBandArray FSelected;
    bool* FReturned;  // set by Return; the Open command reads and clears it
};
