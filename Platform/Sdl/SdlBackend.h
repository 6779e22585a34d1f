#pragma once
// The real backend: SDL2 windows and events turned into window messages,
// displays as Direct3D adapters, an OpenGL device, SDL message boxes and
// cursors, and the registry file of the user's configuration folder.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Platform/Backend.h"
#include "Platform/Sdl/SdlPadKeys.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace Platform {

class FfmpegGraphFactory;
class PcmVideoAudioOutput;
class SdlDialogView;
class SdlInput;

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    const char* Name() const override { return "sdl"; }

    int MessageBox(HWND owner, const char* text, const char* caption, UINT type) override;

    bool NativeCreateWindow(HWND window, const RECT& rect, DWORD style, const char* title) override;
    void NativeDestroyWindow(HWND window) override;
    void NativeShowWindow(HWND window, int command) override;
    void NativeMoveWindow(HWND window, const RECT& rect) override;
    void NativeSetWindowStyle(HWND window, DWORD style) override;
    void NativeSetWindowTitle(HWND window, const char* title) override;
    void NativeSetMinimumSize(HWND window, int width, int height) override;
    void NativeSetCursor(HCURSOR cursor, bool visible) override;
    void NativeClipCursor(const RECT* rect) override;
    RECT DesktopRect() override;
    void PumpEvents() override;
    bool WaitEvents() override;
    IDirect3D9* CreateDirect3D(UINT sdkVersion) override;
    const char* MissingGraphicsText() const override;
    // Videos through FFmpeg, paced, their sound through the sound device.
    FilterGraphFactory* VideoGraphs() override;
    DialogView* NativeDialogView() override;
    InputSystem* Input() override; // Platform/Sdl/SdlInput.h
    // OpenAL Soft's default device; without one, a silent device on the real clock.
    HRESULT CreateDirectSound(IDirectSound8** directSound) override;

    // The SDL window behind a window handle (null when there is none).
    SDL_Window* WindowOf(HWND window) const;
    // The device cursor (shown instead of the system cursor while visible).
    void SetDeviceCursor(SDL_Cursor* cursor, bool visible);
    // A size the program gave the window itself: its resize event is no user drag.
    void ExpectSize(HWND window, int width, int height);
    // A full-screen window showing a picture of this size scaled to the
    // display (0 x 0: a window again): its client keeps the picture's size
    // and the mouse is placed in the picture's pixels.
    void SetFullscreenPicture(HWND window, int width, int height);
    // False when SDL's video could not start (no display).
    bool VideoAvailable();
    // A window got no OpenGL 3.3 core context with clip control.
    void NoteNoGlContext() { m_glContextFailed = true; }

private:
    // Shows the box from a child process that SIGINT and SIGTERM close; false
    // when no child could be made.
    bool ShowBoxInChild(uint32_t flags, const char* caption, const char* text);
    HWND HandleOf(uint32_t windowId) const;
    void ApplyCursor();
    void Translate(const ::SDL_Event& event);
    // A point of the window in its full-screen picture's pixels (unchanged
    // in a window).
    void ToPicture(HWND window, int& x, int& y) const;
    // The window the keyboard (and a controller's keys) goes to.
    HWND FocusedWindow() const;

    bool m_videoStarted = false;
    bool m_videoFailed = false;
    bool m_glContextFailed = false;
    std::map<HWND, SDL_Window*> m_windows;
    std::map<HWND, std::pair<int, int>> m_expectedSizes;
    std::map<HWND, std::pair<int, int>> m_fullscreenPictures;
    HCURSOR m_systemCursor = nullptr;
    bool m_systemCursorVisible = true;
    SDL_Cursor* m_arrow = nullptr;
    SDL_Cursor* m_wait = nullptr;
    SDL_Cursor* m_deviceCursor = nullptr;
    bool m_deviceCursorVisible = false;
    std::unique_ptr<PcmVideoAudioOutput> m_videoAudio;
    std::unique_ptr<FfmpegGraphFactory> m_videoGraphs;
    std::unique_ptr<SdlDialogView> m_dialogView; // dialogs drawn with Dear ImGui
    std::unique_ptr<SdlInput> m_input;
    HWND m_focused = nullptr;
    SdlPadKeys m_padKeys;
};

// Maps an SDL scan code to the program's virtual key (0 for none).
WORD VirtualKeyFromScancode(int scancode);

} // namespace Platform
