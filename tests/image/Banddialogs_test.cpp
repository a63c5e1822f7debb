// The satellite type dialog, the six band dialogs, the image size dialog and
// the choice of a band in a file holding several, driven through the
// program's own forms.
#include "Fixtures.h"

#include "Bandchoice.h"
#include "Ikonos_select2.h"
#include "Imagesize.h"
#include "Landsatselect.h"
#include "Oliselect.h"
#include "Satellitetype.h"
#include "Sentinel2select.h"
#include "Spot1select.h"
#include "Spot5select.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

using TBandDialogsTest = TProgramTest;

namespace {

// One row per band dialog, tying the form to the captions it must show, the array its OK writes
// and the flag its Return sets, so that each test below runs the same checks over all six dialogs.
struct TBandDialog {
    QDialog* Form;
    const char* Title;
    std::vector<const char*> Bands;  // group captions, band 1 first
    int32_t* Selected;               // the array OK writes, entry k for band k
    // How many entries Entries(), the clearing fills and the comparisons cover; it can exceed the
    // number of bands, so entries past the last band are checked as well.
    int SelectedSize;
    // A pointer to a TBookkeeping member, read as MainForm->*Returned, so one loop can reach each
    // dialog's own flag on the main form.
    bool TBookkeeping::*Returned;
};

// Made after CreateForms: the forms and the shared array belong to the run.
std::vector<TBandDialog> BandDialogs()
{
    // Built again at each call because the forms are pointers the fixture creates for each run.
    // The SPOT 4/5 and IKONOS rows point at SPOT1Form's array, so their OK results are read from
    // that same storage. Captions are compared exactly, leading and trailing spaces included.
    return {
        {LandsatForm, " Landsat Type",
         {" Band 1 [Blue]  (0.45 - 0.50 µm) ", " Band 2 [Green] (0.52 - 0.60 µm) ", " Band 3 [Red] (0.63 - 0.69 µm) ",
          " Band 4 [Near-InfraRed] (0.75 - 0.90 µm) ", " Band 5 [Mid-InfraRed] (1.50 - 1.70 µm) ",
          "Band 6 [Thermic] (10.4 - 12.5 µm) ", " Band 7 [Far-InfraRed] (2.08 - 2.35 µm)  "},
         LandsatForm->BandSelected, 12, &TBookkeeping::LandsatReturned},
        {SPOT1Form, " SPOT 1, SPOT 2, SPOT 3",
         {" Band XS1 [Green] (0.50 - 0.59 µm) ", " Band XS2 [Red] (0.61 - 0.68 µm) ",
          " Band XS3 [Near-InfraRed] (0.78 - 0.89 µm) "},
         SPOT1Form->BandSelected, 6, &TBookkeeping::Spot1Returned},
        {SPOT5Form, " SPOT 4, SPOT 5",
         {" BAND 1 [Green] (0.50 - 0.59 µm) ", " BAND 2 [Red] (0.61 - 0.68 µm) ",
          " BAND 3 [Near-InfraRed] (0.79 - 0.89 µm) ", " BAND MIR or SWIR [Mid-InfraRed] (1.58 - 1.75 µm) "},
         SPOT1Form->BandSelected, 6, &TBookkeeping::Spot5Returned},
        {IkonosForm2, " IKONOS",
         {" BAND MS1 [Blue] [0.445-0.56 µm)  ", " BAND MS2 [Green] [0.506-0.595 µm)  ",
          " BAND MS3 [Red] [0.632-0.698 µm) ", " BAND MS4 [Near-InfraRed] [0.757-0.853 µm) "},
         SPOT1Form->BandSelected, 6, &TBookkeeping::IkonosReturned},
        {OliForm, " Landsat 8/9 OLI",
         {" Band 1 [Coastal aerosol] (0.43 - 0.45 µm) ", " Band 2 [Blue] (0.45 - 0.51 µm) ",
          " Band 3 [Green] (0.53 - 0.59 µm) ", " Band 4 [Red] (0.64 - 0.67 µm) ",
          " Band 5 [Near-InfraRed] (0.85 - 0.88 µm) ", " Band 6 [SWIR 1] (1.57 - 1.65 µm) ",
          " Band 7 [SWIR 2] (2.11 - 2.29 µm) "},
         OliForm->BandSelected, MaxBandSlots, &TBookkeeping::OliReturned},
        {Sentinel2Form, " Sentinel-2 MSI",
         {" Band B1 [Coastal aerosol] (0.43 - 0.45 µm) ", " Band B2 [Blue] (0.46 - 0.53 µm) ",
          " Band B3 [Green] (0.54 - 0.58 µm) ", " Band B4 [Red] (0.65 - 0.68 µm) ",
          " Band B5 [Red edge] (0.70 - 0.71 µm) ", " Band B6 [Red edge] (0.73 - 0.75 µm) ",
          " Band B7 [Red edge] (0.77 - 0.79 µm) ", " Band B8 [Near-InfraRed] (0.78 - 0.89 µm) ",
          " Band B8A [Narrow Near-InfraRed] (0.85 - 0.88 µm) ", " Band B11 [SWIR 1] (1.57 - 1.66 µm) ",
          " Band B12 [SWIR 2] (2.11 - 2.29 µm) "},
         Sentinel2Form->BandSelected, MaxBandSlots, &TBookkeeping::Sentinel2Returned},
    };
}

// Every array a band dialog records into.
std::vector<std::pair<int32_t*, int>> SelectedArrays()
{
    // Four entries for six dialogs: the array the three SPOT/IKONOS rows share is listed once, so
    // clearing or checking this list touches each storage exactly once.
    return {{LandsatForm->BandSelected, 12},
            {SPOT1Form->BandSelected, 6},
            {OliForm->BandSelected, MaxBandSlots},
            {Sentinel2Form->BandSelected, MaxBandSlots}};
}

// Buttons come in pairs per band: band k has its Select as RadioButton(2k-1) and its Cancel as
// RadioButton(2k). For example, band 3 gives RadioButton5 and RadioButton6, and band 7 gives
// RadioButton13 and RadioButton14.
QString Radio(int number) { return QString("RadioButton%1").arg(number); }
QString SelectOf(int band) { return Radio(2 * band - 1); }
QString CancelOf(int band) { return Radio(2 * band); }
// Forwards to the global Click, which takes a C string; the Latin-1 bytes only live until the end
// of this full expression, which is long enough for the call.
void Click(QWidget& dialog, const QString& name) { ::Click(dialog, name.toLatin1().constData()); }

// Names of the checked radio buttons, in the order the dialog holds them.
QStringList Checked(const QDialog& dialog)
{
    QStringList names;
    // Only checked buttons are collected, so an empty list means no group has either Select or
    // Cancel set.
    for (const QRadioButton* b : dialog.findChildren<QRadioButton*>())
        if (b->isChecked()) names << b->objectName();
    return names;
}

// Copies the whole array, so a comparison with an expected vector covers every entry, not only
// those of bands that were clicked.
std::vector<int32_t> Entries(const TBandDialog& d) { return {d.Selected, d.Selected + d.SelectedSize}; }

void PressEscape(QWidget& target)
{
    // Sent synchronously to the given widget rather than posted; the test at 288 targets a child
    // button and expects the dialog itself to end up hidden.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
}

// Digits typed on the keyboard: they go wherever the dialog has its focus.
void TypeKeys(QWidget& dialog, const QString& digits)
{
    // Keys go to whatever widget holds focus, as real typing would, so the tests can check where
    // focus sits when a dialog opens.
    QWidget* target = dialog.focusWidget();
    // ASSERT_NE in a void helper returns from this helper only; the calling test goes on and
    // reports the failure.
    ASSERT_NE(target, nullptr);
    for (QChar c : digits) {
        // Only the digits 0 to 9 map to real key codes here: for '3', Qt::Key_0 + 3 gives
        // Qt::Key_3, and the character also travels as the event text.
        const int key = Qt::Key_0 + (c.unicode() - '0');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        // A release follows each press, so widgets that react on release see a full keystroke.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

}  // namespace

TEST_F(TBandDialogsTest, EveryBandDialogHasOneCaptionedGroupPerBandWithSelectAndCancel)
{
    for (const TBandDialog& d : BandDialogs()) {
        SCOPED_TRACE(d.Title);
        EXPECT_EQ(d.Form->windowTitle(), QString::fromUtf8(d.Title));
        const int bands = static_cast<int>(d.Bands.size());
        // Exactly two buttons per band: a dialog with any extra or missing radio button fails
        // here, before the walk over the groups.
        EXPECT_EQ(d.Form->findChildren<QRadioButton*>().size(), 2 * bands);
        EXPECT_TRUE(Checked(*d.Form).isEmpty());
        // The script is registered first and runs once the form is shown; ShowModal at 157 shows
        // it, so this order is required.
        Driver.Dialog(d.Form->objectName(), [&](QDialog& form) {
            // Group tops must rise strictly band after band. For Landsat, seven groups means six
            // comparisons, and the first is against -1.
            int previousTop = -1;
            for (int band = 1; band <= bands; ++band) {
                auto* group = form.findChild<QGroupBox*>(QString("GroupBox%1").arg(band));
                ASSERT_NE(group, nullptr) << band;
                EXPECT_EQ(group->title(), QString::fromUtf8(d.Bands[band - 1]));
                // Any overlap or reordering of groups on the form fails here, with the band named
                // in the message.
                EXPECT_GT(group->y(), previousTop) << "band " << band << " is not below band " << band - 1;
                previousTop = group->y();
                auto* select = form.findChild<QRadioButton*>(SelectOf(band));
                auto* cancel = form.findChild<QRadioButton*>(CancelOf(band));
                ASSERT_TRUE(select && cancel) << band;
                EXPECT_EQ(select->text(), "Select");
                EXPECT_EQ(cancel->text(), "Cancel");
                EXPECT_EQ(select->parentWidget(), group);
                EXPECT_EQ(cancel->parentWidget(), group);
            }
            auto* ok = form.findChild<QPushButton*>("BitBtn1");
            auto* back = form.findChild<QPushButton*>("BitBtn2");
            ASSERT_TRUE(ok && back);
            EXPECT_EQ(ok->text(), "OK");
            EXPECT_EQ(back->text(), " Return");
        });
        ShowModal(*d.Form);
    }
    // The SPOT 4/5 dialog also tells the resolution of its bands.
    EXPECT_TRUE(SPOT5Form->GroupBox5->title().isEmpty());
    // Labels are collected in order Label1 to Label4, so the expected list below also fixes which
    // label carries which note.
    QStringList notes;
    for (QLabel* label : {SPOT5Form->Label1, SPOT5Form->Label2, SPOT5Form->Label3, SPOT5Form->Label4}) {
        EXPECT_EQ(label->parentWidget(), SPOT5Form->GroupBox5);
        notes << label->text();
    }
    EXPECT_EQ(notes, QStringList({"SPOT 4 Resolution Band 1, 2, 3 = 20 meters",
                                  "SPOT 5 Resolution Band 1, 2, 3 = 10 meters", "SPOT 4 Resolution MIR = 20 meters",
                                  "SPOT 5 Resolution SWIR = 20 meters"}));
    // So does the Sentinel-2 dialog, whose bands cannot all go together.
    EXPECT_TRUE(Sentinel2Form->GroupBox12->title().isEmpty());
    // The same list is reused for the Sentinel-2 labels.
    notes.clear();
    for (QLabel* label : {Sentinel2Form->Label1, Sentinel2Form->Label2, Sentinel2Form->Label3, Sentinel2Form->Label4}) {
        EXPECT_EQ(label->parentWidget(), Sentinel2Form->GroupBox12);
        notes << label->text();
    }
    EXPECT_EQ(notes, QStringList({"Resolution B2, B3, B4, B8 = 10 meters",
                                  "Resolution B5, B6, B7, B8A, B11, B12 = 20 meters", "Resolution B1 = 60 meters",
                                  "Bands of one set must have one size (resample with gdalwarp)"}));
}

TEST_F(TBandDialogsTest, SelectThenCancelLeavesOnlyCancelCheckedAndOkRecordsNothing)
{
    for (const TBandDialog& d : BandDialogs()) {
        SCOPED_TRACE(d.Title);
        // Cleared first so any entry OK writes would show up as a nonzero value at 201.
        std::fill(d.Selected, d.Selected + d.SelectedSize, 0);
        const int bands = static_cast<int>(d.Bands.size());
        for (int band = 1; band <= bands; ++band) {
            SCOPED_TRACE(band);
            Click(*d.Form, SelectOf(band));
            EXPECT_TRUE(Checked(*d.Form).contains(SelectOf(band)));
            // Cancel after Select must uncheck Select, since both buttons sit in the same group
            // box and auto-exclusive radio buttons share their parent.
            Click(*d.Form, CancelOf(band));
            Click(*d.Form, CancelOf(band));  // a checked button clicked again stays checked
            EXPECT_FALSE(Checked(*d.Form).contains(SelectOf(band)));
            EXPECT_TRUE(Checked(*d.Form).contains(CancelOf(band)));
        }
        QStringList cancels;
        for (int band = 1; band <= bands; ++band) cancels << CancelOf(band);
        // The exact list proves each band ends with Cancel checked and no Select survives
        // anywhere, in button order.
        EXPECT_EQ(Checked(*d.Form), cancels);

        // Clicked without showing the dialog: OK's handler runs on its own, and the array and
        // buttons are checked directly.
        Click(*d.Form, "BitBtn1");
        // With every band cancelled, OK writes no 1 anywhere; the array stays all zero.
        EXPECT_EQ(Entries(d), std::vector<int32_t>(d.SelectedSize, 0));
        // OK also unchecks every button, so the next showing starts with no choice.
        EXPECT_TRUE(Checked(*d.Form).isEmpty());
    }
}

TEST_F(TBandDialogsTest, OkRecordsTheSelectedBandsInTheRightArrayAndClearsEveryButton)
{
    struct TCase {
        // Position in BandDialogs(): 0 Landsat, 1 SPOT 1/2/3, 2 SPOT 4/5, 3 IKONOS, 4 OLI, 5
        // Sentinel-2.
        int Dialog;  // index into BandDialogs()
        // Band numbers whose Select is clicked, in this order, before any Cancel.
        std::vector<int> Select;
        // Cancels are clicked after every Select, so a band in both lists ends up cancelled.
        std::vector<int> Cancel;
        int Kept;  // a band not selected whose entry is 1 already: OK leaves it, the caller clears
    };
    const TCase cases[] = {
        {0, {2, 5, 7}, {1, 6}, 6},
        {1, {3}, {1}, 2},
        {2, {1, 4}, {2}, 2},  // SPOT 4/5 writes into the SPOT 1/2/3 dialog's array
        {3, {1, 2, 4}, {}, 3},
        {4, {1, 4, 5, 7}, {6}, 2},
        {5, {4, 8, 9, 11}, {10, 1}, 3},  // B4, B8, B8A, B12; B11 cancelled
    };
    const auto dialogs = BandDialogs();
    for (const TCase& c : cases) {
        const TBandDialog& d = dialogs[c.Dialog];
        SCOPED_TRACE(d.Title);
        // Every array is zeroed, not only this dialog's, so the check at 243 can catch a write
        // into the wrong storage.
        for (auto [array, size] : SelectedArrays()) std::fill(array, array + size, 0);
        // Planted before showing: for case 0, entry 6 starts at 1 while band 6 is cancelled, and
        // the check expects that 1 to survive OK.
        d.Selected[c.Kept] = 1;
        // Clicks and OK run inside the shown dialog, so ShowModal's Accepted result comes from OK
        // itself.
        Driver.Dialog(d.Form->objectName(), [&](QDialog& form) {
            for (int band : c.Select) Click(form, SelectOf(band));
            for (int band : c.Cancel) Click(form, CancelOf(band));
            Click(form, "BitBtn1");
        });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Accepted);
        std::vector<int32_t> expected(d.SelectedSize, 0);
        // Entry k stands for band k. Case 0 selects 2, 5 and 7 and keeps 6, so entries 2, 5, 6 and
        // 7 hold 1 and the rest hold 0.
        for (int band : c.Select) expected[band] = 1;
        expected[c.Kept] = 1;
        EXPECT_EQ(Entries(d), expected);
        EXPECT_TRUE(Checked(*d.Form).isEmpty());
        // OK must leave the Return flag unset.
        EXPECT_FALSE(MainForm->*d.Returned);
        // The other arrays are left alone.
        for (auto [other, otherSize] : SelectedArrays()) {
            // The shared SPOT array is skipped for the three rows that use it, since it is their
            // own array.
            if (other != d.Selected) {
                EXPECT_TRUE(std::all_of(other, other + otherSize, [](int32_t v) { return v == 0; }));
            }
        }
    }
}

TEST_F(TBandDialogsTest, ReturnSetsItsFlagRecordsNothingAndKeepsTheChoiceForNextTime)
{
    for (const TBandDialog& d : BandDialogs()) {
        SCOPED_TRACE(d.Title);
        // Zeroed first so the check at 261 shows Return wrote nothing.
        std::fill(d.Selected, d.Selected + d.SelectedSize, 0);
        // RadioButton1 is Select of band 1 and RadioButton4 is Cancel of band 2; BitBtn2 is
        // Return.
        Driver.Dialog(d.Form->objectName(), [](QDialog& form) {
            Click(form, "RadioButton1");
            Click(form, "RadioButton4");
            Click(form, "BitBtn2");
        });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Rejected);
        EXPECT_TRUE(MainForm->*d.Returned);
        EXPECT_EQ(Entries(d), std::vector<int32_t>(d.SelectedSize, 0));
        // Unlike OK, Return leaves the buttons as they were, so the next showing offers them
        // again.
        EXPECT_EQ(Checked(*d.Form), QStringList({"RadioButton1", "RadioButton4"}));

        // Shown again, it offers the same choice; OK then records it.
        MainForm->*d.Returned = false;
        // The flag was cleared at 265 so that the check at 273 shows OK does not set it.
        Driver.Dialog(d.Form->objectName(), [](QDialog& form) {
            EXPECT_EQ(Checked(form), QStringList({"RadioButton1", "RadioButton4"}));
            Click(form, "BitBtn1");
        });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Accepted);
        // Band 1 recorded from the kept Select; band 2, left on Cancel, stays 0.
        EXPECT_EQ(d.Selected[1], 1);
        EXPECT_EQ(d.Selected[2], 0);
        EXPECT_FALSE(MainForm->*d.Returned);
    }
}

