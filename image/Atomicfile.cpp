#include "Atomicfile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permissions a plain open(O_CREAT, 0666) would have given the file.
// mkstemp makes its file 0600, which would quietly turn every saved band into
// a private file. The umask is read from /proc where the kernel shows it;
// elsewhere it can only be read by setting it, and then set back at once.
mode_t DefaultFileMode()
{
    mode_t mask = 022;
    bool known = false;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                known = true;
                break;
            }
        }
        std::fclose(status);
    }
    if (!known) {
        mask = ::umask(022);
        ::umask(mask);
    }
    return static_cast<mode_t>(0666 & ~mask);
}

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name finally stands for: symbolic links are followed one by one
// (a relative link counts from its own folder), so that writing replaces the
// link's target and leaves the link itself in place. A dangling link gives
// the name it points at, which is then created. Empty after too many links.
std::string FollowLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n;
        for (;;) {
            n = ::readlink(path.c_str(), buffer.data(), buffer.size());
            if (n < 0) return path;
            if (static_cast<std::size_t>(n) < buffer.size()) break;
            buffer.resize(buffer.size() * 2);  // the link grew meanwhile
        }
        std::string link(buffer.data(), static_cast<std::size_t>(n));
        path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return {};
}

// ---- Temporary files to remove when a signal ends the process ----
//
// A signal handler may only touch lock-free atomics: the names are kept as
// heap strings whose pointers sit in a fixed table.
constexpr std::size_t TempSlots = 32;
std::array<std::atomic<char*>, TempSlots> PendingTemps{};

int RegisterTemp(const std::string& path)
{
    char* copy = ::strdup(path.c_str());
    if (!copy) return -1;
    for (std::size_t i = 0; i < TempSlots; ++i) {
        char* expected = nullptr;
        if (PendingTemps[i].compare_exchange_strong(expected, copy)) return static_cast<int>(i);
    }
    std::free(copy);
    return -1;  // more files at once than any command writes: left to the destructor alone
}

void UnregisterTemp(int slot)
{
    if (slot < 0) return;
    std::free(PendingTemps[static_cast<std::size_t>(slot)].exchange(nullptr));
}

