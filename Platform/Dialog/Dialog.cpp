/*
 * Answers the dialog calls by finding the control in the current backend's DialogSystem and
 * passing the request on; nothing is stored here. A handle or id that finds no control gives null,
 * 0 or FALSE.
 */
#include "Platform/Dialog/Dialog.h"

#include "Platform/Backend.h"
#include "Platform/Dialog/DialogSystem.h"

namespace {

Platform::DialogSystem& Dialogs()
{
    return Platform::Current().Dialogs();
}

} // namespace

void InitCommonControls()
{
    Dialogs().InitCommonControls();
}

HWND GetDlgItem(HWND dialog, int id)
{
    Platform::DialogControl* control = Dialogs().FindControl(dialog, id);
    return control ? control->handle : nullptr;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    Platform::DialogControl* control = Dialogs().FindControl(dialog, id);
    return control ? Dialogs().Send(*control, message, wParam, lParam) : 0;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* text, int capacity)
{
    if (!text || capacity <= 0)
        return 0;
    // Emptied first, so the caller gets a valid empty string even when the control does not exist.
    text[0] = '\0';
    return UINT(SendDlgItemMessageA(dialog, id, WM_GETTEXT, WPARAM(capacity), reinterpret_cast<LPARAM>(text)));
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    Platform::DialogControl* control = Dialogs().FindControl(window);
    return control && Dialogs().Enable(*control, enable != FALSE) ? TRUE : FALSE;
}
