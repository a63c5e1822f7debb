// The index dialogs of the Treatment command and the two parameter
// dialogs of the NDVI and the SAVI, driven through the program's own forms.
#include "Fixtures.h"

#include "Diagikonostreatment.h"
#include "Diagindicestreatment.h"
#include "Diagsensortreatment.h"
#include "Diagspot1treatment.h"
#include "Lvalue.h"
#include "Pondcoeff.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using TIndexDialogsTest = TProgramTest;

namespace {

// One radio button: its object name, its exact caption, and the index code that a click on it
// stores in the shared IndexSelected array.
struct TButton {
    const char* Name;
    const char* Caption;
    int Code;
};
struct TGroup {
    const char* Caption;
    std::vector<TButton> Buttons;  // top to bottom
};
// Cancelled points to the bookkeeping member that this dialog's Return and Escape set, and it is
// read as MainForm->*Cancelled. FirstCode to LastCode is the range of IndexSelected entries a
// click rewrites, and ClearChoices unchecks the dialog's buttons.
struct TIndexDialog {
    QDialog* Form;
    const char* Title;
    std::vector<TGroup> Groups;  // top to bottom
    const char* ReturnCaption;
    bool TBookkeeping::*Cancelled;
    int FirstCode, LastCode;  // the codes the dialog offers
    std::function<void()> ClearChoices;
};

// Captions are compared exactly, spaces and spellings included, so they must match the forms'
// texts letter for letter. The two SPOT dialogs start at code 2 because they have no BI button,
// and DiagIkonosTreatmentForm stops at 8 because it has no NDWI or NDBI. All five dialogs write
// into one IndexSelected array.
std::vector<TIndexDialog> IndexDialogs()
{
    return {
        {DiagTreatmentForm,
         " Landsat ETM Treatments",
         {{" Soil Brightness Indices ",
           {{"RadioButton1", " Tasseled Cap Transformation Brightness Index BI", 1},
            {"RadioButton2", " Brigthness ", 2},
            {"RadioButton3", " Soil Brigthness Index ", 3}}},
          {" Vegetation Indices ",
           {{"RadioButton8", "Difference Vegetation Index DVI = TM4 - TM3        ", 8},
            {"RadioButton5", " Ratio Vegetation Index (or Simple Ratio SR)  RVI = TM4 / TM3", 5},
            {"RadioButton6", " Normalized Difference Vegetation Index  NDVI = (TM4 -TM3) / (TM4 + TM3)", 6},
            {"RadioButton7", " Soil Adjusted Vegetation Index SAVI = [(TM4 - TM3) / (TM4 + TM3 + L)] * (1 + L)", 7},
            {"RadioButton9", "Normalized Difference Water Index  NDWI = (TM4  - TM5) / (TM4 + TM5)", 9}}},
          {" Color Index ", {{"RadioButton4", " CI = (TM3 - TM2) / (TM3 + TM2)", 4}}},
          {" Urban Index ",
           {{"RadioButton10", "Normalized Difference Built-up Index  NDBI = (TM5 - TM4) / (TM5 + TM4)", 10}}}},
         " Return",
         &TBookkeeping::LandsatIndexCancelled,
         1,
         10,
         [] { DiagTreatmentForm->ClearChoices(); }},
        {DiagSpotForm1,
         " SPOT4 and SPOT5 Treatments",
         {{" Soil Brightness Index ",
           {{"RadioButton1", "Brightness  B = sqrt [(Red * Red) + (Near-InfraRed * Near-InfraRed)]", 2},
            {"RadioButton2",
             "Soil Brightnes Index  SBI = sqrt[(Green * Green) + (Red * Red) + (Near-InfraRed * Near-InfraRed)]", 3}}},
          {" Vegetation Indices ",
           {{"RadioButton7", "Difference Vegetation Index DVI = Near-InfraRed - Red                      ", 8},
            {"RadioButton4", "Ratio Vegetation Index (or Simple Ratio SR)  RVI = Near-InfraRed / Red", 5},
            {"RadioButton5",
             "Normalized Difference Vegetation Index  NDVI = (Near-InfraRed -Red) / (Near-InfraRed + Red)", 6},
            {"RadioButton6",
             "Soil Adjusted Vegetation Index SAVI = [(Near-InfraRed - Red) / (Near-InfraRed + Red + L)] × (1 + L) ",
             7},
            {"RadioButton8", "Normalized Difference Water Index  NDWI = (NIR - SWIR) / (NIR + SWIR)", 9}}},
          {" Color Index ", {{"RadioButton3", "CI = (Red - Green) / Red + Green)", 4}}},
          {" Urban Index ",
           {{"RadioButton9", "Normalized Difference Built-up Index  NDBI = (SWIR - NIR) / (SWIR + NIR)", 10}}}},
         "Return",
         &TBookkeeping::SpotIndexCancelled,
         2,
         10,
         [] { DiagSpotForm1->ClearChoices(); }},
        {DiagIkonosTreatmentForm,
         " SPOT1, SPOT2, SPOT3 and IKONOS Treatments",
         {{" Soil Brightness Indices ",
           {{"RadioButton1", "Brightness B = sqrt[(Red × Red) + (Near-InfraRed × Near-InfraRed)]", 2},
            {"RadioButton2",
             "Soil Brightness Index SBI = sqrt[(Green ×  Green) + (Red ×  Red) + (Near-InfraRed ×  Near-InfraRed)] ",
             3}}},
          {" Vegetation Indices ",
           {{"RadioButton3", "Difference Vegetation Index DVI = Near-InfraRed - Red", 8},
            {"RadioButton4", "Ratio Vegetation Index (or Simple Ratio SR) RVI = Near-InfraRed / Red", 5},
            {"RadioButton5",
             "Normalized Difference Vegetation Index NDVI = (Near-InfraRed - Red) / (Near-InfraRed + Red)", 6},
            {"RadioButton6",
             "Soil Adjusted Vegetation Index SAVI =[(Near-InfraRed - Red) / (Near-InfraRed + Red + L)] ×  [1 + L]",
             7}}},
          {" Color Index ", {{"RadioButton7", "CI = (Red - Green) / (Red + Green)", 4}}}},
         "Return",
         &TBookkeeping::IkonosIndexCancelled,
         2,
         8,
         [] { DiagIkonosTreatmentForm->ClearChoices(); }},
        // Today's sensors: the Landsat layout, the formulas in their own bands.
        {DiagOliTreatmentForm,
         " Landsat 8/9 OLI Treatments",
         {{" Soil Brightness Indices ",
           {{"RadioButton1", " Tasseled Cap Transformation Brightness Index BI", 1},
            {"RadioButton2", " Brightness ", 2},
            {"RadioButton3", " Soil Brightness Index ", 3}}},
          {" Vegetation Indices ",
           {{"RadioButton8", " Difference Vegetation Index DVI = B5 - B4", 8},
            {"RadioButton5", " Ratio Vegetation Index (or Simple Ratio SR) RVI = B5 / B4", 5},
            {"RadioButton6", " Normalized Difference Vegetation Index NDVI = (B5 - B4) / (B5 + B4)", 6},
            {"RadioButton7", " Soil Adjusted Vegetation Index SAVI = [(B5 - B4) / (B5 + B4 + L)] * (1 + L)", 7},
            {"RadioButton9", " Normalized Difference Water Index NDWI = (B5 - B6) / (B5 + B6)", 9}}},
          {" Color Index ", {{"RadioButton4", " CI = (B4 - B3) / (B4 + B3)", 4}}},
          {" Urban Index ", {{"RadioButton10", " Normalized Difference Built-up Index NDBI = (B6 - B5) / (B6 + B5)", 10}}}},
         " Return",
         &TBookkeeping::OliIndexCancelled,
         1,
         10,
         [] { DiagOliTreatmentForm->ClearChoices(); }},
        {DiagS2TreatmentForm,
         " Sentinel-2 MSI Treatments",
         {{" Soil Brightness Indices ",
           {{"RadioButton1", " Tasseled Cap Transformation Brightness Index BI", 1},
            {"RadioButton2", " Brightness ", 2},
            {"RadioButton3", " Soil Brightness Index ", 3}}},
          {" Vegetation Indices ",
           {{"RadioButton8", " Difference Vegetation Index DVI = B8 - B4", 8},
            {"RadioButton5", " Ratio Vegetation Index (or Simple Ratio SR) RVI = B8 / B4", 5},
            {"RadioButton6", " Normalized Difference Vegetation Index NDVI = (B8 - B4) / (B8 + B4)", 6},
            {"RadioButton7", " Soil Adjusted Vegetation Index SAVI = [(B8 - B4) / (B8 + B4 + L)] * (1 + L)", 7},
            {"RadioButton9", " Normalized Difference Water Index NDWI = (B8 - B11) / (B8 + B11)", 9}}},
          {" Color Index ", {{"RadioButton4", " CI = (B4 - B3) / (B4 + B3)", 4}}},
          {" Urban Index ",
           {{"RadioButton10", " Normalized Difference Built-up Index NDBI = (B11 - B8) / (B11 + B8)", 10}}}},
         " Return",
         &TBookkeeping::Sentinel2IndexCancelled,
         1,
         10,
         [] { DiagS2TreatmentForm->ClearChoices(); }},
    };
}

// Collects the object names of every checked radio button in the dialog, across all its group
// boxes, so a check for one name also proves that no other button is checked.
QStringList Checked(const QDialog& dialog)
{
    QStringList names;
    for (const QRadioButton* b : dialog.findChildren<QRadioButton*>())
        if (b->isChecked()) names << b->objectName();
    return names;
}

// Copies entries 0 to 10 of DiagTreatmentForm's IndexSelected array, which every index dialog
// writes into.
std::vector<int32_t> Selected() { return {DiagTreatmentForm->IndexSelected, DiagTreatmentForm->IndexSelected + 11}; }

// The event goes to the given child widget; the Escape test relies on an unhandled key press
// reaching the dialog from there, as one from the focused button would.
void PressEscape(QWidget& target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
}

}  // namespace

