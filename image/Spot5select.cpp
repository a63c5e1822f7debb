/*
 * Sets up the SPOT 4/5 band dialog: four band group boxes and a fifth box of resolution notes. It
 * records into an array that the caller passes in, not into one of its own. The constructor binds
 * the band widgets first and then takes the notes box and its labels.
 */
#include "Spot5select.h"

TSPOT5Form* SPOT5Form = nullptr;

// The lambda hands back the caller's `selected` pointer, so choices land in an array this form
// does not own. The four strings after `returned` are the resolution notes.
TSPOT5Form::TSPOT5Form(int32_t* selected, bool* returned, QWidget* parent)
    : TBandSelectForm(
          parent, "SPOT5Form", " SPOT 4, SPOT 5",
          {
              " BAND 1 [Green] (0.50 - 0.59 µm) ",
              " BAND 2 [Red] (0.61 - 0.68 µm) ",
              " BAND 3 [Near-InfraRed] (0.79 - 0.89 µm) ",
              " BAND MIR or SWIR [Mid-InfraRed] (1.58 - 1.75 µm) ",
          },
          [selected] { return selected; }, returned,
          {"SPOT 4 Resolution Band 1, 2, 3 = 20 meters", "SPOT 5 Resolution Band 1, 2, 3 = 10 meters",
           "SPOT 4 Resolution MIR = 20 meters", "SPOT 5 Resolution SWIR = 20 meters"})
{
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7,
            &RadioButton8},
           {&TSPOT5Form::RadioButton1Click, &TSPOT5Form::RadioButton2Click, &TSPOT5Form::RadioButton3Click,
            &TSPOT5Form::RadioButton4Click, &TSPOT5Form::RadioButton5Click, &TSPOT5Form::RadioButton6Click,
            &TSPOT5Form::RadioButton7Click, &TSPOT5Form::RadioButton8Click});
    // Label n is asked for with n in the order of the note strings above, so Label1 holds the
    // first note and Label4 the SWIR one.
    GroupBox5 = NotesBox();
    Label1 = Note(1);
    Label2 = Note(2);
    Label3 = Note(3);
    Label4 = Note(4);
}

// Button n stands for band k = (n+1)/2: odd buttons select it and even ones cancel it. For
// example, RadioButton7 passes band 4, the mid-infrared band, with true.
void TSPOT5Form::RadioButton1Click() { Choose(1, true); }
void TSPOT5Form::RadioButton2Click() { Choose(1, false); }
void TSPOT5Form::RadioButton3Click() { Choose(2, true); }
void TSPOT5Form::RadioButton4Click() { Choose(2, false); }
void TSPOT5Form::RadioButton5Click() { Choose(3, true); }
void TSPOT5Form::RadioButton6Click() { Choose(3, false); }
void TSPOT5Form::RadioButton7Click() { Choose(4, true); }
void TSPOT5Form::RadioButton8Click() { Choose(4, false); }
