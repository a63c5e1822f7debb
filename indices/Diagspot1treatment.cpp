/*
 * Builds the SPOT 4/5 index dialog: nine entries in four group boxes. These are soil brightness
 * (B, SBI), vegetation (DVI, RVI, NDVI, SAVI, NDWI), colour (CI) and urban (NDBI). No entry has a
 * formula, so every box is a single column of buttons in table order, which puts button 7 first in
 * the vegetation box. Choose writes the chosen entry's code into the caller's array.
 */
#include "Diagspot1treatment.h"

#include "Indextable.h"

TDiagSpotForm1* DiagSpotForm1 = nullptr;

// The code follows the index, not the button's number.
TDiagSpotForm1::TDiagSpotForm1(int32_t* selected, bool* cancelled, QWidget* parent)
    : TIndexChoiceForm(
          parent, "DiagSpotForm1", " SPOT4 and SPOT5 Treatments", QSize(558, 521), "Return",
          {" Soil Brightness Index ", " Vegetation Indices ", " Color Index ", " Urban Index "},
          {
              {1, 1, "Brightness  B = sqrt [(Red * Red) + (Near-InfraRed * Near-InfraRed)]", idxB},
              {1, 2, "Soil Brightnes Index  SBI = sqrt[(Green * Green) + (Red * Red) + (Near-InfraRed * Near-InfraRed)]",
               idxSBI},
              {2, 7, "Difference Vegetation Index DVI = Near-InfraRed - Red                      ", idxDVI},
              {2, 4, "Ratio Vegetation Index (or Simple Ratio SR)  RVI = Near-InfraRed / Red", idxRVI},
              {2, 5, "Normalized Difference Vegetation Index  NDVI = (Near-InfraRed -Red) / (Near-InfraRed + Red)",
               idxNDVI},
              {2, 6,
               "Soil Adjusted Vegetation Index SAVI = [(Near-InfraRed - Red) / (Near-InfraRed + Red + L)] × (1 + L) ",
               idxSAVI},
              {2, 8, "Normalized Difference Water Index  NDWI = (NIR - SWIR) / (NIR + SWIR)", idxNDWI},
              {3, 3, "CI = (Red - Green) / Red + Green)", idxCI},
              {4, 9, "Normalized Difference Built-up Index  NDBI = (SWIR - NIR) / (SWIR + NIR)", idxNDBI},
          },
          [selected] { return selected; },
          cancelled)
{
    // Members are bound by button number, so RadioButton3 is the CI button in GroupBox3 and
    // RadioButton7 is the top vegetation button, even though each is declared in numeric order.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7,
            &RadioButton8, &RadioButton9},
           {&TDiagSpotForm1::RadioButton1Click, &TDiagSpotForm1::RadioButton2Click, &TDiagSpotForm1::RadioButton3Click,
            &TDiagSpotForm1::RadioButton4Click, &TDiagSpotForm1::RadioButton5Click, &TDiagSpotForm1::RadioButton6Click,
            &TDiagSpotForm1::RadioButton7Click, &TDiagSpotForm1::RadioButton8Click,
            &TDiagSpotForm1::RadioButton9Click});
}

// Handler n passes button n, and Choose looks up that entry's code. For example, RadioButton9
// gives idxNDBI and RadioButton3 gives idxCI.
void TDiagSpotForm1::RadioButton1Click() { Choose(1); }
void TDiagSpotForm1::RadioButton2Click() { Choose(2); }
void TDiagSpotForm1::RadioButton3Click() { Choose(3); }
void TDiagSpotForm1::RadioButton4Click() { Choose(4); }
void TDiagSpotForm1::RadioButton5Click() { Choose(5); }
void TDiagSpotForm1::RadioButton6Click() { Choose(6); }
void TDiagSpotForm1::RadioButton7Click() { Choose(7); }
void TDiagSpotForm1::RadioButton8Click() { Choose(8); }
void TDiagSpotForm1::RadioButton9Click() { Choose(9); }
