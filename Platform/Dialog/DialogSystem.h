#pragma once
// Dialogs made from resources and their controls, one system per backend:
// creation from the template, the messages the program sends to controls,
// and the user's input, which changes a control and posts its notification
// to the dialog as the control's own window would.
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Dialog/DialogWindow.h"

namespace Platform {

class Backend;

class DialogSystem {
public:
    explicit DialogSystem(Backend& backend);
    ~DialogSystem();
    DialogSystem(const DialogSystem&) = delete;
    DialogSystem& operator=(const DialogSystem&) = delete;

    // The common controls (the trackbar class) are there once this ran.
    void InitCommonControls() { m_commonControls = true; }

    // The window of a dialog resource with its controls, centred on the
    // desktop; null when the resource or a control class is unknown or the
    // window cannot be made.
    HWND CreateDialog(int resourceId, HINSTANCE instance);
    // The window layer destroys a dialog's window: its controls go with it.
    void WindowDestroyed(HWND window);

    DialogWindow* FindDialog(HWND window) const;
    DialogControl* FindControl(HWND control) const;
    DialogControl* FindControl(HWND dialog, int id) const;
    std::vector<DialogWindow*> OpenDialogs() const;

    // A message the program sends to a control; 0 for one it does not take.
    LRESULT Send(DialogControl& control, UINT message, WPARAM wParam, LPARAM lParam);
    // Answers whether the control was disabled before.
    bool Enable(DialogControl& control, bool enable);

    // The user's input. False when the control takes no such input (hidden,
    // disabled, of another kind, or no such entry).
    bool UserSelect(DialogControl& control, int index);
    bool UserClick(DialogControl& control);
    // A drag of the thumb; `released` ends it.
    bool UserMoveTrackbar(DialogControl& control, int position, bool released);
    // The dialog keys, as the dialog manager turns them into commands. Enter
    // is the focused push button's click, else the default push button's
    // (IDOK when there is none); Escape is IDCANCEL's. False when the
    // dialog is not open or that button is disabled or hidden.
    bool UserEnter(HWND dialog, const DialogControl* focused);
    bool UserEscape(HWND dialog);

    // Dialog units to client pixels for the dialog font ("MS Shell Dlg" 8
    // has base units of 6 x 13 pixels).
    static RECT UnitsToPixels(const RECT& units, int fontSize);

private:
    LRESULT SendToList(DialogControl& control, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendToTrackbar(DialogControl& control, UINT message, WPARAM wParam, LPARAM lParam);
    // The command of a button id; the button's own click when it has one.
    bool PostCommand(HWND dialog, int id);

    Backend& m_backend;
    bool m_commonControls = false;
    std::vector<std::unique_ptr<DialogWindow>> m_dialogs;
    uintptr_t m_nextControl = 0x40000000u; // apart from the window layer's handles
};

} // namespace Platform
