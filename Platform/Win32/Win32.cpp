/*
 * Implements the Win32 calls the program makes on top of the installed backend. Window, message,
 * cursor and timing calls are translated and passed to Platform::Current() or its window system,
 * with bool results turned into TRUE or FALSE. Registry calls work on the backend's RegistryStore
 * through small heap-allocated key objects that serve as HKEY handles, made by open or create and
 * freed by RegCloseKey. A few calls, such as GetDC and FormatMessageA, are answered here without
 * the backend.
 */
#include "Platform/Win32/Win32.h"

#include <algorithm>

#include "Platform/Backend.h"

void OutputDebugStringA(const char* text)
{
    Platform::Current().DebugOutput(text ? text : "");
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    return Platform::Current().MessageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = Platform::Current().PerformanceCounter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = Platform::Current().PerformanceFrequency();
    // A zero frequency is reported as failure, which warns callers before they divide by it.
    return frequency->QuadPart != 0 ? TRUE : FALSE;
}

DWORD timeGetTime()
{
    // Reads the same backend clock as GetTickCount, so values from the two calls can be compared.
    return Platform::Current().Milliseconds();
}

DWORD GetTickCount()
{
    return Platform::Current().Milliseconds();
}

void Sleep(DWORD milliseconds)
{
    Platform::Current().Sleep(milliseconds);
}

// ---------------------------------------------------------------------------
// Windows and messages: the window layer of the installed backend.

#include <cstring>
#include <unistd.h>

#include "Platform/Dialog/DialogSystem.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/WindowSystem.h"

namespace {

Platform::WindowSystem& Windows()
{
    return Platform::Current().Windows();
}

} // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    return windowClass ? Windows().RegisterClass(*windowClass) : 0;
}

BOOL GetClassInfoExA(HINSTANCE, const char* className, WNDCLASSEXA* out)
{
    return Windows().GetClassInfo(className, out) ? TRUE : FALSE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL)
{
    // Frames are the window manager's, outside the client area.
    return rect ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU menu, HINSTANCE instance, void*)
{
    // The parent window and the creation parameter are not passed on, so a window procedure cannot
    // count on receiving either.
    return Windows().CreateWindow(exStyle, className, title, style, x, y, width, height, menu, instance, 0);
}

HWND CreateDialogParamA(HINSTANCE instance, const char* dialogTemplate, HWND, DLGPROC, LPARAM)
{
    // Dialog templates are registered by number only, so a template given by name has no match.
    // The owner, dialog procedure and init parameter are ignored.
    if (!IS_INTRESOURCE(dialogTemplate))
        return nullptr;
    return Platform::Current().Dialogs().CreateDialog(int(reinterpret_cast<uintptr_t>(dialogTemplate)), instance);
}

BOOL DestroyWindow(HWND window)
{
    return Windows().DestroyWindow(window) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    return Windows().ShowWindow(window, command) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    return Windows().UpdateWindow(window) ? TRUE : FALSE;
}

BOOL IsWindow(HWND window)
{
    return Windows().Find(window) ? TRUE : FALSE;
}

HWND GetDesktopWindow()
{
    return Windows().DesktopWindow();
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    return Windows().WindowRect(window, rect) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    RECT r{};
    // The client area is the whole window rectangle moved to the origin: a window from (100, 50)
    // to (900, 650) gives (0, 0, 800, 600). This relies on AdjustWindowRect adding no frame.
    if (!rect || !Windows().WindowRect(window, &r))
        return FALSE;
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    return Windows().SetWindowPos(window, x, y, width, height, flags) ? TRUE : FALSE;
}

LONG GetWindowLongA(HWND window, int index)
{
    return Windows().GetWindowLong(window, index);
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return Windows().SetWindowLong(window, index, value);
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    return Windows().GetWindowLongPtr(window, index);
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return Windows().SetWindowLongPtr(window, index, value);
}

int GetWindowTextA(HWND window, char* text, int capacity)
{
    Platform::WindowRecord* w = Windows().Find(window);
    if (!w || !text || capacity <= 0)
        return 0;
    // One byte is kept for the terminator, so "Kavan" with a capacity of 5 yields "Kava" and
    // returns 4.
    size_t n = std::min(w->title.size(), size_t(capacity - 1));
    std::memcpy(text, w->title.data(), n);
    text[n] = '\0';
    return int(n);
}

BOOL SetWindowTextA(HWND window, const char* text)
{
    return Windows().SetTitle(window, text) ? TRUE : FALSE;
}

HMENU GetMenu(HWND window)
{
    Platform::WindowRecord* w = Windows().Find(window);
    return w ? w->menu : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu)
{
    return Windows().SetMenu(window, menu) ? TRUE : FALSE;
}

