#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Process.h"
#include "Platform/Win32/Win32.h"

namespace {

TEST(HeadlessBackend, RecordsDiagnosticsAndTrapsExit)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    OutputDebugStringA("hello");
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONERROR), IDOK);
    Platform::WriteStdout("out");
    try {
        Platform::Exit(-666);
        FAIL() << "exit returned";
    } catch (const Platform::HeadlessExit& e) {
        EXPECT_EQ(e.status, -666);
    }
    ASSERT_EQ(h.DebugLines().size(), 1u);
    EXPECT_EQ(h.DebugLines()[0], "hello");
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].caption, "caption");
    EXPECT_EQ(h.MessageBoxes()[0].type, MB_ICONERROR);
    EXPECT_EQ(h.Stdout(), "out");
    EXPECT_EQ(h.Exits(), std::vector<int>{-666});
}

TEST(HeadlessBackend, ManualClockMovesOnlyWhenAsked)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    LARGE_INTEGER freq{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&freq));
    EXPECT_EQ(freq.QuadPart, 10000000);
    QueryPerformanceCounter(&before);
    uint64_t tsc0 = Platform::ReadTimeStampCounter();
    Sleep(100);
    QueryPerformanceCounter(&after);
    EXPECT_EQ(after.QuadPart - before.QuadPart, 1000000);
    EXPECT_EQ(Platform::ReadTimeStampCounter() - tsc0, 200000000u);
    EXPECT_EQ(timeGetTime(), 100u);
    h.AdvanceClock(5000000);
    EXPECT_EQ(timeGetTime(), 105u);
}

TEST(HeadlessBackend, ChunkSourceIsInjectable)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.SetChunkSource([](size_t) -> void* { return nullptr; }, [](void*) {});
    EXPECT_EQ(Platform::AllocChunk(64), nullptr);
    EXPECT_EQ(h.ChunkRequests(), 1u);
}

} // namespace
