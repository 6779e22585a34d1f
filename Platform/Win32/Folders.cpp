/*
 * Carries Win32 folder and file calls out with POSIX and std::filesystem, after mapping most names
 * through MapDiskPath. A search reads the whole folder at once: FindFirstFileA sorts and filters
 * the entries into a FindSearch, whose pointer is the handle, FindNextFileA steps through it, and
 * FindClose frees it. Later changes on disk therefore do not show in a running search. MoveFileExA
 * uses FlushFolderBuffers when the new name must reach the disk before it returns.
 */
#include "Platform/Win32/Folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Files/PlatformFile.h"

namespace Platform {

bool Backend::DiskFreeSpace(const char* path, uint64_t* available, uint64_t* total, uint64_t* free)
{
    // A folder that does not exist yet lies on its nearest existing parent's file system.
    std::error_code error;
    std::filesystem::path at(path && *path ? path : ".");
    // For a relative path the walk can end at nothing: "saves/new" becomes "saves", then an empty
    // path, which is replaced by the current folder below. For an absolute one it stops at the
    // root at the latest.
    while (!std::filesystem::exists(at, error) && at.has_relative_path() && at != at.parent_path())
        at = at.parent_path();
    if (at.empty())
        at = ".";
    std::filesystem::space_info info = std::filesystem::space(at, error);
    if (error)
        return false;
    *available = info.available;
    *total = info.capacity;
    *free = info.free;
    return true;
}

} // namespace Platform

namespace {

struct FindEntry {
    std::string name;
    bool directory;
    uint64_t size;
};

struct FindSearch {
    std::vector<FindEntry> entries;
    size_t next = 0;
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

// '*' any run, '?' one character, letters in any case.
bool Matches(const char* pattern, const char* name)
{
    while (*pattern) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            if (!*pattern)
                return true;
            // Each suffix of the name is tried against what follows the star: for "*.sav" and
            // "a.sav" the first try fails and ".sav" matches. The empty suffix needs no try,
            // because the remaining pattern starts with something that takes a character.
            for (const char* rest = name; *rest; ++rest) {
                if (Matches(pattern, rest))
                    return true;
            }
            return false;
        }
        if (!*name)
            return false;
        if (*pattern != '?' && Lower(*pattern) != Lower(*name))
            return false;
        ++pattern;
        ++name;
    }
    return *name == '\0';
}

void Fill(const FindEntry& entry, WIN32_FIND_DATAA* data)
{
    // Clearing first also supplies the terminating zero of cFileName, as at most MAX_PATH - 1
    // bytes are copied; a longer name is cut.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // The size is split into two 32-bit halves: 5 GiB, 0x140000000, gives high 1 and low
    // 0x40000000.
    data->nFileSizeHigh = DWORD(entry.size >> 32);
    data->nFileSizeLow = DWORD(entry.size);
    size_t length = std::min(entry.name.size(), size_t(MAX_PATH - 1));
    std::memcpy(data->cFileName, entry.name.data(), length);
}

