/*
 * Provides the command-line entry point of veridan-cli and its help text. RunCli reads the command
 * word in argv[1] and answers --help and --version itself. It hands index, histogram and graytones
 * to their command functions along with the whole argv and both streams. Each refusal is thrown as
 * an exception and caught here once, where it becomes a message on err and an exit status. The
 * usage text is built by HelpText, which is also what --help prints.
 */
#include "Clitool.h"

#include "Clicommands.h"
#include "Indexmath.h"

#include <exception>
#include <new>
#include <ostream>
#include <string>

#ifndef VERIDAN_VERSION
// Used when the build gives no version, so --version still prints a word after the program name.
#define VERIDAN_VERSION "unknown"
#endif

namespace cli {

// The index names come from the index table, so that the help never offers
// an index the tool does not know, nor leaves one out.
// The index names come from the index table, so that the help never offers
// an index the tool does not know, nor leaves one out.
std::string HelpText()
{
    // The literal is wrapped in std::string so that the later + can splice in the index names and
    // GDAL extensions, since two literals cannot be added. IndexNameList is called with "|" as
    // both the separator and the last separator, so every choice reads like a|b|c.
    return std::string(
    "Usage:\n"
    "  veridan-cli index --family landsat|spot123|spot45|ikonos|oli|s2\n"
    "                    --band K=FILE [--band K=FILE ...]\n"
    "                    --index ") + IndexNameList("|", "|") + "\n"
    "                    [--coefficient C] [--L VALUE] [--size LINESxCOLUMNS]\n"
    "                    --output FILE [--float] [--compress deflate|none]\n"
    "  veridan-cli histogram FILE[:N] [--size LINESxCOLUMNS] [--output FILE]\n"
    "  veridan-cli graytones FILE[:N] [--size LINESxCOLUMNS]\n"
    "  veridan-cli --help | --version\n"
    "\n"
    "index      computes one spectral index from the bands of one scene, scaled\n"
    "           to gray tones 0 to 254, exactly as the desktop program does.\n"
    "  --family     the satellite family of the bands.\n"
    "  --band K=FILE  band K of the family: Landsat TM 1 to 7; SPOT 1/2/3 XS1 to\n"
    "               XS3 as 1 to 3; SPOT 4/5 bands 1 to 3 and the mid-infrared\n"
    "               band as 4; IKONOS MS1 to MS4 as 1 to 4; Landsat 8/9 OLI (oli)\n"
    "               1 to 7; Sentinel-2 MSI (s2) by name: B1 to B8, B8A, B11, B12\n"
    "               (the B may be left out: 8A, 11). SWIR 1 (OLI 6, B11) and\n"
    "               SWIR 2 (OLI 7, B12) stand for the mid and far infrared.\n"
    "  --index      the index (any case).\n"
    "  --coefficient C  NDVI weighting of the red band (default 1: plain NDVI).\n"
    "  --L VALUE    SAVI soil factor (default 0.5).\n"
    "  --size LINESxCOLUMNS  size of raw bands that have no descriptor.\n"
    "  --output FILE  a name ending in .bmp gets an 8-bit gray bitmap; any other\n"
    "               name gets the raw image, and its descriptor beside it (the\n"
    "               name with its extension replaced by .txt).\n"
    "               A name ending in .tif or .tiff gets a GeoTIFF: the gray tones\n"
    "               with the offset and scale that turn them back into index\n"
    "               values, or with --float the index values themselves as\n"
    "               32-bit floats (NaN where the index has no value), with the\n"
    "               index, its parameters, family and bands in its metadata.\n"
    "               A name of an image format not written here (.png, .jpg,\n"
    "               .jp2, .img, ...) is refused.\n"
    "               Every run prints \"range MIN MAX\": the values the gray tones\n"
    "               were scaled from, or with --float the values written.\n"
    "  --compress deflate|none  how a GeoTIFF output stores its tiles: deflate\n"
    "               (the default) makes smaller files, none writes faster.\n"
    "histogram  prints the 256 counts of a band's gray tones, one a line, or\n"
    "           writes them to the --output file (name used as given).\n"
    "graytones  prints the number of distinct gray tones of a band.\n"
    "\n"
    "A band FILE ending in .bmp is read as an 8-bit bitmap; any other FILE as a\n"
    "raw band whose size (lines, then columns) stands in its descriptor, the\n"
    "FILE with its extension replaced by .txt (scene.b3.raw -> scene.b3.txt).\n"
    "--size must agree with a band's descriptor. Only regular files are read.\n"
    "A raw band shorter than its size is refused; one that is longer is read\n"
    "from its first byte, with a warning.\n"
    "A FILE is read with GDAL when it is written gdal:FILE,\n"
    "when its name ends in one of " + GdalExtensionList() + ",\n"
    "or when its first bytes show a raster format (TIFF, JPEG 2000, Erdas\n"
    "Imagine, PNG, JPEG, PCIDSK, NITF), whatever its name: an Erdas .img or an\n"
    "ENVI band (gdal:scene.bin beside scene.hdr) reads as the desktop reads it.\n"
    "Such a file is never read as raw bytes, --size or not.\n"
    "FILE:N takes its band N (1-based), and FILE alone must hold one band.\n"
    "GDAL bands may be 8-bit, 16-bit (UInt16, Int16) or 32-bit real (Float32);\n"
    "a nodata value the file declares, and NaN, mean no value: where a band an\n"
    "index reads has none, the index is gray tone 255 (never given otherwise;\n"
    "the 8-bit GeoTIFF declares it as nodata) and NaN with --float, and is\n"
    "left out of the range. histogram of a band that is not 8-bit prints 256\n"
    "bins from its smallest to its largest value, \"LOWER<TAB>COUNT\" a line.\n"
    "GDAL reads only GeoTIFF, Erdas Imagine, JPEG 2000, ENVI, ESRI .hdr,\n"
    "PCIDSK, NITF, SAGA, ASCII grid, PNG, JPEG and BMP files, and only the file\n"
    "named and the files of its name beside it (b3.tif.aux.xml, b3.tfw, ...):\n"
    "no path named inside a file, no /vsi... name, no network.\n"
    "Georeferenced bands of one set must share their georeferencing.\n"
    "\n"
    "An output never replaces an input band, its descriptor or a file read as\n"
    "part of it (its .aux.xml, world file, .hdr, ...), nor anything but\n"
    "a regular file; a symbolic link is followed. A raw image and its descriptor\n"
    "are saved together or not at all.\n"
    "\n"
    "Exit status: 0 done (warnings aside), 1 a file that cannot be read, is\n"
    "refused or cannot be written, or bands that do not fit the index, 2 a\n"
    "command line that is not understood.\n";
}


}  // namespace cli

