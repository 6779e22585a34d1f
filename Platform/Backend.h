#pragma once
// The platform backend behind the layer's calls. This base class is the real
// operating system; the headless backend (tests) and the SDL backend derive.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/Win32/Win32Types.h"

class IDirect3D9;
class IDirectSound8;

namespace Platform {

struct FileStream;  // an open file of the backend (opaque)
class WindowSystem;
class RegistryStore;
class FilterGraphFactory;
class DialogSystem;
class DialogView;
class InputSystem;

class Backend {
public:
    Backend();
    virtual ~Backend();

    virtual const char* Name() const { return "native"; }

    // Diagnostics and process. DebugOutput is the debugger's channel (a
    // developer's, as on Windows): shown on standard error only when
    // KAVAN4_DEBUG_OUTPUT=1 (DebugOutputWanted). ErrorOutput is the platform's
    // own lines about what went wrong (a user's file, a missing device):
    // always on standard error.
    virtual void DebugOutput(const char* text);
    virtual void ErrorOutput(const char* text);
    virtual int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
    [[noreturn]] virtual void Exit(int status);
    virtual void WriteStdout(const char* text, size_t length);

    // The C library block source.
    virtual void* AllocChunk(size_t size);
    virtual void FreeChunk(void* block);

    // Time sources.
    virtual int64_t PerformanceCounter();
    virtual int64_t PerformanceFrequency();
    virtual DWORD Milliseconds();
    virtual uint64_t TimeStampCounter();
    virtual void Sleep(DWORD milliseconds);

    // Files on disk (Platform/Files/PlatformFile.h).
    virtual FileStream* FileOpen(const char* name, const char* mode);
    virtual int FileClose(FileStream* file);
    virtual int32_t FileRead(FileStream* file, void* buffer, int32_t count);
    virtual int32_t FileWrite(FileStream* file, const void* buffer, int32_t count);
    virtual int FileFlush(FileStream* file);
    virtual int FileSync(FileStream* file);
    virtual int FileSeek(FileStream* file, int32_t offset, int origin);
    virtual int32_t FileTell(FileStream* file);
    virtual int FileEof(FileStream* file);
    virtual int32_t FileLength(FileStream* file);
    virtual bool FileExists(const char* name);
    // Bytes available, total and free on the file system holding `path` (Platform/Win32/Folders.cpp).
    virtual bool DiskFreeSpace(const char* path, uint64_t* available, uint64_t* total, uint64_t* free);
    // The window layer (Platform/Win32/WindowSystem.h), made on first use.
    WindowSystem& Windows();

    // The native side of windows. This base has no window system: creating a
    // window fails and no events ever arrive.
    virtual bool NativeCreateWindow(HWND window, const RECT& rect, DWORD style, const char* title);
    virtual void NativeDestroyWindow(HWND window);
    virtual void NativeShowWindow(HWND window, int command);
    virtual void NativeMoveWindow(HWND window, const RECT& rect);
    virtual void NativeSetWindowStyle(HWND window, DWORD style);
    virtual void NativeSetWindowTitle(HWND window, const char* title);
    virtual void NativeSetMinimumSize(HWND window, int width, int height);
    virtual void NativeSetCursor(HCURSOR cursor, bool visible);
    virtual void NativeClipCursor(const RECT* rect);
    virtual RECT DesktopRect();
    // Turns what happened natively into messages (WindowSystem::On...).
    virtual void PumpEvents();
    // Blocks until something may have happened; false when nothing ever will.
    virtual bool WaitEvents();

    // Dialogs and their controls (Platform/Dialog/DialogSystem.h), made on
    // first use, and the backend's face for them (none: memory only).
    DialogSystem& Dialogs();
    virtual DialogView* NativeDialogView() { return nullptr; }

    // The registry's values (a file of ours on a real backend).
    virtual RegistryStore& Registry();

    // Direct3D: null when there is none (this base).
    virtual IDirect3D9* CreateDirect3D(UINT sdkVersion);
    // What this platform lacks when Direct3D or its device cannot be made (a
    // display, OpenGL 3.3), in place of the framework's text about DirectX;
    // null when the backend knows nothing better. This base has no window.
    virtual const char* MissingGraphicsText() const;
    // Video playback graphs (Platform/Video): null when there is no video (this base).
    virtual FilterGraphFactory* VideoGraphs();

    // Input devices (Platform/Input/InputSystem.h): null when there are none (this base).
    virtual InputSystem* Input();
    // Sound (Platform/Sound): the playback device (DSERR_NODRIVER in this base)
    // and the wall clock, seconds since 1970 and milliseconds.
    virtual HRESULT CreateDirectSound(IDirectSound8** directSound);
    virtual void WallClock(uint32_t* seconds, uint16_t* milliseconds);

protected:
    // Forgets every window, class and queued message.
    void ResetWindows();

private:
    std::unique_ptr<WindowSystem> m_windows;
    std::unique_ptr<RegistryStore> m_registry;
    std::unique_ptr<DialogSystem> m_dialogs;
};

// The installed backend. Until one is installed the headless backend serves,
// so test programs never touch a window or a sound card.
Backend& Current();

// Installs a backend (not owned; null puts the default headless one back).
void Install(Backend* backend);

// Installs the backend that KAVAN4_PLATFORM asks for ("headless"), else `real`.
void InstallFromEnvironment(Backend* real);

} // namespace Platform
