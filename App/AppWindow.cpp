/*
 * Registers a window class, creates a top-level window or a dialog of that class, and ties the
 * window to its C++ object. Creation parks the object in g_creating, because the window procedure
 * is called before the create call returns a handle. StaticWindowProc takes the parked object at
 * the first message, stores it in the window's user data, and from then on passes messages to the
 * object's HandleMessage. Both creation paths run in the same order: resources, class, window.
 */
#include "App/AppWindow.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Win32/Win32.h"

namespace {

// The object whose window is being created, until its first message.
AppWindow* g_creating = nullptr;

// Extra window bytes a dialog class needs.
constexpr int kDialogWindowExtra = 30;
// The background brush value of the class (a system colour plus one).
constexpr uintptr_t kBackgroundBrush = 16;

} // namespace

AppWindow::AppWindow(HINSTANCE instance)
    : m_instance(instance)
{
}

AppWindow::~AppWindow()
{
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
    if (m_menu)
        DestroyMenu(m_menu);
    m_accelerators = nullptr;
    m_menu = nullptr;
    m_window = nullptr;
}

bool AppWindow::Create(const char* className, const char* title, int width, int height)
{
    // The cursors come first because RegisterWindowClass copies m_cursor into the class.
    LoadResources();
    if (!RegisterWindowClass(className, false))
        return false;
    return CreateMainWindow(title, width, height);
}

bool AppWindow::CreateDialog(int dialogId, const char* className)
{
    LoadResources();
    if (!RegisterWindowClass(className, true))
        return false;
    if (!CreateDialogWindow(dialogId))
        return false;
    // CreateDialogParamA is given no dialog procedure, so WM_INITDIALOG is sent by hand. It
    // arrives at HandleMessage after m_window, the rectangles and the title have been filled in.
    SendMessageA(m_window, WM_INITDIALOG, 0, 0);
    return true;
}

bool AppWindow::LoadResources()
{
    // Cursors loaded with a null instance are shared system cursors, so the destructor does not
    // free them.
    m_classCursor = LoadCursorA(nullptr, IDC_ARROW);
    m_cursor = m_classCursor;
    m_waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    return m_classCursor != nullptr;
}

bool AppWindow::RegisterWindowClass(const char* className, bool dialog)
{
    if (className && *className)
        std::snprintf(m_className, sizeof m_className, "%s", className);
    else
        std::snprintf(m_className, sizeof m_className, "Unknown_Class_%d", std::rand());
    WNDCLASSEXA existing{};
    // A name already registered for this instance is a failure, not a reuse, so creating a second
    // window under the same class name returns false.
    if (GetClassInfoExA(m_instance, m_className, &existing))
        return false;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StaticWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = dialog ? kDialogWindowExtra : 0;
    wc.hInstance = m_instance;
    wc.hIcon = m_icon;
    wc.hCursor = m_cursor;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(kBackgroundBrush);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = m_className;
    return RegisterClassExA(&wc) != 0;
}

bool AppWindow::CreateDialogWindow(int dialogId)
{
    m_dialogId = dialogId;
    g_creating = this;
    m_window = CreateDialogParamA(m_instance, MAKEINTRESOURCEA(dialogId), nullptr, nullptr, 0);
    g_creating = nullptr; // never left parked for another window
    if (!m_window)
        return false;
    GetClientRect(m_window, &m_clientRect);
    GetWindowRect(m_window, &m_windowRect);
    GetWindowTextA(m_window, m_title, sizeof m_title);
    ShowWindow(m_window, SW_SHOWNORMAL);
    return true;
}

bool AppWindow::CreateMainWindow(const char* title, int width, int height)
{
    std::snprintf(m_title, sizeof m_title, "%s", title && *title ? title : "Untitled App");
    m_width = width;
    m_height = height;
    RECT rect{0, 0, width, height};
    m_clientRect = rect;
    if (!AdjustWindowRect(&rect, m_style, FALSE))
        return false;
    CenterRect(&rect);
    g_creating = this;
    // The outer size is the requested one; only the position is the adjusted rectangle's.
    m_window = CreateWindowExA(0, m_className, m_title, m_style, rect.left, rect.top, width, height, nullptr, m_menu,
                               m_instance, nullptr);
    g_creating = nullptr; // never left parked for another window
    if (!m_window)
        return false;
    GetWindowRect(m_window, &m_windowRect);
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    return true;
}

// Keeps the size and moves the rectangle to the middle of the desktop window. On a 1920x1080
// desktop an 816x639 rectangle gets left 552 and top 220, the half pixel being cut off. A
// rectangle larger than the desktop gets a negative offset.
void AppWindow::CenterRect(RECT* rect)
{
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
    rect->left = desktop.left + ((desktop.right - desktop.left) - w) / 2;
    rect->top = desktop.top + ((desktop.bottom - desktop.top) - h) / 2;
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
}

LRESULT AppWindow::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* object = reinterpret_cast<AppWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // This runs for the first message of a new window, while the create call is still in progress.
    // m_window is not yet set then, so handlers of creation messages must use the window argument.
    if (!object && g_creating) {
        object = g_creating;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        g_creating = nullptr;
    }
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    // A C++ exception must not unwind through the system code that called this procedure, so it
    // ends here as E_FAIL.
    try {
        return object->HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        return E_FAIL;
    }
}
