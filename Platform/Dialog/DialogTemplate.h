#pragma once
// One control of a dialog resource, its position and size in dialog units
// (what a resource script's CONTROL line gives).
#include <string>

#include "Platform/Win32/Win32Types.h"

namespace Platform {

struct DialogControlTemplate {
    std::string className; // "Button", "Static", "ComboBox" or "msctls_trackbar32"
    std::string text;
    int id = -1;
    DWORD style = 0; // WS_CHILD is implied
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

} // namespace Platform