TEST_F(TBandDialogsTest, TheCloseBoxRecordsNothingAndEscapeAnswersLikeReturn)
{
    for (const TBandDialog& d : BandDialogs()) {
        SCOPED_TRACE(d.Title);
        std::fill(d.Selected, d.Selected + d.SelectedSize, 0);
        // The script presses neither OK nor Return, so the dialog ends by closing rather than
        // through either button.
        Driver.Dialog(d.Form->objectName(), [](QDialog& form) { Click(form, "RadioButton1"); });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Rejected);  // closed by its frame
        EXPECT_FALSE(MainForm->*d.Returned);
        EXPECT_EQ(Entries(d), std::vector<int32_t>(d.SelectedSize, 0));

        // Second showing, same dialog: now Escape, which must reject it and also set the Return
        // flag.
        Driver.Dialog(d.Form->objectName(), [](QDialog& form) {
            // Escape goes to a button inside the dialog, not to the dialog, so it must reach the
            // dialog from a child widget.
            PressEscape(*form.findChild<QRadioButton*>("RadioButton1"));
            // Checked inside the script: the dialog is already hidden before ShowModal returns.
            EXPECT_FALSE(form.isVisible());
        });
        EXPECT_EQ(ShowModal(*d.Form), QDialog::Rejected);
        // Escape sets the flag as Return does; closing by the frame at 283 did not.
        EXPECT_TRUE(MainForm->*d.Returned);
        EXPECT_EQ(Entries(d), std::vector<int32_t>(d.SelectedSize, 0));
    }
}

