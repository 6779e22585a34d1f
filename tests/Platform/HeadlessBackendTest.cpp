/*
 * Checks the headless backend that stands in for the system in other tests: what it records, how
 * its clock moves, and how results and memory failures are injected. Calls go in through the
 * ordinary platform functions, and the tests read the effects back from the backend object.
 * UseHeadless hands out the same object each time and resets it, so every test starts with it and
 * may keep the reference. Recording, the call log and the echo are separate switches, tried here
 * one against the other.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Platform/Process.h"
#include "Platform/Sound/DirectSound.h"
#include "Platform/Win32/Win32.h"

namespace {

TEST(HeadlessBackend, RecordsDiagnosticsAndTrapsExit)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    OutputDebugStringA("hello");
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONERROR), IDOK);
    Platform::WriteStdout("out");
    try {
        // Exit has to throw, since code after it would otherwise run on or the test program would
        // end. The status travels in the exception and is also kept in Exits.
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

// An echoing run (the program's headless platform) shows its error lines on
// standard error, and debugger lines only when asked for
// (KAVAN4_DEBUG_OUTPUT=1): they would bury the errors. Both are recorded.
TEST(HeadlessBackend, DebuggerLinesReachStandardErrorOnlyWhenAsked)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.SetEchoStdout(true);
    // The capture starts and ends inside the loop, so each round sees its own output only. With
    // debugger lines asked for, they come in the order of the calls.
    for (bool asked : {false, true}) {
        h.SetEchoDebugOutput(asked);
        testing::internal::CaptureStderr();
        OutputDebugStringA("debugger\n");
        Platform::Current().ErrorOutput("error\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), asked ? "debugger\nerror\n" : "error\n") << asked;
    }
    // Echoing stays set on the shared backend, so it is turned off before the remaining checks.
    h.SetEchoStdout(false);
    // Two of each: the round that did not show the debugger line recorded it all the same.
    EXPECT_EQ(h.DebugLines(), (std::vector<std::string>{"debugger\n", "debugger\n"}));
    EXPECT_EQ(h.ErrorLines(), (std::vector<std::string>{"error\n", "error\n"}));
}

TEST(HeadlessBackend, ScriptedResultsWaitThroughOtherCallsUntilTakenOrReset)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    // One round of the table: an optional result is scripted first, then a call takes its result.
    struct Step {
        const char* script;  // scripted before the call, with `scripted`
        HRESULT scripted;
        const char* call;
        HRESULT result;
    };
    // Results wait in a queue of their own call name. Reset is given E_FAIL and then
    // E_OUTOFMEMORY, while Present, TestCooperativeLevel and Clear pass by with D3D_OK; the Reset
    // calls then take the two in that order, and the third finds nothing and gets D3D_OK. The last
    // row asks for "Presents", which must not take what waits for "Present".
    const Step steps[] = {
        {nullptr, 0, "Present", D3D_OK},
        {"Reset", E_FAIL, "Present", D3D_OK},
        {nullptr, 0, "TestCooperativeLevel", D3D_OK},
        {"Reset", E_OUTOFMEMORY, "Present", D3D_OK},
        {nullptr, 0, "Reset", E_FAIL},
        {nullptr, 0, "Clear", D3D_OK},
        {nullptr, 0, "Reset", E_OUTOFMEMORY},
        {nullptr, 0, "Reset", D3D_OK},
        {"Present", D3DERR_DEVICELOST, "Present", D3DERR_DEVICELOST},
        {"Present", D3DERR_DEVICELOST, "Presents", D3D_OK},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].script)
            h.Script(steps[i].script, {steps[i].scripted});
        EXPECT_EQ(h.TakeScripted(steps[i].call), steps[i].result) << "step " << i << ": " << steps[i].call;
    }
    EXPECT_EQ(h.TakeScripted("Present"), D3DERR_DEVICELOST) << "kept through a call of a longer name";
    // One Script call may queue several results, taken one per call.
    h.Script("Reset", {E_FAIL, E_ABORT});
    EXPECT_EQ(h.TakeScripted("Present"), D3D_OK);
    EXPECT_EQ(h.TakeScripted("Reset"), E_FAIL);
    EXPECT_EQ(h.TakeScripted("Clear"), D3D_OK);
    EXPECT_EQ(h.TakeScripted("Reset"), E_ABORT);
    EXPECT_EQ(h.TakeScripted("Reset"), D3D_OK);
    h.Script("Reset", {E_FAIL});
    h.Reset();
    EXPECT_EQ(h.TakeScripted("Reset"), D3D_OK) << "a reset drops what was left";
    // Scripting goes on working after the reset has emptied the queues.
    h.Script("Present", {E_FAIL});
    EXPECT_EQ(h.TakeScripted("Present"), E_FAIL);
}

// The clock stands still between calls, which is why exact values can be compared here.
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
    // At 10000000 ticks a second, 100 ms are 1000000 ticks.
    EXPECT_EQ(after.QuadPart - before.QuadPart, 1000000);
    // The time stamp counter follows the same clock at 2 GHz: 200000000 steps in 100 ms.
    EXPECT_EQ(Platform::ReadTimeStampCounter() - tsc0, 200000000u);
    // Equal to the sleep alone, so the clock starts at 0 after UseHeadless.
    EXPECT_EQ(timeGetTime(), 100u);
    // The step is given in nanoseconds, so 5000000 moves the millisecond clock from 100 to 105.
    h.AdvanceClock(5000000);
    EXPECT_EQ(timeGetTime(), 105u);
}

TEST(HeadlessBackend, ChunkSourceIsInjectable)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    // The pair replaces allocation and release. A source that returns null lets a test play out of
    // memory without using any up.
    h.SetChunkSource([](size_t) -> void* { return nullptr; }, [](void*) {});
    EXPECT_EQ(Platform::AllocChunk(64), nullptr);
    // A request counts even when it yields nothing.
    EXPECT_EQ(h.ChunkRequests(), 1u);
}

// A long run turns recording off: nothing is kept (device calls and
// resource locks included), while the device, echo and clock go on working;
// turning it back on records again, and Reset turns it on.
TEST(HeadlessBackend, KeepsRecordsOnlyWhileRecording)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    EXPECT_TRUE(h.Recording());
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 64;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x44, &p, &device), D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    // One round that touches every kind of record: debugger line, standard output, clock, device
    // calls and a buffer lock. The colour differs between rounds, so that LastClearColour shows
    // which one the device carried out.
    auto drawAndLock = [&](D3DCOLOR colour) {
        OutputDebugStringA("line");
        Platform::WriteStdout("out");
        Sleep(1);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        EXPECT_NE(data, nullptr);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
    };

    // Creating the device and the buffer has already been logged, so later checks compare with
    // this count and not with zero.
    const size_t calls = h.Calls().size();
    h.SetRecording(false);
    drawAndLock(0xFF102030u);
    EXPECT_EQ(h.Calls().size(), calls);
    EXPECT_TRUE(h.DebugLines().empty());
    EXPECT_TRUE(h.Stdout().empty());
    EXPECT_EQ(h.Device()->LastClearColour(), 0xFF102030u);
    EXPECT_EQ(h.Device()->Presents(), 1);
    // Only the one Sleep(1) has passed, and it moved the clock although it was not recorded.
    EXPECT_EQ(timeGetTime(), 1u);

    h.SetRecording(true);
    drawAndLock(0xFF405060u);
    // Nothing was added while recording was off, so all lines past the old count come from the
    // second round.
    std::vector<std::string> lines(h.Calls().begin() + long(calls), h.Calls().end());
    // Looks at the start of each line only, so that arguments after the given text do not matter.
    // Searching with rfind from position 0 cannot match further in.
    auto has = [&](const std::string& start) {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("OutputDebugStringA(line)"));
    EXPECT_TRUE(has("Sleep(1)"));
    EXPECT_TRUE(has("Device.Clear("));
    EXPECT_TRUE(has("Device.Present()"));
    // The four entries above make four lines; with the lock and unlock there are at least six.
    EXPECT_GT(lines.size(), 5u) << "the lock and unlock are recorded too";
    EXPECT_EQ(h.DebugLines(), std::vector<std::string>{"line"});
    EXPECT_EQ(h.Stdout(), "out");

    // Without the call log the other records are kept, the calls are not
    // (not even the sound's, the windows' or a message box's).
    h.SetCallLog(false);
    const size_t logged = h.Calls().size();
    drawAndLock(0xFF708090u);
    IDirectSound8* sound = nullptr;
    ASSERT_EQ(Platform::Current().CreateDirectSound(&sound), DS_OK);
    sound->Release();
    MessageBoxA(nullptr, "text", "caption", MB_OK);
    EXPECT_EQ(h.Calls().size(), logged);
    EXPECT_EQ(h.DebugLines(), (std::vector<std::string>{"line", "line"}));
    // One "out" from the second round and one from the third; the first was not recorded.
    EXPECT_EQ(h.Stdout(), "outout");
    EXPECT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.Device()->LastClearColour(), 0xFF708090u);
    h.SetCallLog(true);
    drawAndLock(0xFF102030u);
    EXPECT_GT(h.Calls().size(), logged + 5) << "and back on";

    // Both switches are off when UseHeadless is called, so the checks after it can pass only if
    // the reset turned them on. The device objects are released before that reset.
    h.SetRecording(false);
    buffer->Release();
    device->Release();
    d3d->Release();
    h.SetCallLog(false);
    Platform::UseHeadless();
    EXPECT_TRUE(h.Recording());
    EXPECT_TRUE(h.LoggingCalls()) << "both back on after a reset";
}

} // namespace
