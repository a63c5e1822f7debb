/*
 * Builds the IKONOS band choice on the shared band selection base. It gives the base four band
 * labels, a getter that returns the array passed in as `selected`, and one Select/Cancel radio
 * pair per band, each wired to a slot that calls Choose with its band number.
 */
#include "Ikonos_select2.h"

TIkonosForm2* IkonosForm2 = nullptr;

// The lambda captures the pointer itself, so the dialog records into the array given at
// construction.
TIkonosForm2::TIkonosForm2(int32_t* selected, bool* returned, QWidget* parent)
    : TBandSelectForm(parent, "IkonosForm2", " IKONOS",
                      {
                          " BAND MS1 [Blue] [0.445-0.56 µm)  ",
                          " BAND MS2 [Green] [0.506-0.595 µm)  ",
                          " BAND MS3 [Red] [0.632-0.698 µm) ",
                          " BAND MS4 [Near-InfraRed] [0.757-0.853 µm) ",
                      },
                      [selected] { return selected; }, returned)
{
    // The three lists go in matching order: group box k, then buttons 2k-1 and 2k, then their two
    // slots.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7,
            &RadioButton8},
           {&TIkonosForm2::RadioButton1Click, &TIkonosForm2::RadioButton2Click, &TIkonosForm2::RadioButton3Click,
            &TIkonosForm2::RadioButton4Click, &TIkonosForm2::RadioButton5Click, &TIkonosForm2::RadioButton6Click,
            &TIkonosForm2::RadioButton7Click, &TIkonosForm2::RadioButton8Click});
}

// Odd buttons pass true and even ones false for the same band, so buttons 7 and 8 both name band
// 4.
void TIkonosForm2::RadioButton1Click() { Choose(1, true); }
void TIkonosForm2::RadioButton2Click() { Choose(1, false); }
void TIkonosForm2::RadioButton3Click() { Choose(2, true); }
void TIkonosForm2::RadioButton4Click() { Choose(2, false); }
void TIkonosForm2::RadioButton5Click() { Choose(3, true); }
void TIkonosForm2::RadioButton6Click() { Choose(3, false); }
void TIkonosForm2::RadioButton7Click() { Choose(4, true); }
void TIkonosForm2::RadioButton8Click() { Choose(4, false); }
