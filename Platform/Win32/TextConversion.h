#pragma once
// Text between the program's 8-bit code page and wide characters. The
// program's code page maps each byte to the character of the same number,
// so every path survives the way to wide text and back.
#include "Platform/Win32/Win32Types.h"

constexpr UINT CP_ACP = 0;

// Converts `source` (`length` bytes, or up to and with its terminator when
// -1) into at most `capacity` wide characters; the count written (with the
// terminator when it was converted). Without room for all of it nothing is
// written past the capacity and 0 is returned; a zero capacity asks for the size.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int length, wchar_t* dest, int capacity);
