#pragma once
// The deterministic backend every test runs on: no window, no devices, a
// manual clock, and a record of everything the game asked of the platform.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Headless/HeadlessDialogView.h"
#include "Platform/Headless/HeadlessInput.h"
#include "Platform/Win32/RegistryStore.h"

namespace Platform {

// Thrown by the headless exit when exits are trapped, so a test can watch a
// fatal error end "the process" and then look at what was recorded.
struct HeadlessExit {
    int status;
};

// Thrown when a message loop waits for events that no script will deliver.
struct HeadlessStall {
};

class HeadlessDevice;
class HeadlessVideo;
struct HeadlessDisk;

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();

    const char* Name() const override { return "headless"; }

    // Forgets every record and puts the clock and every script back.
    void Reset();

    void DebugOutput(const char* text) override;
    void ErrorOutput(const char* text) override;
    int MessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    [[noreturn]] void Exit(int status) override;
    void WriteStdout(const char* text, size_t length) override;
    void* AllocChunk(size_t size) override;
    void FreeChunk(void* block) override;
    int64_t PerformanceCounter() override;
    int64_t PerformanceFrequency() override;
    DWORD Milliseconds() override;
    uint64_t TimeStampCounter() override;
    void Sleep(DWORD milliseconds) override;

    // Windows: recorded in Calls(); events come from the script below.
    bool NativeCreateWindow(HWND window, const RECT& rect, DWORD style, const char* title) override;
    void NativeDestroyWindow(HWND window) override;
    void NativeShowWindow(HWND window, int command) override;
    void NativeMoveWindow(HWND window, const RECT& rect) override;
    void NativeSetWindowStyle(HWND window, DWORD style) override;
    void NativeSetCursor(HCURSOR cursor, bool visible) override;
    void NativeClipCursor(const RECT* rect) override;
    RECT DesktopRect() override;
    void PumpEvents() override;
    bool WaitEvents() override;
    RegistryStore& Registry() override { return m_registry; }
    IDirect3D9* CreateDirect3D(UINT sdkVersion) override;
    bool DiskFreeSpace(const char* path, uint64_t* available, uint64_t* total, uint64_t* free) override;
    FilterGraphFactory* VideoGraphs() override;
    // Scripted video graphs (HeadlessVideo.h) and disk space (HeadlessDisk.h).
    HeadlessVideo& Video() { return *m_video; }
    HeadlessDisk& Disk() { return *m_disk; }
    DialogView* NativeDialogView() override { return &m_dialogView; }
    // The user of dialogs (tests select entries and press buttons).
    HeadlessDialogView& DialogInput() { return m_dialogView; }
    InputSystem* Input() override { return &m_input; }
    // The input devices, their events and scripts (Platform/Headless/HeadlessInput.h).
    HeadlessInput& InputDevices() { return m_input; }
    // Sound: Platform/Headless/HeadlessDirectSound.h on the manual clock, its
    // calls recorded, "DirectSoundCreate8" and its calls scriptable by name;
    // the wall clock is 1 000 000 000 s plus the manual clock.
    HRESULT CreateDirectSound(IDirectSound8** directSound) override;
    void WallClock(uint32_t* seconds, uint16_t* milliseconds) override;

    // Native events, delivered one per pump of the message queue (an empty
    // function is a pass on which nothing happens). A loop that keeps
    // waiting once the script is used up throws HeadlessStall.
    void ScriptEvent(std::function<void()> event) { m_events.push_back(std::move(event)); }
    void ScriptIdle(int passes = 1);
    size_t PendingEvents() const { return m_events.size(); }
    void SetWindowCreationFails(bool fails) { m_windowCreationFails = fails; }

    // Direct3D: the adapters (one default adapter after Reset), whether
    // Direct3D exists, and results for calls by name ("CreateDevice",
    // "Reset", "Present", "TestCooperativeLevel", ...), taken in order.
    std::vector<AdapterDescription>& Adapters() { return m_adapters; }
    void SetDirect3DAvailable(bool available) { m_direct3DAvailable = available; }
    // The framework's own texts: tests check them.
    const char* MissingGraphicsText() const override { return nullptr; }
    void Script(const std::string& call, std::vector<HRESULT> results);
    // D3D_OK at once while nothing is scripted: every device call asks.
    HRESULT TakeScripted(const char* call) { return m_scriptedLeft ? TakeScriptedByName(call) : D3D_OK; }
    HRESULT TakeScripted(const std::string& call) { return m_scriptedLeft ? TakeScriptedByName(call) : D3D_OK; }
    // The live device (the last one created), or null.
    HeadlessDevice* Device() const { return m_device; }
    void DeviceCreated(HeadlessDevice* device) { m_device = device; }
    void DeviceDestroyed(HeadlessDevice* device);
    // Texture files that load without a file on disk, white at the given
    // size (names compared in any case and with either separator); a size
    // of 0 x 0 makes the file fail to load.
    void SetTextureFile(const std::string& name, UINT width, UINT height);
    bool TextureFile(const std::string& name, UINT* width, UINT* height) const;

