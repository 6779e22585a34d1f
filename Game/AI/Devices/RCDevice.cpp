/*
 * Reads the device's settings, puts it into "Idle" and computes view points and directions for it.
 * One GetViewTarget moves a point out of a device's frame, the other turns a vector by the
 * device's angles.
 */
#include "Game/AI/Devices/RCDevice.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"

namespace {

// Radians in a degree: a TurningSpeed of 90 is about 1.571.
const float kDegrees = 0.017453292f;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(RCDevice, member))
const PropertyTableRow RCDevice::s_properties[] = {
    {"TurningSpeed", PropertyReader::kFloat, FIELD(turningSpeed), &kDegrees},
    {"MovementSpeed", PropertyReader::kFloat, FIELD(movementSpeed), nullptr},
    {"OffsetX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OffsetY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OffsetZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

bool RCDevice::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

void RCDevice::Initialise()
{
    DeviceAI::Initialise();
    // Set after the base class's initialisation, so that "Idle" is the mode left standing.
    SetModeByName("Idle", false);
}

Vec3 RCDevice::GetViewTarget(Actor* device, const Vec3& offset)
{
    Vec3 out = offset;
    if (device)
        device->LocalToWorldPointUnscaled(out, offset);
    return out;
}

Vec3 RCDevice::GetViewTarget(const Vec3& vector, bool usePitchOffset, bool addOffsets)
{
    // The device's own pitch is not used, only its yaw and roll.
    const Vec3 angles = orientation.PeekEulerAngles();
    const float pitch = usePitchOffset ? viewAngleOffsets.x : 0.0f;
    const float yaw = angles.y + (addOffsets ? viewAngleOffsets.y : 0.0f);
    const float roll = angles.z + (addOffsets ? viewAngleOffsets.z : 0.0f);
    Vec3 v = vector;
    // About x.
    float c = Cos(pitch), s = Sin(pitch);
    v = Vec3{v.x, v.y * c - v.z * s, v.y * s + v.z * c};
    // About y.
    c = Cos(yaw);
    s = Sin(yaw);
    // Works on the vector already turned about x, so the order counts: at a yaw of 90 degrees (0,
    // 0, 1) becomes (1, 0, 0).
    v = Vec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
    // About z.
    c = Cos(roll);
    s = Sin(roll);
    return Vec3{v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
