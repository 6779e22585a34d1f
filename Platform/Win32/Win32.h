#pragma once
// The Win32 calls the game makes, served by the installed platform backend.
#include "Platform/Win32/Win32Types.h"

void OutputDebugStringA(const char* text);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Window classes and windows.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* out);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateDialogParamA(HINSTANCE instance, const char* dialogTemplate, HWND parent, DLGPROC procedure,
                        LPARAM param);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetDesktopWindow();
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
// The user-data slot holds a pointer on a 64-bit build, so it has the pointer-sized pair.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
int GetWindowTextA(HWND window, char* text, int capacity);
BOOL SetWindowTextA(HWND window, const char* text);
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
BOOL DestroyMenu(HMENU menu);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);

// Messages.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
SHORT GetKeyState(int virtualKey);

// Accelerators (tables come from the program's resources, Platform/Win32/Resources.h).
HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* tableName);
int TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg);
BOOL DestroyAcceleratorTable(HACCEL table);

// Cursors.
HCURSOR LoadCursorA(HINSTANCE instance, const char* cursorName);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);
BOOL GetCursorPos(POINT* point);
BOOL ClipCursor(const RECT* rect);
BOOL GetIconInfo(HICON icon, ICONINFO* info);

// The little GDI the device cursor needs: a cursor's bitmaps read back as DIBs.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetObjectA(HGDIOBJ object, int size, void* out);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startLine, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
BOOL DeleteObject(HGDIOBJ object);

// Registry (values are strings; see Platform/Win32/RegistryStore.h for where they live).
LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* result);
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                     DWORD access, const void* security, HKEY* result, DWORD* disposition);
// String values only (REG_SZ): the text up to its terminator or `size` bytes.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegCloseKey(HKEY key);

// The system's text for an error code (FORMAT_MESSAGE_FROM_SYSTEM into the
// caller's buffer); 0 when there is none.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer, DWORD size,
                     void* arguments);
// Screen sizes: the desktop (window frames and panels are the desktop's own).
int GetSystemMetrics(int index);

// Folders.
DWORD GetCurrentDirectoryA(DWORD capacity, char* buffer);