// The disk path without trailing separators ("" stays "").
std::string DiskFolder(const std::string& gamePath)
{
    std::string path = Platform::MapDiskPath(gamePath.c_str());
    // The size check keeps the root "/" from being emptied.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::string full(pattern);
    // The separator stays with the folder: "Save\*.sav" splits into "Save\" and "*.sav". A pattern
    // without one searches the current folder.
    size_t cut = full.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? "." : full.substr(0, cut + 1);
    std::string namePattern = cut == std::string::npos ? full : full.substr(cut + 1);
    // Taken literally, "*.*" would miss names without a dot.
    if (namePattern == "*.*")
        namePattern = "*";
    std::string disk = DiskFolder(folder);
    struct stat st;
    if (disk.empty() || ::stat(disk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return INVALID_HANDLE_VALUE;

    auto* search = new FindSearch;
    std::vector<FindEntry> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(disk, error)) {
        // An entry whose size cannot be read, such as a dangling link, is still listed, with size
        // 0.
        std::error_code ignored;
        bool directory = entry.is_directory(ignored);
        uint64_t size = directory ? 0 : uint64_t(entry.file_size(ignored));
        found.push_back({entry.path().filename().string(), directory, ignored ? 0 : size});
    }
    // NTFS order: names compared folded to upper case (names that differ in case alone, which only
    // other file systems hold, by their bytes).
    std::sort(found.begin(), found.end(), [](const FindEntry& a, const FindEntry& b) {
        size_t n = std::min(a.name.size(), b.name.size());
        for (size_t i = 0; i < n; ++i) {
            // Folding up rather than down matters for characters between the two cases: '_' (0x5F)
            // sorts after 'B' (0x42), so "AB" comes before "A_", while folding down would reverse
            // them.
            char x = Upper(a.name[i]), y = Upper(b.name[i]);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
    });
    // Added after the sort so that they stay in front, but before the filter: "*" lists them,
    // "*.sav" does not.
    found.insert(found.begin(), {FindEntry{".", true, 0}, FindEntry{"..", true, 0}});
    for (FindEntry& entry : found) {
        if (Matches(namePattern.c_str(), entry.name.c_str()))
            search->entries.push_back(std::move(entry));
    }
    if (search->entries.empty()) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    Fill(search->entries[0], data);
    // Entry 0 has just been handed out, so the next call continues with entry 1.
    search->next = 1;
    return search;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data)
{
    auto* search = static_cast<FindSearch*>(handle);
    if (!search || handle == INVALID_HANDLE_VALUE || !data || search->next >= search->entries.size())
        return FALSE;
    Fill(search->entries[search->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FindSearch*>(handle);
    return TRUE;
}

BOOL CreateDirectoryA(const char* path, void*)
{
    if (!path || !*path)
        return FALSE;
    std::string disk = DiskFolder(path);
    return ::mkdir(disk.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(const char* path)
{
    if (!path || !*path)
        return FALSE;
    std::string disk = Platform::MapDiskPath(path);
    struct stat st;
    // lstat looks at a link itself, so a link to a folder counts as deletable and only the link
    // goes.
    if (::lstat(disk.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return FALSE;
    return ::unlink(disk.c_str()) == 0 ? TRUE : FALSE;
}

BOOL MoveFileExA(const char* existing, const char* replacement, DWORD flags)
{
    if (!existing || !*existing || !replacement || !*replacement) {
        errno = EINVAL;
        return FALSE;
    }
    std::string from = Platform::MapDiskPath(existing);
    // The folders as the file layer finds them, the name as written.
    std::string given(replacement);
    const size_t cut = given.find_last_of("\\/");
    std::string to = cut == std::string::npos
                         ? given
                         : Platform::MapDiskPath(given.substr(0, cut + 1).c_str()) + given.substr(cut + 1);
    struct stat st;
    // lstat again: a dangling link also occupies the name.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return FALSE;
    }
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FALSE;
    // From here on the rename is done; a FALSE from the sync below does not undo it.
    if (!(flags & MOVEFILE_WRITE_THROUGH))
        return TRUE;
    // The new name lives in the folder's entries: the folder is synced too.
    const size_t slash = to.find_last_of('/');
    return FlushFolderBuffers(slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash).c_str());
}

BOOL FlushFolderBuffers(const char* folder)
{
    if (!folder || !*folder) {
        errno = EINVAL;
        return FALSE;
    }
    const std::string disk = DiskFolder(folder);
    int fd = ::open(disk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    const bool synced = ::fsync(fd) == 0;
    // Saved because close may overwrite the errno that tells why the sync failed.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced ? TRUE : FALSE;
}

BOOL GetDiskFreeSpaceExA(const char* directory, ULARGE_INTEGER* availableToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes)
{
    uint64_t available = 0, total = 0, free = 0;
    std::string disk = Platform::MapDiskPath(directory ? directory : "");
    // The results go to locals first, so a failure leaves the caller's values untouched; each of
    // the three pointers may be null.
    if (!Platform::Current().DiskFreeSpace(disk.c_str(), &available, &total, &free))
        return FALSE;
    if (availableToCaller)
        availableToCaller->QuadPart = available;
    if (totalBytes)
        totalBytes->QuadPart = total;
    if (totalFreeBytes)
        totalFreeBytes->QuadPart = free;
    return TRUE;
}
