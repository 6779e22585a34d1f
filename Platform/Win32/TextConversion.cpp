/*
 * Widens bytes to characters of the same number, whatever code page or flags are passed.
 */
#include "Platform/Win32/TextConversion.h"

#include <cstring>

int MultiByteToWideChar(UINT, DWORD, const char* source, int length, wchar_t* dest, int capacity)
{
    if (!source || length < -1 || capacity < 0 || (capacity > 0 && !dest))
        return 0;
    int count = length == -1 ? int(std::strlen(source)) + 1 : length;
    if (capacity == 0)
        return count;
    if (count > capacity)
        return 0;
    // Without the unsigned step, bytes from 0x80 up would turn negative where char is signed.
    for (int i = 0; i < count; ++i)
        dest[i] = wchar_t(static_cast<unsigned char>(source[i]));
    return count;
}
