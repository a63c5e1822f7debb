// How the image core lets GDAL at files: only the drivers it allows, only the
// files of the band being read (or of the file being written), no network,
// and GDAL's messages collected from every thread instead of printed.
// Internal to the image core and its tests: nothing else includes GDAL's
// headers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

namespace gdal_access {

// Registers the drivers Veridan reads and writes with, once per process, and
// installs the file guards. Every entry point calls it first; so do tests
// that make files with GDAL, so that they run with what production runs.
void RegisterDrivers();

// The short names of the drivers a band may be read with, in the order
// GDAL tries them; null-terminated, for GDALOpenEx.
const char* const* AllowedDrivers();

// The name under which GDAL is handed a file of ours: the guarded file system.
std::string GuardedName(const std::string& path);

// "/a/./b/../c" -> "/a/c", relative names made absolute from the working
// folder: the name that is checked is the name that is opened.
std::string NormalPath(const std::string& path);

// True when `name` (a bare file name) is `own` itself or a file GDAL would
// look for beside it: the same stem followed by a dot ("b3.tif" -> "b3.tfw",
// "b3.tif.aux.xml", "b3.hdr"), in any case.
bool IsOwnFileName(const std::string& own, const std::string& name);

// The files GDAL may reach while an operation on one file runs: that file,
// the files of the same stem in its folder, GDAL's own data files, nothing
// else. While at least one such scope lives, every name GDAL opens is checked
// against all living scopes (the command-line tool reads bands on several
// threads at once); other names are refused as if they did not exist. A
// scope also records what happened, for the messages and for the list of a
// band's input files.
class TFileScope {
public:
    enum class TKind {
        Band,    // read only
        Output,  // the named file may also be created and written
    };
    TFileScope(const std::string& path, TKind kind);
    ~TFileScope();
    TFileScope(const TFileScope&) = delete;
    TFileScope& operator=(const TFileScope&) = delete;

    // Regular files GDAL found or opened for this scope (normalised paths,
    // each once, in the order first met), the chosen file among them.
    std::vector<std::string> Touched() const;
    // Names GDAL tried to reach beyond the scope's files (a path named inside
    // a file or a sidecar), each once, in order.
    std::vector<std::string> Refused() const;
    // Sidecars left out, with why ("b3.tif.aux.xml: 6442450944 bytes, more
    // than a sidecar of this kind can sensibly hold").
    std::vector<std::string> Ignored() const;

    struct TState;

private:
    std::unique_ptr<TState> FState;
};

// A configuration option of GDAL for this thread while the object lives.
class TThreadOption {
public:
    TThreadOption(const char* name, const char* value) : FName(name)
    {
        if (const char* old = CPLGetThreadLocalConfigOption(name, nullptr)) FOld = old;
        CPLSetThreadLocalConfigOption(name, value);
    }
    ~TThreadOption() { CPLSetThreadLocalConfigOption(FName, FOld ? FOld->c_str() : nullptr); }
    TThreadOption(const TThreadOption&) = delete;
    TThreadOption& operator=(const TThreadOption&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// GDAL's complaints while one operation runs, kept instead of printed.
// GDAL keeps its handler stack per thread, so what the operation's own thread
// raises lands here directly. GDAL's worker threads (decoding tiles with
// GDAL_NUM_THREADS set, say) have no handler of ours: what they raise goes to
// the process-wide handler, which hands it to every collection alive at the
// time as background. A collection tells its own failures first, and a
// background one only when it has none of its own.
class TGdalErrors {
public:
    TGdalErrors();
    ~TGdalErrors();
    TGdalErrors(const TGdalErrors&) = delete;
    TGdalErrors& operator=(const TGdalErrors&) = delete;

    bool Failed() const;
    // GDAL's first failure (the most specific one: later ones tend to be
    // "... failed" summaries), with the file's own name taken out since
    // callers name the file themselves, as "fallback (reason)"; `fallback`
    // alone when GDAL said nothing.
    std::string Reason(const std::string& fallback, const std::string& path) const;
    // GDAL's text alone, named as Reason names it; empty when GDAL said nothing.
    std::string Text(const std::string& path) const;

    // Called by the process-wide handler.
    void AddBackground(CPLErr kind, const char* message);

private:
    static void CPL_STDCALL Collect(CPLErr kind, CPLErrorNum, const char* message);

    std::string FFailure;
    std::string FWarning;
    std::string FBackground;  // guarded by the registry's lock
};

// False, with the reason.
bool Refuse(std::string* why, const std::string& reason);

struct TDatasetCloser {
    void operator()(void* dataset) const
    {
        if (dataset) GDALClose(static_cast<GDALDatasetH>(dataset));
    }
};
using TDataset = std::unique_ptr<void, TDatasetCloser>;

}  // namespace gdal_access
