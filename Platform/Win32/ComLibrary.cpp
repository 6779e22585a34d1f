/*
 * Keeps one process-wide count of starts; a start gets S_OK whenever it finds that count at zero.
 */
#include "Platform/Win32/ComLibrary.h"

#include <atomic>

namespace {

std::atomic<int> g_initialisations{0};

} // namespace

HRESULT CoInitializeEx(void*, DWORD)
{
    return g_initialisations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (g_initialisations > 0)
        --g_initialisations;
}

namespace Platform {

int ComInitialisations()
{
    return g_initialisations;
}

} // namespace Platform
