#pragma once
// Formatted diagnostics: the engine's own printf-style formatter, the log and
// screen text outputs, debugger prints and the fatal-error path.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

using LogLineCallback = void (*)(const char* text);
using ScreenTextCallback = void (*)(const char* text, int32_t column, int32_t row);

// The engine's own formatter (printf-style, with its own real-number rules).
// Writes at most capacity - 1 characters and a terminator, truncating what
// does not fit. Returns the number of characters written.
int VFormat(char* destination, size_t capacity, const char* format, va_list args);
int FormatString(char* destination, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same into a character array, bounded by the array's size.
template <size_t N>
int VFormat(char (&destination)[N], const char* format, va_list args)
{
    return VFormat(destination, N, format, args);
}
template <size_t N>
__attribute__((format(printf, 2, 3))) int FormatString(char (&destination)[N], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = VFormat(destination, N, format, args);
    va_end(args);
    return written;
}
// Formats into one static 512-byte buffer, valid until the next call.
const char* FormatStatic(const char* format, ...) __attribute__((format(printf, 1, 2)));

int LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ScreenPrintf(int32_t column, int32_t row, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void SetTextOutput(LogLineCallback log, ScreenTextCallback screen);
// Puts both default outputs back (standard output; screen text dropped).
void ResetTextOutput();

void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