// For each dialog, checks the window title and the numbers of buttons and groups. It checks that
// GroupBox1, GroupBox2 and so on appear in table order from top to bottom, with their buttons
// inside and in order. It also checks that Return sits left of OK, below the last group.
TEST_F(TIndexDialogsTest, IndexDialogsShowTheirGroupsAndButtonsTopToBottomWithReturnLeftOfOk)
{
    for (const TIndexDialog& d : IndexDialogs()) {
        SCOPED_TRACE(d.Title);
        EXPECT_EQ(d.Form->windowTitle(), QString::fromUtf8(d.Title));
        int buttons = 0;
        for (const TGroup& g : d.Groups) buttons += static_cast<int>(g.Buttons.size());
        // Both counts cover the whole dialog, so a stray extra button or group fails even when the
        // listed ones are in place.
        EXPECT_EQ(d.Form->findChildren<QRadioButton*>().size(), buttons);
        EXPECT_EQ(d.Form->findChildren<QGroupBox*>().size(), static_cast<qsizetype>(d.Groups.size()));

        // The callback is queued for the form of that name and runs once ShowModal below shows it,
        // so the layout is measured on the shown dialog.
        Driver.Dialog(d.Form->objectName(), [&](QDialog& form) {
            int groupTop = -1;
            for (std::size_t i = 0; i < d.Groups.size(); ++i) {
                const TGroup& g = d.Groups[i];
                // Group boxes are named by position, so the first group of the table is GroupBox1.
                auto* box = form.findChild<QGroupBox*>(QString("GroupBox%1").arg(i + 1));
                ASSERT_NE(box, nullptr) << i + 1;
                EXPECT_EQ(box->title(), QString::fromUtf8(g.Caption));
                // Tops must strictly increase, and groupTop ends as the top of the last box, which
                // OK must lie below.
                EXPECT_GT(box->y(), groupTop) << g.Caption;
                groupTop = box->y();
                int buttonTop = -1;
                for (const TButton& b : g.Buttons) {
                    auto* radio = form.findChild<QRadioButton*>(b.Name);
                    ASSERT_NE(radio, nullptr) << b.Name;
                    EXPECT_EQ(radio->text(), QString::fromUtf8(b.Caption)) << b.Name;
                    EXPECT_EQ(radio->parentWidget(), box) << b.Name;
                    EXPECT_GT(radio->y(), buttonTop) << b.Name;
                    buttonTop = radio->y();
                }
            }
            // In every dialog OK is BitBtn1 and Return is BitBtn2; only Return's caption differs,
            // by a leading space.
            auto* ok = form.findChild<QPushButton*>("BitBtn1");
            auto* back = form.findChild<QPushButton*>("BitBtn2");
            ASSERT_TRUE(ok && back);
            EXPECT_EQ(ok->text(), "OK");
            EXPECT_EQ(back->text(), d.ReturnCaption);
            EXPECT_LT(back->x(), ok->x());
            EXPECT_GT(ok->y(), groupTop);
        });
        ShowModal(*d.Form);
    }

    // The Landsat soil group also shows the three formulas.
    EXPECT_EQ(DiagTreatmentForm->Label1->text(),
              "BI = 0.3037 TM1 + 0.2793 TM2 + 0.3279 TM3 + 0.3406 TM4 + 0.5082 TM5 + 0.1863 TM7");
    EXPECT_EQ(DiagTreatmentForm->Label2->text(), "B = sqrt [(TM3 * TM3) + (TM4 * TM4)]");
    EXPECT_EQ(DiagTreatmentForm->Label3->text(), "SBI = sqrt ( [(TM2 * TM2) + (TM3 * TM3) + (TM4 * TM4)] / 3)");
    // The three Landsat formula labels must sit inside the soil group box, not elsewhere on the
    // form.
    for (QLabel* label : {DiagTreatmentForm->Label1, DiagTreatmentForm->Label2, DiagTreatmentForm->Label3})
        EXPECT_EQ(label->parentWidget(), DiagTreatmentForm->GroupBox1);
    // Today's sensors' formulas name their own bands, and BI whose weights
    // these are.
    const struct {
        TDiagSensorTreatmentForm* Form;
        QStringList Formulas;
    } sensors[] = {
        {DiagOliTreatmentForm,
         {"BI = 0.3037 B2 + 0.2793 B3 + 0.3279 B4 + 0.3406 B5 + 0.5082 B6 + 0.1863 B7 (Landsat TM weights)",
          "B = sqrt [(B4 * B4) + (B5 * B5)]", "SBI = sqrt ( [(B3 * B3) + (B4 * B4) + (B5 * B5)] / 3)"}},
        {DiagS2TreatmentForm,
         {"BI = 0.3037 B2 + 0.2793 B3 + 0.3279 B4 + 0.3406 B8 + 0.5082 B11 + 0.1863 B12 (Landsat TM weights)",
          "B = sqrt [(B4 * B4) + (B8 * B8)]", "SBI = sqrt ( [(B3 * B3) + (B4 * B4) + (B8 * B8)] / 3)"}},
    };
    // Each sensor's formulas are read in Label1, Label2, Label3 order and compared as one list, so
    // a change of order also fails.
    for (const auto& s : sensors) {
        QStringList formulas;
        for (QLabel* label : {s.Form->Label1, s.Form->Label2, s.Form->Label3}) {
            EXPECT_EQ(label->parentWidget(), s.Form->GroupBox1);
            formulas << label->text();
        }
        EXPECT_EQ(formulas, s.Formulas);
    }
}