extern "C" void RemoveTempsAndDie(int sig)
{
    for (std::atomic<char*>& slot : PendingTemps) {
        char* path = slot.exchange(nullptr);
        if (path) ::unlink(path);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

namespace {

// Why the file a name finally stands for may not be replaced; empty when it
// may (nothing there yet, or a regular file).
std::string FinalProblem(const std::string& final)
{
    if (final.empty()) return "is a chain of too many symbolic links";
    struct stat st {};
    if (::stat(final.c_str(), &st) != 0) return "";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is a device, a FIFO or a socket, not a regular file";
    return "";
}

}  // namespace

std::string ReplaceProblem(const std::string& path) { return FinalProblem(FollowLinks(path)); }

TAtomicFile::TAtomicFile(std::string target) : FTarget(std::move(target)) {}

TAtomicFile::~TAtomicFile()
{
    if (FFd >= 0) ::close(FFd);
    if (!FTemp.empty()) ::unlink(FTemp.c_str());
    UnregisterTemp(FSlot);
}

bool TAtomicFile::Fail(const std::string& why)
{
    FFailed = true;
    if (FError.empty()) FError = why;
    return false;
}

bool TAtomicFile::Reserve()
{
    if (FFd >= 0 || !FTemp.empty() || FTarget.empty()) return Fail("no file name");
    FFinal = FollowLinks(FTarget);
    const std::string problem = FinalProblem(FFinal);
    if (!problem.empty()) return Fail(problem);
    // The temporary file must lie in the final target's own folder: rename()
    // only replaces a file atomically within one file system. A hidden name
    // keeps it out of the user's file dialogs while it exists; a very long
    // target name falls back to a short one so the temporary name stays legal.
    std::string base = BaseOf(FFinal);
    if (base.size() > 200) base = "veridan";
    std::string tmpl = FolderOf(FFinal) + "/." + base + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return Fail(std::strerror(errno));
    FFd = fd;
    FTemp = name.data();
    FSlot = RegisterTemp(FTemp);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    FMode = ::stat(FFinal.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : DefaultFileMode();
    if (::fchmod(FFd, FMode) != 0) return Fail(std::strerror(errno));
    return true;
}

bool TAtomicFile::Open() { return Reserve(); }

bool TAtomicFile::OpenByName()
{
    if (!Reserve()) return false;
    FByName = true;
    // The name stays taken (and registered for removal) while the library
    // writes; our own descriptor would only be a second writer.
    const int fd = std::exchange(FFd, -1);
    if (::close(fd) != 0) return Fail(std::strerror(errno));
    return true;
}

bool TAtomicFile::Write(const void* data, std::size_t size)
{
    if (FFd < 0 || FFailed || FPrepared) return Fail(FError.empty() ? "the file is not open" : FError);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(FFd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(std::strerror(errno));
        }
        if (n == 0) return Fail("the disk takes no more bytes");  // no progress and no error: give up rather than spin
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TAtomicFile::Prepare()
{
    if (FPrepared) return !FFailed;
    if (FByName && !FFailed && !FTemp.empty()) {
        // The library has closed the file; it may even have made it anew
        // under the same name, so it is opened again by that name and given
        // the target's permissions once more.
        do FFd = ::open(FTemp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        while (FFd < 0 && errno == EINTR);
        if (FFd < 0) return Fail(std::strerror(errno));
        struct stat st {};
        if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) Fail("the written file is not a regular file");
        else if (::fchmod(FFd, FMode) != 0) Fail(std::strerror(errno));
        if (FFailed) {
            ::close(std::exchange(FFd, -1));
            return false;
        }
    }
    if (FFd < 0 || FFailed) return Fail(FError.empty() ? "the file is not open" : FError);
    // The bytes must be on disk before the name points at them, otherwise a
    // crash right after the rename could leave an empty file in place of the
    // old one.
    if (::fsync(FFd) != 0) Fail(std::strerror(errno));
    if (::close(FFd) != 0) Fail(std::strerror(errno));
    FFd = -1;
    FPrepared = true;
    return !FFailed;
}

bool TAtomicFile::Commit()
{
    if (!Prepare()) return false;  // the destructor removes the temporary file
    if (::rename(FTemp.c_str(), FFinal.c_str()) != 0) return Fail(std::strerror(errno));
    FTemp.clear();
    UnregisterTemp(std::exchange(FSlot, -1));
    // Make the rename itself durable; failing here loses nothing already
    // visible, so it is not reported.
    int dir = ::open(FolderOf(FFinal).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {

// ---- Signals held back while a pair is renamed ----
//
// Blocking the signals in this thread alone would not do: a signal sent to
// the process goes to any thread that does not block it (GDAL's workers, the
// toolkit's), and its default action ends the whole process. So for the
// instant of the two renames every thread notes the signal instead of acting
// on it; then the actions in place before are put back and the noted signal
// is raised again, to be handled, or to end the process, exactly as it would
// have been.
constexpr int HeldSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> NotedSignal{0};

extern "C" void NoteSignal(int sig)
{
    int none = 0;
    NotedSignal.compare_exchange_strong(none, sig);  // the first one decides, as it would have
}

// One pair at a time: a second hold would take the first one's note-taking
// for the actions to put back, and leave it in place for good.
std::mutex HoldLock;

class THeldSignals {
public:
    THeldSignals() : FLock(HoldLock)
    {
        NotedSignal.store(0);
        struct sigaction note {};
        note.sa_handler = NoteSignal;
        sigemptyset(&note.sa_mask);
        for (int sig : HeldSignals) sigaddset(&note.sa_mask, sig);
        note.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(HeldSignals); ++i)
            FHeld[i] = ::sigaction(HeldSignals[i], &note, &FBefore[i]) == 0;
    }
    ~THeldSignals()
    {
        for (std::size_t i = 0; i < std::size(HeldSignals); ++i)
            if (FHeld[i]) ::sigaction(HeldSignals[i], &FBefore[i], nullptr);
        // Raised in this thread, so that it is acted on before WritePair
        // returns: the caller never goes on as if no signal had come.
        if (const int sig = NotedSignal.exchange(0)) ::raise(sig);
    }
    THeldSignals(const THeldSignals&) = delete;
    THeldSignals& operator=(const THeldSignals&) = delete;

private:
    std::lock_guard<std::mutex> FLock;
    struct sigaction FBefore[std::size(HeldSignals)] {};
    bool FHeld[std::size(HeldSignals)] = {};
};

void (*BetweenPairRenames)() = nullptr;

}  // namespace

void atomic_file_testing::SetBetweenPairRenames(void (*hook)()) { BetweenPairRenames = hook; }

TPairWrite WritePair(const std::string& firstPath, const void* firstData, std::size_t firstSize,
                     const std::string& secondPath, const std::string& secondText)
{
    TPairWrite result;
    TAtomicFile first(firstPath), second(secondPath);
    auto failed = [&result](const TAtomicFile& file) {
        result.Failed = file.Target();
        result.Why = file.Error();
        return result;
    };
    if (!(first.Open() && first.Write(firstData, firstSize))) return failed(first);
    if (!(second.Open() && second.Write(secondText))) return failed(second);
    if (!first.Prepare()) return failed(first);
    if (!second.Prepare()) return failed(second);
    {
        const THeldSignals held;
        if (!first.Commit()) return failed(first);
        result.FirstReplaced = true;
        if (BetweenPairRenames) BetweenPairRenames();
        if (!second.Commit()) return failed(second);
    }
    result.Ok = true;
    return result;
}

void RemoveTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RemoveTempsAndDie;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&action.sa_mask, sig);
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}