TEST_F(TBandDialogsTest, SatelliteTypeStartsWithNoFamilyAndKeepsTheLastChoice)
{
    EXPECT_EQ(SatTypeForm->windowTitle(), " Satellite Types");
    EXPECT_EQ(SatTypeForm->GroupBox1->title(), " Type of structure ");
    const char* captions[] = {"Landsat TM", "SPOT 1, SPOT 2, SPOT 3", "SPOT 4, SPOT 5", "IKONOS",
                              "Landsat 8/9 OLI", "Sentinel-2 MSI"};
    // Exactly six family buttons, numbered 1 to 6 in caption order.
    EXPECT_EQ(SatTypeForm->findChildren<QRadioButton*>().size(), 6);
    for (int i = 1; i <= 6; ++i) {
        auto* b = SatTypeForm->findChild<QRadioButton*>(Radio(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->text(), captions[i - 1]);
        EXPECT_EQ(b->parentWidget(), SatTypeForm->GroupBox1);
    }
    EXPECT_EQ(SatTypeForm->BitBtn1->text(), "OK");
    EXPECT_EQ(SatTypeForm->BitBtn2->text(), "Return");

    // First showing: nothing chosen; OK at once chooses nothing.
    Driver.Dialog("SatTypeForm", [](QDialog& form) {
        // Nothing is checked on the first showing.
        EXPECT_TRUE(Checked(form).isEmpty());
        // The families of old first, in their order, today's sensors after them.
        int previousTop = -1;
        for (int i = 1; i <= 6; ++i) {
            const int top = form.findChild<QRadioButton*>(Radio(i))->y();
            EXPECT_GT(top, previousTop) << i;
            previousTop = top;
        }
        Click(form, "BitBtn1");
    });
    // OK with no button checked is still accepted and leaves SatelliteType at 0.
    EXPECT_EQ(ShowModal(*SatTypeForm), QDialog::Accepted);
    EXPECT_EQ(SatTypeForm->SatelliteType, 0);
    EXPECT_FALSE(MainForm->SatTypeCancelled);

    const struct {
        int Button;
        int32_t Family;
    } clicks[] = {{3, 3}, {3, 3}, {6, 6}, {1, 1}, {5, 5}, {4, 4}, {2, 2}};
    // Each click sets SatelliteType to the button's number at once, without OK. Button 3 clicked
    // twice keeps family 3, and the last click leaves family 2 for the Return check below.
    for (const auto& c : clicks) {
        Click(*SatTypeForm, Radio(c.Button));
        EXPECT_EQ(SatTypeForm->SatelliteType, c.Family);
        EXPECT_EQ(Checked(*SatTypeForm), QStringList({Radio(c.Button)}));
    }

    // Return keeps the family chosen so far.
    Driver.Dialog("SatTypeForm", [](QDialog& form) { Click(form, "BitBtn2"); });
    // Return rejects the dialog and sets SatTypeCancelled, but keeps SatelliteType and the checked
    // button from the last click.
    EXPECT_EQ(ShowModal(*SatTypeForm), QDialog::Rejected);
    EXPECT_TRUE(MainForm->SatTypeCancelled);
    EXPECT_EQ(SatTypeForm->SatelliteType, 2);
    EXPECT_EQ(Checked(*SatTypeForm), QStringList({"RadioButton2"}));
}

TEST_F(TBandDialogsTest, ImageSizeIsWhatTheBoxesShow)
{
    EXPECT_EQ(ImageSizeForm->windowTitle(), " Image Size");
    EXPECT_EQ(ImageSizeForm->Label1->text(), "NOTA: Absence of a  descriptive File");
    EXPECT_EQ(ImageSizeForm->GroupBox1->title(), "SIZE");
    EXPECT_EQ(ImageSizeForm->Label2->text(), "lines");
    EXPECT_EQ(ImageSizeForm->Label3->text(), "columns");
    EXPECT_EQ(ImageSizeForm->BitBtn1->text(), "OK");
    EXPECT_TRUE(ImageSizeForm->NumLineEdit->text().isEmpty());
    EXPECT_TRUE(ImageSizeForm->NumColEdit->text().isEmpty());
    // The edits and their labels must sit inside the SIZE group.
    for (QWidget* w : std::initializer_list<QWidget*>{ImageSizeForm->Label2, ImageSizeForm->Label3,
                                                      ImageSizeForm->NumLineEdit, ImageSizeForm->NumColEdit})
        EXPECT_EQ(w->parentWidget(), ImageSizeForm->GroupBox1) << w->objectName().toStdString();

    // Lines and Columns follow the text as typed: leading spaces are skipped, reading stops at the
    // first non-digit, and no digits give 0. 4294967297 is 2^32 + 1, so a store narrower than 64
    // bits would not give it back.
    const struct {
        const char* Text;
        int64_t Value;
    } typed[] = {{"512", 512}, {"512 abc", 512}, {"abc", 0}, {"  300", 300}, {"", 0}, {"4294967297", 4294967297LL}};
    // The same text goes into both boxes, so both parse the same way.
    for (const auto& t : typed) {
        Type(*ImageSizeForm, "NumLineEdit", t.Text);
        EXPECT_EQ(ImageSizeForm->Lines, t.Value) << t.Text;
        Type(*ImageSizeForm, "NumColEdit", t.Text);
        EXPECT_EQ(ImageSizeForm->Columns, t.Value) << t.Text;
    }

    // Filled with a size, the boxes show it and the size is theirs; without
    // one they are empty, however they were left.
    ImageSizeForm->ShowSize(300, 400);
    // ShowSize writes the numbers into the boxes as text.
    EXPECT_EQ(ImageSizeForm->NumLineEdit->text(), "300");
    EXPECT_EQ(ImageSizeForm->NumColEdit->text(), "400");
    // Only the lines box is retyped; Columns must still come from the 400 that ShowSize put in its
    // box.
    Driver.Dialog("ImageSizeForm", [](QDialog& form) {
        Type(form, "NumLineEdit", "200");
        Click(form, "BitBtn1");
    });
    EXPECT_EQ(ShowModal(*ImageSizeForm), QDialog::Accepted);
    EXPECT_EQ(ImageSizeForm->Lines, 200);
    EXPECT_EQ(ImageSizeForm->Columns, 400);
    // A zero size leaves both boxes empty and both values at 0, whatever was typed before.
    ImageSizeForm->ShowSize(0, 0);
    EXPECT_TRUE(ImageSizeForm->NumLineEdit->text().isEmpty());
    EXPECT_TRUE(ImageSizeForm->NumColEdit->text().isEmpty());
    EXPECT_EQ(ImageSizeForm->Lines, 0);
    EXPECT_EQ(ImageSizeForm->Columns, 0);
}

TEST_F(TBandDialogsTest, ImageSizeAsksLinesFirstAtEveryShowing)
{
    // The first band: the lines typed, then the columns box clicked into.
    ImageSizeForm->ShowSize(0, 0);
    Driver.Dialog("ImageSizeForm", [](QDialog& form) {
        // Focus starts in the lines box, so typed digits land there without a click.
        EXPECT_EQ(form.focusWidget(), ImageSizeForm->NumLineEdit);
        TypeKeys(form, "300");
        // Moving focus sends the next keys to the columns box.
        ImageSizeForm->NumColEdit->setFocus();
        TypeKeys(form, "400");
        Click(form, "BitBtn1");
    });
    EXPECT_EQ(ShowModal(*ImageSizeForm), QDialog::Accepted);
    EXPECT_EQ(ImageSizeForm->Lines, 300);
    EXPECT_EQ(ImageSizeForm->Columns, 400);

    // The next band, of another height: what is typed replaces the lines
    // offered, and the columns stay.
    ImageSizeForm->ShowSize(300, 400);
    // The lines box holds "300" from ShowSize at this point.
    Driver.Dialog("ImageSizeForm", [](QDialog& form) {
        EXPECT_EQ(form.focusWidget(), ImageSizeForm->NumLineEdit);
        // "250" must replace the offered 300 rather than be added to it, so the box's text must be
        // replaced by the first key typed.
        TypeKeys(form, "250");
        Click(form, "BitBtn1");
    });
    EXPECT_EQ(ShowModal(*ImageSizeForm), QDialog::Accepted);
    // Only the lines box changed; the columns box keeps what ShowSize put there.
    EXPECT_EQ(ImageSizeForm->NumLineEdit->text(), "250");
    EXPECT_EQ(ImageSizeForm->NumColEdit->text(), "400");
    EXPECT_EQ(ImageSizeForm->Lines, 250);
    EXPECT_EQ(ImageSizeForm->Columns, 400);
    EXPECT_TRUE(Driver.Problems().isEmpty()) << Driver.Problems().toStdString();
}

// The dialogs need no main window: each is given what it reports into.
TEST(BandDialogAlone, RecordsTheBandsChosenAndTheReturnIntoWhatItWasGiven)
{
    // A fresh driver with no main window or fixture; every form below is built here and reports
    // only into the locals it is given.
    TScriptedDriver driver;
    bool returned = false;
    // The form writes its Return result through this pointer instead of into a main form.
    TLandsatForm form(&returned);
    driver.Dialog("LandsatForm", [](QDialog& d) {
        Click(d, "RadioButton5");  // "Select" of band 3
        Click(d, "RadioButton13");  // "Select" of band 7
        Click(d, "BitBtn1");
    });
    EXPECT_EQ(ShowModal(form), QDialog::Accepted);
    // Entries 1 to 7 are bands 1 to 7: bands 3 and 7 are 1, all others 0.
    EXPECT_EQ(std::vector<int32_t>(form.BandSelected + 1, form.BandSelected + 8),
              (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 1}));
    EXPECT_FALSE(returned);
    driver.Dialog("LandsatForm", [](QDialog& d) { Click(d, "BitBtn2"); });
    ShowModal(form);
    EXPECT_TRUE(returned);

    // A six-entry array stands in place of the SPOT/IKONOS storage the main program uses.
    int32_t shared[6] = {};
    bool ikonosReturned = false;
    TIkonosForm2 ikonos(shared, &ikonosReturned);
    // RadioButton7 is Select of band 4 (2 × 4 - 1), which is MS4.
    driver.Dialog("IkonosForm2", [](QDialog& d) { Click(d, "RadioButton7"); Click(d, "BitBtn1"); });
    ShowModal(ikonos);
    EXPECT_EQ(shared[4], 1) << "MS4 recorded in the array it was given";
    EXPECT_FALSE(ikonosReturned);

    bool cancelled = false;
    // Return writes through this pointer while keeping the family that was clicked.
    TSatTypeForm family(&cancelled);
    driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton3"); Click(d, "BitBtn2"); });
    ShowModal(family);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(family.SatelliteType, 3);
    EXPECT_TRUE(driver.Problems().isEmpty()) << driver.Problems().toStdString();
}