// Every button of every dialog is clicked in turn, and the whole 11-entry array is compared after
// each click.
TEST_F(TIndexDialogsTest, EachButtonChoosesItsIndexAloneInTheWholeDialog)
{
    for (const TIndexDialog& d : IndexDialogs()) {
        SCOPED_TRACE(d.Title);
        for (const TGroup& g : d.Groups)
            for (const TButton& b : g.Buttons) {
                SCOPED_TRACE(b.Name);
                // Entries start at 1 so that both the clearing and what is
                // left alone show; entry 0 is never used.
                std::fill(std::begin(DiagTreatmentForm->IndexSelected), std::end(DiagTreatmentForm->IndexSelected),
                          1);
                // 7 differs from the 0 and 1 that a click writes, so any write to entry 0 would
                // show.
                DiagTreatmentForm->IndexSelected[0] = 7;
                Click(*d.Form, b.Name);
                Click(*d.Form, b.Name);  // clicked again, it stays the choice
                std::vector<int32_t> expected(11, 1);
                expected[0] = 7;
                // Inside the dialog's range only the clicked code is 1 and the rest are 0, while
                // entries outside it must keep their 1. For DiagIkonosTreatmentForm (2 to 8)
                // entries 1, 9 and 10 keep 1; for the SPOT dialogs (2 to 10) entry 1 does.
                for (int code = d.FirstCode; code <= d.LastCode; ++code) expected[code] = code == b.Code ? 1 : 0;
                EXPECT_EQ(Selected(), expected);
                EXPECT_EQ(Checked(*d.Form), QStringList({b.Name}));
            }
        // After the last click one button is still checked, and ClearChoices must uncheck it.
        d.ClearChoices();
        EXPECT_TRUE(Checked(*d.Form).isEmpty());
    }
}

