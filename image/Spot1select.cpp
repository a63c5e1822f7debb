/*
 * Sets up the SPOT 1/2/3 band dialog with one group box per band, three in all. The base form
 * records choices into this form's own BandSelected, which the lambda hands it. Each band has a
 * Select and a Cancel button, and each button's handler passes its band to Choose.
 */
#include "Spot1select.h"

TSPOT1Form* SPOT1Form = nullptr;

TSPOT1Form::TSPOT1Form(bool* returned, QWidget* parent)
    : TBandSelectForm(parent, "SPOT1Form", " SPOT 1, SPOT 2, SPOT 3",
                      {
                          " Band XS1 [Green] (0.50 - 0.59 µm) ",
                          " Band XS2 [Red] (0.61 - 0.68 µm) ",
                          " Band XS3 [Near-InfraRed] (0.78 - 0.89 µm) ",
                      },
                      [this] { return BandSelected; }, returned)
{
    // The lists are parallel: button n goes with handler n, and there are two buttons per group
    // box.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6},
           {&TSPOT1Form::RadioButton1Click, &TSPOT1Form::RadioButton2Click, &TSPOT1Form::RadioButton3Click,
            &TSPOT1Form::RadioButton4Click, &TSPOT1Form::RadioButton5Click, &TSPOT1Form::RadioButton6Click});
}

// Odd buttons select band k and even ones cancel it, with k = (n+1)/2. For example, RadioButton5
// passes band 3 with true.
void TSPOT1Form::RadioButton1Click() { Choose(1, true); }
void TSPOT1Form::RadioButton2Click() { Choose(1, false); }
void TSPOT1Form::RadioButton3Click() { Choose(2, true); }
void TSPOT1Form::RadioButton4Click() { Choose(2, false); }
void TSPOT1Form::RadioButton5Click() { Choose(3, true); }
void TSPOT1Form::RadioButton6Click() { Choose(3, false); }
