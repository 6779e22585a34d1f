#include "Game/Weapons/Base/BearingCone.h"

#include <cmath>

namespace {

constexpr double kPiDouble = 3.14159265358979323846;
// Radians of doubt either side of the edge.
constexpr double kMargin = 0.01;
// The exact bearing snaps to an axis for components below 1e-6; from this
// length on the snap moves the bearing far less than the margin.
constexpr float kShortest = 1e-3f;
// Yaws within a few turns: the exact test's float difference stays precise.
constexpr float kLargestYaw = 64.0f;

} // namespace

BearingCone::BearingCone(float yaw, float halfAngle)
{
    if (!std::isfinite(yaw) || std::fabs(yaw) > kLargestYaw || !std::isfinite(halfAngle))
        return;
    m_usable = true;
    m_x = std::sin(double(yaw));
    m_z = std::cos(double(yaw));
    const double half = double(halfAngle) * kPiDouble / 180.0;
    if (half + kMargin < kPiDouble)
        m_cosOutside = std::cos(std::fmax(half, 0.0) + kMargin);
    if (half - kMargin > 0.0)
        m_cosInside = std::cos(std::fmin(half, kPiDouble) - kMargin);
}

bool BearingCone::Measure(const Vec3& d, double* dot, double* length) const
{
    if (!m_usable || !std::isfinite(d.x) || !std::isfinite(d.z)
        || (std::fabs(d.x) < kShortest && std::fabs(d.z) < kShortest))
        return false;
    const double x = d.x;
    const double z = d.z;
    *dot = x * m_x + z * m_z;
    *length = std::sqrt(x * x + z * z);
    return true;
}

bool BearingCone::SurelyOutside(const Vec3& d) const
{
    double dot = 0.0, length = 0.0;
    return Measure(d, &dot, &length) && dot < length * m_cosOutside;
}

bool BearingCone::SurelyInside(const Vec3& d) const
{
    double dot = 0.0, length = 0.0;
    return Measure(d, &dot, &length) && dot > length * m_cosInside;
}
