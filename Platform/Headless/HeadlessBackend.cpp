#include "Platform/Headless/HeadlessBackend.h"

#include <cstdio>
#include <cstdlib>

namespace Platform {

HeadlessBackend::HeadlessBackend()
{
    Reset();
}

void HeadlessBackend::Reset()
{
    m_debugLines.clear();
    m_messageBoxes.clear();
    m_exits.clear();
    m_calls.clear();
    m_stdout.clear();
    m_exitThrows = true;
    m_echoStdout = false;
    m_messageBoxResult = IDOK;
    m_chunkAlloc = nullptr;
    m_chunkFree = nullptr;
    m_chunkRequests = 0;
    m_nowNs = 0;
    m_tscHz = 2000000000u;
    m_perfHz = 10000000;
}

void HeadlessBackend::DebugOutput(const char* text)
{
    m_debugLines.emplace_back(text);
    m_calls.push_back(std::string("OutputDebugStringA(") + text + ")");
}

int HeadlessBackend::MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    m_messageBoxes.push_back({owner, text, caption, type});
    m_calls.push_back(std::string("MessageBoxA(") + caption + ", " + text + ")");
    return m_messageBoxResult;
}

void HeadlessBackend::Exit(int status)
{
    m_exits.push_back(status);
    m_calls.push_back("exit(" + std::to_string(status) + ")");
    if (m_exitThrows)
        throw HeadlessExit{status};
    std::fflush(stdout);
    std::exit(status);
}

void HeadlessBackend::WriteStdout(const char* text, size_t length)
{
    m_stdout.append(text, length);
    if (m_echoStdout)
        std::fwrite(text, 1, length, stdout);
}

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

int64_t HeadlessBackend::PerformanceCounter()
{
    return int64_t((__int128)m_nowNs * m_perfHz / 1000000000);
}

int64_t HeadlessBackend::PerformanceFrequency()
{
    return m_perfHz;
}

DWORD HeadlessBackend::Milliseconds()
{
    return DWORD(m_nowNs / 1000000);
}

uint64_t HeadlessBackend::TimeStampCounter()
{
    return uint64_t((unsigned __int128)m_nowNs * m_tscHz / 1000000000u);
}

void HeadlessBackend::Sleep(DWORD milliseconds)
{
    m_calls.push_back("Sleep(" + std::to_string(milliseconds) + ")");
    m_nowNs += int64_t(milliseconds) * 1000000;
}

HeadlessBackend& UseHeadless()
{
    static HeadlessBackend backend;
    backend.Reset();
    Install(&backend);
    return backend;
}

} // namespace Platform