    // Records.
    const std::vector<std::string>& DebugLines() const { return m_debugLines; }
    const std::vector<std::string>& ErrorLines() const { return m_errorLines; }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_messageBoxes; }
    // The last message box's text, kept while not recording too: what a
    // fatal error said before its exit.
    const std::string& LastMessageBox() const { return m_lastMessageBox; }
    const std::vector<int>& Exits() const { return m_exits; }
    const std::string& Stdout() const { return m_stdout; }
    void ClearStdout() { m_stdout.clear(); }
    // Every platform call in order, one readable line each.
    const std::vector<std::string>& Calls() const { return m_calls; }
    void Record(std::string call)
    {
        if (LoggingCalls())
            m_calls.push_back(std::move(call));
    }
    // Records are kept (and call lines formatted) only while recording: on
    // after Reset, for tests; a long run turns it off so its memory stays flat.
    // Echoes and scripts work either way.
    void SetRecording(bool recording);
    bool Recording() const { return m_recording; }
    // The call log alone (Calls()), on after Reset. A frame of the game is
    // thousands of formatted call lines, so a test that runs the game for
    // seconds of game time turns it off and keeps the other records (debug
    // lines, message boxes, exits, standard output).
    void SetCallLog(bool on);
    bool LoggingCalls() const { return m_recording && m_callLog; }

    // Scripts.
    void SetExitThrows(bool throws) { m_exitThrows = throws; }
    // Echoes standard output to the process's, and error lines and message
    // boxes to standard error; debugger lines too when SetEchoDebugOutput.
    void SetEchoStdout(bool echo) { m_echoStdout = echo; }
    void SetEchoDebugOutput(bool echo) { m_echoDebugOutput = echo; }
    void SetMessageBoxResult(int result) { m_messageBoxResult = result; }
    // Replaces the C library block source (null functions put malloc/free back).
    using ChunkAlloc = std::function<void*(size_t)>;
    using ChunkFree = std::function<void(void*)>;
    void SetChunkSource(ChunkAlloc alloc, ChunkFree free);
    size_t ChunkRequests() const { return m_chunkRequests; }

    // The manual clock: only tests (and Sleep) move it.
    void AdvanceClock(int64_t nanoseconds) { m_nowNs += nanoseconds; }
    int64_t NowNanoseconds() const { return m_nowNs; }
    void SetTimeStampFrequency(uint64_t hz) { m_tscHz = hz; }
    void SetPerformanceFrequency(int64_t hz) { m_perfHz = hz; }

private:
    std::vector<std::string> m_debugLines;
    std::vector<std::string> m_errorLines;
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::string m_lastMessageBox;
    std::vector<int> m_exits;
    std::vector<std::string> m_calls;
    std::string m_stdout;
    bool m_recording = true;
    bool m_callLog = true;
    bool m_exitThrows = true;
    bool m_echoStdout = false;
    bool m_echoDebugOutput = false;
    int m_messageBoxResult = IDOK;
    ChunkAlloc m_chunkAlloc;
    ChunkFree m_chunkFree;
    size_t m_chunkRequests = 0;
    int64_t m_nowNs = 0;
    uint64_t m_tscHz = 2000000000u;
    int64_t m_perfHz = 10000000;
    RegistryStore m_registry;
    std::deque<std::function<void()>> m_events;
    int m_emptyPumps = 0;
    bool m_windowCreationFails = false;
    std::vector<AdapterDescription> m_adapters;
    bool m_direct3DAvailable = true;
    HRESULT TakeScriptedByName(std::string_view call);
    std::map<std::string, std::deque<HRESULT>, std::less<>> m_scripted;
    size_t m_scriptedLeft = 0;  // results in m_scripted
    HeadlessDevice* m_device = nullptr;
    std::map<std::string, std::pair<UINT, UINT>> m_textureFiles;
    std::shared_ptr<HeadlessVideo> m_video;
    std::shared_ptr<HeadlessDisk> m_disk;
    HeadlessDialogView m_dialogView{*this};
    HeadlessInput m_input{*this};
};

// Installs a freshly reset headless backend and returns it (for tests).
HeadlessBackend& UseHeadless();

} // namespace Platform
