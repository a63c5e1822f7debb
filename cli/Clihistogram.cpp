// veridan-cli histogram: the counts of a band's gray tones, or of its values
// in 256 bins for a band that is not 8-bit.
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

    const TBand band = ReadSingleBand(name, size, err);
    std::string text;
    int64_t leftOut = 0;
    if (const TByteRaster* bytes = band.Bytes()) {
        // 8-bit bands keep their 256 lines of counts, nodata's count at 0.
        THistoCounts counts = CountHistogram(bytes);
        if (band.NoData()) {
            leftOut = counts[static_cast<std::size_t>(*band.NoData())];
            counts[static_cast<std::size_t>(*band.NoData())] = 0;
        }
        text = HistogramText(counts);
    } else {
        const TValueHistogram histogram = CountValueHistogram(band);
        leftOut = histogram.LeftOut;
        text = ValueHistogramText(histogram);
    }
    if (leftOut > 0)
        err << ProgramName << ": " << name.Path << ": " << leftOut << " pixels without a value (nodata) left out\n";
    if (output.empty()) {
        out << text;
        FlushOrFail(out);
    } else {
        WriteTextFile(output, text);
    }
    return CliOk;
}

}  // namespace cli
