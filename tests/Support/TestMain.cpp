// Test programs run on the headless backend with trapped exits.
#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessBackend.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Platform::UseHeadless();
    return RUN_ALL_TESTS();
}
