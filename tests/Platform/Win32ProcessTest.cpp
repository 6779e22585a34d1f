// The single-instance mutex, the COM library's start and end, and the key translation.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Win32/ComLibrary.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/NamedMutex.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

namespace {

TEST(NamedMutex, ASecondMutexOfTheNameFindsTheFirstUntilItCloses)
{
    // The lock file's folder is taken from XDG_RUNTIME_DIR, so the variable has to be set before
    // the first CreateMutexA. A fresh temporary folder keeps locks held elsewhere on the machine
    // out of the results.
    TestSupport::TempDir dir;
    TestSupport::ScopedEnvironment env;
    env.Set("XDG_RUNTIME_DIR", dir.Path().c_str());
    EXPECT_EQ(Platform::MutexLockPath("Kavan:Dravimore"), dir.Path() + "/Kavan:Dravimore.lock");

    HANDLE first = CreateMutexA(nullptr, FALSE, "Kavan:Dravimore");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE second = CreateMutexA(nullptr, FALSE, "Kavan:Dravimore");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The slash in this name could not stand in a single file name, yet the mutex must still be
    // created and count as new.
    HANDLE other = CreateMutexA(nullptr, FALSE, "Another/Name");
    EXPECT_EQ(GetLastError(), 0u);

    // Another process sees it too.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE there = CreateMutexA(nullptr, FALSE, "Kavan:Dravimore");
        // Failed expectations in the child would not reach the parent, so the exit status carries
        // the verdict. _exit skips the exit handlers and stream flushing that the child inherited
        // with its copy of the process.
        _exit(there && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = -1;
    // Waiting here keeps the parent's handles open while the child looks, and makes sure the
    // child's own handle is gone before the name is tried again below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(other));
    EXPECT_FALSE(CloseHandle(nullptr));
    HANDLE again = CreateMutexA(nullptr, FALSE, "Kavan:Dravimore");
    EXPECT_EQ(GetLastError(), 0u) << "the lock went with the handle";
    CloseHandle(again);
    HANDLE unnamed = CreateMutexA(nullptr, FALSE, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(unnamed);
}

TEST(ComLibrary, StartsCountUntilTheirEnds)
{
    // The count belongs to the process, so the test measures from whatever it finds. From 0 the
    // two starts give S_OK and S_FALSE, and two ends lead back to 0.
    int before = Platform::ComInitialisations();
    HRESULT first = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(first, before == 0 ? S_OK : S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    // A start that returned S_FALSE counts too and needs its own end.
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(Platform::ComInitialisations(), before);
}

TEST(Keyboard, KeysToTheirCharacters)
{
    EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_CHAR), UINT('A'));
    EXPECT_EQ(MapVirtualKeyA('Z', MAPVK_VK_TO_CHAR), UINT('Z'));
    EXPECT_EQ(MapVirtualKeyA('7', MAPVK_VK_TO_CHAR), UINT('7'));
    EXPECT_EQ(MapVirtualKeyA(0x63, MAPVK_VK_TO_CHAR), UINT('3'));  // number pad
    EXPECT_EQ(MapVirtualKeyA(VK_SPACE, MAPVK_VK_TO_CHAR), UINT(' '));
    EXPECT_EQ(MapVirtualKeyA(0xBE, MAPVK_VK_TO_CHAR), UINT('.'));
    // Keys that produce no character give 0 rather than an error.
    EXPECT_EQ(MapVirtualKeyA(VK_LEFT, MAPVK_VK_TO_CHAR), 0u);
    EXPECT_EQ(MapVirtualKeyA(VK_F2, MAPVK_VK_TO_CHAR), 0u);
    EXPECT_EQ(MapVirtualKeyA('A', 0), 0u);  // other map types are not served
}

} // namespace
