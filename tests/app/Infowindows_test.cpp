#include "Fixtures.h"

#include "Author.h"
#include "Copyrigth.h"
#include "Englishinfo.h"
#include "Frenchinfo.h"
#include "Reference.h"
#include "Spanishinfo.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

using TInfoWindowsTest = TProgramTest;

// All the text a window shows in its labels and its memo.
QString ShownText(QDialog& d)
{
    // Label texts come first and memo texts after them, all joined by newlines, so one search
    // covers both kinds of window.
    QStringList parts;
    for (auto* label : d.findChildren<QLabel*>()) parts << label->text();
    for (auto* memo : d.findChildren<QPlainTextEdit*>()) parts << memo->toPlainText();
    return parts.join('\n');
}

// Each name stands as a word of its own (so "B" is not found inside "BI").
void ExpectWords(const QString& text, const QStringList& words, const char* window)
{
    // The escape makes a name's characters match literally, and \b requires a non-word character
    // or the text's edge on both sides.
    for (const QString& word : words)
        EXPECT_TRUE(text.contains(QRegularExpression("\\b" + QRegularExpression::escape(word) + "\\b")))
            << window << " does not mention " << word.toStdString();
}

// The first three are the soil brightness indices, which the references test expects above the
// vegetation heading.
const QStringList IndexNames = {"BI", "B", "SBI", "CI", "RVI", "NDVI", "SAVI", "DVI", "NDWI", "NDBI"};

}  // namespace

TEST_F(TInfoWindowsTest, EachMenuItemShowsItsWindowAndOkClosesIt)
{
    const struct {
        QAction* item;
        QDialog* form;
        const char* name;
        const char* title;
        QSize size;
        // An ok of {-1, -1} means the OK button's position is not checked, as for the two label
        // windows.
        QRect memo;  // empty: the text stands in labels
        QPoint ok;
    } windows[] = {
        {MainForm->Author, AuthorForm, "AuthorForm", " Author", {310, 209}, {}, {-1, -1}},
        {MainForm->Copyrigth, CopyrigthForm, "CopyrigthForm", " Copyright", {292, 264}, {}, {-1, -1}},
        {MainForm->English, EnglishInfoForm, "EnglishInfoForm", " Info", {255, 397}, {8, 8, 225, 313}, {160, 328}},
        {MainForm->French, FrenchInfoForm, "FrenchInfoForm", " Info", {239, 397}, {8, 8, 209, 313}, {144, 328}},
        {MainForm->Spanish, SpanishInfoForm, "SpanishInfoForm", " Info", {258, 397}, {8, 8, 225, 313}, {160, 328}},
        {MainForm->References, ReferenceForm, "ReferenceForm", " References", {537, 503}, {8, 8, 505, 409},
         {434, 430}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        ASSERT_NE(w.form, nullptr);
        EXPECT_EQ(w.form->objectName(), w.name);
        EXPECT_EQ(w.form->windowTitle(), w.title);
        auto* ok = w.form->findChild<QPushButton*>("BitBtn1");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(ok->size(), QSize(75, 25));
        // Only the memo windows have a fixed OK position here.
        if (w.ok.x() >= 0) {
            EXPECT_EQ(ok->pos(), w.ok);
        }

        auto* memo = w.form->findChild<QPlainTextEdit*>("Memo1");
        if (w.memo.isEmpty()) {
            EXPECT_EQ(memo, nullptr);
            auto* box = w.form->findChild<QGroupBox*>("GroupBox1");
            ASSERT_NE(box, nullptr);
            // Label windows keep their text in labels inside GroupBox1 rather than in a memo.
            EXPECT_FALSE(box->findChildren<QLabel*>().isEmpty());
            // The OK button stands below the text.
            EXPECT_GE(ok->y(), box->geometry().bottom());
        } else {
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->geometry(), w.memo);
            EXPECT_TRUE(memo->isReadOnly());
        }
        // More than 20 characters after trimming, so a window with only blank or stray text fails.
        EXPECT_GT(ShownText(*w.form).trimmed().size(), 20);

        // The handler is scripted before the item is triggered, because showing the window is what
        // runs it.
        Driver.Dialog(w.name, [&](QDialog& d) {
            EXPECT_EQ(d.size(), w.size);
            Click(d, "BitBtn1");
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Accepted);  // closed by OK, not by the frame
        });
        w.item->trigger();
        // A count of zero shows that the scripted handler was used up by this window.
        EXPECT_EQ(Driver.Unused(), 0);
    }
}

TEST_F(TInfoWindowsTest, TheDescriptionsNameEveryIndexAndSatellite)
{
    const QStringList satellites = {"Landsat TM", "ETM", "SPOT", "IKONOS"};
    const struct {
        QDialog* form;
        const char* name;
    } windows[] = {{EnglishInfoForm, "English"}, {FrenchInfoForm, "French"}, {SpanishInfoForm, "Spanish"}};
    for (const auto& w : windows) {
        const QString text = ShownText(*w.form);
        ExpectWords(text, IndexNames, w.name);
        ExpectWords(text, satellites, w.name);
    }
    // Three languages, three different texts.
    EXPECT_NE(ShownText(*EnglishInfoForm), ShownText(*FrenchInfoForm));
    // Each of the three pairs is compared, so any two identical texts fail.
    EXPECT_NE(ShownText(*EnglishInfoForm), ShownText(*SpanishInfoForm));
    EXPECT_NE(ShownText(*FrenchInfoForm), ShownText(*SpanishInfoForm));
}

TEST_F(TInfoWindowsTest, TheReferencesGiveAFormulaForEveryIndexUnderTwoHeadings)
{
    const QString text = ReferenceForm->Memo1->toPlainText();
    const int soil = text.indexOf("SOIL BRIGHTNESS INDICES");
    // Searching from soil + 1 finds the vegetation heading only after the soil heading.
    const int vegetation = text.indexOf("VEGETATION INDICES", soil + 1);
    ASSERT_GE(soil, 0);
    ASSERT_GT(vegetation, soil);
    for (const QString& name : IndexNames) {
        // The leading \b keeps "B = " from matching inside "SBI = ", so each name finds its own
        // formula.
        const int at = text.indexOf(QRegularExpression("\\b" + name + " = "));
        EXPECT_GE(at, 0) << "no formula for " << name.toStdString();
        const bool soilIndex = name == "BI" || name == "B" || name == "SBI";
        EXPECT_EQ(at < vegetation, soilIndex) << name.toStdString() << " stands under the wrong heading";
    }
    // The brightness shown is the one the program computes: TM3 and TM4 weighted 0.3279 and 0.3406.
    EXPECT_TRUE(text.contains("0.3279 TM3")) << "BI formula";
    EXPECT_TRUE(text.contains("0.3406 TM4")) << "BI formula";
    // The scroll bar stays on even when the text would fit.
    EXPECT_EQ(ReferenceForm->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(TInfoWindowsTest, AuthorAndCopyrightNameTheDevelopersAndTheLicence)
{
    EXPECT_TRUE(ShownText(*AuthorForm).contains("The Veridan developers"));
    const QString copyright = ShownText(*CopyrigthForm);
    EXPECT_TRUE(copyright.contains("Copyright © 2026 the Veridan developers"));
    EXPECT_TRUE(copyright.contains("MIT licence"));
    EXPECT_NE(CopyrigthForm->findChild<QGroupBox*>("GroupBox2"), nullptr);
}
