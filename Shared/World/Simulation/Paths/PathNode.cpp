/*
 * Fills a node from its properties through a table of field offsets, and builds its rotation from
 * Euler angles.
 */
#include "Shared/World/Simulation/Paths/PathNode.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Math/OrientationMath.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Offsets are taken in the plain base record, since offsetof is not assured for a class with
// virtual methods such as PathNode.
#define FIELD(member) int32_t(offsetof(PathNodeFields, member))
const PropertyTableRow kNodeTable[] = {
    {"Pos", PropertyReader::kVec3, FIELD(position), nullptr},
    {"Scale", PropertyReader::kVec3, FIELD(scale), nullptr},
    {"QRot", PropertyReader::kQuaternion, FIELD(rotation), nullptr},
    {"ArrivalRadius", PropertyReader::kFloat, FIELD(arrivalRadius), nullptr},
    {"LAT", PropertyReader::kFloat, FIELD(lookAhead), nullptr},
    {"CrX", PropertyReader::kFloat, FIELD(crossX), nullptr},
    {"CrY", PropertyReader::kFloat, FIELD(crossY), nullptr},
    {"StopTime", PropertyReader::kFloat, FIELD(stopTime), nullptr},
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"EnterTime", PropertyReader::kFloat, FIELD(enterTime), nullptr},
    {"ExitTime", PropertyReader::kFloat, FIELD(exitTime), nullptr},
    {"ReverseEnterTime", PropertyReader::kFloat, FIELD(reverseEnterTime), nullptr},
    {"ReverseExitTime", PropertyReader::kFloat, FIELD(reverseExitTime), nullptr},
    {"Tension", PropertyReader::kFloat, FIELD(tension), nullptr},
    {"Bias", PropertyReader::kFloat, FIELD(bias), nullptr},
    {"Continuity", PropertyReader::kFloat, FIELD(continuity), nullptr},
    {"SplineA", PropertyReader::kVec3, FIELD(splineA), nullptr},
    {"SplineB", PropertyReader::kVec3, FIELD(splineB), nullptr},
    {"SplineC", PropertyReader::kVec3, FIELD(splineC), nullptr},
    {"SplineD", PropertyReader::kVec3, FIELD(splineD), nullptr},
    {"EnterTime", PropertyReader::kFloat, FIELD(enterTime), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

bool PathNode::ReadProperty(PropertyReader& reader)
{
    // The conversion yields the address of the base record, from which the table's offsets count;
    // the node itself may begin elsewhere because of its virtual methods.
    PathNodeFields* fields = this;
    if (!reader.ReadTableProperty(fields, kNodeTable))
        return false;
    // The table has stored the value already; the flags record that the data gave one, which the
    // value alone cannot show, as it may equal the default.
    if (reader.IsKey("QRot"))
        hasRotation = 1;
    else if (reader.IsKey("Scale"))
        hasScale = 1;
    return true;
}

void PathNode::SetEulerDegrees(float x, float y, float z)
{
    eulerAngles = Vec3{x, y, z};
    // Starting from the identity leaves no trace of the old rotation. The order of the turns
    // matters, as another order gives another orientation. An x of 90 becomes about 1.5708
    // radians.
    rotation = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    QuatRotateZ(rotation, z * kDegreesToRadians);
    QuatRotateX(rotation, x * kDegreesToRadians);
    QuatRotateY(rotation, y * kDegreesToRadians);
    QuatNormalize(rotation);
}
