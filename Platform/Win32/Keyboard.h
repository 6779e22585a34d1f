#pragma once
// Translation of virtual keys as the game asks for it: the character a key
// gives unshifted, on a US layout.
#include "Platform/Win32/Win32Types.h"

constexpr UINT MAPVK_VK_TO_CHAR = 2;

// For MAPVK_VK_TO_CHAR: letters in upper case, digits, the blank, the
// control characters of Backspace, Tab, Enter and Escape, the number pad
// and the punctuation keys; 0 for any other key or map type.
UINT MapVirtualKeyA(UINT code, UINT mapType);
