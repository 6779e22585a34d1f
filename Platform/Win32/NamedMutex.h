#pragma once
// Named mutexes, as far as the game uses one: to find out whether another
// copy of the program runs. On Linux a named mutex is a lock on a file in
// the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder under
// /tmp); it is held from CreateMutexA until CloseHandle or the end of the
// process, and a second CreateMutexA of the name, in this or another
// process, gives ERROR_ALREADY_EXISTS. Nothing ever waits on one.
#include <string>

#include "Platform/Win32/Win32Types.h"

constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// A handle (null when even the handle cannot be made); GetLastError then
// tells ERROR_ALREADY_EXISTS from 0. A null name makes an unnamed mutex.
HANDLE CreateMutexA(const void* securityAttributes, BOOL initialOwner, const char* name);
// Closes a mutex handle (releasing its lock); FALSE for null.
BOOL CloseHandle(HANDLE handle);
// The calling thread's last error as CreateMutexA left it.
DWORD GetLastError();
void SetLastError(DWORD error);

namespace Platform {

// The lock file of a mutex name: the name with '/' and '\' replaced, in the runtime folder.
std::string MutexLockPath(const char* name);

} // namespace Platform
