/*
 * Runs the program around caller-supplied form creation and event loop, destroying the forms only
 * after the loop returns normally.
 */
#include "Startup.h"

#include "Forms.h"
#include "Mainwindow.h"
#include "Toolkit.h"

#include <QApplication>

#include <exception>

int RunProgram(QApplication& application, const std::function<void()>& createForms, const std::function<int()>& loop)
{
    (void)application;
    try {
        QApplication::setApplicationName("VERIDAN");
        createForms();
        MainForm->showMaximized();
        const int code = loop();
        DestroyForms();
        return code;
    } catch (const std::exception& e) {
        MessageBox(QString::fromLocal8Bit(e.what()), "VERIDAN");
    } catch (...) {
        MessageBox(QString(), "VERIDAN");
    }
    // Both catch paths end here, skipping DestroyForms.
    return 0;
}
