#include "Gdalaccess.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cpl_http.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <cpl_vsi_virtual.h>
#include <ogr_srs_api.h>

namespace gdal_access {

// ---- Drivers ----
//
// A band file leads nowhere but to itself: only formats whose pixels lie in
// the chosen file, or in files of the same stem beside it, are registered.
// Formats that name other files or servers inside themselves (VRT, MRF, WMS,
// the product formats that point at their band files, netCDF and HDF5 with
// their external links and URLs, MEM, whose open string takes a memory
// address) are not, whatever else they offer. Even for these drivers, any
// file they would reach beyond the band's own is refused by the file guards
// below; the list is the first door, the guards the second.
namespace {

struct TAllowedDriver {
    const char* Name;
    const char* Why;
};

constexpr TAllowedDriver AllowedDriverTable[] = {
    {"GTiff", "pixels in the TIFF itself; georeferencing in it or in its .tfw/.aux.xml"},
    {"HFA", "Erdas Imagine: pixels in the .img, or in its .ige spill file beside it"},
    {"JP2OpenJPEG", "one JPEG 2000 file: codestream and georeferencing boxes inside (Sentinel-2 bands)"},
    {"ENVI", "raw pixels in the chosen file, described by the .hdr of the same stem"},
    {"EHdr", "ESRI .bil/.bsq/.bip: raw pixels in the chosen file, .hdr/.prj/.stx of the same stem"},
    {"PCIDSK", "channels stored in the .pix itself (a linked channel elsewhere is refused by the file guards)"},
    {"NITF", "image segments in the file itself, JPEG and JPEG 2000 ones read from that same file"},
    {"SAGA", "pixels in the chosen .sdat, header in the .sgrd of the same stem"},
    {"AAIGrid", "Arc/Info ASCII grid: the values as text in the file, a .prj of the same stem"},
    {"GRASSASCIIGrid", "GRASS ASCII grid: the values as text in the file"},
    {"PNG", "one image file; world file and .aux.xml of the same stem"},
    {"JPEG", "one image file; world file and .aux.xml of the same stem"},
    {"BMP", "one image file; world file of the same stem"},
};

const char* const* AllowedDriverNames()
{
    static const std::vector<const char*> names = [] {
        std::vector<const char*> list;
        for (const TAllowedDriver& driver : AllowedDriverTable) list.push_back(driver.Name);
        list.push_back(nullptr);
        return list;
    }();
    return names.data();
}

// ---- Names ----

std::string Lowered(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string StemOf(const std::string& name)
{
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void SplitPath(const std::string& normal, std::string& folder, std::string& name)
{
    const std::string::size_type slash = normal.rfind('/');
    folder = slash == 0 ? "/" : normal.substr(0, slash);
    name = normal.substr(slash + 1);
}

// Sidecars that are text or small headers, read whole by GDAL when found. A
// sound one is far below this; anything larger (a 6 GB .aux.xml, a sparse
// one) is left out, never read.
constexpr off_t TextSidecarLimit = off_t(16) << 20;

bool IsTextSidecar(const std::string& name)
{
    const std::string lower = Lowered(name);
    for (const char* suffix : {".xml", ".hdr", ".prj", ".wld", ".imd", ".rpb", ".pvl", "_rpc.txt", ".txt", ".sgrd",
                               ".stx", ".clr", ".rdc", ".aux.xml"})
        if (EndsWith(lower, suffix)) return true;
    // World files: .tfw, .tifw, .j2w, .pgw, .jgw, .bpw, ...
    const std::string::size_type dot = lower.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = lower.substr(dot + 1);
    return extension.size() >= 3 && extension.size() <= 5 && extension.back() == 'w';
}

// ---- Scopes and what they allow ----

std::mutex RegistryLock;
std::vector<TFileScope::TState*> Scopes;     // guarded by RegistryLock
std::vector<TGdalErrors*> Collections;       // guarded by RegistryLock
std::string GdalDataFolder;                  // set once, before any scope

void AddOnce(std::vector<std::string>& list, const std::string& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

struct TFileScope::TState {
    std::string Folder;
    std::string Name;
    TKind Kind;
    std::vector<std::string> Touched;
    std::vector<std::string> Refused;
    std::vector<std::string> Ignored;
};

namespace {

enum class TUse { Read, Write, Look, List };

struct TVerdict {
    bool Scoped = false;     // some scope is alive: the guards apply
    bool Allowed = false;
    bool OwnFile = false;    // one of a scope's own files (not GDAL's data, not a folder)
    bool Chosen = false;     // the very file a scope was made for
};

bool InFolder(const std::string& normal, const std::string& folder)
{
    return normal.size() > folder.size() && normal.compare(0, folder.size(), folder) == 0 &&
           (folder == "/" || normal[folder.size()] == '/');
}

// Called with RegistryLock held.
TVerdict Judge(const std::string& normal, TUse use)
{
    TVerdict verdict;
    if (Scopes.empty()) return verdict;
    verdict.Scoped = true;
    std::string folder, name;
    SplitPath(normal, folder, name);
    for (const TFileScope::TState* scope : Scopes) {
        if (normal == scope->Folder && (use == TUse::Look || use == TUse::List)) verdict.Allowed = true;
        if (folder != scope->Folder || !IsOwnFileName(scope->Name, name)) continue;
        const bool chosen = name == scope->Name;
        if (use == TUse::Write && !(chosen && scope->Kind == TFileScope::TKind::Output)) continue;
        verdict.Allowed = verdict.OwnFile = true;
        verdict.Chosen = verdict.Chosen || chosen;
    }
    if (!verdict.Allowed && !GdalDataFolder.empty() && (use == TUse::Read || use == TUse::Look) &&
        InFolder(normal, GdalDataFolder))
        verdict.Allowed = true;
    return verdict;
}

// A name beyond every scope's files: kept for the message, unless it is only
// GDAL looking around the band's own folder for sidecars it might have.
void NoteRefused(const std::string& normal)
{
    std::string folder, name;
    SplitPath(normal, folder, name);
    for (TFileScope::TState* scope : Scopes)
        if (folder != scope->Folder) AddOnce(scope->Refused, normal);
}

void NoteTouched(const std::string& normal)
{
    std::string folder, name;
    SplitPath(normal, folder, name);
    for (TFileScope::TState* scope : Scopes)
        if (folder == scope->Folder && IsOwnFileName(scope->Name, name)) AddOnce(scope->Touched, normal);
}

void NoteIgnored(const std::string& normal, const std::string& why)
{
    for (TFileScope::TState* scope : Scopes) AddOnce(scope->Ignored, normal + ": " + why);
}

// Empty when a sidecar of this size may be read; otherwise why not.
std::string SidecarProblem(const std::string& name, const struct stat& st)
{
    if (!S_ISREG(st.st_mode) || !IsTextSidecar(name)) return "";
    if (st.st_size > TextSidecarLimit)
        return std::to_string(static_cast<long long>(st.st_size)) +
               " bytes, more than a sidecar of its kind can sensibly hold; it was not read";
    // A sparse file holds far fewer bytes on disk than its size: a forged
    // one, never what a program writes as a header.
    if (st.st_size > (off_t(1) << 20) && static_cast<off_t>(st.st_blocks) * 512 < st.st_size / 2)
        return "a sparse file of " + std::to_string(static_cast<long long>(st.st_size)) +
               " bytes, not a sidecar any program writes; it was not read";
    return "";
}

// ---- The guarded file system ----
//
// GDAL opens more than the file it is given: the sidecars it looks for by
// name (x.tif.aux.xml, x.tfw, x.tif.ovr, x.aux, x.hdr, ...), files named
// inside the file or its sidecars (an overview file, a spill file, a data
// file), and with the right prefix ("/vsicurl/") servers. Every name GDAL
// opens goes through one of the handlers below:
// - our own prefix, under which we hand GDAL the files we mean it to read;
// - GDAL's default handler, for any other plain name (a path named inside a
//   file), replaced by the same guard;
// - every other prefix GDAL knows (network, archives, standard input), each
//   replaced by a handler that refuses everything.
// While a scope lives, a name is opened only when it is one of a scope's own
// files, opened for reading without waiting and only when it is a regular
// file (a FIFO would block GDAL's open() forever), by the very name that was
// checked; folder listings show only those files. With no scope alive (the
// tests making their files with GDAL) plain names go to GDAL's own handler.
constexpr char GuardedPrefix[] = "/vsiveridan/";

class TGuardedHandle final : public VSIVirtualHandle {
public:
    explicit TGuardedHandle(int fd) : FFd(fd) {}
    ~TGuardedHandle() override
    {
        if (FFd >= 0) ::close(FFd);
    }

    int Seek(vsi_l_offset offset, int whence) override
    {
        struct stat st {};
        switch (whence) {
        case SEEK_SET: FOffset = offset; break;
        case SEEK_CUR: FOffset += offset; break;
        case SEEK_END:
            if (::fstat(FFd, &st) != 0) return -1;
            FOffset = static_cast<vsi_l_offset>(st.st_size) + offset;
            break;
        default: return -1;
        }
        FAtEnd = false;
        return 0;
    }
    vsi_l_offset Tell() override { return FOffset; }

    // Positioned reads: an offset a forged file puts beyond any size the
    // system takes simply reads nothing.
    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0) return 0;
        if (count > std::numeric_limits<size_t>::max() / size) return 0;
        const size_t done = ReadAt(buffer, size * count, FOffset);
        if (done < size * count) FAtEnd = true;
        FOffset += done;
        return done / size;
    }
    bool HasPRead() const override { return true; }
    size_t PRead(void* buffer, size_t size, vsi_l_offset offset) const override
    {
        return ReadAt(buffer, size, offset);
    }
    size_t Write(const void*, size_t, size_t) override
    {
        errno = EBADF;
        return 0;
    }
    int Eof() override { return FAtEnd ? 1 : 0; }
    int Close() override
    {
        const int result = FFd >= 0 ? ::close(FFd) : 0;
        FFd = -1;
        return result;
    }

private:
    size_t ReadAt(void* buffer, size_t wanted, vsi_l_offset offset) const
    {
        size_t done = 0;
        while (done < wanted) {
            const vsi_l_offset at = offset + done;
            if (at > static_cast<vsi_l_offset>(std::numeric_limits<off_t>::max())) break;
            const size_t chunk = std::min<size_t>(wanted - done, size_t(1) << 30);
            const ssize_t n = ::pread(FFd, static_cast<char*>(buffer) + done, chunk, static_cast<off_t>(at));
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }

    int FFd;
    vsi_l_offset FOffset = 0;
    bool FAtEnd = false;
};

bool RegularOrFolder(mode_t mode)
{
    return S_ISREG(mode) || S_ISDIR(mode);
}

// Opens a regular file for reading, never waiting: looked at before opening
// (opening some devices does something), opened without blocking, and looked
// at again, since the name may have been given to something else in between.
int OpenRegularForReading(const std::string& path, struct stat& st)
{
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = ENOENT;
        return -1;
    }
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool Writes(const char* access)
{
    return !access || std::strpbrk(access, "wa+") != nullptr;
}

class TGuardedHandler final : public VSIFilesystemHandler {
public:
    // `prefix` is taken off the names GDAL hands over; `system` is GDAL's own
    // handler of plain names, used for what a scope allows to be written and
    // for everything while no scope lives (only for the default handler).
    TGuardedHandler(std::string prefix, VSIFilesystemHandler* system) : FPrefix(std::move(prefix)), FSystem(system) {}

    VSIVirtualHandle* Open(const char* name, const char* access, bool setError, CSLConstList options) override
    {
        const std::string path = PathOf(name);
        const std::string normal = NormalPath(path);
        const bool writing = Writes(access);
        std::unique_lock<std::mutex> lock(RegistryLock);
        const TVerdict verdict = Judge(normal, writing ? TUse::Write : TUse::Read);
        if (!verdict.Scoped && FSystem) {
            lock.unlock();
            return FSystem->Open(name, access, setError, options);
        }
        if (verdict.Scoped && !verdict.Allowed) {
            NoteRefused(normal);
            return Deny(name, setError);
        }
        if (writing) {
            lock.unlock();
            return FSystem ? FSystem->Open(normal.c_str(), access, setError, options) : Deny(name, setError);
        }
        lock.unlock();
        struct stat st {};
        const int fd = OpenRegularForReading(normal, st);
        if (fd < 0) return nullptr;
        std::string folder, file;
        SplitPath(normal, folder, file);
        lock.lock();
        if (verdict.OwnFile && !verdict.Chosen) {
            const std::string problem = SidecarProblem(file, st);
            if (!problem.empty()) {
                NoteIgnored(normal, problem);
                lock.unlock();
                ::close(fd);
                errno = ENOENT;
                return nullptr;
            }
        }
        if (verdict.OwnFile) NoteTouched(normal);
        lock.unlock();
        auto* handle = new (std::nothrow) TGuardedHandle(fd);
        if (!handle) ::close(fd);
        return handle;
    }

    int Stat(const char* name, VSIStatBufL* out, int flags) override
    {
        const std::string path = PathOf(name);
        const std::string normal = NormalPath(path);
        std::unique_lock<std::mutex> lock(RegistryLock);
        const TVerdict verdict = Judge(normal, TUse::Look);
        if (!verdict.Scoped && FSystem) {
            lock.unlock();
            return FSystem->Stat(name, out, flags);
        }
        if (verdict.Scoped && !verdict.Allowed) {
            NoteRefused(normal);
            errno = ENOENT;
            return -1;
        }
        lock.unlock();
        struct stat st {};
        if (::stat(normal.c_str(), &st) != 0) return -1;
        std::string folder, file;
        SplitPath(normal, folder, file);
        if (!RegularOrFolder(st.st_mode)) {
            errno = ENOENT;
            return -1;
        }
        if (verdict.OwnFile && !verdict.Chosen) {
            const std::string problem = SidecarProblem(file, st);
            if (!problem.empty()) {
                lock.lock();
                NoteIgnored(normal, problem);
                errno = ENOENT;
                return -1;
            }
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

    // The folder as GDAL would list it, less whatever no scope allows. Like
    // GDAL's own listing, it stops one entry past `most`, which tells GDAL
    // that the list is not whole.
    char** ReadDirEx(const char* name, int most) override
    {
        const std::string path = PathOf(name);
        const std::string normal = NormalPath(path);
        std::unique_lock<std::mutex> lock(RegistryLock);
        const TVerdict verdict = Judge(normal, TUse::List);
        if (!verdict.Scoped && FSystem) {
            lock.unlock();
            return FSystem->ReadDirEx(name, most);
        }
        if (verdict.Scoped && !verdict.Allowed) return nullptr;
        const bool everything = !verdict.Scoped;
        std::vector<std::string> owners;
        for (const TFileScope::TState* scope : Scopes)
            if (scope->Folder == normal) owners.push_back(scope->Name);
        lock.unlock();
        DIR* dir = ::opendir(normal.c_str());
        if (!dir) return nullptr;
        CPLStringList names;
        while (dirent* entry = ::readdir(dir)) {
            const std::string file = entry->d_name;
            if (file == "." || file == "..") continue;
            if (!everything && std::none_of(owners.begin(), owners.end(),
                             [&file](const std::string& own) { return IsOwnFileName(own, file); }))
                continue;
            struct stat st {};
            if (::stat((normal + "/" + file).c_str(), &st) != 0 || !RegularOrFolder(st.st_mode)) continue;
            names.AddString(file.c_str());
            if (most > 0 && names.Count() > most) break;
        }
        ::closedir(dir);
        return names.StealList();
    }

    int Unlink(const char* name) override { return Change(name, [&](const std::string& n) { return FSystem->Unlink(n.c_str()); }); }
    int Rename(const char* from, const char* to) override
    {
        // Only ever within one scope's own files; checked on both names.
        if (Change(from, [](const std::string&) { return 0; }) != 0) return -1;
        return Change(to, [&](const std::string& n) { return FSystem->Rename(NormalPath(PathOf(from)).c_str(), n.c_str()); });
    }
    int Mkdir(const char* name, long mode) override
    {
        return Change(name, [&](const std::string& n) { return FSystem->Mkdir(n.c_str(), mode); });
    }
    int Rmdir(const char* name) override { return Change(name, [&](const std::string& n) { return FSystem->Rmdir(n.c_str()); }); }
    GIntBig GetDiskFreeSpace(const char* name) override
    {
        return FSystem ? FSystem->GetDiskFreeSpace(NormalPath(PathOf(name)).c_str()) : -1;
    }
    int SupportsSparseFiles(const char* name) override
    {
        return FSystem ? FSystem->SupportsSparseFiles(NormalPath(PathOf(name)).c_str()) : FALSE;
    }

private:
    std::string PathOf(const char* name) const
    {
        const std::string text = name ? name : "";
        return text.compare(0, FPrefix.size(), FPrefix) == 0 ? text.substr(FPrefix.size()) : text;
    }

    VSIVirtualHandle* Deny(const char* name, bool setError) const
    {
        errno = ENOENT;
        if (setError) VSIError(VSIE_FileError, "%s: not one of the band's own files; not read", name);
        return nullptr;
    }

    // A change to the file system: only what a scope may write, and
    // everything while no scope lives.
    template <typename Act>
    int Change(const char* name, Act act)
    {
        if (!FSystem) {
            errno = EACCES;
            return -1;
        }
        const std::string normal = NormalPath(PathOf(name));
        {
            std::lock_guard<std::mutex> lock(RegistryLock);
            const TVerdict verdict = Judge(normal, TUse::Write);
            if (verdict.Scoped && !verdict.Allowed) {
                errno = EACCES;
                return -1;
            }
            if (!verdict.Scoped) return act(std::string(name));
        }
        return act(normal);
    }

    std::string FPrefix;
    VSIFilesystemHandler* FSystem;
};

// Every virtual file system of GDAL's but our own, memory files and pieces
// of files: servers, cloud stores, archives, standard input. A user's band is
// a file on this machine's disks; a name inside it that leads to one of
// these is refused at once, with no network request.
class TClosedHandler final : public VSIFilesystemHandler {
public:
    VSIVirtualHandle* Open(const char* name, const char*, bool setError, CSLConstList) override
    {
        Note(name);
        errno = EACCES;
        if (setError) VSIError(VSIE_FileError, "%s: Veridan reads files on this machine's disks only", name);
        return nullptr;
    }
    int Stat(const char* name, VSIStatBufL*, int) override
    {
        Note(name);
        errno = EACCES;
        return -1;
    }
    char** ReadDirEx(const char* name, int) override
    {
        Note(name);
        return nullptr;
    }
    bool IsLocal(const char*) override { return false; }

private:
    static void Note(const char* name)
    {
        std::lock_guard<std::mutex> lock(RegistryLock);
        for (TFileScope::TState* scope : Scopes) AddOnce(scope->Refused, name ? name : "");
    }
};

constexpr const char* OpenPrefixes[] = {"/vsimem/", "/vsisubfile/", GuardedPrefix};

void InstallGuards()
{
    // GDAL's own handler of plain names, kept for writing what a scope
    // allows; GDAL keeps handlers for the life of the process, and so do we.
    VSIFilesystemHandler* system = VSIFileManager::GetHandler("");
    VSIFileManager::InstallHandler(GuardedPrefix, new TGuardedHandler(GuardedPrefix, nullptr));
    char** prefixes = VSIFileManager::GetPrefixes();
    static TClosedHandler closed;
    // The handlers replaced stay alive, as GDAL keeps its own for the life
    // of the process: one may still be in use by a file GDAL opened before.
    static auto* replaced = new std::vector<VSIFilesystemHandler*>;
    for (char** prefix = prefixes; prefix && *prefix; ++prefix) {
        if (std::any_of(std::begin(OpenPrefixes), std::end(OpenPrefixes),
                        [prefix](const char* open) { return std::strcmp(open, *prefix) == 0; }))
            continue;
        replaced->push_back(VSIFileManager::GetHandler(*prefix));
        VSIFileManager::InstallHandler(*prefix, &closed);
    }
    CSLDestroy(prefixes);
    VSIFileManager::InstallHandler("", new TGuardedHandler("", system));
}

// Whatever GDAL or PROJ would fetch with GDAL's HTTP client (a coordinate
// system given as a URL inside a file, say) is refused before any request.
CPLHTTPResult* RefuseFetch(const char* url, CSLConstList, GDALProgressFunc, void*, CPLHTTPFetchWriteFunc, void*, void*)
{
    auto* result = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
    result->nStatus = 1;
    result->pszErrBuf = CPLStrdup("Veridan makes no network requests");
    CPLError(CE_Failure, CPLE_AppDefined, "%s: Veridan makes no network requests", url ? url : "");
    return result;
}

// ---- Messages ----

// Messages raised where no collection of ours listens: on GDAL's worker
// threads. They go to every collection alive, as background; with none
// alive they are dropped, never printed.
void CPL_STDCALL ProcessWideHandler(CPLErr kind, CPLErrorNum, const char* message)
{
    if (kind < CE_Warning || !message) return;
    std::lock_guard<std::mutex> lock(RegistryLock);
    for (TGdalErrors* collection : Collections) collection->AddBackground(kind, message);
}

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

}  // namespace

void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QuietProjDefaultContext();
        CPLSetErrorHandler(ProcessWideHandler);
        GDALAllRegister();
        // Everything GDAL registered that is not on our list goes, plugins
        // included.
        for (int i = GDALGetDriverCount() - 1; i >= 0; --i) {
            GDALDriverH driver = GDALGetDriver(i);
            const char* name = GDALGetDriverShortName(driver);
            const bool allowed = std::any_of(std::begin(AllowedDriverTable), std::end(AllowedDriverTable),
                                             [name](const TAllowedDriver& d) { return EQUAL(d.Name, name); });
            if (!allowed) {
                GDALDeregisterDriver(driver);
                GDALDestroyDriver(driver);
            }
        }
        if (!CPLGetConfigOption("GDAL_CACHEMAX", nullptr)) GDALSetCacheMax64(BlockCacheBytes);
        // GDAL's own data files (coordinate system tables, the NITF and
        // PCIDSK definitions) stay readable while the guards are on.
        if (const char* found = CPLFindFile("gdal", "nitf_spec.xml")) {
            std::string folder, name;
            SplitPath(NormalPath(found), folder, name);
            GdalDataFolder = folder;
        }
        OSRSetPROJEnableNetwork(FALSE);
        CPLHTTPSetFetchCallback(RefuseFetch, nullptr);
        InstallGuards();
    });
}

const char* const* AllowedDrivers()
{
    return AllowedDriverNames();
}

std::string GuardedName(const std::string& path)
{
    return GuardedPrefix + path;
}

std::string NormalPath(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::string here;
        std::vector<char> buffer(4096);
        while (!::getcwd(buffer.data(), buffer.size())) {
            if (errno != ERANGE || buffer.size() > (size_t(1) << 20)) break;
            buffer.resize(buffer.size() * 2);
        }
        here = buffer.data();
        full = here + "/" + full;
    }
    std::vector<std::string> parts;
    std::string::size_type at = 0;
    while (at <= full.size()) {
        std::string::size_type next = full.find('/', at);
        if (next == std::string::npos) next = full.size();
        const std::string part = full.substr(at, next - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string normal;
    for (const std::string& part : parts) normal += "/" + part;
    return normal.empty() ? "/" : normal;
}

bool IsOwnFileName(const std::string& own, const std::string& name)
{
    if (name == own) return true;
    const std::string stem = Lowered(StemOf(own)) + ".";
    const std::string lower = Lowered(name);
    return lower.size() > stem.size() && lower.compare(0, stem.size(), stem) == 0;
}

TFileScope::TFileScope(const std::string& path, TKind kind) : FState(std::make_unique<TState>())
{
    SplitPath(NormalPath(path), FState->Folder, FState->Name);
    FState->Kind = kind;
    std::lock_guard<std::mutex> lock(RegistryLock);
    Scopes.push_back(FState.get());
}

TFileScope::~TFileScope()
{
    std::lock_guard<std::mutex> lock(RegistryLock);
    Scopes.erase(std::remove(Scopes.begin(), Scopes.end(), FState.get()), Scopes.end());
}

std::vector<std::string> TFileScope::Touched() const
{
    std::lock_guard<std::mutex> lock(RegistryLock);
    return FState->Touched;
}

std::vector<std::string> TFileScope::Refused() const
{
    std::lock_guard<std::mutex> lock(RegistryLock);
    return FState->Refused;
}

std::vector<std::string> TFileScope::Ignored() const
{
    std::lock_guard<std::mutex> lock(RegistryLock);
    return FState->Ignored;
}

TGdalErrors::TGdalErrors()
{
    CPLErrorReset();
    CPLPushErrorHandlerEx(Collect, this);
    std::lock_guard<std::mutex> lock(RegistryLock);
    Collections.push_back(this);
}

TGdalErrors::~TGdalErrors()
{
    CPLPopErrorHandler();
    std::lock_guard<std::mutex> lock(RegistryLock);
    Collections.erase(std::remove(Collections.begin(), Collections.end(), this), Collections.end());
}

bool TGdalErrors::Failed() const
{
    return !FFailure.empty();
}

std::string TGdalErrors::Text(const std::string& path) const
{
    std::string text = FFailure;
    if (text.empty()) {
        std::lock_guard<std::mutex> lock(RegistryLock);
        text = FBackground;
    }
    if (text.empty()) text = FWarning;
    if (text.empty()) return "";
    // GDAL knows the file by the name we gave it, prefix and all.
    for (const std::string& name : {GuardedName(path), GuardedName(NormalPath(path)), path}) {
        if (path.empty()) break;
        for (const std::string& quoted : {"`" + name + "'", "'" + name + "'", "\"" + name + "\"", name})
            for (std::string::size_type at; (at = text.find(quoted)) != std::string::npos;)
                text.replace(at, quoted.size(), "the file");
    }
    // Names of the band's own files GDAL met under our prefix read as the
    // user knows them.
    for (std::string::size_type at; (at = text.find(GuardedPrefix)) != std::string::npos;)
        text.erase(at, std::strlen(GuardedPrefix));
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string TGdalErrors::Reason(const std::string& fallback, const std::string& path) const
{
    const std::string text = Text(path);
    return text.empty() ? fallback : fallback + " (" + text + ")";
}

void TGdalErrors::AddBackground(CPLErr kind, const char* message)
{
    if (kind >= CE_Failure && FBackground.empty()) FBackground = message;
}

void CPL_STDCALL TGdalErrors::Collect(CPLErr kind, CPLErrorNum, const char* message)
{
    auto* self = static_cast<TGdalErrors*>(CPLGetErrorHandlerUserData());
    if (!self || !message) return;
    if (kind >= CE_Failure) {
        if (self->FFailure.empty()) self->FFailure = message;
    } else if (kind == CE_Warning && self->FWarning.empty()) {
        self->FWarning = message;
    }
}

bool Refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

}  // namespace gdal_access
