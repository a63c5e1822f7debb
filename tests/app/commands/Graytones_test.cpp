#include "Fixtures.h"

#include <QAction>
#include <QToolButton>

namespace {

uint8_t EveryTone(int column, int line) { return static_cast<uint8_t>(column + 16 * line); }

using TGrayTonesTest = TProgramTest;

QString Count(int n) { return QString(" %1 gray tones in the Original Image ").arg(n); }

}  // namespace

TEST_F(TGrayTonesTest, CountsTheDistinctTonesOfTheBandOnShow)
{
    MainForm->GTNumber->trigger();  // before any band: 0
    ScriptOpen(1, {{1, RawBand("all.raw", 16, 16, EveryTone)}, {2, RawBand("one.raw", 16, 16, 200)}});
    MainForm->OpenClick();
    MainForm->GTNumber->trigger();  // band 2, shown last: one tone
    MainForm->PreviousSpeedButton->click();
    MainForm->GTNumber->trigger();  // band 1 stepped to: 256 tones

    ASSERT_EQ(Driver.Messages.size(), 3u);
    EXPECT_EQ(Driver.Messages[0].Text, Count(0));
    EXPECT_EQ(Driver.Messages[1].Text, Count(1));
    EXPECT_EQ(Driver.Messages[2].Text, Count(256));
    for (const auto& m : Driver.Messages) EXPECT_EQ(m.Title, "");
    EXPECT_EQ(ScreenCursor(), crArrow);
}
