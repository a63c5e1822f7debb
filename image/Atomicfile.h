// Writing a file so that a failure never leaves a partial file in place of a
// good one: the bytes go to a temporary file in the target's folder, which is
// renamed over the target only once every byte is written and flushed.
#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

class TAtomicFile {
public:
    explicit TAtomicFile(std::string target);
    ~TAtomicFile();  // a file not committed is removed
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Creates the temporary file. Refused when the target exists and is not a
    // regular file (a folder, a device, a FIFO): those are never replaced. A
    // symbolic link is followed, so its target is replaced and the link stays.
    bool Open();
    // For a library that writes the file through its own name (GDAL): the
    // temporary file is made, checked and registered as by Open(), then
    // closed, and TempName() is what the library writes to. Write() is not
    // used; Prepare() and Commit() sync the file the library closed, give it
    // the permissions the target should have, and rename it.
    bool OpenByName();
    const std::string& TempName() const { return FTemp; }
    bool Write(const void* data, std::size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes and closes the temporary file without renaming it: files that
    // belong together are all prepared before any of them is renamed.
    bool Prepare();
    bool Commit();  // prepares if needed, then renames; false (and nothing renamed) when any step failed
    const std::string& Target() const { return FTarget; }
    // Why the last step failed, for messages ("No space left on device").
    const std::string& Error() const { return FError; }

private:
    bool Fail(const std::string& why);
    bool Reserve();

    std::string FTarget;
    std::string FFinal;  // the target with symbolic links followed: the file actually replaced
    std::string FTemp;
    int FFd = -1;
    bool FFailed = false;
    bool FPrepared = false;
    bool FByName = false;
    mode_t FMode = 0;  // the permissions the file gets
    int FSlot = -1;  // entry in the list of temporary files removed on a signal
    std::string FError;
};

// Empty when `path` may be written over: it does not exist, or it is a
// regular file (after following symbolic links). Otherwise the reason
// ("is a folder", "is a device, a FIFO or a socket, not a regular file").
std::string ReplaceProblem(const std::string& path);

// Writes two files as a pair (a raw image and its descriptor): both are
// written whole to temporary files before either is renamed, so a failure
// leaves the earlier pair exactly as it was.
struct TPairWrite {
    bool Ok = false;
    std::string Failed;     // the name that could not be written
    std::string Why;        // the system's reason
    bool FirstReplaced = false;   // true when the failure came after the first rename
};
//
// A signal that would end the process (SIGINT, SIGTERM, SIGHUP) while the two
// files are renamed is held back until both renames are done, and then acted
// on as it would have been: a pair is never left half old, half new.
TPairWrite WritePair(const std::string& firstPath, const void* firstData, std::size_t firstSize,
                     const std::string& secondPath, const std::string& secondText);

// For tests only: when set, called by WritePair between its two renames, so
// that a test can send a signal at exactly that point without guessing at
// timing. Null in the programs, where it costs one test of a pointer per
// pair written.
namespace atomic_file_testing {
void SetBetweenPairRenames(void (*hook)());
}

// For programs that may be interrupted while writing (the command-line tool):
// SIGINT, SIGTERM and SIGHUP remove every temporary file still open before
// the process ends with the signal's usual status, and SIGXFSZ is ignored so
// that a write beyond the file-size limit fails like any other failed write.
void RemoveTemporaryFilesOnSignals();
