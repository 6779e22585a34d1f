/*
 * Compares two vectors component by component for the camera tests and gives a result that prints
 * both when they differ.
 */
#include <gtest/gtest.h>

#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"

#include <cmath>

namespace CameraTest {

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance)
{
    // The bound is inclusive, so a tolerance of 0 demands equality; NaN fails.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance
        && std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

} // namespace CameraTest