// The codes start all at 0. DVI's click sets entry 8, and CI's click clears it again and sets
// entry 4, so only entry 4 holds 1 when OK closes the dialog.
TEST_F(TIndexDialogsTest, TheLastClickIsTheChoiceAndClearChoicesLeavesTheCodesAlone)
{
    std::fill(std::begin(DiagTreatmentForm->IndexSelected), std::end(DiagTreatmentForm->IndexSelected), 0);
    Driver.Dialog("DiagIkonosTreatmentForm", [](QDialog& form) {
        Click(form, "RadioButton3");  // DVI
        Click(form, "RadioButton7");  // CI
        Click(form, "BitBtn1");
    });
    // OK accepts the dialog and leaves IkonosIndexCancelled false.
    EXPECT_EQ(ShowModal(*DiagIkonosTreatmentForm), QDialog::Accepted);
    EXPECT_EQ(Selected(), std::vector<int32_t>({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(MainForm->IkonosIndexCancelled);
    // OK itself keeps the button checked: the next Treatment clears it.
    EXPECT_EQ(Checked(*DiagIkonosTreatmentForm), QStringList({"RadioButton7"}));
    // ClearChoices only unchecks buttons, so entry 4 keeps the chosen code.
    DiagIkonosTreatmentForm->ClearChoices();
    EXPECT_TRUE(Checked(*DiagIkonosTreatmentForm).isEmpty());
    EXPECT_EQ(DiagTreatmentForm->IndexSelected[4], 1);
}

// There are three ways out. Closing with only a radio button clicked gives Rejected, leaves the
// flag false and keeps the choice checked. Return (BitBtn2) and Escape both give Rejected and set
// the flag.
TEST_F(TIndexDialogsTest, ReturnAndEscapeSetTheCancelFlagButTheCloseBoxDoesNot)
{
    for (const TIndexDialog& d : IndexDialogs()) {
        SCOPED_TRACE(d.Title);
        // The first button of the second group, which is the vegetation group in every table
        // entry.
        const char* button = d.Groups[1].Buttons[0].Name;
        Driver.Dialog(d.Form->objectName(), [&](QDialog& form) { Click(form, button); });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Rejected);
        EXPECT_FALSE(MainForm->*d.Cancelled);
        EXPECT_EQ(Checked(*d.Form), QStringList({button}));

        Driver.Dialog(d.Form->objectName(), [](QDialog& form) { Click(form, "BitBtn2"); });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Rejected);
        EXPECT_TRUE(MainForm->*d.Cancelled);

        // The flag is reset by hand so that the Escape case must show that Escape itself sets it.
        MainForm->*d.Cancelled = false;
        Driver.Dialog(d.Form->objectName(), [&](QDialog& form) {
            // Escape is sent to the radio button rather than to the dialog, as it would come from
            // the focused control.
            PressEscape(*form.findChild<QRadioButton*>(button));
        });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Rejected);
        EXPECT_TRUE(MainForm->*d.Cancelled);
        // Left false so that later code starts with no dialog cancelled.
        MainForm->*d.Cancelled = false;
    }
}

