// Test programs run on the headless backend with trapped exits.
#include <cstdlib>

#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"

int main(int argc, char** argv)
{
    // llvmpipe draws the goldens in the calling thread and keeps no shader
    // cache thread: the same pictures, and no worker threads left running
    // when the leak checker stops the program at exit (its tracer crashed on
    // them now and then).
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The per-user runtime files (the game's single-instance lock among them)
    // go to a folder of this run: a copy of the game the user runs on the
    // machine and the tests do not meet.
    TestSupport::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    Platform::UseHeadless();
    return RUN_ALL_TESTS();
}
