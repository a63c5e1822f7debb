#include "Gdalaccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cpl_string.h>
#include <cpl_vsi.h>

namespace gdal_access {

namespace {

// ---- Files GDAL opens for us ----
//
// GDAL opens more than the file it is given: the sidecars it looks for by
// name (x.tif.aux.xml, x.tfw, x.tif.ovr, x.tif.msk, x.aux, x.IMD, x_MTL.txt
// and more), and the sidecars of those. A FIFO at any of these names would
// block GDAL's open() until somebody writes to it, that is forever. Handing
// GDAL a checked list of the folder's files is not enough: some of its probes
// (the .aux.xml of a file with an .aux beside it, the sidecars of an
// overview) do not consult the list. So every file GDAL reads for us is
// named through this prefix, whose open() refuses whatever is not a regular
// file, atomically, and whose stat() and folder listing leave such entries
// out, so that GDAL takes them for absent. It opens for reading only: reading
// a band never writes anything beside it.
constexpr char GuardedPrefix[] = "/vsiveridan/";


struct TGuardedFile {
    int Fd = -1;
    vsi_l_offset Offset = 0;
    bool AtEnd = false;
};

bool RegularOrFolder(mode_t mode)
{
    return S_ISREG(mode) || S_ISDIR(mode);
}

int GuardedStat(void*, const char* name, VSIStatBufL* out, int)
{
    struct stat st {};
    if (::stat(name, &st) != 0) return -1;
    if (!RegularOrFolder(st.st_mode)) {
        errno = ENOENT;
        return -1;
    }
    std::memset(out, 0, sizeof *out);
    out->st_dev = st.st_dev;
    out->st_ino = st.st_ino;
    out->st_mode = st.st_mode;
    out->st_nlink = st.st_nlink;
    out->st_size = st.st_size;
    out->st_mtime = st.st_mtime;
    return 0;
}

void* GuardedOpen(void*, const char* name, const char* access)
{
    if (!access || std::strpbrk(access, "wa+")) {
        errno = EACCES;
        return nullptr;
    }
    // Looked at before opening (opening some devices does something), opened
    // without waiting, and looked at again: the name may have been given to
    // something else in between.
    struct stat st {};
    if (::stat(name, &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = ENOENT;
        return nullptr;
    }
    int fd;
    do fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENOENT;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto* file = new (std::nothrow) TGuardedFile;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    file->Fd = fd;
    return file;
}

vsi_l_offset GuardedTell(void* handle)
{
    return static_cast<TGuardedFile*>(handle)->Offset;
}

int GuardedSeek(void* handle, vsi_l_offset offset, int whence)
{
    auto* file = static_cast<TGuardedFile*>(handle);
    struct stat st {};
    switch (whence) {
    case SEEK_SET: file->Offset = offset; break;
    case SEEK_CUR: file->Offset += offset; break;
    case SEEK_END:
        if (::fstat(file->Fd, &st) != 0) return -1;
        file->Offset = static_cast<vsi_l_offset>(st.st_size) + offset;
        break;
    default: return -1;
    }
    file->AtEnd = false;
    return 0;
}

// Positioned reads: an offset a forged file puts beyond any size the system
// takes simply reads nothing.
size_t GuardedRead(void* handle, void* buffer, size_t size, size_t count)
{
    auto* file = static_cast<TGuardedFile*>(handle);
    if (size == 0 || count == 0) return 0;
    if (count > std::numeric_limits<size_t>::max() / size) return 0;
    const size_t wanted = size * count;
    size_t done = 0;
    while (done < wanted) {
        const vsi_l_offset at = file->Offset + done;
        if (at > static_cast<vsi_l_offset>(std::numeric_limits<off_t>::max())) {
            file->AtEnd = true;
            break;
        }
        const size_t chunk = std::min<size_t>(wanted - done, size_t(1) << 30);
        const ssize_t n = ::pread(file->Fd, static_cast<char*>(buffer) + done, chunk, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) {
            file->AtEnd = true;
            break;
        }
        done += static_cast<size_t>(n);
    }
    file->Offset += done;
    return done / size;
}

int GuardedEof(void* handle)
{
    return static_cast<TGuardedFile*>(handle)->AtEnd ? 1 : 0;
}

int GuardedClose(void* handle)
{
    auto* file = static_cast<TGuardedFile*>(handle);
    const int result = ::close(file->Fd);
    delete file;
    return result;
}

// The folder as GDAL would list it, less what cannot be opened. Like GDAL's
// own listing, it stops one entry past `most`, which tells GDAL that the list
// is not whole.
char** GuardedReadDir(void*, const char* folder, int most)
{
    DIR* dir = ::opendir(folder);
    if (!dir) return nullptr;
    CPLStringList names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool keep = entry->d_type == DT_REG || entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            keep = ::stat((std::string(folder) + "/" + name).c_str(), &st) == 0 && RegularOrFolder(st.st_mode);
        }
        if (!keep) continue;
        names.AddString(name.c_str());
        if (most > 0 && names.Count() > most) break;
    }
    ::closedir(dir);
    return names.StealList();
}

// No callback reads several ranges at once: GDAL takes a file system that
// can for a network one and has libtiff fetch strip offsets one at a time,
// a path on which a forged strip array ends the process on an assertion of
// libtiff's. Without it, files here are read like local ones.
void InstallGuardedFiles()
{
    // GDAL keeps a copy of the callbacks for the life of the process.
    VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
    callbacks->stat = GuardedStat;
    callbacks->open = GuardedOpen;
    callbacks->tell = GuardedTell;
    callbacks->seek = GuardedSeek;
    callbacks->read = GuardedRead;
    callbacks->eof = GuardedEof;
    callbacks->close = GuardedClose;
    callbacks->read_dir = GuardedReadDir;
    VSIInstallPluginHandler(GuardedPrefix, callbacks);
    VSIFreeFilesystemPluginCallbacksStruct(callbacks);
}

// ---- Set-up ----

// libgeotiff asks PROJ for units and datums in a PROJ context of its own,
// made from PROJ's default context, whose logger prints every complaint on
// the standard error ("proj_uom_get_info_from_database: unit of measure not
// found"), past our collection of GDAL's messages. The default context's
// logger is pointed at GDAL's debug channel instead (shown with
// CPL_DEBUG=ON, as GDAL's own contexts do with theirs); GDAL itself reports
// what matters of the same failure as a warning we collect. PROJ is GDAL's
// library, not ours, so its function is looked up among those GDAL brought
// in; without it there is nothing to quiet.
using TProjLogger = void (*)(void* appData, int level, const char* message);
using TProjLogFunc = void (*)(void* context, void* appData, TProjLogger logger);

void ProjToGdalDebug(void*, int, const char* message)
{
    CPLDebug("PROJ", "%s", message ? message : "");
}

void QuietProjDefaultContext()
{
    if (auto setLogger = reinterpret_cast<TProjLogFunc>(::dlsym(RTLD_DEFAULT, "proj_log_func")))
        setLogger(nullptr, nullptr, ProjToGdalDebug);
}

// GDAL's block cache, unless the user sized it. Strips are read straight
// into the raster and tiles written past the cache (ReadPixels, WriteTiles);
// what still goes through it (tiles being read, the other bands of a file
// that stores pixels side by side) is used once, so blocks kept after their
// turn are only a second copy of the band in memory, which GDAL's default
// (5% of the machine's memory) lets it keep whole. Reading a 60000-column
// band, whose row of 256-line tiles is 15 MB, takes no longer with 4 MB than
// with 64 MB: GDAL walks a whole-band request block by block.
constexpr GIntBig BlockCacheBytes = GIntBig(4) << 20;

// Formats whose files are descriptions of other rasters or of servers (a
// VRT names its source files by any path, a WMS file a URL). What they lead
// GDAL to is out of our reach: a FIFO or a device named there would be opened
// past every check made on the file the user chose, and a server would be
// asked over the network. A band is read from a file that holds it.
constexpr const char* ReferringDrivers[] = {"VRT",      "GTI",    "WMS",     "WMTS",   "WCS",    "HTTP",
                                            "DAAS",     "EEDAI",  "PLMOSAIC", "OGCAPI", "STACIT", "STACTA",
                                            "ESRIC",    "NGW",    "Derived"};

}  // namespace

void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QuietProjDefaultContext();
        GDALAllRegister();
        for (const char* name : ReferringDrivers)
            if (GDALDriverH driver = GDALGetDriverByName(name)) {
                GDALDeregisterDriver(driver);
                GDALDestroyDriver(driver);
            }
        if (!CPLGetConfigOption("GDAL_CACHEMAX", nullptr)) GDALSetCacheMax64(BlockCacheBytes);
        InstallGuardedFiles();
    });
}

namespace {

}  // namespace

std::string GuardedName(const std::string& path)
{
    return GuardedPrefix + path;
}

bool Refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

}  // namespace gdal_access