// PondCoeffForm's Coefficient follows the last action. RadioButton1 sets 0.801, RadioButton2 sets
// 1 and shows the edit box, and typing sets the typed value; Label3 shows the value as "c =
// value". OK keeps Coefficient and the typed text but unchecks the buttons and hides the box
// again.
TEST_F(TIndexDialogsTest, CoefficientDialogFollowsTheLastActionAndOkResetsTheChoice)
{
    EXPECT_EQ(PondCoeffForm->windowTitle(), " NDVI Pond. Coeff.");
    EXPECT_EQ(PondCoeffForm->GroupBox1->title(), "NDVI Adaptive Formula ");
    EXPECT_EQ(PondCoeffForm->Label1->text(), "NDVI =  (IR - 0.801 R) / (IR + 0.801 R)");
    EXPECT_EQ(PondCoeffForm->RadioButton1->text(), "Using the coefficient 0.801");
    EXPECT_EQ(PondCoeffForm->RadioButton2->text(), "Other Coefficient");
    EXPECT_TRUE(PondCoeffForm->GroupBox2->title().isEmpty());
    EXPECT_EQ(PondCoeffForm->Label2->text(), "Coeff. Value ?");
    EXPECT_EQ(PondCoeffForm->CoeffEdit->parentWidget(), PondCoeffForm->GroupBox2);
    EXPECT_EQ(PondCoeffForm->BitBtn1->text(), "OK");

    // At start: the plain NDVI's coefficient, no choice, no edit box.
    EXPECT_EQ(PondCoeffForm->Coefficient, 1);
    EXPECT_TRUE(Checked(*PondCoeffForm).isEmpty());
    EXPECT_TRUE(PondCoeffForm->GroupBox2->isHidden());
    EXPECT_TRUE(PondCoeffForm->CoeffEdit->text().isEmpty());

    Driver.Dialog("PondCoeffForm", [](QDialog& form) {
        // The shown form is PondCoeffForm itself, cast to reach its fields.
        auto* self = static_cast<TPondCoeffForm*>(&form);
        // Beside the box, the value OK would hand on, whatever chose it.
        auto shown = [self] { return self->Label3->text(); };
        EXPECT_FALSE(self->GroupBox2->isVisible());
        Click(form, "RadioButton2");
        EXPECT_EQ(self->Coefficient, 1);
        EXPECT_EQ(shown(), "c = 1");
        EXPECT_TRUE(self->GroupBox2->isVisible());
        EXPECT_EQ(self->Label3->parentWidget(), self->GroupBox2);
        // Typing updates Coefficient and Label3 at once, before any OK.
        Type(form, "CoeffEdit", "0.75");
        EXPECT_EQ(self->Coefficient, 0.75);
        EXPECT_EQ(shown(), "c = 0.75");
        Click(form, "RadioButton1");
        EXPECT_EQ(self->Coefficient, 0.801);
        EXPECT_EQ(shown(), "c = 0.801");
        EXPECT_EQ(Checked(form), QStringList({"RadioButton1"}));
        EXPECT_TRUE(self->GroupBox2->isVisible());
        Click(form, "RadioButton2");
        EXPECT_EQ(self->Coefficient, 1);  // although the box still shows 0.75
        EXPECT_EQ(shown(), "c = 1");
        EXPECT_EQ(self->CoeffEdit->text(), "0.75");
        EXPECT_EQ(Checked(form), QStringList({"RadioButton2"}));
        // Typed texts as the computation reads them.
        const struct {
            const char* Typed;
            double Value;
            const char* Shown;
        } typed[] = {{"0,9", 0, "c = 0"},
                     {"abc", 0, "c = 0"},
                     {" .25abc", 0.25, "c = 0.25"},
                     {"-0", 0, "c = 0"},
                     {"2e-1", 0.2, "c = 0.2"},
                     {"1e999", std::numeric_limits<double>::infinity(), "c = inf"},
                     {"0.801", 0.801, "c = 0.801"}};
        // Each text replaces the one before it. A comma ends the number, words give 0, "-0" shows
        // as 0, and an overflowing exponent gives infinity, shown as inf.
        for (const auto& t : typed) {
            Type(form, "CoeffEdit", t.Typed);
            EXPECT_EQ(self->Coefficient, t.Value) << t.Typed;
            EXPECT_EQ(shown(), t.Shown) << t.Typed;
        }
        // 0.9 is the last value typed, and it is what OK must keep.
        Type(form, "CoeffEdit", "0.9");
        EXPECT_EQ(shown(), "c = 0.9");
        Click(form, "BitBtn1");
    });
    // After OK the choice is reset, while the value and the typed text stay.
    EXPECT_EQ(ShowModal(*PondCoeffForm), QDialog::Accepted);
    EXPECT_EQ(PondCoeffForm->Coefficient, 0.9);
    EXPECT_TRUE(Checked(*PondCoeffForm).isEmpty());
    EXPECT_TRUE(PondCoeffForm->GroupBox2->isHidden());
    EXPECT_EQ(PondCoeffForm->CoeffEdit->text(), "0.9");

    // OK at once keeps the value of the last NDVI.
    Driver.Dialog("PondCoeffForm", [](QDialog& form) { Click(form, "BitBtn1"); });
    EXPECT_EQ(ShowModal(*PondCoeffForm), QDialog::Accepted);
    EXPECT_EQ(PondCoeffForm->Coefficient, 0.9);

    // The close box leaves the choice and the edit box as they are.
    Driver.Dialog("PondCoeffForm", [](QDialog& form) { Click(form, "RadioButton2"); });
    // The click on RadioButton2 already set Coefficient to 1, and the close box does not undo it.
    EXPECT_EQ(ShowModal(*PondCoeffForm), QDialog::Rejected);
    EXPECT_EQ(PondCoeffForm->Coefficient, 1);
    EXPECT_EQ(Checked(*PondCoeffForm), QStringList({"RadioButton2"}));
    EXPECT_FALSE(PondCoeffForm->GroupBox2->isHidden());
}

