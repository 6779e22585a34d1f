/*
 * Serves disk files through stdio, with FileStream* being a FILE* under another type. Opening and
 * existence checks use MapDiskPath, which walks a name part by part and asks FindComponent for
 * each part's spelling on disk. FindComponent keeps folder listings in a process-wide cache and
 * checks them against the folder's modification time. The free functions at the end pass their
 * arguments to the backend that Current() returns.
 */
#include "Platform/Files/PlatformFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>

namespace Platform {

namespace {

FILE* AsFile(FileStream* file)
{
    return reinterpret_cast<FILE*>(file);
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// One folder's names by their lower-case spelling, kept while the folder's
// modification time stays the same (a file created or removed changes it).
struct FolderNames {
    timespec modified{};
    std::unordered_map<std::string, std::string> byLower;
};

// Changes A to Z and no other bytes, so the result does not depend on the locale and has the
// length of the input. Stored names and searched names must both pass through here to meet in the
// map.
std::string Lower(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return lower;
}

// Built on first use and kept for the life of the process. FindComponent holds a reference to one
// entry, which an unordered_map keeps valid when other folders are added.
std::unordered_map<std::string, FolderNames>& FolderCache()
{
    static std::unordered_map<std::string, FolderNames> cache;
    return cache;
}

// The entry of `directory` whose name matches `component` ignoring case; an
// exact match wins, else the first in directory order.
bool FindComponent(const std::string& directory, const std::string& component, std::string& found)
{
    // MapDiskPath passes a directory that is empty or already ends in '/', so the two parts join
    // without a separator.
    std::string exact = directory.empty() ? component : directory + component;
    if (PathExists(exact)) {
        found = component;
        return true;
    }
    const std::string folder = directory.empty() ? "." : directory;
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // A folder read again on a miss too: its time may not have moved for a
    // file made within the same clock tick.
    FolderNames& names = FolderCache()[folder];
    // Set once the folder has been read during this call, so a miss straight after a reload does
    // not read it a second time.
    bool fresh = false;
    auto reload = [&]() {
        names.byLower.clear();
        // This time was taken before the listing starts. If the folder changes during the listing,
        // the stored time is the older one and the next lookup reads the folder again.
        names.modified = st.st_mtim;
        if (DIR* dir = ::opendir(folder.c_str())) {
            // emplace leaves an existing key alone: of "Map.dat" and "MAP.DAT", the one read first
            // stays. The map must therefore be cleared before a reload, or old spellings would
            // survive.
            while (dirent* entry = ::readdir(dir))
                names.byLower.emplace(Lower(entry->d_name), entry->d_name);
            ::closedir(dir);
        }
        fresh = true;
    };
    if (names.modified.tv_sec != st.st_mtim.tv_sec || names.modified.tv_nsec != st.st_mtim.tv_nsec ||
        names.byLower.empty())
        reload();
    std::string lower = Lower(component);
    auto it = names.byLower.find(lower);
    if (it == names.byLower.end() && !fresh) {
        reload();
        it = names.byLower.find(lower);
    }
    if (it == names.byLower.end())
        return false;
    found = it->second;
    return true;
}

} // namespace

std::string MapDiskPath(const char* name)
{
    return MapDiskPath(name, nullptr);
}

// Returns the mapped path and sets foundLength at the first missing component. With only the
// folder "data" on disk, "DATA\new\a.txt" gives "data/new/a.txt" and a found length of 5, the '/'
// after "data" included.
std::string MapDiskPath(const char* name, size_t* foundLength)
{
    std::string path(name ? name : "");
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    if (foundLength)
        *foundLength = path.size();
    if (path.empty() || PathExists(path))
        return path;

    // Walk the components; once one is missing the rest stay as given.
    std::string result;
    size_t start = 0;
    if (path[0] == '/') {
        result = "/";
        start = 1;
    }
    bool searching = true;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        std::string component = path.substr(start, end - start);
        // Empty parts (from "//" or a trailing slash), "." and ".." are copied without a lookup
        // and do not count as missing.
        if (searching && !component.empty() && component != "." && component != "..") {
            std::string found;
            if (FindComponent(result, component, found)) {
                component = found;
            } else {
                searching = false;
                if (foundLength)
                    *foundLength = result.size();
            }
        }
        result += component;
        if (slash == std::string::npos)
            break;
        result += '/';
        start = slash + 1;
    }
    return result;
}

FileStream* Backend::FileOpen(const char* name, const char* mode)
{
    if (!name || !mode || !*name)
        return nullptr;
    // Reading tries the name as given first; a file opened to be changed
    // must find an existing file in any spelling before one is created.
    FILE* file = nullptr;
    if (mode[0] == 'r' && !std::strchr(mode, '+')) {
        std::string path(name);
        for (char& c : path) {
            if (c == '\\')
                c = '/';
        }
        file = std::fopen(path.c_str(), mode);
    }
    if (!file)
        file = std::fopen(MapDiskPath(name).c_str(), mode);
    if (!file)
        return nullptr;
    // Opening a directory for reading can succeed on POSIX systems, so the type is checked
    // afterwards. fstat asks about the stream just opened, whatever has happened to the path
    // since.
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return reinterpret_cast<FileStream*>(file);
}

// The stream is gone after this call even if fclose reports an error, so it must not be used or
// closed again.
int Backend::FileClose(FileStream* file)
{
    return file ? std::fclose(AsFile(file)) : -1;
}

// An element size of 1 makes fread's result a byte count. A result below count means the end or an
// error, and FileEof is non-zero only for the end.
int32_t Backend::FileRead(FileStream* file, void* buffer, int32_t count)
{
    if (!file || !buffer || count <= 0)
        return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), AsFile(file)));
}