// The band choice of a file holding several bands: built alone, as the Open
// command builds it for each such file.
TEST(BandChoiceAlone, ListsEveryBandOffersOnlyReadableOnesAndHandsBackTheChoice)
{
    TScriptedDriver driver;
    // Builds a band with only a description and a data type; the other fields keep their defaults.
    auto band = [](const char* description, const char* type) {
        TGdalBandInfo info;
        info.Description = description;
        info.DataType = type;
        return info;
    };
    // Bands 1 and 3 are of types the list accepts; band 2 is Int32, which the list marks "not
    // read".
    const std::vector<TGdalBandInfo> mixed = {band("", "Byte"), band("near infrared", "Int32"), band("swir", "UInt16")};
    // The first band is Int8 and the second Byte: a slot of 1 then finds nothing to load.
    const std::vector<TGdalBandInfo> firstRefused = {band("", "Int8"), band("", "Byte")};

    // The slot number 3 is the band offered first.
    TBandChoiceForm form("/data/scene/stack.tif", mixed, 3);
    EXPECT_EQ(form.objectName(), "BandChoiceForm");
    EXPECT_EQ(form.windowTitle(), "CHOOSE A BAND");
    // The label names the file by its last part, without the directory.
    EXPECT_TRUE(form.Label1->text().contains("stack.tif")) << form.Label1->text().toStdString();
    EXPECT_TRUE(form.Label1->text().contains("3 bands")) << form.Label1->text().toStdString();
    QStringList texts;
    for (int row = 0; row < form.ListBox1->count(); ++row) texts << form.ListBox1->item(row)->text();
    // A row shows "Band k", then ": description" when one is given; only a refused type is added,
    // with "not read".
    EXPECT_EQ(texts, QStringList({"Band 1", "Band 2: near infrared (Int32, not read)", "Band 3: swir"}));
    // The refused band's row is disabled, so a click cannot make it the choice.
    EXPECT_FALSE(form.ListBox1->item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(form.BitBtn1->text(), "OK");
    EXPECT_EQ(form.BitBtn2->text(), "Cancel");

    // The band offered first: the one of the slot's number when it can be
    // loaded, otherwise none, and OK waits for a choice. Any other band would
    // load on a mere OK as a band it is not.
    const struct {
        // Band() returns the offered band's number, from 1, or 0 when none is offered.
        const std::vector<TGdalBandInfo>* Bands;
        int Slot;
        int Offered;
    } offers[] = {{&mixed, 3, 3}, {&mixed, 1, 1},        {&mixed, 2, 0},        {&mixed, 0, 0},
                  {&mixed, 7, 0}, {&firstRefused, 1, 0}, {&firstRefused, 2, 2}, {&firstRefused, 5, 0}};
    // The slot's band is offered only when it exists and is readable. With mixed, slot 2 is Int32
    // and slots 0 and 7 fall outside 1 to 3, so all give 0. With firstRefused, slot 1 is Int8 and
    // gives 0, slot 2 is Byte and gives 2.
    for (const auto& o : offers) {
        TBandChoiceForm offered("stack.tif", *o.Bands, o.Slot);
        // OK is enabled exactly when a band is offered.
        EXPECT_EQ(offered.Band(), o.Offered) << "slot " << o.Slot;
        EXPECT_EQ(offered.BitBtn1->isEnabled(), o.Offered != 0) << "slot " << o.Slot;
    }

    // OK hands out the band chosen; a band that cannot be loaded leaves OK
    // unusable; Cancel hands out nothing.
    driver.Dialog("BandChoiceForm", [](QDialog& d) {
        auto& f = static_cast<TBandChoiceForm&>(d);
        // Row 1 is the disabled Int32 band: making it current gives no band and disables OK.
        f.ListBox1->setCurrentRow(1);
        EXPECT_EQ(f.Band(), 0);
        EXPECT_FALSE(f.BitBtn1->isEnabled());
        // Row 0 is band 1; Band() adds one to the row, as row 5 gives 6 at 559.
        f.ListBox1->setCurrentRow(0);
        EXPECT_TRUE(f.BitBtn1->isEnabled());
        Click(d, "BitBtn1");
    });
    // The choice survives closing: Band() is read after ShowModal returns.
    EXPECT_EQ(ShowModal(form), QDialog::Accepted);
    EXPECT_EQ(form.Band(), 1);
    driver.Dialog("BandChoiceForm", [](QDialog& d) { Click(d, "BitBtn2"); });
    // Cancel rejects it.
    EXPECT_EQ(ShowModal(form), QDialog::Rejected);

    // A file none of whose bands can be loaded offers no OK at all.
    TBandChoiceForm none("wide.tif", {band("", "Int32"), band("", "Float64")}, 1);
    // Int32 and Float64 are both refused, so no row can be offered and OK starts disabled.
    EXPECT_EQ(none.Band(), 0);
    EXPECT_FALSE(none.BitBtn1->isEnabled());
    EXPECT_TRUE(driver.Problems().isEmpty()) << driver.Problems().toStdString();
}

TEST(BandChoiceAlone, SaysWhichBandOfTheSetItFillsAndOffersNoneTheFileLacks)
{
    TScriptedDriver driver;
    TGdalBandInfo byte;
    byte.DataType = "Byte";
    // Six readable Byte bands, so only the slot number decides what is offered.
    const std::vector<TGdalBandInfo> six(6, byte);

    // The band windows' captions give the names.
    const struct {
        const char* Caption;
        const char* Name;
    } names[] = {{" BAND 7. [Far-InfraRed] - ", "BAND 7 [Far-InfraRed]"},
                 {" BAND XS3. [Near-InfraRed] - ", "BAND XS3 [Near-InfraRed]"},
                 {" IKONOS XS1. [Blue] - ", "IKONOS XS1 [Blue]"}};
    // SlotName trims the outer spaces, drops the period after the band's name and the trailing " -
    // ", and keeps the bracketed part.
    for (const auto& n : names) EXPECT_EQ(TBandChoiceForm::SlotName(n.Caption), n.Name);

    // Slot 4 exists among the six bands, so band 4 is offered and the label adds no warning.
    TBandChoiceForm four("/data/scene6.tif", six, 4, " BAND 4. [Near-InfraRed] - ");
    EXPECT_EQ(four.Label1->text(), "scene6.tif holds 6 bands. Which one is to be loaded for BAND 4 [Near-InfraRed]?");
    EXPECT_EQ(four.Band(), 4);

    // A six-band Landsat file picked for TM7: nothing is chosen for the
    // user, Return and OK load nothing, and the dialog waits for a choice.
    TBandChoiceForm seven("/data/scene6.tif", six, 7, " BAND 7. [Far-InfraRed] - ");
    // Slot 7 is past the sixth band: the label adds a second line and no band is offered.
    EXPECT_EQ(seven.Label1->text(), "scene6.tif holds 6 bands. Which one is to be loaded for BAND 7 [Far-InfraRed]?"
                                    "\nIt has no band 7: choose one, or Cancel.");
    driver.Dialog("BandChoiceForm", [](QDialog& d) {
        auto& f = static_cast<TBandChoiceForm&>(d);
        // The list taking the focus makes its first row current, unselected:
        // that is no choice either.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        // Focus alone makes row 0 current without selecting it, and Band() must still give 0.
        QCoreApplication::sendEvent(f.ListBox1, &focus);
        EXPECT_EQ(f.Band(), 0);
        EXPECT_FALSE(f.BitBtn1->isEnabled());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Return sent to the dialog with OK disabled must not accept it; the check at 558 runs
        // after both attempts.
        QCoreApplication::sendEvent(&d, &enter);
        // A click on the disabled OK does nothing either.
        Click(d, "BitBtn1");
        EXPECT_TRUE(d.isVisible()) << "OK with no band chosen closes nothing";
        // Row 5 is band 6, the last one the file holds.
        f.ListBox1->setCurrentRow(5);
        EXPECT_EQ(f.Band(), 6);
        Click(d, "BitBtn1");
    });
    EXPECT_EQ(ShowModal(seven), QDialog::Accepted);
    EXPECT_EQ(seven.Band(), 6);
    EXPECT_TRUE(driver.Problems().isEmpty()) << driver.Problems().toStdString();
}
