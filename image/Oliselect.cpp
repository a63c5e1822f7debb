/*
 * Builds the Landsat 8/9 OLI band choice on the shared band selection base. It gives the base
 * seven band labels, a getter for this dialog's own BandSelected array, and one Select/Cancel
 * radio pair per band. Each button's slot calls Choose with its band number: true for the odd
 * Select button, false for the even Cancel one.
 */
#include "Oliselect.h"

TOliForm* OliForm = nullptr;

// Slot k is OLI band k, so the roles do not line up with the Landsat TM dialog. Blue is band 2
// here but band 1 there, and bands 6 and 7 are the two SWIR bands.
TOliForm::TOliForm(bool* returned, QWidget* parent)
    : TBandSelectForm(parent, "OliForm", " Landsat 8/9 OLI",
                      {
                          " Band 1 [Coastal aerosol] (0.43 - 0.45 µm) ",
                          " Band 2 [Blue] (0.45 - 0.51 µm) ",
                          " Band 3 [Green] (0.53 - 0.59 µm) ",
                          " Band 4 [Red] (0.64 - 0.67 µm) ",
                          " Band 5 [Near-InfraRed] (0.85 - 0.88 µm) ",
                          " Band 6 [SWIR 1] (1.57 - 1.65 µm) ",
                          " Band 7 [SWIR 2] (2.11 - 2.29 µm) ",
                      },
                      [this] { return BandSelected; }, returned)
{
    // Seven group boxes, fourteen buttons and fourteen slots, given in matching order: box k, then
    // buttons 2k-1 and 2k and their slots.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4, &GroupBox5, &GroupBox6, &GroupBox7},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7,
            &RadioButton8, &RadioButton9, &RadioButton10, &RadioButton11, &RadioButton12, &RadioButton13,
            &RadioButton14},
           {&TOliForm::RadioButton1Click, &TOliForm::RadioButton2Click, &TOliForm::RadioButton3Click,
            &TOliForm::RadioButton4Click, &TOliForm::RadioButton5Click, &TOliForm::RadioButton6Click,
            &TOliForm::RadioButton7Click, &TOliForm::RadioButton8Click, &TOliForm::RadioButton9Click,
            &TOliForm::RadioButton10Click, &TOliForm::RadioButton11Click, &TOliForm::RadioButton12Click,
            &TOliForm::RadioButton13Click, &TOliForm::RadioButton14Click});
}

void TOliForm::RadioButton1Click() { Choose(1, true); }
void TOliForm::RadioButton2Click() { Choose(1, false); }
void TOliForm::RadioButton3Click() { Choose(2, true); }
void TOliForm::RadioButton4Click() { Choose(2, false); }
void TOliForm::RadioButton5Click() { Choose(3, true); }
void TOliForm::RadioButton6Click() { Choose(3, false); }
void TOliForm::RadioButton7Click() { Choose(4, true); }
void TOliForm::RadioButton8Click() { Choose(4, false); }
void TOliForm::RadioButton9Click() { Choose(5, true); }
void TOliForm::RadioButton10Click() { Choose(5, false); }
void TOliForm::RadioButton11Click() { Choose(6, true); }
void TOliForm::RadioButton12Click() { Choose(6, false); }
// Buttons 13 and 14 are band 7, the second SWIR band.
void TOliForm::RadioButton13Click() { Choose(7, true); }
void TOliForm::RadioButton14Click() { Choose(7, false); }
