/*
 * Builds the Landsat band choice on the shared band selection base. It gives the base seven band
 * labels, a getter that returns this dialog's own BandSelected array, and one Select/Cancel radio
 * pair per band. Each pair is wired to slots that call Choose with the band number, true for
 * Select and false for Cancel.
 */
#include "Landsatselect.h"

TLandsatForm* LandsatForm = nullptr;

// The getter reads BandSelected each time it is called. OpenImageSet zeroes that array before each
// showing and reads entry k for band k afterwards. Label k is band k, so band 6, the thermic band,
// comes before band 7.
TLandsatForm::TLandsatForm(bool* returned, QWidget* parent)
    : TBandSelectForm(parent, "LandsatForm", " Landsat Type",
                      {
                          " Band 1 [Blue]  (0.45 - 0.50 µm) ",
                          " Band 2 [Green] (0.52 - 0.60 µm) ",
                          " Band 3 [Red] (0.63 - 0.69 µm) ",
                          " Band 4 [Near-InfraRed] (0.75 - 0.90 µm) ",
                          " Band 5 [Mid-InfraRed] (1.50 - 1.70 µm) ",
                          "Band 6 [Thermic] (10.4 - 12.5 µm) ",
                          " Band 7 [Far-InfraRed] (2.08 - 2.35 µm)  ",
                      },
                      [this] { return BandSelected; }, returned)
{
    // Seven group boxes, fourteen buttons and fourteen slots, given in matching order: box k, then
    // buttons 2k-1 and 2k and their slots.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4, &GroupBox5, &GroupBox6, &GroupBox7},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7,
            &RadioButton8, &RadioButton9, &RadioButton10, &RadioButton11, &RadioButton12, &RadioButton13,
            &RadioButton14},
           {&TLandsatForm::RadioButton1Click, &TLandsatForm::RadioButton2Click, &TLandsatForm::RadioButton3Click,
            &TLandsatForm::RadioButton4Click, &TLandsatForm::RadioButton5Click, &TLandsatForm::RadioButton6Click,
            &TLandsatForm::RadioButton7Click, &TLandsatForm::RadioButton8Click, &TLandsatForm::RadioButton9Click,
            &TLandsatForm::RadioButton10Click, &TLandsatForm::RadioButton11Click, &TLandsatForm::RadioButton12Click,
            &TLandsatForm::RadioButton13Click, &TLandsatForm::RadioButton14Click});
}

// Each band has two buttons: the odd one passes true, the even one false.
void TLandsatForm::RadioButton1Click() { Choose(1, true); }
void TLandsatForm::RadioButton2Click() { Choose(1, false); }
void TLandsatForm::RadioButton3Click() { Choose(2, true); }
void TLandsatForm::RadioButton4Click() { Choose(2, false); }
void TLandsatForm::RadioButton5Click() { Choose(3, true); }
void TLandsatForm::RadioButton6Click() { Choose(3, false); }
void TLandsatForm::RadioButton7Click() { Choose(4, true); }
void TLandsatForm::RadioButton8Click() { Choose(4, false); }
void TLandsatForm::RadioButton9Click() { Choose(5, true); }
void TLandsatForm::RadioButton10Click() { Choose(5, false); }
// Buttons 11 and 12 are band 6, the thermic band; 13 and 14 are band 7.
void TLandsatForm::RadioButton11Click() { Choose(6, true); }
void TLandsatForm::RadioButton12Click() { Choose(6, false); }
void TLandsatForm::RadioButton13Click() { Choose(7, true); }
void TLandsatForm::RadioButton14Click() { Choose(7, false); }
