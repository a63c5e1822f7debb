#include "Atomicfile.h"
#include "Forms.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A save that outgrows the file-size limit must fail with a message, not
    // end the program; an interrupted save leaves no temporary file behind.
    RemoveTemporaryFilesOnSignals();
    QApplication application(argc, argv);
    return RunProgram(application, CreateForms, [] { return QApplication::exec(); });
}
