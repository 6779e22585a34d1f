/*
 * Reads a path's settings key by key and samples the path through its spline. Evaluate obeys the
 * use-flags that ReadProperty stored, so the settings have to be read before the path is sampled.
 */
#include "Shared/World/Simulation/Paths/Path.h"

#include "Engine/Core/Data/PropertyReader.h"

namespace {

struct TypeName {
    const char* name;
    int32_t type;
};
const TypeName kTypes[] = {
    {"Open", PathSpline::kOpen},
    {"Closed", PathSpline::kClosed},
    {"PingPong", PathSpline::kPingPong},
};

} // namespace

bool Path::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("Id"))
        return reader.GetInt(&id) != 0;
    // The value holds only until PathSpline::ComputeTimes, which replaces the period with one
    // summed from the node times.
    if (reader.IsKey("Period"))
        return reader.GetFloat(&spline.period) != 0;
    if (reader.IsKey("UseScale"))
        return reader.GetBool(&spline.useScale) != 0;
    if (reader.IsKey("UseRotation"))
        return reader.GetBool(&spline.useRotation) != 0;
    if (reader.IsKey("Normalize"))
        return reader.GetBool(&spline.normalize) != 0;
    if (reader.IsKey("StartAtClosestNode"))
        return reader.GetBool(&startAtClosestNode) != 0;
    if (reader.IsKey("InstanceScale"))
        return reader.ReadVec3(&spline.instanceScale) != 0;
    if (reader.IsKey("Type")) {
        for (const TypeName& t : kTypes) {
            if (reader.ValueIs(t.name)) {
                spline.type = t.type;
                return true;
            }
        }
        return false;
    }
    return false;
}

int32_t Path::Evaluate(float t, Vec3& position, Quaternion* rotation, Vec3* scale) const
{
    // A null output makes the spline skip that part, so with the flag off the caller's variable
    // keeps its old value.
    return spline.Evaluate(t, position, spline.useRotation ? rotation : nullptr, spline.useScale ? scale : nullptr);
}
