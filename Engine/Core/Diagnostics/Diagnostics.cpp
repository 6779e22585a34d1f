/*
 * Routes formatted text to its outputs. LogPrintf and ScreenPrintf format through VFormat into one
 * shared buffer and hand it to replaceable callbacks, while DebugPrintf and Fatal use the C
 * library's formatter with a buffer on the stack and write to standard output and the debugger.
 * The static buffers and callbacks carry no lock, so calls that use them must not overlap.
 */
#include "Engine/Core/Diagnostics/Diagnostics.h"

#include <cstdio>
#include <cstring>

#include "Platform/Process.h"
#include "Platform/Win32/Win32.h"

namespace {

void DefaultLogLine(const char* text)
{
    Platform::WriteStdout(text);
}

void DefaultScreenText(const char*, int32_t, int32_t) {}

LogLineCallback g_logLine = DefaultLogLine;
ScreenTextCallback g_screenText = DefaultScreenText;

// Separate from g_outputBuffer, so a FormatStatic result can be an argument of LogPrintf or
// ScreenPrintf.
char g_staticBuffer[512];
// Shared by LogPrintf and ScreenPrintf.
char g_outputBuffer[512];

// The debugger and fatal texts go through the C library's formatter.
constexpr size_t kDebugBufferSize = 4096;

} // namespace

int FormatString(char* destination, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = VFormat(destination, capacity, format, args);
    va_end(args);
    return n;
}

const char* FormatStatic(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VFormat(g_staticBuffer, sizeof g_staticBuffer, format, args);
    va_end(args);
    return g_staticBuffer;
}

int LogPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = VFormat(g_outputBuffer, sizeof g_outputBuffer, format, args);
    va_end(args);
    // A line cut to the buffer keeps its end, so that it does not run into
    // the next one.
    const size_t formatLength = std::strlen(format);
    if (n == int(sizeof g_outputBuffer) - 1 && formatLength > 0 && format[formatLength - 1] == '\n')
        g_outputBuffer[n - 1] = '\n';
    // The callback gets the shared buffer itself, so it must finish with the text or copy it
    // before the next LogPrintf or ScreenPrintf.
    g_logLine(g_outputBuffer);
    return n;
}

int ScreenPrintf(int32_t column, int32_t row, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = VFormat(g_outputBuffer, sizeof g_outputBuffer, format, args);
    va_end(args);
    g_screenText(g_outputBuffer, column, row);
    return n;
}

void SetTextOutput(LogLineCallback log, ScreenTextCallback screen)
{
    // A null picks the default, so neither pointer is ever null and the print functions call them
    // untested.
    g_logLine = log ? log : DefaultLogLine;
    g_screenText = screen ? screen : DefaultScreenText;
}

void ResetTextOutput()
{
    SetTextOutput(nullptr, nullptr);
}

void DebugPrintf(const char* format, ...)
{
    char buffer[kDebugBufferSize];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = 0;
    va_end(args);
    Platform::WriteStdout(buffer);
    OutputDebugStringA(buffer);
}

void Fatal(const char* format, ...)
{
    char buffer[kDebugBufferSize];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = 0;
    va_end(args);
    Platform::WriteStdout("FATAL: ");
    Platform::WriteStdout(buffer);
    Platform::WriteStdout("\n");
    OutputDebugStringA("FATAL : ");
    OutputDebugStringA(buffer);
    OutputDebugStringA("\n");
    // The box waits for the user, so the text goes to both outputs first. Exit must not return, as
    // Fatal is declared noreturn.
    MessageBoxA(nullptr, buffer, "FATAL", MB_ICONERROR);
    Platform::Exit(-666);
}
