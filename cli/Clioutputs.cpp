#include "Clioutputs.h"

#include "Atomicfile.h"
#include "Cliargs.h"
#include "Gdalband.h"
#include "Rawband.h"

#include <string>
#include <vector>

#include <sys/stat.h>

namespace cli {

std::vector<TInputFile> InputFiles(const std::vector<std::string>& bandPaths)
{
    std::vector<TInputFile> inputs;
    for (const std::string& band : bandPaths) {
        inputs.push_back({band, band});
        if (!EndsWithBmp(band) && !IsGeoTiffName(band)) inputs.push_back({DescriptorPathFor(band), band});
    }
    return inputs;
}

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// `path` is an output file; `label` how the message names it. Compared by
// file, not by name: "./b3.raw", a hard link or a symbolic link to an input
// is that input all the same, and an output follows symbolic links.
void RefuseInputAsOutput(const std::string& path, const std::string& label, const std::vector<TInputFile>& inputs)
{
    for (const TInputFile& input : inputs) {
        if (!SameFile(path, input.Path)) continue;
        const std::string what =
            input.Path == input.Band ? "the band " + input.Band
                                     : input.Path + ", the descriptor of the band " + input.Band;
        throw TDataError{label + ": is the same file as " + what + "; an input is never written over"};
    }
}

// Checked before any band is read: a scene takes a while to read and compute,
// and a mistyped folder should not cost that.
void CheckOutputPlace(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw TDataError{path + ": is a folder, not a file name"};
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw TDataError{path + ": the folder " + folder + " does not exist"};
}

void CheckOutputFile(const std::string& path, const std::vector<TInputFile>& inputs)
{
    CheckOutputPlace(path);
    RefuseInputAsOutput(path, path, inputs);
    const std::string problem = ReplaceProblem(path);
    if (!problem.empty()) throw TDataError{path + ": " + problem + "; only regular files are replaced"};
}

void CheckOutputPair(const std::string& path, const std::string& descriptor, const std::vector<TInputFile>& inputs)
{
    CheckOutputPlace(path);
    RefuseInputAsOutput(path, path, inputs);
    RefuseInputAsOutput(descriptor, descriptor + " (the descriptor of " + path + ")", inputs);
    const std::string problem = ReplaceProblem(path);
    if (!problem.empty()) throw TDataError{path + ": " + problem + "; only regular files are replaced"};
    const std::string pairProblem = RawPairProblem(path, descriptor);
    if (!pairProblem.empty()) throw TDataError{pairProblem};
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    TAtomicFile file(path);
    if (!(file.Open() && file.Write(text) && file.Commit()))
        throw TDataError{path + ": cannot be written" + Reason(file.Error()) + "; nothing was saved under that name"};
}

void WriteRawOutput(const std::string& path, const std::string& descriptor, const TByteRaster& image)
{
    const TPairWrite written = WriteRawPair(path, descriptor, image);
    if (written.Ok) return;
    if (written.FirstReplaced)
        throw TDataError{written.Failed + ": cannot be written" + Reason(written.Why) + "; the image was saved as " +
                         path + " but its descriptor was not"};
    throw TDataError{written.Failed + ": cannot be written" + Reason(written.Why) + "; nothing was saved, " + path +
                     " and " + descriptor + " are as they were"};
}

}  // namespace cli
