/*
 * Keeps the window, message, cursor, accelerator and bitmap state behind the Win32 calls and asks
 * the Backend to carry out the native side. The On... methods turn native events into posted
 * messages; Peek and Get hand those to the program's loop, and Dispatch passes them to the window
 * procedure through Send. Send runs the procedure at once, so it may destroy the window, and a
 * WindowRecord pointer found before a Send must be looked up again afterwards. Queue and window
 * map are used without a lock, so other threads must go through PostFromAnyThread, whose inbox
 * Peek empties.
 */
#include "Platform/Win32/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Platform/Backend.h"
#include "Platform/Dialog/DialogSystem.h"
#include "Platform/Win32/Resources.h"

namespace Platform {

namespace {

// The predefined cursors are their resource numbers.
HCURSOR PredefinedCursor(uintptr_t id)
{
    return reinterpret_cast<HCURSOR>(id);
}

// The arrow: 'X' black, '.' white, blank transparent; hot spot top left.
const char* const kArrow[] = {
    "X",
    "XX",
    "X.X",
    "X..X",
    "X...X",
    "X....X",
    "X.....X",
    "X......X",
    "X.......X",
    "X........X",
    "X.........X",
    "X......XXXXX",
    "X...X..X",
    "X..XX..X",
    "X.X  X..X",
    "XX   X..X",
    "X     X..X",
    "      X..X",
    "       XX",
};

// The hourglass of the wait cursor, hot spot in its middle.
const char* const kWait[] = {
    "XXXXXXXXXXX",
    "X.........X",
    " X.......X",
    "  X.....X",
    "   X...X",
    "    X.X",
    "   X...X",
    "  X.....X",
    " X.......X",
    "X.........X",
    "XXXXXXXXXXX",
};

// Builds the key message's lParam: repeat count 1 in the low word, scan code from bit 16, Alt in
// bit 29, previous state in bit 30, release in bit 31. Scan code 0x1E gives 0x001E0001 on a first
// press and 0xC01E0001 on release.
LPARAM KeyLParam(BYTE scanCode, bool alt, bool up, bool wasDown)
{
    uint32_t v = 1u | (uint32_t(scanCode) << 16);
    if (alt)
        v |= 1u << 29;
    // A key being released must have been down, so bit 30 is set on release whatever the caller
    // recorded.
    if (wasDown || up)
        v |= 1u << 30;
    if (up)
        v |= 1u << 31;
    // Going through int32_t sign-extends a release to a negative LPARAM on a 64-bit build, so
    // readers should cut the value to 32 bits before testing bits.
    return LPARAM(int32_t(v));
}

} // namespace

WindowSystem::WindowSystem(Backend& backend)
    : m_backend(backend)
{
}

WindowSystem::~WindowSystem() = default;

ATOM WindowSystem::RegisterClass(const WNDCLASSEXA& windowClass)
{
    // A name that is already registered is refused, ignoring case, because GetClassInfo would find
    // only the first entry.
    if (!windowClass.lpszClassName || !windowClass.lpfnWndProc || GetClassInfo(windowClass.lpszClassName, nullptr))
        return 0;
    // The two containers run in parallel: entry i of one belongs to entry i of the other, so they
    // must grow together.
    m_classNames.emplace_back(windowClass.lpszClassName);
    m_classes.push_back(windowClass);
    m_classes.back().lpszClassName = nullptr; // names live in m_classNames
    // The atom is the one-based position of the class, which leaves 0 free to mean failure.
    return ATOM(m_classes.size());
}

bool WindowSystem::GetClassInfo(const char* name, WNDCLASSEXA* out) const
{
    if (!name)
        return false;
    for (size_t i = 0; i < m_classes.size(); ++i) {
        if (strcasecmp(m_classNames[i].c_str(), name) == 0) {
            // A null out turns the call into a plain existence test, which RegisterClass relies
            // on.
            if (out) {
                *out = m_classes[i];
                out->lpszClassName = m_classNames[i].c_str();
            }
            return true;
        }
    }
    return false;
}

HWND WindowSystem::CreateWindow(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                                int y, int width, int height, HMENU menu, HINSTANCE instance, int dialogId)
{
    WNDCLASSEXA wc{};
    if (!GetClassInfo(className, &wc))
        return nullptr;
    // Handles are plain numbers that go up by 4 and are used as map keys; they are not addresses.
    // The number is spent even if the creation fails below.
    HWND handle = reinterpret_cast<HWND>(m_nextHandle);
    m_nextHandle += 4;
    WindowRecord w;
    w.handle = handle;
    w.className = wc.lpszClassName;
    w.procedure = wc.lpfnWndProc;
    w.instance = instance;
    w.classCursor = wc.hCursor;
    w.title = title ? title : "";
    w.style = style;
    w.exStyle = exStyle;
    // Negative sizes become zero, so the stored rectangle never has its right edge left of its
    // left edge.
    w.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w.menu = menu;
    w.extraBytes.assign(size_t(std::max(wc.cbWndExtra, 0)), 0);
    w.visible = (style & WS_VISIBLE) != 0;
    w.needsPaint = true;
    w.dialog = dialogId != 0;
    w.dialogId = dialogId;
    // The record must be in the map before the first Send, which looks the window up to find its
    // procedure.
    m_windows[handle] = w;
    if (!m_backend.NativeCreateWindow(handle, w.rect, style, w.title.c_str())) {
        m_windows.erase(handle);
        return nullptr;
    }
    // The procedure is asked for its size limits before WM_CREATE. Only the minimum is read back,
    // and it reaches the backend when either direction is above zero.
    MINMAXINFO info{};
    info.ptMaxTrackSize = POINT{32767, 32767};
    Send(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0)
        m_backend.NativeSetMinimumSize(handle, info.ptMinTrackSize.x, info.ptMinTrackSize.y);
    // The procedure may have destroyed the window while handling the message, so the handle is
    // checked again here and after WM_CREATE.
    if (!Find(handle))
        return nullptr;
    Send(handle, WM_CREATE, 0, 0);
    return Find(handle) ? handle : nullptr;
}

WindowRecord* WindowSystem::Find(HWND window)
{
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

HWND WindowSystem::DesktopWindow() const
{
    return reinterpret_cast<HWND>(uintptr_t(0x10));
}

RECT WindowSystem::DesktopRect() const
{
    return m_backend.DesktopRect();
}

bool WindowSystem::WindowRect(HWND window, RECT* rect)
{
    if (!rect)
        return false;
    if (window == DesktopWindow()) {
        *rect = DesktopRect();
        return true;
    }
    WindowRecord* w = Find(window);
    if (!w)
        return false;
    *rect = w->rect;
    return true;
}

bool WindowSystem::DestroyWindow(HWND window)
{
    if (!Find(window))
        return false;
    // WM_DESTROY goes out while the record still exists, so the procedure can still read its user
    // data and extra bytes.
    Send(window, WM_DESTROY, 0, 0);
    // The record is looked up again because the procedure has just run. The dialog system hears of
    // the loss before the record is erased.
    if (WindowRecord* w = Find(window); w && w->dialog)
        m_backend.Dialogs().WindowDestroyed(window);
    m_backend.NativeDestroyWindow(window);
    m_windows.erase(window);
    if (m_active == window)
        m_active = nullptr;
    // Messages still queued for the window go nowhere.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [window](const MSG& m) { return m.hwnd == window; }),
                  m_queue.end());
    return true;
}

bool WindowSystem::ShowWindow(HWND window, int command)
{
    WindowRecord* w = Find(window);
    if (!w)
        return false;
    bool wasVisible = w->visible;
    w->visible = command != SW_HIDE;
    if (w->visible)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    // Showing the window marks it for painting; hiding it keeps a paint that was already due, to
    // be delivered once it is visible again.
    w->needsPaint = w->needsPaint || w->visible;
    m_backend.NativeShowWindow(window, command);
    // Showing a window activates it, as on Windows; the activation is sent
    // before ShowWindow returns.
    if ((command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_RESTORE) && m_active != window) {
        // Setting m_active before the Send keeps a later OnActivate for the same window from
        // posting a second activation. The Send comes last, since the procedure may destroy the
        // window and leave w dangling.
        m_active = window;
        Send(window, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    // The result is the earlier visibility, not success, so false can also mean that the window
    // was hidden.
    return wasVisible;
}

bool WindowSystem::UpdateWindow(HWND window)
{
    WindowRecord* w = Find(window);
    if (!w)
        return false;
    // The paint is sent straight to the procedure, ahead of messages still in the queue. An
    // invalid but hidden window gets nothing.
    if (w->needsPaint && w->visible)
        Send(window, WM_PAINT, 0, 0);
    return true;
}

// The stored rectangle is treated as the client area, so moving right and bottom while left and
// top stay put is all a resize needs.
void WindowSystem::SetClientSize(WindowRecord& w, int width, int height)
{
    w.rect.right = w.rect.left + width;
    w.rect.bottom = w.rect.top + height;
}

bool WindowSystem::SetWindowPos(HWND window, int x, int y, int width, int height, UINT flags)
{
    WindowRecord* w = Find(window);
    if (!w)
        return false;
    // The old size is taken before left and top change, because with SWP_NOSIZE it is needed to
    // rebuild right and bottom at the new position.
    int oldW = w->rect.right - w->rect.left, oldH = w->rect.bottom - w->rect.top;
    int newW = (flags & SWP_NOSIZE) ? oldW : width;
    int newH = (flags & SWP_NOSIZE) ? oldH : height;
    if (!(flags & SWP_NOMOVE)) {
        w->rect.left = x;
        w->rect.top = y;
    }
    SetClientSize(*w, newW, newH);
    m_backend.NativeMoveWindow(window, w->rect);
    if (flags & SWP_SHOWWINDOW && !w->visible) {
        w->visible = true;
        w->style |= WS_VISIBLE;
        m_backend.NativeShowWindow(window, SW_SHOW);
    }
    // WM_SIZE is sent, not posted, so the procedure has handled the new size before the call
    // returns. A pure move sends no message from here.
    if (newW != oldW || newH != oldH)
        Send(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(newW), WORD(newH)));
    return true;
}

LONG WindowSystem::GetWindowLong(HWND window, int index)
{
    WindowRecord* w = Find(window);
    if (!w)
        return 0;
    if (index == GWL_STYLE)
        return LONG(w->style);
    if (index == GWL_USERDATA)
        return LONG(w->userData);
    // Four bytes must fit from the index on: with 8 extra bytes, indexes 0 to 4 pass and 5 is
    // refused. memcpy copes with offsets that are not aligned.
    if (index >= 0 && size_t(index) + 4 <= w->extraBytes.size()) {
        LONG v;
        std::memcpy(&v, &w->extraBytes[size_t(index)], 4);
        return v;
    }
    return 0;
}

LONG WindowSystem::SetWindowLong(HWND window, int index, LONG value)
{
    WindowRecord* w = Find(window);
    if (!w)
        return 0;
    LONG old = GetWindowLong(window, index);
    if (index == GWL_STYLE) {
        w->style = DWORD(value);
        // The visible flag mirrors the WS_VISIBLE bit, so writing the style must update both or
        // painting would follow a stale flag.
        w->visible = (w->style & WS_VISIBLE) != 0;
        m_backend.NativeSetWindowStyle(window, w->style);
    } else if (index == GWL_USERDATA) {
        w->userData = value;
    } else if (index >= 0 && size_t(index) + 4 <= w->extraBytes.size()) {
        std::memcpy(&w->extraBytes[size_t(index)], &value, 4);
    }
    return old;
}

LONG_PTR WindowSystem::GetWindowLongPtr(HWND window, int index)
{
    WindowRecord* w = Find(window);
    if (!w)
        return 0;
    if (index == GWLP_USERDATA)
        return w->userData;
    // Only the user-data slot is pointer-sized; the other indexes go through the 32-bit call, so a
    // pointer kept in the extra bytes would lose its upper half.
    return GetWindowLong(window, index);
}

LONG_PTR WindowSystem::SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    WindowRecord* w = Find(window);
    if (!w)
        return 0;
    if (index == GWLP_USERDATA) {
        LONG_PTR old = w->userData;
        w->userData = value;
        return old;
    }
    return SetWindowLong(window, index, LONG(value));
}

bool WindowSystem::SetTitle(HWND window, const char* title)
{
    WindowRecord* w = Find(window);
    if (!w)
        return false;
    w->title = title ? title : "";
    m_backend.NativeSetWindowTitle(window, w->title.c_str());
    return true;
}

bool WindowSystem::SetMenu(HWND window, HMENU menu)
{
    WindowRecord* w = Find(window);
    if (!w)
        return false;
    w->menu = menu;
    return true;
}

MSG WindowSystem::Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // Time and cursor position are those of the moment the message is made, not of the moment it
    // is read.
    m.time = m_backend.Milliseconds();
    m.pt = m_cursorPos;
    return m;
}

