/*
 * Serves the platform calls from the C library and POSIX for a backend that does not override
 * them, and holds the pointer that decides which backend is in use. The free functions at the end
 * ask Current() on each call, so an Install takes effect from the next call on. The window layer,
 * the dialogs and the registry are made when first asked for and belong to their backend.
 * Graphics, input and sound are answered as absent.
 */
#include "Platform/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "Platform/Dialog/DialogSystem.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Process.h"
#include "Platform/Sound/DirectSound.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/WindowSystem.h"

namespace Platform {

namespace {

Backend* g_installed = nullptr;

HeadlessBackend& DefaultHeadless()
{
    // Made on the first call, so it is ready even for code that runs before main. Current and
    // InstallFromEnvironment share this one object.
    static HeadlessBackend backend;
    return backend;
}

int64_t MonotonicNanoseconds()
{
    // The monotonic clock does not jump when the date is set, so differences between two readings
    // stay usable as durations.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

// Both are defined here, not in the header, because the unique_ptr members need the complete
// window, dialog and registry types to destroy them.
Backend::Backend() = default;
Backend::~Backend() = default;

bool DebugOutputWanted()
{
    // The environment is read once; a later change of the variable has no effect. Only the exact
    // text "1" counts.
    static const bool wanted = [] {
        const char* text = std::getenv("KAVAN4_DEBUG_OUTPUT");
        return text && std::strcmp(text, "1") == 0;
    }();
    return wanted;
}

void Backend::DebugOutput(const char* text)
{
    // No debugger on Linux: standard error is where a developer looks, when
    // asked; otherwise the lines would bury the log's errors.
    if (DebugOutputWanted())
        std::fputs(text, stderr);
}

void Backend::ErrorOutput(const char* text)
{
    std::fputs(text, stderr);
}

const char* Backend::MissingGraphicsText() const
{
    return "This build has no window (it was built without SDL): run it with KAVAN4_PLATFORM=headless "
           "or egl.";
}

int Backend::MessageBox(HWND, const char* text, const char* caption, UINT)
{
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    // Nobody can press a button here, so the answer is OK whichever buttons the type asked for.
    return IDOK;
}

void Backend::Exit(int status)
{
    std::fflush(stdout);
    std::exit(status);
}

void Backend::WriteStdout(const char* text, size_t length)
{
    std::fwrite(text, 1, length, stdout);
    // A finished line is handed on at once: a pipe or a file would keep it
    // in a full buffer, lost when the game is killed.
    if (length > 0 && std::memchr(text, '\n', length))
        std::fflush(stdout);
}

void* Backend::AllocChunk(size_t size)
{
    return std::malloc(size);
}

void Backend::FreeChunk(void* block)
{
    std::free(block);
}

int64_t Backend::PerformanceCounter()
{
    // 10 MHz, as the Windows performance counter usually runs.
    return MonotonicNanoseconds() / 100;
}

int64_t Backend::PerformanceFrequency()
{
    // Tied to the divisor in PerformanceCounter: one second is 1000000000 ns, and divided by 100
    // that is 10000000 ticks. Change both or neither.
    return 10000000;
}

DWORD Backend::Milliseconds()
{
    // A 32-bit count wraps after about 49.7 days, so compare times by unsigned difference, not by
    // size.
    return DWORD(MonotonicNanoseconds() / 1000000);
}

uint64_t Backend::TimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    // Processor ticks here, nanoseconds in the other branch: the unit depends on the machine.
    return __builtin_ia32_rdtsc();
#else
    return uint64_t(MonotonicNanoseconds());
#endif
}

void Backend::Sleep(DWORD milliseconds)
{
    usleep(useconds_t(milliseconds) * 1000u);
}

WindowSystem& Backend::Windows()
{
    if (!m_windows)
        m_windows = std::make_unique<WindowSystem>(*this);
    return *m_windows;
}

DialogSystem& Backend::Dialogs()
{
    if (!m_dialogs)
        m_dialogs = std::make_unique<DialogSystem>(*this);
    return *m_dialogs;
}

void Backend::ResetWindows()
{
    // Dialogs go before the windows they belong to. The next Windows() or Dialogs() call makes new
    // objects, so references taken earlier must not be kept.
    m_dialogs.reset();
    m_windows.reset();
}

bool Backend::NativeCreateWindow(HWND, const RECT&, DWORD, const char*)
{
    return false;
}

void Backend::NativeDestroyWindow(HWND) {}
void Backend::NativeShowWindow(HWND, int) {}
void Backend::NativeMoveWindow(HWND, const RECT&) {}
void Backend::NativeSetWindowStyle(HWND, DWORD) {}
void Backend::NativeSetWindowTitle(HWND, const char*) {}
void Backend::NativeSetMinimumSize(HWND, int, int) {}
void Backend::NativeSetCursor(HCURSOR, bool) {}
void Backend::NativeClipCursor(const RECT*) {}

RECT Backend::DesktopRect()
{
    return RECT{0, 0, 1024, 768};
}

void Backend::PumpEvents() {}

bool Backend::WaitEvents()
{
    return false;
}

RegistryStore& Backend::Registry()
{
    if (!m_registry) {
        m_registry = std::make_unique<RegistryStore>();
        // Loaded only when the store is made; later calls return the same store without reading
        // again.
        LoadUserRegistry(*m_registry);
    }
    return *m_registry;
}

IDirect3D9* Backend::CreateDirect3D(UINT)
{
    return nullptr;
}

InputSystem* Backend::Input()
{
    return nullptr;
}

HRESULT Backend::CreateDirectSound(IDirectSound8**)
{
    return DSERR_NODRIVER;
}

void Backend::WallClock(uint32_t* seconds, uint16_t* milliseconds)
{
    timespec ts{};
    // The real-time clock, as the caller wants the date; unlike the monotonic one it can be set
    // back. The nanoseconds come out as 0 to 999 milliseconds.
    clock_gettime(CLOCK_REALTIME, &ts);
    *seconds = uint32_t(ts.tv_sec);
    *milliseconds = uint16_t(ts.tv_nsec / 1000000);
}

Backend& Current()
{
    return g_installed ? *g_installed : DefaultHeadless();
}

void Install(Backend* backend)
{
    g_installed = backend;
}

void InstallFromEnvironment(Backend* real)
{
    const char* choice = std::getenv("KAVAN4_PLATFORM");
    if (choice && std::strcmp(choice, "headless") == 0) {
        HeadlessBackend& headless = DefaultHeadless();
        // These settings stay on the shared default backend, so they still hold if a later
        // Install(nullptr) falls back to it.
        headless.SetExitThrows(false);
        headless.SetEchoStdout(true);
        headless.SetEchoDebugOutput(DebugOutputWanted());
        Install(&headless);
    } else {
        // Reached for an unset variable and for any text but "headless".
        Install(real);
    }
}

void Exit(int status)
{
    Current().Exit(status);
    std::abort(); // a backend's exit never returns
}

void WriteStdout(const char* text, size_t length)
{
    Current().WriteStdout(text, length);
}

void WriteStdout(const char* text)
{
    Current().WriteStdout(text, std::strlen(text));
}

void* AllocChunk(size_t size)
{
    return Current().AllocChunk(size);
}

void FreeChunk(void* block)
{
    // The backend is looked up anew, so a block reaches another backend's FreeChunk if an Install
    // came between its allocation and this call.
    Current().FreeChunk(block);
}

uint64_t ReadTimeStampCounter()
{
    return Current().TimeStampCounter();
}

} // namespace Platform
