#include "Atomicfile.h"

#include <cerrno>
#include <cstdio>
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

}  // namespace

TAtomicFile::TAtomicFile(std::string target) : FTarget(std::move(target)) {}

TAtomicFile::~TAtomicFile()
{
    if (FFd >= 0) ::close(FFd);
    if (!FTemp.empty()) ::unlink(FTemp.c_str());
}

bool TAtomicFile::Open()
{
    if (FFd >= 0 || !FTemp.empty() || FTarget.empty()) {
        FFailed = true;
        return false;
    }
    // The temporary file must lie in the target's own folder: rename() only
    // replaces a file atomically within one file system. A hidden name keeps
    // it out of the user's file dialogs while it exists; a very long target
    // name falls back to a short one so the temporary name stays legal.
    std::string base = BaseOf(FTarget);
    if (base.size() > 200) base = "veridan";
    std::string tmpl = FolderOf(FTarget) + "/." + base + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        FFailed = true;
        return false;
    }
    FFd = fd;
    FTemp = name.data();
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    mode_t mode = ::stat(FTarget.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777)
                                                                               : DefaultFileMode();
    if (::fchmod(FFd, mode) != 0) FFailed = true;
    return !FFailed;
}

bool TAtomicFile::Write(const void* data, std::size_t size)
{
    if (FFd < 0 || FFailed) {
        FFailed = true;
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(FFd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            FFailed = true;
            return false;
        }
        if (n == 0) {  // no progress and no error: give up rather than spin
            FFailed = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TAtomicFile::Commit()
{
    if (FFd < 0 || FFailed) {
        FFailed = true;
        return false;
    }
    // The bytes must be on disk before the name points at them, otherwise a
    // crash right after the rename could leave an empty file in place of the
    // old one.
    bool ok = ::fsync(FFd) == 0;
    if (::close(FFd) != 0) ok = false;
    FFd = -1;
    if (ok && ::rename(FTemp.c_str(), FTarget.c_str()) != 0) ok = false;
    if (!ok) {
        FFailed = true;
        return false;  // the destructor removes the temporary file
    }
    FTemp.clear();
    // Make the rename itself durable; failing here loses nothing already
    // visible, so it is not reported.
    int dir = ::open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
