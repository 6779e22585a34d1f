#pragma once
// The deterministic backend every test runs on: no window, no devices, a
// manual clock, and a record of everything the game asked of the platform.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Backend.h"

namespace Platform {

// Thrown by the headless exit when exits are trapped, so a test can watch a
// fatal error end "the process" and then look at what was recorded.
struct HeadlessExit {
    int status;
};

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

    // Records.
    const std::vector<std::string>& DebugLines() const { return m_debugLines; }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_messageBoxes; }
    const std::vector<int>& Exits() const { return m_exits; }
    const std::string& Stdout() const { return m_stdout; }
    void ClearStdout() { m_stdout.clear(); }
    // Every platform call in order, one readable line each.
    const std::vector<std::string>& Calls() const { return m_calls; }
    void Record(std::string call) { m_calls.push_back(std::move(call)); }

    // Scripts.
    void SetExitThrows(bool throws) { m_exitThrows = throws; }
    void SetEchoStdout(bool echo) { m_echoStdout = echo; }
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
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<int> m_exits;
    std::vector<std::string> m_calls;
    std::string m_stdout;
    bool m_exitThrows = true;
    bool m_echoStdout = false;
    int m_messageBoxResult = IDOK;
    ChunkAlloc m_chunkAlloc;
    ChunkFree m_chunkFree;
    size_t m_chunkRequests = 0;
    int64_t m_nowNs = 0;
    uint64_t m_tscHz = 2000000000u;
    int64_t m_perfHz = 10000000;
};

// Installs a freshly reset headless backend and returns it (for tests).
HeadlessBackend& UseHeadless();

} // namespace Platform
