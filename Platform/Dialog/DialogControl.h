#pragma once
// One control of an open dialog, kept in memory: what the program put in it
// and what the user chose. Backends draw it from here.
#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace Platform {

enum class ControlKind {
    Label,        // "Static"
    Button,       // "Button"
    DropDownList, // "ComboBox"
    Trackbar,     // "msctls_trackbar32"
};

struct DialogControl {
    HWND handle = nullptr;
    HWND dialog = nullptr;
    int id = -1;
    ControlKind kind = ControlKind::Label;
    DWORD style = 0;
    RECT units{};  // in dialog units
    RECT pixels{}; // in the dialog's client area
    std::string text;
    bool enabled = true;
    bool visible = true;

    // Drop-down list: its entries and the selected one (-1: none).
    std::vector<std::string> items;
    int selection = -1;

    // Trackbar.
    int rangeMin = 0;
    int rangeMax = 100;
    int position = 0;
    int tickFrequency = 1;

    bool IsDefaultButton() const;
    bool IsSorted() const;
    // The control's window text; a drop-down list shows its selected entry.
    std::string WindowText() const;
};

} // namespace Platform