BOOL DestroyMenu(HMENU menu)
{
    // Frees nothing; the result only tells whether a handle was given.
    return menu ? TRUE : FALSE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    RECT r{};
    if (!point || !Windows().WindowRect(window, &r))
        return FALSE;
    // The window's top left corner serves as the client origin, as in GetClientRect.
    // ClientToScreen adds back the same offsets, so the two must change together.
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    RECT r{};
    if (!point || !Windows().WindowRect(window, &r))
        return FALSE;
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Windows().Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Windows().Send(window, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeFlags)
{
    // The window and message range filters are ignored, so a caller may receive a message outside
    // the range it asked for. Without PM_REMOVE the window system is asked to peek without
    // removing.
    return Windows().Peek(msg, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT)
{
    return Windows().Get(msg);
}

BOOL TranslateMessage(const MSG* msg)
{
    // No handler of the program reads WM_CHAR, so no characters are made.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    return Windows().Dispatch(msg);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Windows().DefaultProcedure(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    Windows().PostQuit(exitCode);
}

SHORT GetKeyState(int virtualKey)
{
    // Only the high bit is reported, which makes the SHORT negative while the key is down. The low
    // toggle bit is never set, so lock keys cannot be read this way.
    return Windows().KeyDown(virtualKey) ? SHORT(0x8000) : SHORT(0);
}

HACCEL LoadAcceleratorsA(HINSTANCE, const char* tableName)
{
    if (!IS_INTRESOURCE(tableName))
        return nullptr;
    // The table number travels in the pointer value, as MAKEINTRESOURCE puts it there.
    return Windows().LoadAccelerators(int(reinterpret_cast<uintptr_t>(tableName)));
}

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg)
{
    return Windows().Translate(window, table, msg) ? 1 : 0;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    return Windows().DestroyAccelerators(table) ? TRUE : FALSE;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* cursorName)
{
    // Only the system's own cursors exist.
    if (instance || !IS_INTRESOURCE(cursorName))
        return nullptr;
    uintptr_t id = reinterpret_cast<uintptr_t>(cursorName);
    if (id != 32512 && id != 32514)
        return nullptr;
    // The handle is the cursor's number itself, so there is no object behind it to free.
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    return Windows().SetCursor(cursor);
}

int ShowCursor(BOOL show)
{
    return Windows().ShowCursor(show != FALSE);
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = Windows().CursorPos();
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    return Windows().ClipCursor(rect) ? TRUE : FALSE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    return Windows().GetIconInfo(icon, info) ? TRUE : FALSE;
}

HDC GetDC(HWND)
{
    // One screen context serves every caller.
    return reinterpret_cast<HDC>(uintptr_t(0x20));
}

int ReleaseDC(HWND, HDC dc)
{
    // GetDC allocates nothing, so there is nothing to give back.
    return dc ? 1 : 0;
}

int GetObjectA(HGDIOBJ object, int size, void* out)
{
    return Windows().GetObject(object, size, out);
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT startLine, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    // The context is only checked for null; the pixels come from the bitmap alone.
    if (!dc)
        return 0;
    return Windows().GetDIBits(bitmap, startLine, lines, bits, info);
}

BOOL DeleteObject(HGDIOBJ object)
{
    return Windows().DeleteObject(object) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Registry.

namespace {

// What an HKEY from open or create points to. It holds the hive and the key's name rather than a
// pointer into the store, so each call looks the key up afresh and store changes cannot leave it
// dangling. Write permission is settled when the handle is made.
struct OpenKey {
    HKEY hive;
    std::string key;
    bool writable;
};

bool WantsWrite(DWORD access)
{
    // Either right is enough to make the handle writable; other bits in the mask do not matter
    // here.
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

} // namespace

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD, DWORD access, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_HANDLE;
    *result = nullptr;
    std::string key = subKey ? subKey : "";
    // Only the predefined hives can be roots. A handle from an earlier open is refused, so paths
    // are always given in full from the hive.
    if (Platform::RegistryHiveIndex(root) < 0)
        return ERROR_INVALID_HANDLE;
    Platform::RegistryStore& registry = Platform::Current().Registry();
    if (!registry.HasKey(root, key))
        return ERROR_FILE_NOT_FOUND;
    // Checked only when writing is asked for, so a store that cannot be written still opens for
    // reading. A missing key is reported before a refused one.
    if (WantsWrite(access) && !registry.CanWrite())
        return ERROR_ACCESS_DENIED;
    *result = reinterpret_cast<HKEY>(new OpenKey{root, key, WantsWrite(access)});
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD, const char*, DWORD, DWORD access, const void*,
                     HKEY* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_HANDLE;
    *result = nullptr;
    if (Platform::RegistryHiveIndex(root) < 0)
        return ERROR_INVALID_HANDLE;
    std::string key = subKey ? subKey : "";
    Platform::RegistryStore& registry = Platform::Current().Registry();
    // Must be asked before CreateKey, after which the key would be found either way and the
    // disposition would always say it existed.
    bool existed = registry.HasKey(root, key);
    // A refusal leaves the result null and the disposition untouched.
    if (!registry.CreateKey(root, key))
        return ERROR_ACCESS_DENIED;
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = reinterpret_cast<HKEY>(new OpenKey{root, key, WantsWrite(access)});
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    // A predefined hive is a constant, not a pointer to an OpenKey, so it has to be turned away
    // before the cast below. The query and close calls guard themselves the same way.
    if (!key || Platform::RegistryHiveIndex(key) >= 0)
        return ERROR_INVALID_HANDLE;
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!open->writable)
        return ERROR_ACCESS_DENIED;
    // Only strings can be stored. Null data is accepted with a size of 0 and writes an empty
    // value.
    if (type != REG_SZ || (!data && size > 0))
        return ERROR_INVALID_PARAMETER;
    const char* text = reinterpret_cast<const char*>(data);
    // Callers may or may not count the terminator in size. "abc" with size 4 or 3 stores three
    // characters either way, and data without a terminator is not read past size.
    size_t length = text ? strnlen(text, size) : 0;
    if (!Platform::Current().Registry().WriteValue(open->hive, open->key, valueName ? valueName : "",
                                                   std::string(text ? text : "", length)))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    if (!key || Platform::RegistryHiveIndex(key) >= 0)
        return ERROR_INVALID_HANDLE;
    auto* open = reinterpret_cast<OpenKey*>(key);
    // The pointer leads into the store, so the text is copied out before this call returns and is
    // not kept.
    const std::string* value =
        Platform::Current().Registry().FindValue(open->hive, open->key, valueName ? valueName : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = REG_SZ;
    // Sizes count the terminator: "800 x 600" has 9 characters and needs 10 bytes.
    DWORD needed = DWORD(value->size() + 1);
    // The usual first call of two: without a data buffer it only reports the size to allocate.
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_HANDLE;
    // A short buffer gets no partial text. The caller learns the needed size and can try again.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value->c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (!key || Platform::RegistryHiveIndex(key) >= 0)
        return ERROR_INVALID_HANDLE;
    // The handle is dead from here on; it must be closed once and not used afterwards.
    delete reinterpret_cast<OpenKey*>(key);
    return ERROR_SUCCESS;
}

DWORD GetCurrentDirectoryA(DWORD capacity, char* buffer)
{
    char path[4096];
    // Fails when the path with its terminator does not fit in the local array; the 0 returned
    // means failure.
    if (!getcwd(path, sizeof path))
        return 0;
    DWORD length = DWORD(std::strlen(path));
    // The two results differ by the terminator. For a path of 7 characters, a capacity of 7
    // returns 8, the size needed, while a capacity of 8 copies it and returns 7.
    if (!buffer || capacity <= length)
        return length + 1;
    std::memcpy(buffer, path, length + 1);
    return length;
}

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size, void*)
{
    static const struct {
        DWORD code;
        const char* text;
    } kTexts[] = {
        {0, "The operation completed successfully.\r\n"},
        {2, "The system cannot find the file specified.\r\n"},
        {5, "Access is denied.\r\n"},
        {6, "The handle is invalid.\r\n"},
        {87, "The parameter is incorrect.\r\n"},
        {234, "More data is available.\r\n"},
    };
    // Size 0 is ruled out here, which keeps the size - 1 below from wrapping round.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0)
        return 0;
    for (const auto& entry : kTexts) {
        if (entry.code != messageId)
            continue;
        // A long text is cut to fit and still terminated: code 5 with a size of 5 gives "Acce" and
        // returns 4. The full texts end in a line break, which callers see too.
        size_t n = std::min(std::strlen(entry.text), size_t(size) - 1);
        std::memcpy(buffer, entry.text, n);
        buffer[n] = '\0';
        return DWORD(n);
    }
    return 0;
}

int GetSystemMetrics(int index)
{
    // Sizes are taken from the desktop rectangle at each call. The full-screen metrics equal the
    // screen ones, with nothing taken off for a caption or taskbar, and an index not listed gives
    // 0.
    RECT desktop = Windows().DesktopRect();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return desktop.right - desktop.left;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return desktop.bottom - desktop.top;
    default:
        return 0;
    }
}

std::string Platform::RegistryWriteFailure()
{
    const RegistryStore& registry = Current().Registry();
    // An empty reason means there is nothing to tell, so callers can test the result for emptiness
    // before showing it.
    if (registry.LastFailure().empty())
        return "";
    return "The settings could not be saved to '" + registry.BackingFile() + "': " + registry.LastFailure() + ".";
}
