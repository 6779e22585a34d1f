#pragma once
// The Win32 window model on top of a backend: window classes, windows with
// their styles, rectangles and user data, the message queue, accelerators,
// the cursor and the few GDI bitmaps a cursor has. Backends create the native
// window and feed native events in through the On... calls, which turn them
// into the messages a Windows program receives.
//
// Window frames belong to the desktop's window manager, outside the client
// area, so the layer's frame metrics are zero: a window's outer rectangle and
// its client rectangle have the same size.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace Platform {

class Backend;

struct WindowRecord {
    HWND handle = nullptr;
    std::string className;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR classCursor = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extraBytes;
    bool visible = false;
    bool needsPaint = false;
    bool dialog = false;
    int dialogId = 0;
};

class WindowSystem {
public:
    explicit WindowSystem(Backend& backend);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Classes and windows.
    ATOM RegisterClass(const WNDCLASSEXA& windowClass);
    bool GetClassInfo(const char* name, WNDCLASSEXA* out) const;
    HWND CreateWindow(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                      int width, int height, HMENU menu, HINSTANCE instance, int dialogId);
    bool DestroyWindow(HWND window);
    bool ShowWindow(HWND window, int command);
    bool UpdateWindow(HWND window);
    bool SetWindowPos(HWND window, int x, int y, int width, int height, UINT flags);
    LONG GetWindowLong(HWND window, int index);
    LONG SetWindowLong(HWND window, int index, LONG value);
    LONG_PTR GetWindowLongPtr(HWND window, int index);
    LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
    bool SetTitle(HWND window, const char* title);
    bool SetMenu(HWND window, HMENU menu);
    WindowRecord* Find(HWND window);
    HWND DesktopWindow() const;
    RECT DesktopRect() const;
    // The rectangle of a window (the desktop window included).
    bool WindowRect(HWND window, RECT* rect);

    // Messages.
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Post from another thread (a video's streaming thread): queued at the next Peek.
    void PostFromAnyThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Peek(MSG* msg, bool remove);
    int Get(MSG* msg);
    LRESULT Dispatch(const MSG* msg);
    LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PostQuit(int exitCode);
    const std::deque<MSG>& Queue() const { return m_queue; }
    bool KeyDown(int virtualKey) const { return m_keys[size_t(virtualKey) & 0xFF]; }

    // Accelerators.
    HACCEL LoadAccelerators(int id);
    bool Translate(HWND window, HACCEL table, const MSG* msg);
    bool DestroyAccelerators(HACCEL table);

    // Cursor.
    HCURSOR SetCursor(HCURSOR cursor);
    HCURSOR CurrentCursor() const { return m_cursor; }
    int ShowCursor(bool show);
    int CursorCount() const { return m_cursorCount; }
    POINT CursorPos() const { return m_cursorPos; }
    bool ClipCursor(const RECT* rect);
    bool CursorClipped(RECT* rect) const;

    // The cursors' bitmaps.
    bool GetIconInfo(HICON icon, ICONINFO* info);
    int GetObject(HGDIOBJ object, int size, void* out);
    int GetDIBits(HBITMAP bitmap, UINT startLine, UINT lines, void* bits, BITMAPINFO* info);
    bool DeleteObject(HGDIOBJ object);
    size_t LiveBitmaps() const { return m_bitmaps.size(); }

    // Native events (from the backend's event pump or a test script).
    void OnActivate(HWND window, bool active);
    void OnUserResize(HWND window, int width, int height);
    void OnMinimised(HWND window);
    void OnMaximised(HWND window, int width, int height);
    void OnRestored(HWND window, int width, int height);
    void OnMoved(HWND window, int x, int y);
    void OnCloseRequest(HWND window);
    void OnKey(HWND window, WORD virtualKey, bool down, BYTE scanCode = 0);
    void OnMouseMove(HWND window, int clientX, int clientY);
    void OnMouseButton(HWND window, UINT message, int clientX, int clientY);
    void OnExpose(HWND window);
    // The native window changed size without the user (a full-screen switch).
    void OnNativeResize(HWND window, int width, int height);
    HWND ActiveWindow() const { return m_active; }

private:
    struct Bitmap {
        int width = 0;
        int height = 0;
        int bitsPerPixel = 32;
        std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
    };
    HBITMAP NewBitmap(Bitmap bitmap);
    void SetClientSize(WindowRecord& w, int width, int height);
    MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;
    WPARAM ButtonState() const;

    Backend& m_backend;
    std::vector<WNDCLASSEXA> m_classes;
    std::vector<std::string> m_classNames;
    std::map<HWND, WindowRecord> m_windows;
    uintptr_t m_nextHandle = 0x100;
    std::deque<MSG> m_queue;
    std::mutex m_inboxLock;
    std::vector<MSG> m_inbox;
    bool m_quitPending = false;
    int m_quitCode = 0;
    HWND m_active = nullptr;
    std::array<bool, 256> m_keys{};
    std::map<HACCEL, std::vector<ACCEL>> m_accelerators;
    uintptr_t m_nextAccelerator = 0x10;
    HCURSOR m_cursor = nullptr;
    int m_cursorCount = 0;
    POINT m_cursorPos{};
    bool m_clipped = false;
    RECT m_clip{};
    std::map<HBITMAP, Bitmap> m_bitmaps;
    uintptr_t m_nextBitmap = 0x5000;
};

} // namespace Platform
