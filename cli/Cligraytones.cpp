// veridan-cli graytones: how many distinct gray tones a band holds.
#include "Clicommands.h"

#include "Clibands.h"
#include "Graycount.h"

#include <memory>
#include <ostream>

namespace cli {

int GrayTonesCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const TParsed parsed = Scan("graytones", argc, argv, {{"--size", false}});
    if (parsed.Help) {
        out << HelpText();
        FlushOrFail(out);
        return CliOk;
    }
    const TBandName name = ParseBandName(OneFileOperand(parsed, "graytones"));
    const std::optional<TRasterSize> size = SizeOption(parsed);

    TByteRasterPtr band = ReadSingleBand(name, size, err);
    // The desktop program counts the band's gray image; so does this.
    const std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*band);
    band.reset();
    out << " " << CountGrayTones(image.get()) << " gray tones in the Original Image \n";
    FlushOrFail(out);
    return CliOk;
}

}  // namespace cli
