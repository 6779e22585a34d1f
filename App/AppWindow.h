#pragma once
// The window half of the application framework: registers a window class,
// creates a top-level window or a dialog from a resource, and routes every
// message of its window to the object's HandleMessage.
#include "Platform/Win32/Win32Types.h"

class AppWindow {
public:
    explicit AppWindow(HINSTANCE instance);
    virtual ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    virtual bool Create(const char* className, const char* title, int width, int height);
    virtual bool CreateDialog(int dialogId, const char* className);
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool LoadResources();
    virtual bool RegisterWindowClass(const char* className, bool dialog);
    virtual bool CreateDialogWindow(int dialogId);
    virtual bool CreateMainWindow(const char* title, int width, int height);
    virtual void CenterRect(RECT* rect);

    // The procedure of every framework window.
    static LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Window() const { return m_window; }
    const char* Title() const { return m_title; }
    const char* ClassName() const { return m_className; }
    DWORD Style() const { return m_style; }

protected:
    HINSTANCE m_instance;
    HWND m_window = nullptr;
    int m_dialogId = 0;
    DWORD m_style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    char m_title[256] = {};
    char m_className[256] = {};
    int m_width = 0;
    int m_height = 0;
    RECT m_clientRect{};
    RECT m_windowRect{};
    HMENU m_menu = nullptr;
    HICON m_icon = nullptr;
    HACCEL m_accelerators = nullptr;
    HCURSOR m_classCursor = nullptr;
    HCURSOR m_cursor = nullptr;
    HCURSOR m_waitCursor = nullptr;
};
