#pragma once
// Dialogs on the SDL backend: each open dialog draws its controls with Dear
// ImGui (SDL2 and OpenGL 3 backends) into its own window, every control at
// its dialog-unit position, and hands what the user does to the dialog
// system, which posts the controls' notifications.
#include <memory>
#include <vector>

#include "Platform/Dialog/DialogView.h"
#include "Platform/Win32/Win32Types.h"

union SDL_Event;

namespace Platform {

class SdlBackend;
struct DialogControl;

class SdlDialogView : public DialogView {
public:
    explicit SdlDialogView(SdlBackend& backend);
    ~SdlDialogView() override;
    SdlDialogView(const SdlDialogView&) = delete;
    SdlDialogView& operator=(const SdlDialogView&) = delete;

    void DialogOpened(DialogWindow& dialog) override;
    void DialogClosing(DialogWindow& dialog) override;

    // An event of a dialog's window goes to its controls (before the window
    // layer turns it into messages).
    void ProcessEvent(const SDL_Event& event);
    // Draws the shown dialogs: at once after their input, else now and then.
    void Draw();

private:
    struct Surface;
    void Release(Surface& surface);
    void DrawControls(DialogWindow& dialog);
    void DrawControl(DialogControl& control);
    // After a control's widget: its place in the Tab order, the focus it
    // takes when asked, and whether it has it.
    void TrackFocus(DialogControl& control);
    // Enter and Escape (a controller's Start and Back) as the dialog's keys;
    // true when the event is used up. An Enter for an open list becomes Space.
    bool TakeDialogKey(Surface& surface, SDL_Event& event);

    SdlBackend& m_backend;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
    bool m_gamepads = false;          // the controller subsystem is ours to end
    // Found and applied while the controls are drawn.
    HWND m_focused = nullptr;
    HWND m_focusRequest = nullptr;
    bool m_ringRequest = false;
    std::vector<HWND> m_tabOrder;
};

} // namespace Platform
