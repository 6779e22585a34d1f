#include "Platform/Files/PlatformFile.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

FILE* AsFile(FileStream* file)
{
    return reinterpret_cast<FILE*>(file);
}

bool SameNameNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `directory` whose name matches `component` ignoring case; an
// exact match wins, else the first in directory order.
bool FindComponent(const std::string& directory, const std::string& component, std::string& found)
{
    std::string exact = directory.empty() ? component : directory + component;
    if (PathExists(exact)) {
        found = component;
        return true;
    }
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return false;
    bool ok = false;
    while (dirent* entry = ::readdir(dir)) {
        if (SameNameNoCase(entry->d_name, component.c_str())) {
            found = entry->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

std::string MapDiskPath(const char* name)
{
    std::string path(name ? name : "");
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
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
        if (searching && !component.empty() && component != "." && component != "..") {
            std::string found;
            if (FindComponent(result, component, found))
                component = found;
            else
                searching = false;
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
    std::string path = MapDiskPath(name);
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return nullptr;
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return reinterpret_cast<FileStream*>(file);
}

int Backend::FileClose(FileStream* file)
{
    return file ? std::fclose(AsFile(file)) : -1;
}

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

int Backend::FileSeek(FileStream* file, int32_t offset, int origin)
{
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
    return at > INT32_MAX ? INT32_MAX : static_cast<int32_t>(at);
}

int Backend::FileEof(FileStream* file)
{
    return file ? std::feof(AsFile(file)) : 1;
}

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
