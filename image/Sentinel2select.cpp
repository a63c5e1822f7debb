/*
 * Builds the Sentinel-2 MSI band selection form on TBandSelectForm, which receives the window
 * names, eleven band captions, a getter for the current selection, the `returned` flag and four
 * notes. The constructor then hands Attach the member pointers for eleven group boxes and
 * twenty-two radio buttons, together with their handlers, and adds a notes box with one label per
 * note. Each band has two radio buttons. The first calls Choose with true and the second with
 * false, and the band number runs from 1 to 11 along the caption list.
 */
#include "Sentinel2select.h"

TSentinel2Form* Sentinel2Form = nullptr;

// The lambda captures this and reads BandSelected only when it is called, so the base always sees
// the current selection, not the value it had during construction.
TSentinel2Form::TSentinel2Form(bool* returned, QWidget* parent)
    : TBandSelectForm(parent, "Sentinel2Form", " Sentinel-2 MSI",
                      {
                          " Band B1 [Coastal aerosol] (0.43 - 0.45 µm) ",
                          " Band B2 [Blue] (0.46 - 0.53 µm) ",
                          " Band B3 [Green] (0.54 - 0.58 µm) ",
                          " Band B4 [Red] (0.65 - 0.68 µm) ",
                          " Band B5 [Red edge] (0.70 - 0.71 µm) ",
                          " Band B6 [Red edge] (0.73 - 0.75 µm) ",
                          " Band B7 [Red edge] (0.77 - 0.79 µm) ",
                          " Band B8 [Near-InfraRed] (0.78 - 0.89 µm) ",
                          " Band B8A [Narrow Near-InfraRed] (0.85 - 0.88 µm) ",
                          " Band B11 [SWIR 1] (1.57 - 1.66 µm) ",
                          " Band B12 [SWIR 2] (2.11 - 2.29 µm) ",
                      },
                      [this] { return BandSelected; }, returned,
                      // The bands of a set must have one size: the user
                      // should know before choosing which bands go together.
                      {"Resolution B2, B3, B4, B8 = 10 meters", "Resolution B5, B6, B7, B8A, B11, B12 = 20 meters",
                       "Resolution B1 = 60 meters", "Bands of one set must have one size (resample with gdalwarp)"})
{
    // Attach receives the addresses of the members so it can store the widgets it creates in them.
    // The three lists are matched by position: button k is connected to handler k, and buttons
    // 2n-1 and 2n belong to group box n.
    Attach(
        this,
        {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4, &GroupBox5, &GroupBox6, &GroupBox7, &GroupBox8, &GroupBox9,
         &GroupBox10, &GroupBox11},
        {&RadioButton1,  &RadioButton2,  &RadioButton3,  &RadioButton4,  &RadioButton5,  &RadioButton6,
         &RadioButton7,  &RadioButton8,  &RadioButton9,  &RadioButton10, &RadioButton11, &RadioButton12,
         &RadioButton13, &RadioButton14, &RadioButton15, &RadioButton16, &RadioButton17, &RadioButton18,
         &RadioButton19, &RadioButton20, &RadioButton21, &RadioButton22},
        {&TSentinel2Form::RadioButton1Click,  &TSentinel2Form::RadioButton2Click,  &TSentinel2Form::RadioButton3Click,
         &TSentinel2Form::RadioButton4Click,  &TSentinel2Form::RadioButton5Click,  &TSentinel2Form::RadioButton6Click,
         &TSentinel2Form::RadioButton7Click,  &TSentinel2Form::RadioButton8Click,  &TSentinel2Form::RadioButton9Click,
         &TSentinel2Form::RadioButton10Click, &TSentinel2Form::RadioButton11Click, &TSentinel2Form::RadioButton12Click,
         &TSentinel2Form::RadioButton13Click, &TSentinel2Form::RadioButton14Click, &TSentinel2Form::RadioButton15Click,
         &TSentinel2Form::RadioButton16Click, &TSentinel2Form::RadioButton17Click, &TSentinel2Form::RadioButton18Click,
         &TSentinel2Form::RadioButton19Click, &TSentinel2Form::RadioButton20Click, &TSentinel2Form::RadioButton21Click,
         &TSentinel2Form::RadioButton22Click});
    // The labels are taken in the order of the four note texts given to the base, counted from 1.
    GroupBox12 = NotesBox();
    Label1 = Note(1);
    Label2 = Note(2);
    Label3 = Note(3);
    Label4 = Note(4);
}

// The numbers follow the caption order, not the band names: 9 is B8A, 10 is B11 and 11 is B12, so
// RadioButton19 chooses B11 with true.
void TSentinel2Form::RadioButton1Click() { Choose(1, true); }
void TSentinel2Form::RadioButton2Click() { Choose(1, false); }
void TSentinel2Form::RadioButton3Click() { Choose(2, true); }
void TSentinel2Form::RadioButton4Click() { Choose(2, false); }
void TSentinel2Form::RadioButton5Click() { Choose(3, true); }
void TSentinel2Form::RadioButton6Click() { Choose(3, false); }
void TSentinel2Form::RadioButton7Click() { Choose(4, true); }
void TSentinel2Form::RadioButton8Click() { Choose(4, false); }
void TSentinel2Form::RadioButton9Click() { Choose(5, true); }
void TSentinel2Form::RadioButton10Click() { Choose(5, false); }
void TSentinel2Form::RadioButton11Click() { Choose(6, true); }
void TSentinel2Form::RadioButton12Click() { Choose(6, false); }
void TSentinel2Form::RadioButton13Click() { Choose(7, true); }
void TSentinel2Form::RadioButton14Click() { Choose(7, false); }
void TSentinel2Form::RadioButton15Click() { Choose(8, true); }
void TSentinel2Form::RadioButton16Click() { Choose(8, false); }
void TSentinel2Form::RadioButton17Click() { Choose(9, true); }
void TSentinel2Form::RadioButton18Click() { Choose(9, false); }
void TSentinel2Form::RadioButton19Click() { Choose(10, true); }
void TSentinel2Form::RadioButton20Click() { Choose(10, false); }
void TSentinel2Form::RadioButton21Click() { Choose(11, true); }
void TSentinel2Form::RadioButton22Click() { Choose(11, false); }