int32_t Backend::FileWrite(FileStream* file, const void* buffer, int32_t count)
{
    if (!file || !buffer || count <= 0)
        return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), AsFile(file)));
}

int Backend::FileFlush(FileStream* file)
{
    return file ? std::fflush(AsFile(file)) : -1;
}

int Backend::FileSync(FileStream* file)
{
    if (!file) {
        errno = EBADF;
        return -1;
    }
    // fsync knows nothing of stdio's own buffer, so the flush has to come first or the newest
    // bytes would be left out.
    if (std::fflush(AsFile(file)) != 0)
        return -1;
    return ::fsync(::fileno(AsFile(file))) == 0 ? 0 : -1;
}

int Backend::FileSeek(FileStream* file, int32_t offset, int origin)
{
    // Indexed by the caller's origin, so the range check below must come before the lookup.
    static const int origins[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!file || origin < 0 || origin > 2)
        return -1;
    return std::fseek(AsFile(file), offset, origins[origin]) == 0 ? 0 : -1;
}

int32_t Backend::FileTell(FileStream* file)
{
    if (!file)
        return -1;
    long at = std::ftell(AsFile(file));
    // A failed ftell gives -1, which passes through unchanged. Positions above 2147483647 are
    // reported as that value.
    return at > INT32_MAX ? INT32_MAX : static_cast<int32_t>(at);
}

// A null stream counts as ended, so a loop that reads until the end stops.
int Backend::FileEof(FileStream* file)
{
    return file ? std::feof(AsFile(file)) : 1;
}

// The size comes from the system, so bytes still in stdio's buffer are not counted until a flush.
// 0 stands for an empty file and for a failure alike.
int32_t Backend::FileLength(FileStream* file)
{
    struct stat st;
    if (!file || ::fstat(::fileno(AsFile(file)), &st) != 0)
        return 0;
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

bool Backend::FileExists(const char* name)
{
    if (!name || !*name)
        return false;
    std::string path = MapDiskPath(name);
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

// This and the functions below ask Current() on each call and keep nothing, so a newly installed
// backend takes effect with the next call.
FileStream* FileOpen(const char* name, const char* mode)
{
    return Current().FileOpen(name, mode);
}

int FileClose(FileStream* file)
{
    return Current().FileClose(file);
}

int32_t FileRead(FileStream* file, void* buffer, int32_t count)
{
    return Current().FileRead(file, buffer, count);
}

int32_t FileWrite(FileStream* file, const void* buffer, int32_t count)
{
    return Current().FileWrite(file, buffer, count);
}

int FileFlush(FileStream* file)
{
    return Current().FileFlush(file);
}

int FileSync(FileStream* file)
{
    return Current().FileSync(file);
}

int FileSeek(FileStream* file, int32_t offset, int origin)
{
    return Current().FileSeek(file, offset, origin);
}

int32_t FileTell(FileStream* file)
{
    return Current().FileTell(file);
}

int FileEof(FileStream* file)
{
    return Current().FileEof(file);
}

int32_t FileLength(FileStream* file)
{
    return Current().FileLength(file);
}

bool FileExists(const char* name)
{
    return Current().FileExists(name);
}

} // namespace Platform
