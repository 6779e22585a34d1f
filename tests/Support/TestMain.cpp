// Test programs run on the headless backend with trapped exits.
#include <cstdlib>

#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessBackend.h"

int main(int argc, char** argv)
{
    // llvmpipe draws the goldens in the calling thread and keeps no shader
    // cache thread: the same pictures, and no worker threads left running
    // when the leak checker stops the program at exit (its tracer crashed on
    // them now and then).
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ::testing::InitGoogleTest(&argc, argv);
    Platform::UseHeadless();
    return RUN_ALL_TESTS();
}
