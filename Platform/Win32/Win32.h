#pragma once
// The Win32 calls the game makes, served by the installed platform backend.
#include "Platform/Win32/Win32Types.h"

void OutputDebugStringA(const char* text);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
