/*
 * Tests the start-up and command guards. When the start-up function throws, RunProgram shows the
 * message once and returns 0, not the loop's 7. A normal run returns the loop's code, has the main
 * window visible during the loop and leaves MainForm null afterwards. RunGuarded shows a thrown
 * command error titled "ERROR" and lets later commands run.
 */
#include "Forms.h"
#include "Mainwindow.h"
#include "Scripteddriver.h"
#include "Startup.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TStartupTest, AnExceptionDuringStartUpIsShownOnceAndTheProgramEndsWithZero)
{
    // The scripted driver records each message box instead of showing it.
    TScriptedDriver driver;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const int code = RunProgram(*application, [] { throw std::runtime_error("cannot create the windows"); },
                                [] { return 7; });
    // The code is 0 and not the 7 the loop function would return.
    EXPECT_EQ(code, 0);
    ASSERT_EQ(driver.Messages.size(), 1u);
    EXPECT_EQ(driver.Messages[0].Text, "cannot create the windows");
}

TEST(TStartupTest, ANormalRunCreatesTheWindowsRunsTheLoopAndReturnsItsCode)
{
    TScriptedDriver driver;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    bool sawMainWindow = false;
    const int code = RunProgram(*application, CreateForms, [&] {
        sawMainWindow = MainForm && MainForm->isVisible() && QApplication::applicationName() == "VERIDAN";
        return 3;
    });
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(sawMainWindow);
    // MainForm is null again once RunProgram returns.
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_TRUE(driver.Messages.empty());
}

TEST(TStartupTest, AnExceptionInsideACommandIsShownAndTheProgramGoesOn)
{
    TScriptedDriver driver;
    RunGuarded([] { throw std::runtime_error("disk on fire"); });
    // The second guarded call throws nothing and adds no message.
    RunGuarded([] {});
    ASSERT_EQ(driver.Messages.size(), 1u);
    EXPECT_EQ(driver.Messages[0].Text, "disk on fire");
    EXPECT_EQ(driver.Messages[0].Title, "ERROR");
}
