/*
 * Builds the SPOT 1/2/3 and IKONOS index dialog from a table of seven entries in three group
 * boxes: soil brightness (B, SBI), vegetation (DVI, RVI, NDVI, SAVI) and colour (CI). No entry
 * carries a formula, so each box lays out its buttons in a single column. Each handler passes its
 * button number to Choose, which looks up that entry's index code and writes it into the caller's
 * array.
 */
#include "Diagikonostreatment.h"

#include "Indextable.h"

TDiagIkonosTreatmentForm* DiagIkonosTreatmentForm = nullptr;

// The code follows the index, not the button's number.
TDiagIkonosTreatmentForm::TDiagIkonosTreatmentForm(int32_t* selected, bool* cancelled, QWidget* parent)
    : TIndexChoiceForm(
          parent, "DiagIkonosTreatmentForm", " SPOT1, SPOT2, SPOT3 and IKONOS Treatments", QSize(560, 407), "Return",
          {" Soil Brightness Indices ", " Vegetation Indices ", " Color Index "},
          {
              {1, 1, "Brightness B = sqrt[(Red × Red) + (Near-InfraRed × Near-InfraRed)]", idxB},
              {1, 2,
               "Soil Brightness Index SBI = sqrt[(Green ×  Green) + (Red ×  Red) + (Near-InfraRed ×  Near-InfraRed)] ",
               idxSBI},
              {2, 3, "Difference Vegetation Index DVI = Near-InfraRed - Red", idxDVI},
              {2, 4, "Ratio Vegetation Index (or Simple Ratio SR) RVI = Near-InfraRed / Red", idxRVI},
              {2, 5, "Normalized Difference Vegetation Index NDVI = (Near-InfraRed - Red) / (Near-InfraRed + Red)",
               idxNDVI},
              {2, 6,
               "Soil Adjusted Vegetation Index SAVI =[(Near-InfraRed - Red) / (Near-InfraRed + Red + L)] ×  [1 + L]",
               idxSAVI},
              {3, 7, "CI = (Red - Green) / (Red + Green)", idxCI},
          },
          [selected] { return selected; },
          cancelled)
{
    // Member RadioButton n receives the widget built for the table entry whose button number is n.
    // The group members follow the order of the captions.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7},
           {&TDiagIkonosTreatmentForm::RadioButton1Click, &TDiagIkonosTreatmentForm::RadioButton2Click,
            &TDiagIkonosTreatmentForm::RadioButton3Click, &TDiagIkonosTreatmentForm::RadioButton4Click,
            &TDiagIkonosTreatmentForm::RadioButton5Click, &TDiagIkonosTreatmentForm::RadioButton6Click,
            &TDiagIkonosTreatmentForm::RadioButton7Click});
}

// Button n means table entry n. For example, RadioButton3 records idxDVI and RadioButton7 records
// idxCI, setting 1 there and 0 at every other code from the table's lowest to its highest.
void TDiagIkonosTreatmentForm::RadioButton1Click() { Choose(1); }
void TDiagIkonosTreatmentForm::RadioButton2Click() { Choose(2); }
void TDiagIkonosTreatmentForm::RadioButton3Click() { Choose(3); }
void TDiagIkonosTreatmentForm::RadioButton4Click() { Choose(4); }
void TDiagIkonosTreatmentForm::RadioButton5Click() { Choose(5); }
void TDiagIkonosTreatmentForm::RadioButton6Click() { Choose(6); }
void TDiagIkonosTreatmentForm::RadioButton7Click() { Choose(7); }
