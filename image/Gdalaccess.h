// How the image core lets GDAL at files: only drivers and files it allows,
// its messages collected instead of printed. Internal to the image core:
// nothing outside it includes GDAL's headers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

namespace gdal_access {

// Registers the drivers Veridan reads and writes with, once per process,
// and installs the file guards. Every entry point calls it first.
void RegisterDrivers();

// The name under which GDAL is handed a file of ours: the guarded file system.
std::string GuardedName(const std::string& path);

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
// GDAL keeps its handler stack per thread, so the operation's own errors are
// all that land here.
class TGdalErrors {
public:
    TGdalErrors()
    {
        CPLErrorReset();
        CPLPushErrorHandlerEx(Collect, this);
    }
    ~TGdalErrors() { CPLPopErrorHandler(); }
    TGdalErrors(const TGdalErrors&) = delete;
    TGdalErrors& operator=(const TGdalErrors&) = delete;

    bool Failed() const { return !FFailure.empty(); }
    // GDAL's first failure (the most specific one: later ones tend to be
    // "... failed" summaries), with the file's own name taken out since
    // callers name the file themselves; `fallback` when GDAL said nothing.
    std::string Reason(const std::string& fallback, const std::string& path) const
    {
        std::string text = FFailure.empty() ? FWarning : FFailure;
        if (text.empty()) return fallback;
        // GDAL knows the file by the name we gave it, prefix and all.
        for (const std::string& name : {GuardedName(path), path}) {
            if (path.empty()) break;
            for (const std::string& quoted : {"`" + name + "'", "'" + name + "'", "\"" + name + "\"", name})
                for (std::string::size_type at; (at = text.find(quoted)) != std::string::npos;)
                    text.replace(at, quoted.size(), "the file");
        }
        while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return fallback + " (" + text + ")";
    }

private:
    static void CPL_STDCALL Collect(CPLErr kind, CPLErrorNum, const char* message)
    {
        auto* self = static_cast<TGdalErrors*>(CPLGetErrorHandlerUserData());
        if (!self || !message) return;
        if (kind >= CE_Failure) {
            if (self->FFailure.empty()) self->FFailure = message;
        } else if (kind == CE_Warning && self->FWarning.empty()) {
            self->FWarning = message;
        }
    }

    std::string FFailure;
    std::string FWarning;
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
