// veridan-cli histogram: the counts of a band's gray tones.
#include "Clicommands.h"

#include "Clibands.h"
#include "Clioutputs.h"
#include "Graycount.h"

#include <ostream>
#include <string>

namespace cli {

int HistogramCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const TParsed parsed = Scan("histogram", argc, argv, {{"--output", false}, {"--size", false}});
    if (parsed.Help) {
        out << HelpText();
        FlushOrFail(out);
        return CliOk;
    }
    const TBandName name = ParseBandName(OneFileOperand(parsed, "histogram"));
    const std::optional<TRasterSize> size = SizeOption(parsed);
    const std::string output = OutputOption(parsed, false);
    if (!output.empty()) CheckOutputFile(output, InputFiles({name.Path}));

    const TByteRasterPtr band = ReadSingleBand(name, size, err);
    const std::string text = HistogramText(CountHistogram(band.get()));
    if (output.empty()) {
        out << text;
        FlushOrFail(out);
    } else {
        WriteTextFile(output, text);
    }
    return CliOk;
}

}  // namespace cli