using namespace cli;

// Returns the exit status: CliOk on success, CliUsageError for command lines that are not
// understood, and CliDataError for file, band and memory failures. This matches the "Exit status"
// paragraph of the help text.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    try {
        // With argc below 2 only the program's own name is present, so there is no command word to
        // dispatch on.
        if (argc < 2) throw TUsageError{"no command given"};
        const std::string command = argv[1];
        // Help must stand alone; "--help extra" is refused rather than quietly ignoring the extra
        // word.
        if (command == "--help" || command == "-h") {
            if (argc > 2) throw TUsageError{"unexpected argument \"" + std::string(argv[2]) + "\" after --help"};
            out << HelpText();
            FlushOrFail(out);
            return CliOk;
        }
        if (command == "--version") {
            if (argc > 2) throw TUsageError{"unexpected argument \"" + std::string(argv[2]) + "\" after --version"};
            // Version output is the program name and the version on one line. FlushOrFail then
            // gives a write failure on out the chance to surface inside this try block.
            out << ProgramName << " " << VERIDAN_VERSION << "\n";
            FlushOrFail(out);
            return CliOk;
        }
        // Each command gets argv unchanged, including the command word itself; the command's own
        // parsing decides what it reads from it.
        if (command == "index") return IndexCommand(argc, argv, out, err);
        if (command == "histogram") return HistogramCommand(argc, argv, out, err);
        if (command == "graytones") return GrayTonesCommand(argc, argv, out, err);
        throw TUsageError{"unknown command \"" + command + "\" (index, histogram or graytones)"};
    } catch (const TUsageError& e) {
        err << ProgramName << ": " << e.Message << "; see " << ProgramName << " --help\n";
        return CliUsageError;
    } catch (const TBandRefusal& e) {
        err << e.Message << "\n";
        return CliDataError;
    } catch (const TDataError& e) {
        err << ProgramName << ": " << e.Message << "\n";
        return CliDataError;
    } catch (const std::bad_alloc&) {
        err << ProgramName << ": not enough memory\n";
        return CliDataError;
    } catch (const std::exception& e) {
        err << ProgramName << ": " << e.what() << "\n";
        return CliDataError;
    }
}
