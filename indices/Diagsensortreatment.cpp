/*
 * Builds one index dialog class for two sensor families, Landsat 8/9 OLI and Sentinel-2 MSI. The
 * family picks a static set of names and formula strings, and a delegating constructor feeds these
 * texts into the same ten-entry table the Landsat TM dialog uses. Group boxes, button numbers,
 * index codes and layout are the same for both families; only the object name, title and text
 * differ. A click records into the caller's array rather than into a member of this form.
 */
#include "Diagsensortreatment.h"

#include "Bands.h"

// There are two global pointers of this one class, one for each family.
TDiagSensorTreatmentForm* DiagOliTreatmentForm = nullptr;
TDiagSensorTreatmentForm* DiagS2TreatmentForm = nullptr;

// What differs between the two families: names and the formulas in their
// band numbers (the bands the index table gives each role).
struct TDiagSensorTreatmentForm::TTexts {
    // Name becomes the Qt object name of the dialog and Title its window title.
    const char* Name;
    const char* Title;
    const char* BI;   // formula under RadioButton1
    const char* B;    // formula beside RadioButton2
    const char* SBI;  // formula beside RadioButton3
    // DVI through NDBI are whole button captions, so each one carries the index name as well as
    // its formula.
    const char* DVI;
    const char* RVI;
    const char* NDVI;
    const char* SAVI;
    const char* NDWI;
    const char* CI;
    const char* NDBI;
};

// Both text sets are function-local statics, built on first call, so the reference returned stays
// valid after this function returns.
const TDiagSensorTreatmentForm::TTexts& TDiagSensorTreatmentForm::TextsOf(int32_t family)
{
    // BI says whose weights these are: the Landsat TM ones, on the nearest bands.
    static const TTexts oli{
        "DiagOliTreatmentForm",
        " Landsat 8/9 OLI Treatments",
        "BI = 0.3037 B2 + 0.2793 B3 + 0.3279 B4 + 0.3406 B5 + 0.5082 B6 + 0.1863 B7 (Landsat TM weights)",
        "B = sqrt [(B4 * B4) + (B5 * B5)]",
        "SBI = sqrt ( [(B3 * B3) + (B4 * B4) + (B5 * B5)] / 3)",
        " Difference Vegetation Index DVI = B5 - B4",
        " Ratio Vegetation Index (or Simple Ratio SR) RVI = B5 / B4",
        " Normalized Difference Vegetation Index NDVI = (B5 - B4) / (B5 + B4)",
        " Soil Adjusted Vegetation Index SAVI = [(B5 - B4) / (B5 + B4 + L)] * (1 + L)",
        " Normalized Difference Water Index NDWI = (B5 - B6) / (B5 + B6)",
        " CI = (B4 - B3) / (B4 + B3)",
        " Normalized Difference Built-up Index NDBI = (B6 - B5) / (B6 + B5)",
    };
    // Sentinel-2 fills the near-infrared role with B8 and the shortwave roles with B11 and B12,
    // where OLI uses B5, B6 and B7. Green and red are B3 and B4 in both sets.
    static const TTexts sentinel2{
        "DiagS2TreatmentForm",
        " Sentinel-2 MSI Treatments",
        "BI = 0.3037 B2 + 0.2793 B3 + 0.3279 B4 + 0.3406 B8 + 0.5082 B11 + 0.1863 B12 (Landsat TM weights)",
        "B = sqrt [(B4 * B4) + (B8 * B8)]",
        "SBI = sqrt ( [(B3 * B3) + (B4 * B4) + (B8 * B8)] / 3)",
        " Difference Vegetation Index DVI = B8 - B4",
        " Ratio Vegetation Index (or Simple Ratio SR) RVI = B8 / B4",
        " Normalized Difference Vegetation Index NDVI = (B8 - B4) / (B8 + B4)",
        " Soil Adjusted Vegetation Index SAVI = [(B8 - B4) / (B8 + B4 + L)] * (1 + L)",
        " Normalized Difference Water Index NDWI = (B8 - B11) / (B8 + B11)",
        " CI = (B4 - B3) / (B4 + B3)",
        " Normalized Difference Built-up Index NDBI = (B11 - B8) / (B11 + B8)",
    };
    // Any family value other than Sentinel2 gets the OLI texts, not only LandsatOli.
    return family == Sentinel2 ? sentinel2 : oli;
}