// LFactor starts at 0 and follows each typed text with the same lenient reading, shown live in
// Label5. OK keeps the text, so the edit box shows it again the next time the dialog opens.
TEST_F(TIndexDialogsTest, LValueDialogTakesTheTypedNumberAndKeepsItsText)
{
    EXPECT_EQ(LValueForm->windowTitle(), " L Value ");
    EXPECT_EQ(LValueForm->GroupBox1->title(), " Coefficient Value ");
    QStringList texts;
    for (QLabel* label : {LValueForm->Label1, LValueForm->Label2, LValueForm->Label3, LValueForm->Label4}) {
        EXPECT_EQ(label->parentWidget(), LValueForm->GroupBox1);
        texts << label->text();
    }
    EXPECT_EQ(texts, QStringList({"NOTE   L = 0.25 for high density value", "L = 1 for a low density value",
                                  "For intermediary density values, L = 0.5", "L Value ?"}));
    EXPECT_EQ(LValueForm->BitBtn1->text(), "OK");
    EXPECT_EQ(LValueForm->LFactor, 0);
    EXPECT_TRUE(LValueForm->LValueEdit->text().isEmpty());

    EXPECT_EQ(LValueForm->Label5->text(), "L = 0");
    Driver.Dialog("LValueForm", [](QDialog& form) {
        auto& self = static_cast<TLValueForm&>(form);
        // Words give 0, and a comma ends the number, so "0,5" also gives 0.
        Type(form, "LValueEdit", "abc");
        EXPECT_EQ(self.LFactor, 0);
        EXPECT_EQ(self.Label5->text(), "L = 0");
        Type(form, "LValueEdit", "0,5");
        EXPECT_EQ(self.LFactor, 0);
        EXPECT_EQ(self.Label5->text(), "L = 0");
        Type(form, "LValueEdit", "0.5");
        EXPECT_EQ(self.Label5->text(), "L = 0.5");
        Click(form, "BitBtn1");
    });
    EXPECT_EQ(ShowModal(*LValueForm), QDialog::Accepted);
    EXPECT_EQ(LValueForm->LFactor, 0.5);

    // The second opening shows the kept text, and OK at once keeps 0.5.
    Driver.Dialog("LValueForm", [](QDialog& form) {
        EXPECT_EQ(form.findChild<QLineEdit*>("LValueEdit")->text(), "0.5");
        Click(form, "BitBtn1");
    });
    EXPECT_EQ(ShowModal(*LValueForm), QDialog::Accepted);
    EXPECT_EQ(LValueForm->LFactor, 0.5);
}

