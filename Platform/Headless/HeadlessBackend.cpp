/*
 * Answers platform requests from memory: requests go into record lists, results come from queues
 * filled beforehand, and the clocks are all computed from one nanosecond counter. A test starts
 * with UseHeadless, scripts events and results, runs the code under test and then reads the
 * records. PumpEvents takes one scripted event per call, while TakeScripted takes one result per
 * call of a given name. Call lines are kept only while both m_recording and m_callLog are on.
 */
#include "Platform/Headless/HeadlessBackend.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Platform/Headless/HeadlessDisk.h"
#include "Platform/Headless/HeadlessVideo.h"
#include "Platform/Headless/HeadlessDirectSound.h"

namespace Platform {

HeadlessBackend::HeadlessBackend()
{
    Reset();
}

// The constructor and UseHeadless both rely on this for the starting state. UseHeadless reuses one
// object, so a new member that tests can change needs its start value here as well.
void HeadlessBackend::Reset()
{
    m_debugLines.clear();
    m_errorLines.clear();
    m_messageBoxes.clear();
    m_lastMessageBox.clear();
    m_exits.clear();
    m_calls.clear();
    m_stdout.clear();
    // Set before SetRecording, which notifies a live device, so the device can read both switches
    // at their new values.
    m_callLog = true;
    SetRecording(true);
    m_exitThrows = true;
    m_echoStdout = false;
    m_echoDebugOutput = false;
    m_messageBoxResult = IDOK;
    m_chunkAlloc = nullptr;
    m_chunkFree = nullptr;
    m_chunkRequests = 0;
    m_nowNs = 0;
    m_tscHz = 2000000000u;
    m_perfHz = 10000000;
    ResetWindows();
    m_registry.Clear();
    m_events.clear();
    m_emptyPumps = 0;
    m_windowCreationFails = false;
    m_adapters = {DefaultAdapter()};
    m_direct3DAvailable = true;
    m_scripted.clear();
    m_scriptedLeft = 0;
    m_textureFiles.clear();
    // The pointer is dropped, not deleted. If that device is destroyed later, DeviceDestroyed
    // finds no match and does nothing.
    m_device = nullptr;
    // Video and disk are replaced by new objects, so references taken from Video() or Disk()
    // before a Reset must not be used after it.
    m_video = std::make_shared<HeadlessVideo>(*this);
    m_disk = std::make_shared<HeadlessDisk>();
    m_input.Reset();
}

void HeadlessBackend::DebugOutput(const char* text)
{
    // Debugger lines need both echo switches, error lines just the first.
    if (m_echoStdout && m_echoDebugOutput)
        std::fputs(text, stderr);
    if (!m_recording)
        return;
    m_debugLines.emplace_back(text);
    if (m_callLog)
        m_calls.push_back(std::string("OutputDebugStringA(") + text + ")");
}

void HeadlessBackend::ErrorOutput(const char* text)
{
    if (m_echoStdout)
        std::fputs(text, stderr);
    if (!m_recording)
        return;
    m_errorLines.emplace_back(text);
    if (m_callLog)
        m_calls.push_back(std::string("ErrorOutput(") + text + ")");
}

int HeadlessBackend::MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    if (m_echoStdout)
        std::fprintf(stderr, "[%s] %s\n", caption, text);
    m_lastMessageBox = text ? text : "";
    if (m_recording) {
        m_messageBoxes.push_back({owner, text, caption, type});
        if (m_callLog)
            m_calls.push_back(std::string("MessageBoxA(") + caption + ", " + text + ")");
    }
    return m_messageBoxResult;
}

// The status is recorded before control leaves, so it can still be read after the throw.
// HeadlessExit unwinds the stack and runs the destructors of the callers' locals; std::exit ends
// the process without doing so.
void HeadlessBackend::Exit(int status)
{
    if (m_recording) {
        m_exits.push_back(status);
        if (m_callLog)
            m_calls.push_back("exit(" + std::to_string(status) + ")");
    }
    if (m_exitThrows)
        throw HeadlessExit{status};
    std::fflush(stdout);
    std::exit(status);
}

void HeadlessBackend::WriteStdout(const char* text, size_t length)
{
    if (m_recording)
        m_stdout.append(text, length);
    if (m_echoStdout) {
        // Whole lines at once: a run's log stays complete however it ends.
        std::fwrite(text, 1, length, stdout);
        std::fflush(stdout);
    }
}