// The constructor delegates so that TextsOf runs before the base constructor, whose argument list
// needs the name, title and captions.
TDiagSensorTreatmentForm::TDiagSensorTreatmentForm(int32_t family, int32_t* selected, bool* cancelled,
                                                   QWidget* parent)
    : TDiagSensorTreatmentForm(TextsOf(family), selected, cancelled, parent)
{
}

// The layout matches the TM table: BI's formula sits below its button, B and SBI keep theirs in
// the second column, and DVI is on button 8 at the top of the vegetation box.
TDiagSensorTreatmentForm::TDiagSensorTreatmentForm(const TTexts& t, int32_t* selected, bool* cancelled,
                                                   QWidget* parent)
    : TIndexChoiceForm(parent, t.Name, t.Title, QSize(543, 559), " Return",
                       {" Soil Brightness Indices ", " Vegetation Indices ", " Color Index ", " Urban Index "},
                       {
                           {1, 1, " Tasseled Cap Transformation Brightness Index BI", idxBI, t.BI, true},
                           {1, 2, " Brightness ", idxB, t.B},
                           {1, 3, " Soil Brightness Index ", idxSBI, t.SBI},
                           {2, 8, t.DVI, idxDVI},
                           {2, 5, t.RVI, idxRVI},
                           {2, 6, t.NDVI, idxNDVI},
                           {2, 7, t.SAVI, idxSAVI},
                           {2, 9, t.NDWI, idxNDWI},
                           {3, 4, t.CI, idxCI},
                           {4, 10, t.NDBI, idxNDBI},
                       },
                       [selected] { return selected; }, cancelled)
{
    // Member RadioButton n receives the widget of the entry with button number n, whatever row
    // that entry sits in.
    Attach(this, {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4},
           {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7,
            &RadioButton8, &RadioButton9, &RadioButton10},
           {&TDiagSensorTreatmentForm::RadioButton1Click, &TDiagSensorTreatmentForm::RadioButton2Click,
            &TDiagSensorTreatmentForm::RadioButton3Click, &TDiagSensorTreatmentForm::RadioButton4Click,
            &TDiagSensorTreatmentForm::RadioButton5Click, &TDiagSensorTreatmentForm::RadioButton6Click,
            &TDiagSensorTreatmentForm::RadioButton7Click, &TDiagSensorTreatmentForm::RadioButton8Click,
            &TDiagSensorTreatmentForm::RadioButton9Click, &TDiagSensorTreatmentForm::RadioButton10Click});
    // Only the three soil-brightness entries have formulas, and labels are numbered in table
    // order, so Label1 to Label3 belong to BI, B and SBI.
    Label1 = Formula(1);
    Label2 = Formula(2);
    Label3 = Formula(3);
}

// Button n reaches table entry n. For example, RadioButton8 records idxDVI and RadioButton5
// records idxRVI.
void TDiagSensorTreatmentForm::RadioButton1Click() { Choose(1); }
void TDiagSensorTreatmentForm::RadioButton2Click() { Choose(2); }
void TDiagSensorTreatmentForm::RadioButton3Click() { Choose(3); }
void TDiagSensorTreatmentForm::RadioButton4Click() { Choose(4); }
void TDiagSensorTreatmentForm::RadioButton5Click() { Choose(5); }
void TDiagSensorTreatmentForm::RadioButton6Click() { Choose(6); }
void TDiagSensorTreatmentForm::RadioButton7Click() { Choose(7); }
void TDiagSensorTreatmentForm::RadioButton8Click() { Choose(8); }
void TDiagSensorTreatmentForm::RadioButton9Click() { Choose(9); }
void TDiagSensorTreatmentForm::RadioButton10Click() { Choose(10); }
