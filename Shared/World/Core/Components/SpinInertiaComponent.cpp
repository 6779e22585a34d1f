/*
 * Keeps an angular velocity per axis and changes it once a frame from the torque gathered since
 * the last Update. For each active axis the spring adds to the torque, the sum is divided by
 * inertia, friction slows the result and the limits may reverse it. The torque is then cleared and
 * the speed capped. It does not turn the actor: Update takes the angles as input and leaves its
 * result in angularVelocity.
 */
#include "Shared/World/Core/Components/SpinInertiaComponent.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"

namespace {

const float kDegrees = 0.017453292f;
const float kThousand = 1000.0f;
const float kSpringScale = 636.61975f;  // 1000 x 2 / pi
constexpr float kImmovable = 1e30f;

// Steps to Y and Z by whole floats, so Vec3 must hold x, y and z side by side in that order.
#define AXIS(member, i) int32_t(offsetof(SpinInertiaComponent, member) + (i) * sizeof(float))
#define ROWS(key, member, scale)                                                  \
    {key "X", PropertyReader::kFloat, AXIS(member, 0), scale},                    \
        {key "Y", PropertyReader::kFloat, AXIS(member, 1), scale},                \
        {key "Z", PropertyReader::kFloat, AXIS(member, 2), scale}
const PropertyTableRow kTable[] = {
    ROWS("SpinI", inertia, &kThousand),
    ROWS("SpinMaxS", topSpeed, &kDegrees),
    ROWS("SpinFT", friction, &kThousand),
    ROWS("SpinST", spring, &kSpringScale),
    ROWS("SpinMin", lowerLimit, &kDegrees),
    ROWS("SpinMax", upperLimit, &kDegrees),
    ROWS("SpinCE", restitution, nullptr),
    {nullptr, 0, 0, nullptr},
};
#undef ROWS
#undef AXIS

float& Component(Vec3& v, int32_t i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

float Component(const Vec3& v, int32_t i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

} // namespace

const PropertyTableRow* SpinInertiaComponent::Table()
{
    return kTable;
}

bool SpinInertiaComponent::ReadProperty(PropertyReader& reader)
{
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    // Checked after each stored key, so a topSpeed of 0 or less never reaches the clamp in Update
    // from data.
    for (int32_t i = 0; i < 3; ++i)
        if (Component(topSpeed, i) <= 0.0f)
            Component(topSpeed, i) = kDefaultTopSpeed;
    return true;
}

bool SpinInertiaComponent::IsAxisActive(int32_t axis) const
{
    float value = Component(inertia, axis);
    // An inertia of 1e30 or more marks an axis that cannot be turned; 0 leaves the axis off and
    // keeps it out of the divisions.
    return value > 0.0f && value < kImmovable;
}

bool SpinInertiaComponent::HasActiveAxis() const
{
    return IsAxisActive(0) || IsAxisActive(1) || IsAxisActive(2);
}

void SpinInertiaComponent::Update(const Vec3& angles, float dt)
{
    for (int32_t i = 0; i < 3; ++i) {
        if (!IsAxisActive(i))
            continue;
        float a = Component(angles, i);
        // An angle of 270 degrees becomes -90, so the spring pulls the short way round.
        if (a >= kPi)
            a = WrapAnglePi(a);
        float& omega = Component(angularVelocity, i);
        float& accumulated = Component(torque, i);
        float s = Component(spring, i);
        float mass = Component(inertia, i);

        // 1. The spring toward the rest angle.
        if (s > 0.0f && a != 0.0f) {
            // Scaled by dt here because the sum is divided by inertia without it.
            accumulated += -a * s * dt;
        } else if (s < 0.0f && a != 0.0f && accumulated == 0.0f) {
            // A negative spring also pulls toward rest, but only while no other torque acts: angle
            // 0.5 with spring -2 gives -1 x dt.
            accumulated += a * s * dt;
            if (a * s * omega < 0.0f) {
                // Reached while the axis moves away from rest; both the pull and the speed are
                // damped.
                accumulated *= 0.8f;
                omega *= 0.98f;
            }
        }

        // 2, 3. The torques, then friction toward rest.
        omega += accumulated / mass;
        float f = Component(friction, i);
        if (f > 0.0f) {
            // Friction stops at zero and cannot reverse the spin. Friction 1000 on inertia 10000
            // takes 0.01 off the speed in 0.1 s.
            float slow = f / mass * dt;
            if (omega >= 0.0f) {
                omega = MaxFloat(omega - slow, 0.0f);
            } else {
                omega += slow;
                if (omega > 0.0f)
                    omega = 0.0f;
            }
        }

        // 4. The limits, with restitution.
        float upper = Component(upperLimit, i);
        // Both limits at 0 mean no limits.
        float lower = -Component(lowerLimit, i);
        if (upper != 0.0f || lower != 0.0f) {
            // Bounces only when past the nearer limit and still moving outward. With limits of 1
            // and -1, angle 1.2, speed 2 and restitution 0.5, the speed becomes -1; next frame it
            // heads inward and is left alone.
            float toUpper = Fabs(WrapAnglePi(a - upper));
            float toLower = Fabs(WrapAnglePi(a - lower));
            if (omega > 0.0f && WrapAnglePi(upper - a) < 0.0f && toUpper < toLower)
                omega = -Component(restitution, i) * omega;
            else if (omega < 0.0f && WrapAnglePi(a - lower) < 0.0f && toLower < toUpper)
                omega = -Component(restitution, i) * omega;
        }
    }
    // Inactive axes are cleared too, so their torque cannot pile up and act later.
    torque = Vec3{0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < 3; ++i) {
        // Comes last so that speeds left by torque and bounce are capped alike.
        float top = Component(topSpeed, i);
        if (top > 0.0f)
            Component(angularVelocity, i) = Clamp(Component(angularVelocity, i), -top, top);
    }
}

void SpinInertiaComponent::Stop()
{
    angularVelocity = Vec3{0.0f, 0.0f, 0.0f};
    torque = Vec3{0.0f, 0.0f, 0.0f};
}

void DestroyActorRecord(SpinInertiaComponent* record)
{
    WorldDelete(record);
}