bool WindowSystem::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed and queues a message bound to no window; a handle that is not in
    // the map is refused.
    if (window && !Find(window))
        return false;
    m_queue.push_back(Make(window, message, wParam, lParam));
    return true;
}

LRESULT WindowSystem::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* w = Find(window);
    if (!w)
        return 0;
    return w->procedure(window, message, wParam, lParam);
}

// Touches only the inbox, under its lock. Time and position stay empty here because Peek posts the
// message again through Make, which fills them in.
void WindowSystem::PostFromAnyThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> hold(m_inboxLock);
    m_inbox.push_back(MSG{window, message, wParam, lParam, 0, POINT{}});
}

bool WindowSystem::Peek(MSG* msg, bool remove)
{
    // Native events are pumped first, so messages they post come ahead of those waiting in the
    // inbox.
    m_backend.PumpEvents();
    {
        std::lock_guard<std::mutex> hold(m_inboxLock);
        // Post drops entries whose window has gone since another thread queued them.
        for (const MSG& m : m_inbox)
            Post(m.hwnd, m.message, m.wParam, m.lParam);
        m_inbox.clear();
    }
    if (!m_queue.empty()) {
        MSG m = m_queue.front();
        if (remove)
            m_queue.pop_front();
        if (msg)
            *msg = m;
        return true;
    }
    // Quit is reported only once the queue is empty, so messages posted before or after PostQuit
    // are still delivered first. The flag goes only when the caller removes the message.
    if (m_quitPending) {
        if (msg)
            *msg = Make(nullptr, WM_QUIT, WPARAM(m_quitCode), 0);
        if (remove)
            m_quitPending = false;
        return true;
    }
    for (auto& entry : m_windows) {
        if (entry.second.needsPaint && entry.second.visible) {
            // WM_PAINT is never queued: it comes while the window stays invalid.
            if (msg)
                *msg = Make(entry.first, WM_PAINT, 0, 0);
            // Paint has the lowest rank and ignores the remove flag. It comes back on each call
            // until needsPaint is cleared, which DefaultProcedure does; a procedure that keeps
            // WM_PAINT to itself would see it again and again.
            return true;
        }
    }
    return false;
}

