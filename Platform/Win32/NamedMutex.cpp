#include "Platform/Win32/NamedMutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local DWORD g_lastError = 0;

struct MutexHandle {
    int fd = -1;
};

std::string RuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    // A folder of the user's own: a lock file in /tmp itself could be taken by anybody.
    std::string folder = "/tmp/kavan4-" + std::to_string(unsigned(getuid()));
    mkdir(folder.c_str(), 0700);
    return folder;
}

} // namespace

namespace Platform {

std::string MutexLockPath(const char* name)
{
    std::string file = name ? name : "";
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    return RuntimeFolder() + "/" + file + ".lock";
}

} // namespace Platform

HANDLE CreateMutexA(const void*, BOOL, const char* name)
{
    auto* handle = new MutexHandle;
    g_lastError = 0;
    if (!name || !*name)
        return handle;
    std::string path = Platform::MutexLockPath(name);
    handle->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle->fd < 0)
        return handle;  // no lock to take: this copy runs as the only one
    if (flock(handle->fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        g_lastError = ERROR_ALREADY_EXISTS;
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!handle)
        return FALSE;
    auto* mutex = static_cast<MutexHandle*>(handle);
    if (mutex->fd >= 0)
        close(mutex->fd);
    delete mutex;
    return TRUE;
}

DWORD GetLastError()
{
    return g_lastError;
}

void SetLastError(DWORD error)
{
    g_lastError = error;
}
