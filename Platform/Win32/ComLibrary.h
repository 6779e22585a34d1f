#pragma once
// The COM library's start and end for a thread. This platform's objects need
// neither: the calls only count, so that a start without an end shows.
#include "Platform/Win32/Win32Types.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;

// S_OK for the first start, S_FALSE when the library was started already.
HRESULT CoInitializeEx(void* reserved, DWORD model);
void CoUninitialize();

namespace Platform {

// Starts not yet ended (read-back for tests).
int ComInitialisations();

} // namespace Platform
