#pragma once
// An open dialog: its window, what its resource said, and its controls in
// the resource's order.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Dialog/DialogControl.h"

namespace Platform {

struct DialogWindow {
    HWND window = nullptr;
    int resourceId = 0;
    std::string caption;
    std::string fontFace;
    int fontSize = 8;
    int widthUnits = 0;
    int heightUnits = 0;
    int width = 0; // client pixels
    int height = 0;
    std::vector<std::unique_ptr<DialogControl>> controls;

    // The first control with the id, or null.
    DialogControl* Find(int id) const;
};

} // namespace Platform
