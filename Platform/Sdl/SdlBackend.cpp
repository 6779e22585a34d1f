/*
 * Runs the platform's windows, input, message boxes, cursors, video and sound on SDL and the
 * libraries beside it. SDL video is started on first need by VideoAvailable, whose outcome is
 * remembered, and many methods do nothing or fall back without it. m_windows ties window handles
 * to SDL windows; PumpEvents drains SDL's queue and Translate looks the handle up there to pass an
 * event on to the WindowSystem. Size changes asked for by the program are noted by ExpectSize
 * beforehand, so that Translate can tell them from a user's drag. The dialog view, input and video
 * graphs are made when first asked for.
 */
#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Sdl/SdlPictureFit.h"

#include <SDL2/SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

#include "Platform/Ffmpeg/FfmpegGraphFactory.h"
#include "Platform/Sdl/SdlDialogView.h"
#include "Platform/Headless/HeadlessDirectSound.h"
#include "Platform/OpenAL/OpenALDirectSound.h"
#include "Platform/Sound/PcmVideoAudioOutput.h"
#include "Platform/Sdl/SdlDirect3D.h"
#include "Platform/Sdl/SdlInput.h"
#include "Platform/Win32/WindowSystem.h"

namespace Platform {

// Maps by the key's position, not by the letter the user's layout puts on it. The three ranges
// rely on SDL numbering those keys consecutively: the scancode two after A gives 'A' + 2 = 'C'. A
// result of 0 means the key has no mapping, and Translate drops it.
WORD VirtualKeyFromScancode(int scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return WORD('A' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return WORD('1' + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return WORD(VK_F1 + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
    // SDL places 0 after 9, so it cannot join the range that starts at 1.
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    // Left and right keys share the general virtual key; the scancode passed along with it to
    // OnKey still differs.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

// The callback sends keys made from the game pad to the window with focus, as if typed; with no
// such window they are dropped.
SdlBackend::SdlBackend()
    : m_padKeys([this](WORD key, bool down, int scancode) {
        if (HWND window = FocusedWindow())
            Windows().OnKey(window, key, down, BYTE(scancode));
    })
{
}

// Takes things down in the reverse of their dependence: what uses the windows first, then the
// windows and cursors, and the video subsystem last, since SDL objects must not outlive it.
SdlBackend::~SdlBackend()
{
    m_dialogView.reset(); // its GL contexts go before their windows
    m_input.reset();
    for (auto& w : m_windows)
        SDL_DestroyWindow(w.second);
    m_windows.clear();
    if (m_arrow)
        SDL_FreeCursor(m_arrow);
    if (m_wait)
        SDL_FreeCursor(m_wait);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// Whether SDL_VIDEODRIVER names the driver (it may list several, comma-separated).
bool DriverRequested(const char* driver)
{
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (!wanted)
        return false;
    std::string list(wanted);
    size_t start = 0;
    // Walks the list entry by entry: for "x11,dummy" it compares "x11", then starts again at 4 and
    // compares "dummy". The last entry sets start to size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), driver) == 0)
            return true;
        start = comma + 1;
    }
    return false;
}

} // namespace

// Starts SDL video once and remembers the result either way, so a failure is reported once and not
// tried again. Methods that need a display call this first; those that merely have nothing to do
// without one test m_videoStarted, so as not to start it themselves.
bool SdlBackend::VideoAvailable()
{
    if (m_videoStarted)
        return true;
    if (m_videoFailed)
        return false;
    // A fullscreen game should not vanish when another window takes focus:
    // the device is lost instead, and restored when the window comes back.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        m_videoFailed = true;
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; those
    // serve only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
        !DriverRequested(driver)) {
        // The start did succeed here, so it is undone; the destructor quits the subsystem only
        // when m_videoStarted is set.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::fprintf(stderr, "SDL video: no display found: run on an X11 or Wayland desktop, or under xvfb-run\n");
        m_videoFailed = true;
        return false;
    }
    m_videoStarted = true;
    m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    m_wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    return true;
}

// Reports IDOK whatever happens, as the box has a single button and the answer carries no choice.
// SDL's box is shown from a child process if possible, and from this process only when
// ShowBoxInChild says that no child could start.
int SdlBackend::MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    Backend::MessageBox(owner, text, caption, type); // also to standard error
    if (!VideoAvailable())
        return IDOK;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // The icon is a value within bits 4 to 7, not a flag of its own, so the field is masked out
    // and compared whole: MB_ICONWARNING (0x30) also contains the bit of MB_ICONERROR (0x10).
    if ((type & 0xF0) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    if (!ShowBoxInChild(flags, caption, text))
        SDL_ShowSimpleMessageBox(flags, caption, text, WindowOf(owner));
    return IDOK;
}

namespace {

// The box a child shows (its SDL flags, caption and text), handed over in
// its environment; and the status of a child that could not start.
constexpr const char* kBoxFlagsVariable = "KAVAN4_SDL_BOX_FLAGS";
constexpr const char* kBoxCaptionVariable = "KAVAN4_SDL_BOX_CAPTION";
constexpr const char* kBoxTextVariable = "KAVAN4_SDL_BOX_TEXT";
// The box process itself ends with 0, so the parent can tell a box that was shown from a program
// that never started.
constexpr int kBoxNotStarted = 127;

// The flags variable marks a process started for a box. Without it this returns false and the
// program starts as usual; with it the call does not return.
bool RunAsBoxProcess()
{
    const char* flags = std::getenv(kBoxFlagsVariable);
    if (!flags)
        return false;
    const char* caption = std::getenv(kBoxCaptionVariable);
    const char* text = std::getenv(kBoxTextVariable);
    SDL_ShowSimpleMessageBox(Uint32(std::strtoul(flags, nullptr, 10)), caption ? caption : "", text ? text : "",
                             nullptr);
    // Ends without running exit handlers or static destructors, as the static set-up is still
    // under way at this point.
    _exit(0);
}

// A program of this backend started to show a box does that before any of
// its own code runs (in the static set-up of its objects), then ends.
[[maybe_unused]] const bool g_boxProcess = RunAsBoxProcess();

} // namespace

// SDL's box runs its own event loop (in a process of its own), deaf to
// SIGINT and SIGTERM: shown from a child in a process group of its own, the
// box is closed by those signals and the program goes on as after a click.
// The child starts the program's own file afresh (below) instead of calling
// SDL itself: a forked copy of this process would share the display
// connection, and SDL's steps around a box (the cursor, raising the focused
// window) sent from two processes on one connection break it ("X connection
// ... broken" when the program ends).
bool SdlBackend::ShowBoxInChild(uint32_t flags, const char* caption, const char* text)
{
    char self[4096];
    // readlink does not terminate the text, so one byte is kept back for the zero written below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return false;
    self[length] = '\0';
    // Everything the child needs is made before the fork: between fork and
    // exec a threaded program may call only async-signal-safe functions.
    std::vector<std::string> entries = {std::string(kBoxFlagsVariable) + "=" + std::to_string(flags),
                                        std::string(kBoxCaptionVariable) + "=" + (caption ? caption : ""),
                                        std::string(kBoxTextVariable) + "=" + (text ? text : "")};
    std::vector<char*> environment;
    // Drops box variables this process may have inherited, so that the child finds one value for
    // each; 14 is the length of the prefix.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "KAVAN4_SDL_BOX", 14) != 0)
            environment.push_back(*entry);
    // These pointers lead into the strings of `entries`, which must stay unchanged until the exec.
    for (std::string& entry : entries)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    char* arguments[] = {self, nullptr};

    // Blocked in this thread, the two signals stay pending for sigtimedwait below instead of
    // running their usual action here. This comes before the fork so that one arriving early is
    // not missed.
    sigset_t stop;
    sigset_t previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, &previous);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Parent and child both set the group, because either may run first; the group then exists
        // before the parent signals it.
        setpgid(0, 0);
        // An ignored signal and the blocked mask both survive an exec, so they are put back here
        // for the new program.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        execve(self, arguments, environment.data());
        _exit(kBoxNotStarted);
    }
    if (child < 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return false;
    }
    setpgid(child, child);
    int status = 0;
    for (;;) {
        // 0 means the child is still running; its process id, or -1 for an error, ends the wait.
        if (waitpid(child, &status, WNOHANG) != 0)
            break;
        // The wait for a signal doubles as the polling interval: the child is looked at again
        // about every 50 ms.
        timespec wait{0, 50 * 1000 * 1000};
        int signal = sigtimedwait(&stop, nullptr, &wait);
        if (signal == SIGINT || signal == SIGTERM) {
            // The negative number addresses the child's whole group, and so reaches a process that
            // SDL started for the box. sigtimedwait has already taken the signal, so it does not
            // strike this program once the mask is restored.
            kill(-child, SIGKILL);  // SDL's own box process ignores SIGTERM
            // Collects the killed child so that no zombie is left; the status is then cleared so
            // that the box counts as shown.
            waitpid(child, &status, 0);
            status = 0;
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // A child that could not start the program leaves the box to this process.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == kBoxNotStarted);
}

// Fails without a display or when SDL refuses the window. The GL attributes are read when a window
// is created, so they must be set before SDL_CreateWindow. The window starts hidden and is shown
// only after it is in m_windows, where the lookups by handle and by SDL id find it.
bool SdlBackend::NativeCreateWindow(HWND window, const RECT& rect, DWORD style, const char* title)
{
    if (!VideoAvailable())
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (!(style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* w = SDL_CreateWindow(title, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
    if (!w) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    m_windows[window] = w;
    if (style & WS_VISIBLE)
        SDL_ShowWindow(w);
    return true;
}

// Also drops the size awaited for the window and its focus, so that neither outlives the handle. A
// handle that is not in the map is ignored.
void SdlBackend::NativeDestroyWindow(HWND window)
{
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    SDL_DestroyWindow(it->second);
    m_windows.erase(it);
    m_expectedSizes.erase(window);
    if (m_focused == window)
        m_focused = nullptr;
}

void SdlBackend::NativeShowWindow(HWND window, int command)
{
    SDL_Window* w = WindowOf(window);
    if (!w)
        return;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(w);
        break;
    case SW_SHOWMINIMIZED:
        SDL_MinimizeWindow(w);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_MaximizeWindow(w);
        break;
    case SW_RESTORE:
        SDL_RestoreWindow(w);
        break;
    // Other commands, plain showing among them, just make the window visible.
    default:
        SDL_ShowWindow(w);
        break;
    }
}

// A fullscreen window is left alone, as its place and size belong to the display.
void SdlBackend::NativeMoveWindow(HWND window, const RECT& rect)
{
    SDL_Window* w = WindowOf(window);
    if (!w || (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN))
        return;
    int width = rect.right - rect.left, height = rect.bottom - rect.top, cw = 0, ch = 0;
    SDL_GetWindowSize(w, &cw, &ch);
    // The size is set only when it differs: an unchanged size would bring no event to use up the
    // expectation, and a later drag to that same size would then pass for the program's own.
    if (cw != width || ch != height) {
        ExpectSize(window, width, height);
        SDL_SetWindowSize(w, width, height);
    }
    SDL_SetWindowPosition(w, rect.left, rect.top);
}

void SdlBackend::NativeSetWindowStyle(HWND window, DWORD style)
{
    SDL_Window* w = WindowOf(window);
    if (!w)
        return;
    SDL_SetWindowBordered(w, (style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(w, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::NativeSetWindowTitle(HWND window, const char* title)
{
    if (SDL_Window* w = WindowOf(window))
        SDL_SetWindowTitle(w, title);
}

void SdlBackend::NativeSetMinimumSize(HWND window, int width, int height)
{
    if (SDL_Window* w = WindowOf(window))
        SDL_SetWindowMinimumSize(w, width, height);
}

// Decides between the two cursors that can be set: the device's wins while it is visible, then the
// system's, and otherwise the pointer is hidden. Both setters store their half and call this, so
// the order in which they are called does not matter.
void SdlBackend::ApplyCursor()
{
    if (!m_videoStarted)
        return;
    if (m_deviceCursorVisible && m_deviceCursor) {
        SDL_SetCursor(m_deviceCursor);
        SDL_ShowCursor(SDL_ENABLE);
        return;
    }
    if (m_systemCursorVisible && m_systemCursor) {
        // The handle is compared as a number: 32514 shows the wait cursor, any other handle that
        // is not null the arrow.
        bool wait = reinterpret_cast<uintptr_t>(m_systemCursor) == 32514;
        SDL_SetCursor(wait ? m_wait : m_arrow);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

void SdlBackend::NativeSetCursor(HCURSOR cursor, bool visible)
{
    m_systemCursor = cursor;
    m_systemCursorVisible = visible;
    ApplyCursor();
}

void SdlBackend::SetDeviceCursor(SDL_Cursor* cursor, bool visible)
{
    m_deviceCursor = cursor;
    m_deviceCursorVisible = visible;
    ApplyCursor();
}

// Applies the limit to every window in the map; null lifts it.
void SdlBackend::NativeClipCursor(const RECT* rect)
{
    for (auto& entry : m_windows) {
        if (!rect) {
            SDL_SetWindowMouseRect(entry.second, nullptr);
            continue;
        }
        int x = 0, y = 0;
        SDL_GetWindowPosition(entry.second, &x, &y);
        // SDL wants the area relative to the window while `rect` is in screen coordinates: a left
        // edge of 300 with the window at 100 becomes 200.
        SDL_Rect r{rect->left - x, rect->top - y, rect->right - rect->left, rect->bottom - rect->top};
        SDL_SetWindowMouseRect(entry.second, &r);
    }
}

// Uses the first display's desktop mode, and the base class's answer when there is no video or the
// query fails.
RECT SdlBackend::DesktopRect()
{
    SDL_DisplayMode mode{};
    if (VideoAvailable() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        return RECT{0, 0, mode.w, mode.h};
    return Backend::DesktopRect();
}

SDL_Window* SdlBackend::WindowOf(HWND window) const
{
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : it->second;
}

// Gives null for an id SDL no longer knows and for a window that is not in the map; Translate
// relies on this to ignore such events.
HWND SdlBackend::HandleOf(uint32_t windowId) const
{
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    for (const auto& entry : m_windows)
        if (entry.second == w)
            return entry.first;
    return nullptr;
}

HWND SdlBackend::FocusedWindow() const
{
    if (m_focused)
        return m_focused;
    // Focus that came before the window was ours to track.
    SDL_Window* focus = m_videoStarted ? SDL_GetKeyboardFocus() : nullptr;
    return focus ? HandleOf(SDL_GetWindowID(focus)) : nullptr;
}

// Holds one awaited size per window, a newer one replacing the older. It must be noted before the
// size is changed, so that it is there when Translate meets the event.
void SdlBackend::ExpectSize(HWND window, int width, int height)
{
    m_expectedSizes[window] = {width, height};
}

// A positive size makes the window keep reporting the picture's size while it is fullscreen; zero
// or less ends that. While the entry exists, Translate ignores SDL's resize events for the window
// and ToPicture converts the mouse position.
void SdlBackend::SetFullscreenPicture(HWND window, int width, int height)
{
    if (width > 0 && height > 0) {
        m_fullscreenPictures[window] = {width, height};
        // At once: the device's reset reads the client's size for the view.
        Windows().OnNativeResize(window, width, height);
    } else {
        m_fullscreenPictures.erase(window);
    }
}

// Turns a mouse position in the window into one in the fullscreen picture, in place. Without a
// picture entry, or without an SDL window, the position stays as it is.
void SdlBackend::ToPicture(HWND window, int& x, int& y) const
{
    auto picture = m_fullscreenPictures.find(window);
    SDL_Window* w = picture != m_fullscreenPictures.end() ? WindowOf(window) : nullptr;
    if (!w)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    const auto [pictureWidth, pictureHeight] = picture->second;
    SdlPictureFit::Of(pictureWidth, pictureHeight, width, height).ToPicture(pictureWidth, pictureHeight, x, y);
}

void SdlBackend::Translate(const SDL_Event& e)
{
    WindowSystem& ws = Windows();
    switch (e.type) {
    case SDL_WINDOWEVENT: {
        HWND hwnd = HandleOf(e.window.windowID);
        if (!hwnd)
            return;
        SDL_Window* w = WindowOf(hwnd);
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focused = hwnd;
            ws.OnActivate(hwnd, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Cleared only if this window still holds the focus, since another window's gain may
            // have been handled before this loss.
            if (m_focused == hwnd)
                m_focused = nullptr;
            ws.OnActivate(hwnd, false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            ws.OnMinimised(hwnd);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            ws.OnMaximised(hwnd, width, height);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            ws.OnRestored(hwnd, width, height);
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // A full screen keeps its picture's size: the picture is scaled.
            if (m_fullscreenPictures.count(hwnd))
                break;
            auto expected = m_expectedSizes.find(hwnd);
            // Both numbers must match the awaited pair; a size that differs leaves the expectation
            // in place for a later event.
            bool ours = expected != m_expectedSizes.end() && expected->second == std::make_pair(e.window.data1, e.window.data2);
            if (ours || (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN)) {
                // Used up by the first match, so that a later drag to the same size counts as the
                // user's.
                if (ours)
                    m_expectedSizes.erase(expected);
                ws.OnNativeResize(hwnd, e.window.data1, e.window.data2);
            } else {
                // A drag of the frame: the framework resets the device after it.
                ws.OnUserResize(hwnd, e.window.data1, e.window.data2);
            }
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            ws.OnMoved(hwnd, e.window.data1, e.window.data2);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            ws.OnExpose(hwnd);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            ws.OnCloseRequest(hwnd);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_QUIT:
        // SDL_QUIT names no window, so the request goes to the first one in the map.
        if (!m_windows.empty())
            ws.OnCloseRequest(m_windows.begin()->first);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND hwnd = HandleOf(e.key.windowID);
        WORD vk = VirtualKeyFromScancode(e.key.keysym.scancode);
        // Needs a known window as well as a mapped key; the raw scancode goes along, cut to a
        // byte.
        if (hwnd && vk)
            ws.OnKey(hwnd, vk, e.type == SDL_KEYDOWN, BYTE(e.key.keysym.scancode));
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMOVED:
        m_padKeys.Take(e);
        break;
    case SDL_MOUSEMOTION:
        if (HWND hwnd = HandleOf(e.motion.windowID)) {
            int x = e.motion.x, y = e.motion.y;
            ToPicture(hwnd, x, y);
            ws.OnMouseMove(hwnd, x, y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND hwnd = HandleOf(e.button.windowID);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        // Buttons other than left and right leave the message 0 and are dropped below.
        if (e.button.button == SDL_BUTTON_LEFT)
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (hwnd && message) {
            int x = e.button.x, y = e.button.y;
            ToPicture(hwnd, x, y);
            ws.OnMouseButton(hwnd, message, x, y);
        }
        break;
    }
    default:
        break;
    }
}

// Empties the queue before drawing, so the dialog view draws once per call with every waiting
// event taken in. The view is shown an event before Translate, but does not hold it back:
// Translate gets it as well.
void SdlBackend::PumpEvents()
{
    if (!m_videoStarted)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (m_dialogView)
            m_dialogView->ProcessEvent(e);
        Translate(e);
    }
    if (m_dialogView)
        m_dialogView->Draw();
}

bool SdlBackend::WaitEvents()
{
    if (!m_videoStarted)
        return false;
    // With null the event stays in the queue for PumpEvents. The wait ends after 100 ms at the
    // latest, and true means only that there was something to wait on, not that an event came.
    SDL_WaitEventTimeout(nullptr, 100);
    return true;
}

FilterGraphFactory* SdlBackend::VideoGraphs()
{
    if (!m_videoGraphs) {
        // Made first because the factory is given a plain pointer to it; m_videoAudio is what owns
        // the object.
        m_videoAudio = std::make_unique<PcmVideoAudioOutput>();
        m_videoGraphs = std::make_unique<FfmpegGraphFactory>(m_videoAudio.get(), true);
    }
    return m_videoGraphs.get();
}

DialogView* SdlBackend::NativeDialogView()
{
    if (!m_dialogView)
        m_dialogView = std::make_unique<SdlDialogView>(*this);
    return m_dialogView.get();
}

// Gives the reason graphics could not start, or null when neither failure was recorded. The lack
// of a display is tested first, as without one there can be no context either.
const char* SdlBackend::MissingGraphicsText() const
{
    if (m_videoFailed)
        return "No display was found: Kavan4 needs an X11 or Wayland desktop with OpenGL 3.3.";
    if (m_glContextFailed)
        return "The display gives no OpenGL 3.3 core context with ARB_clip_control: Kavan4 draws with it.";
    return nullptr;
}

// Null without a display; otherwise a new object on each call, which the backend does not keep.
// The version argument is ignored.
IDirect3D9* SdlBackend::CreateDirect3D(UINT)
{
    if (!VideoAvailable())
        return nullptr;
    return new SdlDirect3D(*this);
}

InputSystem* SdlBackend::Input()
{
    if (!m_input)
        m_input = std::make_unique<SdlInput>(*this);
    return m_input.get();
}

// Reports success in either case: when OpenAL cannot be opened, a silent device takes its place,
// its clock taken from this backend's performance counter, so the caller needs no path of its own
// for missing sound.
HRESULT SdlBackend::CreateDirectSound(IDirectSound8** directSound)
{
    if (SUCCEEDED(CreateOpenALDirectSound(directSound)))
        return DS_OK;
    std::fprintf(stderr, "Sound: no audio device; playing silently\n");
    *directSound = new HeadlessDirectSound({[this] { return PerformanceCounter() * 100; }, {}, {}, {}});
    return DS_OK;
}

} // namespace Platform