// The two functions belong together: a block must be freed by the partner of whatever allocated
// it. Change the source only while no chunk is outstanding.
void HeadlessBackend::SetChunkSource(ChunkAlloc alloc, ChunkFree free)
{
    m_chunkAlloc = std::move(alloc);
    m_chunkFree = std::move(free);
}

void* HeadlessBackend::AllocChunk(size_t size)
{
    ++m_chunkRequests;
    return m_chunkAlloc ? m_chunkAlloc(size) : std::malloc(size);
}

void HeadlessBackend::FreeChunk(void* block)
{
    if (m_chunkFree)
        m_chunkFree(block);
    else
        std::free(block);
}

// At 10 MHz, 1.5 s is 1500000000 * 10000000 / 1000000000 = 15000000 ticks. The product needs 128
// bits, since 64 would overflow after about 922 s.
int64_t HeadlessBackend::PerformanceCounter()
{
    return int64_t((__int128)m_nowNs * m_perfHz / 1000000000);
}

int64_t HeadlessBackend::PerformanceFrequency()
{
    return m_perfHz;
}

// Whole milliseconds, rounded down: 1999999 ns gives 1. The 32-bit result wraps to 0 after
// 4294967296 ms, about 49.7 days.
DWORD HeadlessBackend::Milliseconds()
{
    return DWORD(m_nowNs / 1000000);
}

// At the default 2 GHz each nanosecond is two ticks. A 64-bit product would overflow after about 9
// s, hence the wider type.
uint64_t HeadlessBackend::TimeStampCounter()
{
    return uint64_t((unsigned __int128)m_nowNs * m_tscHz / 1000000000u);
}

void HeadlessBackend::Sleep(DWORD milliseconds)
{
    if (LoggingCalls())
        m_calls.push_back("Sleep(" + std::to_string(milliseconds) + ")");
    // Returns at once and moves the clock instead of waiting. The cast comes before the
    // multiplication because 5000 ms is already 5000000000 ns, more than 32 bits hold.
    m_nowNs += int64_t(milliseconds) * 1000000;
}

bool HeadlessBackend::NativeCreateWindow(HWND, const RECT& rect, DWORD style, const char* title)
{
    // The log shows position and size, not corners: a rect of 10, 20, 650, 500 is written as 10,
    // 20, 640, 480. NativeClipCursor writes the corners themselves.
    if (LoggingCalls())
        m_calls.push_back(RecordLine("CreateWindow(%s, %d, %d, %d, %d, %08x)%s", title, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, style,
                                 m_windowCreationFails ? " failed" : ""));
    return !m_windowCreationFails;
}

void HeadlessBackend::NativeDestroyWindow(HWND)
{
    Record("DestroyWindow()");
}

void HeadlessBackend::NativeShowWindow(HWND, int command)
{
    // Tested before RecordLine so that no text is formatted while the log is off; Record would
    // test only after the line was built.
    if (LoggingCalls())
        m_calls.push_back(RecordLine("ShowWindow(%d)", command));
}

void HeadlessBackend::NativeMoveWindow(HWND, const RECT& rect)
{
    if (LoggingCalls())
        m_calls.push_back(RecordLine("MoveWindow(%d, %d, %d, %d)", rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top));
}

void HeadlessBackend::NativeSetWindowStyle(HWND, DWORD style)
{
    if (LoggingCalls())
        m_calls.push_back(RecordLine("SetWindowStyle(%08x)", style));
}

void HeadlessBackend::NativeSetCursor(HCURSOR cursor, bool visible)
{
    if (LoggingCalls())
        m_calls.push_back(RecordLine("SetCursor(%u, %s)", unsigned(reinterpret_cast<uintptr_t>(cursor)),
                                 visible ? "shown" : "hidden"));
}

void HeadlessBackend::NativeClipCursor(const RECT* rect)
{
    if (!LoggingCalls())
        return;
    if (rect)
        m_calls.push_back(RecordLine("ClipCursor(%d, %d, %d, %d)", rect->left, rect->top, rect->right, rect->bottom));
    else
        m_calls.push_back("ClipCursor(null)");
}

RECT HeadlessBackend::DesktopRect()
{
    const D3DDISPLAYMODE& mode = m_adapters.empty() ? D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8}
                                                    : m_adapters[0].desktop;
    return RECT{0, 0, LONG(mode.Width), LONG(mode.Height)};
}

void HeadlessBackend::ScriptIdle(int passes)
{
    for (int i = 0; i < passes; ++i)
        m_events.push_back(nullptr);
}

