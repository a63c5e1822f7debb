// The program's run: create the windows, show the main one, run the loop.
// An exception during start-up or escaping the loop is shown once and the
// program ends with exit code 0.
#pragma once

#include <functional>

class QApplication;

int RunProgram(QApplication& application, const std::function<void()>& createForms,
               const std::function<int()>& loop);
