#include "Atomicfile.h"
#include "Clitool.h"

#include <iostream>

int main(int argc, char** argv)
{
    // An interrupted run must not leave half-written temporary files behind,
    // and a write beyond the file-size limit should fail with a message, not
    // end the tool without a word.
    RemoveTemporaryFilesOnSignals();
    return RunCli(argc, argv, std::cout, std::cerr);
}