namespace {

// One line of three pixels, Landsat red (TM3) and near infrared (TM4):
// (R, N) = (0, 1), (10, 30), (20, 20). The scaled gray tone of the middle
// pixel tells which parameter the computation used.
class TParameterHandOffTest : public TProgramTest {
protected:
    // Before every test, two bands of 1 line and 3 columns are opened, paired with 3 and 4 in
    // ScriptOpen's list; each Treat then computes from them.
    void SetUp() override
    {
        TProgramTest::SetUp();
        ScriptOpen(1, {{3, RawBand("red.raw", 1, 3, std::vector<uint8_t>{0, 10, 20})},
                       {4, RawBand("nir.raw", 1, 3, std::vector<uint8_t>{1, 30, 20})}});
        MainForm->OpenClick();
    }
    // Runs Treatment with the index of `radio` in the Landsat dialog; the
    // parameter dialog `parameterForm` is answered by `answer`.
    std::vector<int> Treat(const char* radio, const QString& parameterForm, std::function<void(QDialog&)> answer)
    {
        // The answers are queued in the order Treatment shows the dialogs: the Landsat index
        // dialog first, then the parameter dialog.
        Driver.Dialog("DiagTreatmentForm", [radio](QDialog& d) {
            Click(d, radio);
            Click(d, "BitBtn1");
        });
        Driver.Dialog(parameterForm, std::move(answer));
        MainForm->TreatmentClick();
        std::vector<int> v;
        // An empty vector means no index raster was made; otherwise the tones of the single line
        // are returned left to right.
        if (const TByteRaster* r = MainForm->IndexRaster.get())
            for (int column = 0; column < r->Columns(); ++column) v.push_back((*r)[0][column]);
        return v;
    }
};

}  // namespace

