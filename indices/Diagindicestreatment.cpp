/*
 * Builds the Landsat TM index dialog: ten entries in four group boxes. The three soil-brightness
 * entries carry formulas, so that box becomes a two-column grid while the other boxes stay single
 * columns. Unlike the other index dialogs, it records into its own IndexSelected array, which the
 * lambda hands to the base form. Table order sets the on-screen order, so the vegetation box lists
 * button 8 (DVI) before buttons 5, 6, 7 and 9.
 */
#include "Diagindicestreatment.h"

TDiagTreatmentForm* DiagTreatmentForm = nullptr;

// Here the button numbers happen to be the codes; the other two dialogs
// number theirs differently.
TDiagTreatmentForm::TDiagTreatmentForm(bool* cancelled, QWidget* parent)
    : TIndexChoiceForm(
          parent, "DiagTreatmentForm", " Landsat ETM Treatments", QSize(543, 559), " Return",
          {" Soil Brightness Indices ", " Vegetation Indices ", " Color Index ", " Urban Index "},
          {
              {1, 1, " Tasseled Cap Transformation Brightness Index BI", idxBI,
               "BI = 0.3037 TM1 + 0.2793 TM2 + 0.3279 TM3 + 0.3406 TM4 + 0.5082 TM5 + 0.1863 TM7", true},
              {1, 2, " Brigthness ", idxB, "B = sqrt [(TM3 * TM3) + (TM4 * TM4)]"},
              {1, 3, " Soil Brigthness Index ", idxSBI, "SBI = sqrt ( [(TM2 * TM2) + (TM3 * TM3) + (TM4 * TM4)] / 3)"},
              {2, 8, "Difference Vegetation Index DVI = TM4 - TM3        ", idxDVI},
              {2, 5, " Ratio Vegetation Index (or Simple Ratio SR)  RVI = TM4 / TM3", idxRVI},
              {2, 6, " Normalized Difference Vegetation Index  NDVI = (TM4 -TM3) / (TM4 + TM3)", idxNDVI},
              {2, 7, " Soil Adjusted Vegetation Index SAVI = [(TM4 - TM3) / (TM4 + TM3 + L)] * (1 + L)", idxSAVI},
              {2, 9, "Normalized Difference Water Index  NDWI = (TM4  - TM5) / (TM4 + TM5)", idxNDWI},
              {3, 4, " CI = (TM3 - TM2) / (TM3 + TM2)", idxCI},
              {4, 10, "Normalized Difference Built-up Index  NDBI = (TM5 - TM4) / (TM5 + TM4)", idxNDBI},
          },
          [this] { return IndexSelected; }, cancelled)
{
    // Each RadioButton member is bound by button number, not by row, so RadioButton4 is the CI
    // button in GroupBox3.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7,
            &RadioButton8, &RadioButton9, &RadioButton10},
           {&TDiagTreatmentForm::RadioButton1Click, &TDiagTreatmentForm::RadioButton2Click,
            &TDiagTreatmentForm::RadioButton3Click, &TDiagTreatmentForm::RadioButton4Click,
            &TDiagTreatmentForm::RadioButton5Click, &TDiagTreatmentForm::RadioButton6Click,
            &TDiagTreatmentForm::RadioButton7Click, &TDiagTreatmentForm::RadioButton8Click,
            &TDiagTreatmentForm::RadioButton9Click, &TDiagTreatmentForm::RadioButton10Click});
    // Formula labels are numbered in table order as they are built, so Label1 is BI's formula,
    // Label2 is B's and Label3 is SBI's. BI's trailing true puts its formula on its own indented
    // row under the button.
    Label1 = Formula(1);
    Label2 = Formula(2);
    Label3 = Formula(3);
}

// Button n picks table entry n. For example, RadioButton10 picks idxNDBI, setting that slot of
// IndexSelected to 1 and every other slot in the table's code range to 0.
void TDiagTreatmentForm::RadioButton1Click() { Choose(1); }
void TDiagTreatmentForm::RadioButton2Click() { Choose(2); }
void TDiagTreatmentForm::RadioButton3Click() { Choose(3); }
void TDiagTreatmentForm::RadioButton4Click() { Choose(4); }
void TDiagTreatmentForm::RadioButton5Click() { Choose(5); }
void TDiagTreatmentForm::RadioButton6Click() { Choose(6); }
void TDiagTreatmentForm::RadioButton7Click() { Choose(7); }
void TDiagTreatmentForm::RadioButton8Click() { Choose(8); }
void TDiagTreatmentForm::RadioButton9Click() { Choose(9); }
void TDiagTreatmentForm::RadioButton10Click() { Choose(10); }
