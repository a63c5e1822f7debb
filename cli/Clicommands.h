// The commands of veridan-cli, one file each. Each takes the whole command
// line (argv[1] is its name), writes results to `out` and warnings to `err`,
// and throws the errors of Cliargs.h; RunCli turns those into exit statuses.
#pragma once

#include "Cliargs.h"
#include "Clitool.h"

#include <iosfwd>
#include <string>

namespace cli {

std::string HelpText();
int IndexCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int HistogramCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int GrayTonesCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace cli