// Index values are stretched so that their minimum becomes 0 and their maximum 254, then
// truncated: 133.65 becomes 133, and 0.62112 x 254 = 157.77 becomes 157.
TEST_F(TParameterHandOffTest, EachNdviAndSaviOfASessionComputesWithItsDialogsValue)
{
    // The first NDVI, OK at once. c = 1: (N - R) / (N + R) = 1, 0.5, 0 ->
    // 254, 127, 0. (With c = 0 every pixel would be N / N = 1: one gray tone.)
    EXPECT_EQ(Treat("RadioButton6", "PondCoeffForm", [](QDialog& d) { Click(d, "BitBtn1"); }),
              (std::vector<int>{254, 127, 0}));
    // IndexTitle names the index computed last, here the NDVI.
    EXPECT_EQ(MainForm->IndexTitle, " Normalized Difference Vegetation Index - ");

    // c = 0.801: (30 - 8.01) / 38.01 = 0.57853 and 3.98 / 36.02 = 0.11049
    // beside 1; (0.57853 - 0.11049) / (1 - 0.11049) * 254 = 133.65 -> 133.
    EXPECT_EQ(Treat("RadioButton6", "PondCoeffForm",
                    [](QDialog& d) {
                        Click(d, "RadioButton1");
                        Click(d, "BitBtn1");
                    }),
              (std::vector<int>{254, 133, 0}));
    // The next NDVI, OK at once, keeps 0.801.
    EXPECT_EQ(Treat("RadioButton6", "PondCoeffForm", [](QDialog& d) { Click(d, "BitBtn1"); }),
              (std::vector<int>{254, 133, 0}));
    // A typed 0.9: 0.53846 and 0.05263 beside 1 -> 130.
    EXPECT_EQ(Treat("RadioButton6", "PondCoeffForm",
                    [](QDialog& d) {
                        // (0.53846 - 0.05263) / 0.94737 x 254 = 130.26, truncated to 130.
                        Click(d, "RadioButton2");
                        Type(d, "CoeffEdit", "0.9");
                        EXPECT_EQ(static_cast<TPondCoeffForm&>(d).Label3->text(), "c = 0.9");
                        Click(d, "BitBtn1");
                    }),
              (std::vector<int>{254, 130, 0}));

    // L = 0.25: 1 / 1.25 * 1.25 = 1, 20 / 40.25 * 1.25 = 0.62112, 0 -> 157
    // (L = 0.5 would give 188, L = 0 gives 127). What the dialog shows beside
    // the box is what is computed with: "0,5" is 0, as shown.
    const struct {
        const char* Typed;
        const char* Shown;
        std::vector<int> Tones;
    } savis[] = {{"0.25", "L = 0.25", {254, 157, 0}}, {"0,5", "L = 0", {254, 127, 0}}};
    // Each SAVI computes with the L just typed: "0,5" typed after 0.25 must give L = 0 and the
    // plain 127, not the earlier 157.
    for (const auto& t : savis) {
        EXPECT_EQ(Treat("RadioButton7", "LValueForm",
                        [&t](QDialog& d) {
                            Type(d, "LValueEdit", t.Typed);
                            EXPECT_EQ(static_cast<TLValueForm&>(d).Label5->text(), t.Shown);
                            Click(d, "BitBtn1");
                        }),
                  t.Tones)
            << t.Typed;
    }
    // After the loop the title is that of the last index computed, the SAVI.
    EXPECT_EQ(MainForm->IndexTitle, " Soil Adjusted Vegetation Index - ");
    // No message was raised over the whole session, so none of the runs ended in a warning or an
    // error.
    EXPECT_TRUE(Driver.Messages.empty());
}