int WindowSystem::Get(MSG* msg)
{
    for (;;) {
        if (Peek(msg, true))
            return msg->message == WM_QUIT ? 0 : 1;
        // With nothing to deliver, the loop waits in the backend. A false result ends it with -1,
        // which callers must tell apart from the 0 that means quit.
        if (!m_backend.WaitEvents()) {
            if (msg)
                *msg = Make(nullptr, WM_NULL, 0, 0);
            return -1;
        }
    }
}

LRESULT WindowSystem::Dispatch(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WindowSystem::DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    WindowRecord* w = Find(window);
    if (!w)
        return 0;
    switch (message) {
    case WM_CLOSE:
        // The record is gone after this call, so w must not be used past this point.
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        w->needsPaint = false;
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETCURSOR:
        if (w->classCursor)
            SetCursor(w->classCursor);
        return 0;
    case WM_SYSKEYDOWN:
        // Closing runs as a chain, F4 to SC_CLOSE to WM_CLOSE to DestroyWindow, and each step is
        // sent through the window's own procedure, which can stop it by not passing the message
        // on.
        if (wParam == 0x73 /* F4 */)
            Send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off first: 0xF063 is still handled as SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            Send(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            m_backend.NativeShowWindow(window, SW_SHOWMINIMIZED);
            break;
        case SC_MAXIMIZE:
            m_backend.NativeShowWindow(window, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            m_backend.NativeShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

void WindowSystem::PostQuit(int exitCode)
{
    // Only a flag and a code are stored, so a second call before the quit is read replaces the
    // code.
    m_quitPending = true;
    m_quitCode = exitCode;
}

HACCEL WindowSystem::LoadAccelerators(int id)
{
    const std::vector<ACCEL>* table = FindAcceleratorResource(id);
    if (!table)
        return nullptr;
    HACCEL handle = reinterpret_cast<HACCEL>(m_nextAccelerator);
    m_nextAccelerator += 4;
    // Each load gets its own copy under its own handle, so destroying one does not affect another
    // load of the same id.
    m_accelerators[handle] = *table;
    return handle;
}

bool WindowSystem::Translate(HWND window, HACCEL table, const MSG* msg)
{
    auto it = m_accelerators.find(table);
    if (it == m_accelerators.end() || !msg || !Find(window))
        return false;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return false;
    // Alt is read from bit 29 of the message, while Shift and Control come from m_keys, which
    // OnKey updates as events arrive and not as messages are read.
    bool alt = msg->message == WM_SYSKEYDOWN && (uint32_t(msg->lParam) & (1u << 29));
    bool shift = m_keys[VK_SHIFT];
    bool control = m_keys[VK_CONTROL];
    for (const ACCEL& a : it->second) {
        if (!(a.fVirt & FVIRTKEY) || a.key != WORD(msg->wParam))
            continue;
        // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
        if (bool(a.fVirt & FALT) != alt || bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != control)
            continue;
        // The 1 in the high word marks the command as coming from an accelerator. True tells the
        // caller that the key is used up, so it should not be dispatched as well.
        Send(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return true;
    }
    return false;
}

bool WindowSystem::DestroyAccelerators(HACCEL table)
{
    return m_accelerators.erase(table) != 0;
}

HCURSOR WindowSystem::SetCursor(HCURSOR cursor)
{
    HCURSOR old = m_cursor;
    m_cursor = cursor;
    m_backend.NativeSetCursor(m_cursor, m_cursorCount >= 0);
    return old;
}

int WindowSystem::ShowCursor(bool show)
{
    // This is a counter, not a switch: the cursor shows while it is 0 or more, so two hides need
    // two shows.
    m_cursorCount += show ? 1 : -1;
    m_backend.NativeSetCursor(m_cursor, m_cursorCount >= 0);
    return m_cursorCount;
}

bool WindowSystem::ClipCursor(const RECT* rect)
{
    m_clipped = rect != nullptr;
    if (rect)
        m_clip = *rect;
    m_backend.NativeClipCursor(rect);
    return true;
}

bool WindowSystem::CursorClipped(RECT* rect) const
{
    if (m_clipped && rect)
        *rect = m_clip;
    return m_clipped;
}

HBITMAP WindowSystem::NewBitmap(Bitmap bitmap)
{
    HBITMAP handle = reinterpret_cast<HBITMAP>(m_nextBitmap);
    m_nextBitmap += 4;
    m_bitmaps[handle] = std::move(bitmap);
    return handle;
}

bool WindowSystem::GetIconInfo(HICON icon, ICONINFO* info)
{
    const char* const* rows = nullptr;
    size_t count = 0;
    DWORD hotX = 0, hotY = 0;
    if (icon == PredefinedCursor(32512)) {
        rows = kArrow;
        count = sizeof kArrow / sizeof kArrow[0];
    } else if (icon == PredefinedCursor(32514)) {
        rows = kWait;
        count = sizeof kWait / sizeof kWait[0];
        hotX = 5;
        hotY = 5;
    }
    if (!rows || !info)
        return false;
    Bitmap colour, mask;
    // Both bitmaps are 32 by 32 with the drawing in the top left corner; the rest stays
    // transparent.
    colour.width = mask.width = 32;
    colour.height = mask.height = 32;
    mask.bitsPerPixel = 1;
    colour.pixels.assign(32 * 32, 0);
    mask.pixels.assign(32 * 32, 0xFFFFFF);
    for (size_t y = 0; y < count; ++y) {
        // Rows have different lengths, so each is read up to its terminating zero, and pixels
        // beyond it keep their transparent start value.
        for (size_t x = 0; rows[y][x]; ++x) {
            char c = rows[y][x];
            if (c == ' ')
                continue;
            // A mask value of 0 marks a drawn pixel and 0xFFFFFF a transparent one. The mask is
            // needed because an 'X' and an empty pixel are both 0 in the colour bitmap.
            mask.pixels[y * 32 + x] = 0;
            colour.pixels[y * 32 + x] = c == '.' ? 0xFFFFFF : 0;
        }
    }
    info->fIcon = FALSE;
    info->xHotspot = hotX;
    info->yHotspot = hotY;
    // The caller receives two new bitmaps on each call and must release both with DeleteObject, or
    // they stay in m_bitmaps.
    info->hbmColor = NewBitmap(std::move(colour));
    info->hbmMask = NewBitmap(std::move(mask));
    return true;
}

int WindowSystem::GetObject(HGDIOBJ object, int size, void* out)
{
    auto it = m_bitmaps.find(static_cast<HBITMAP>(object));
    if (it == m_bitmaps.end() || !out || size < int(sizeof(BITMAP)))
        return 0;
    BITMAP bm{};
    bm.bmWidth = it->second.width;
    bm.bmHeight = it->second.height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(it->second.bitsPerPixel);
    // One-bit rows are rounded up to whole 16-bit words: 32 pixels give (47 / 16) * 2 = 4 bytes.
    // Other depths count 4 bytes a pixel, so 32 pixels give 128.
    bm.bmWidthBytes = it->second.bitsPerPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
    std::memcpy(out, &bm, sizeof bm);
    return int(sizeof bm);
}

int WindowSystem::GetDIBits(HBITMAP bitmap, UINT startLine, UINT lines, void* bits, BITMAPINFO* info)
{
    auto it = m_bitmaps.find(bitmap);
    if (it == m_bitmaps.end() || !info)
        return 0;
    const Bitmap& b = it->second;
    // Without a buffer the call only describes the bitmap, so a caller can size its buffer first.
    // The height is given as positive, meaning bottom-up; negate it before the second call to get
    // top-down rows.
    if (!bits) {
        info->bmiHeader.biWidth = b.width;
        info->bmiHeader.biHeight = b.height;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = 32;
        info->bmiHeader.biCompression = BI_RGB;
        info->bmiHeader.biSizeImage = DWORD(b.width * b.height * 4);
        return b.height;
    }
    if (info->bmiHeader.biBitCount != 32 || info->bmiHeader.biWidth != b.width)
        return 0;
    bool topDown = info->bmiHeader.biHeight < 0;
    auto* out = static_cast<uint32_t*>(bits);
    UINT copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        // Scan line numbers count from the bottom in a bottom-up DIB.
        UINT line = startLine + i;
        if (line >= UINT(b.height))
            break;
        UINT sourceRow = topDown ? line : UINT(b.height) - 1 - line;
        std::memcpy(out + size_t(i) * size_t(b.width), &b.pixels[size_t(sourceRow) * size_t(b.width)],
                    size_t(b.width) * 4);
        ++copied;
    }
    return int(copied);
}

bool WindowSystem::DeleteObject(HGDIOBJ object)
{
    return m_bitmaps.erase(static_cast<HBITMAP>(object)) != 0;
}

void WindowSystem::OnActivate(HWND window, bool active)
{
    if (!Find(window))
        return;
    // Comparing with m_active drops repeated reports, and a late loss report for a window that is
    // no longer active cannot clear the new one.
    if (active && m_active != window) {
        m_active = window;
        Post(window, WM_ACTIVATE, WA_ACTIVE, 0);
    } else if (!active && m_active == window) {
        m_active = nullptr;
        Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

void WindowSystem::OnUserResize(HWND window, int width, int height)
{
    WindowRecord* w = Find(window);
    if (!w)
        return;
    // A size the record already holds is ignored, so a native report that merely confirms it posts
    // nothing.
    if (w->rect.right - w->rect.left == width && w->rect.bottom - w->rect.top == height)
        return;
    SetClientSize(*w, width, height);
    w->needsPaint = true;
    // The size message is wrapped in enter and exit messages, so a procedure can treat it as a
    // finished drag by the user.
    Post(window, WM_ENTERSIZEMOVE, 0, 0);
    Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(width), WORD(height)));
    Post(window, WM_EXITSIZEMOVE, 0, 0);
}

void WindowSystem::OnMinimised(HWND window)
{
    // The stored rectangle is left alone, so the size from before minimising is still there.
    if (Find(window))
        Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

void WindowSystem::OnMaximised(HWND window, int width, int height)
{
    WindowRecord* w = Find(window);
    if (!w)
        return;
    SetClientSize(*w, width, height);
    w->needsPaint = true;
    // Posted even when the size is unchanged, because the change of state itself is news to the
    // procedure.
    Post(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(WORD(width), WORD(height)));
}

void WindowSystem::OnRestored(HWND window, int width, int height)
{
    WindowRecord* w = Find(window);
    if (!w)
        return;
    SetClientSize(*w, width, height);
    w->needsPaint = true;
    Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(width), WORD(height)));
}

// Differs from OnUserResize in posting WM_SIZE alone, with no enter and exit messages around it.
void WindowSystem::OnNativeResize(HWND window, int width, int height)
{
    WindowRecord* w = Find(window);
    if (!w || (w->rect.right - w->rect.left == width && w->rect.bottom - w->rect.top == height))
        return;
    SetClientSize(*w, width, height);
    w->needsPaint = true;
    Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(width), WORD(height)));
}

void WindowSystem::OnMoved(HWND window, int x, int y)
{
    WindowRecord* w = Find(window);
    if (!w)
        return;
    // The size is saved before the rectangle is replaced, so a move never changes it.
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    w->rect = RECT{x, y, x + width, y + height};
    Post(window, WM_MOVE, 0, MAKELPARAM(WORD(x), WORD(y)));
}

void WindowSystem::OnCloseRequest(HWND window)
{
    if (Find(window))
        Post(window, WM_CLOSE, 0, 0);
}

void WindowSystem::OnKey(HWND window, WORD virtualKey, bool down, BYTE scanCode)
{
    if (!Find(window))
        return;
    // The old state is read before it is overwritten; a repeat while the key is held then shows up
    // as bit 30 in lParam. The mask keeps the index within 0 to 255.
    bool wasDown = m_keys[virtualKey & 0xFF];
    m_keys[virtualKey & 0xFF] = down;
    // Alt held (or Alt itself, or F10) makes the system-key messages.
    bool alt = m_keys[VK_MENU];
    // Alt is named separately because on its release m_keys already says it is up, yet the message
    // must still be WM_SYSKEYUP.
    bool system = alt || virtualKey == VK_MENU || virtualKey == 0x79 /* F10 */;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(window, message, virtualKey, KeyLParam(scanCode, alt, !down, wasDown));
}

WPARAM WindowSystem::ButtonState() const
{
    WPARAM state = 0;
    if (m_keys[VK_LBUTTON])
        state |= MK_LBUTTON;
    if (m_keys[VK_RBUTTON])
        state |= MK_RBUTTON;
    return state;
}

void WindowSystem::OnMouseMove(HWND window, int clientX, int clientY)
{
    WindowRecord* w = Find(window);
    if (!w)
        return;
    // Client coordinates become screen ones by adding the window's corner: a window at 100, 50 and
    // a move to 5, 5 give 105, 55. This must precede the posts, since Make copies m_cursorPos.
    m_cursorPos = POINT{w->rect.left + clientX, w->rect.top + clientY};
    // As on Windows, the window is asked for its cursor before the move.
    Post(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(WORD(HTCLIENT), WORD(WM_MOUSEMOVE)));
    Post(window, WM_MOUSEMOVE, ButtonState(), MAKELPARAM(WORD(clientX), WORD(clientY)));
}

void WindowSystem::OnMouseButton(HWND window, UINT message, int clientX, int clientY)
{
    WindowRecord* w = Find(window);
    if (!w)
        return;
    m_cursorPos = POINT{w->rect.left + clientX, w->rect.top + clientY};
    // The button state is updated before ButtonState is read, so a press includes its own button
    // in wParam and a release does not.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        m_keys[VK_LBUTTON] = message == WM_LBUTTONDOWN;
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP)
        m_keys[VK_RBUTTON] = message == WM_RBUTTONDOWN;
    Post(window, message, ButtonState(), MAKELPARAM(WORD(clientX), WORD(clientY)));
}

void WindowSystem::OnExpose(HWND window)
{
    // Only the flag is set; Peek produces the WM_PAINT later, so several exposures in a row lead
    // to one paint.
    if (WindowRecord* w = Find(window))
        w->needsPaint = true;
}

} // namespace Platform