void HeadlessBackend::PumpEvents()
{
    // The first 100000 empty pumps in a row return quietly and the next one throws. Any scripted
    // entry, idle ones included, starts the count again.
    if (m_events.empty()) {
        // A loop spinning on an exhausted script would never end.
        if (++m_emptyPumps > 100000)
            throw HeadlessStall{};
        return;
    }
    m_emptyPumps = 0;
    // The event is moved out and removed before it runs, because it may itself add events, pump
    // again or reset the backend.
    std::function<void()> event = std::move(m_events.front());
    m_events.pop_front();
    if (event)
        event();
}

// Leaves the event in the queue for PumpEvents to take.
bool HeadlessBackend::WaitEvents()
{
    if (m_events.empty())
        throw HeadlessStall{};
    return true;
}

IDirect3D9* HeadlessBackend::CreateDirect3D(UINT)
{
    Record(m_direct3DAvailable ? "Direct3DCreate9()" : "Direct3DCreate9() failed");
    if (!m_direct3DAvailable)
        return nullptr;
    return new HeadlessDirect3D(*this);
}

// A scripted result is used up by each attempt, and a failure leaves *directSound untouched. The
// callbacks handed to the sound object capture this backend, which must therefore outlive it.
HRESULT HeadlessBackend::CreateDirectSound(IDirectSound8** directSound)
{
    HRESULT result = TakeScripted("DirectSoundCreate8");
    if (LoggingCalls())
        m_calls.push_back(SUCCEEDED(result) ? "DirectSoundCreate8()" : RecordLine("DirectSoundCreate8() = %08x", unsigned(result)));
    if (FAILED(result))
        return result;
    *directSound = new HeadlessDirectSound({[this] { return m_nowNs; }, [this](const std::string& line) { Record(line); },
                                            [this](const char* call) { return TakeScripted(call); },
                                            [this] { return LoggingCalls(); }});
    return DS_OK;
}

// Derived from the manual clock: at 2.5 s it gives 1000000002 seconds and 500 milliseconds.
void HeadlessBackend::WallClock(uint32_t* seconds, uint16_t* milliseconds)
{
    *seconds = uint32_t(1000000000 + m_nowNs / 1000000000);
    *milliseconds = uint16_t(m_nowNs / 1000000 % 1000);
}

void HeadlessBackend::Script(const std::string& call, std::vector<HRESULT> results)
{
    for (HRESULT r : results)
        m_scripted[call].push_back(r);
    // Must equal the number of results queued under all names, because TakeScripted skips the
    // lookup while it is 0. After two results for "Present", the third Present gets D3D_OK.
    m_scriptedLeft += results.size();
}

HRESULT HeadlessBackend::TakeScriptedByName(std::string_view call)
{
    auto it = m_scripted.find(call);
    if (it == m_scripted.end() || it->second.empty())
        return D3D_OK;
    HRESULT r = it->second.front();
    it->second.pop_front();
    --m_scriptedLeft;
    return r;
}

void HeadlessBackend::SetRecording(bool recording)
{
    m_recording = recording;
    if (m_device)
        m_device->RecordingChanged();
}

void HeadlessBackend::SetCallLog(bool on)
{
    m_callLog = on;
    if (m_device)
        m_device->RecordingChanged();
}

// A device that dies after a newer one was created must not clear the pointer to the newer one.
void HeadlessBackend::DeviceDestroyed(HeadlessDevice* device)
{
    if (m_device == device)
        m_device = nullptr;
}

// Each call returns the same object, so records seen through an earlier reference are wiped too.
// The reset comes before Install, so a newly installed backend starts without old state.
HeadlessBackend& UseHeadless()
{
    static HeadlessBackend backend;
    backend.Reset();
    Install(&backend);
    return backend;
}

} // namespace Platform

namespace Platform {

namespace {

// "Textures/Stone.DDS" becomes "textures\stone.dds". The cast to unsigned char is needed because
// tolower is undefined for negative values other than EOF.
std::string TextureKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

void HeadlessBackend::SetTextureFile(const std::string& name, UINT width, UINT height)
{
    m_textureFiles[TextureKey(name)] = {width, height};
}

// An unknown name returns false and leaves width and height untouched. A 0 x 0 entry still returns
// true, so the caller has to check the size.
bool HeadlessBackend::TextureFile(const std::string& name, UINT* width, UINT* height) const
{
    auto it = m_textureFiles.find(TextureKey(name));
    if (it == m_textureFiles.end())
        return false;
    *width = it->second.first;
    *height = it->second.second;
    return true;
}

} // namespace Platform
