#include "Platform/Win32/Win32.h"

#include "Platform/Backend.h"

void OutputDebugStringA(const char* text)
{
    Platform::Current().DebugOutput(text ? text : "");
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    return Platform::Current().MessageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = Platform::Current().PerformanceCounter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = Platform::Current().PerformanceFrequency();
    return frequency->QuadPart != 0 ? TRUE : FALSE;
}

DWORD timeGetTime()
{
    return Platform::Current().Milliseconds();
}

DWORD GetTickCount()
{
    return Platform::Current().Milliseconds();
}

void Sleep(DWORD milliseconds)
{
    Platform::Current().Sleep(milliseconds);
}
