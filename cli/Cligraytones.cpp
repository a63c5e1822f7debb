// veridan-cli graytones: how many distinct gray tones (or values) a band holds.
#include "Clicommands.h"

#include "Clibands.h"
#include "Graycount.h"

#include <memory>
#include <ostream>

namespace cli {

int GrayTonesCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // --size is the only option, and giving it twice is refused.
    const TParsed parsed = Scan("graytones", argc, argv, {{"--size", false}});
    if (parsed.Help) {
        out << HelpText();
        FlushOrFail(out);
        return CliOk;
    }
    const TBandName name = ParseBandName(OneFileOperand(parsed, "graytones"));
    const std::optional<TRasterSize> size = SizeOption(parsed);

    TBand band = ReadSingleBand(name, size, err);
    // Only an 8-bit band without nodata goes through the gray image, as the desktop program counts
    // it. Every other band is counted by value, with nodata pixels left out.
    if (band.Type() == TValueType::UInt8 && !band.NoData()) {
        // The desktop program counts the band's gray image; so does this.
        const std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*band.Bytes());
        // The band is emptied once the image exists.
        band = TBand();
        out << " " << CountGrayTones(image.get()) << " gray tones in the Original Image \n";
    } else {
        const TValueCount count = CountDistinctValues(band);
        // An 8-bit band with nodata still reports "gray tones"; other types report "values".
        const char* what = band.Type() == TValueType::UInt8 ? " gray tones" : " values";
        out << " " << count.Distinct << what << " in the Original Image \n";
        if (count.LeftOut > 0)
            err << ProgramName << ": " << name.Path << ": " << count.LeftOut
                << " pixels without a value (nodata) left out\n";
    }
    FlushOrFail(out);
    return CliOk;
}

}  // namespace cli
