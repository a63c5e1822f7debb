// The command-line tool: the index computation, the histogram and the gray
// tone count of the desktop program, on band files named on the command line.
// Kept apart from main() so that the whole tool runs on any pair of streams.
#pragma once

#include <iosfwd>

// Exit statuses: success, a file that cannot be read or is refused (or a
// result that cannot be written), a command line that makes no sense.
constexpr int CliOk = 0;
constexpr int CliDataError = 1;
constexpr int CliUsageError = 2;

// Runs one command (argv[0] is the program's name). Results go to `out`,
// every error as one line to `err`; gives the exit status.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
