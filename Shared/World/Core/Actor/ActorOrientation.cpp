/*
 * Converts a rotation between its two forms only on demand: a non-const getter converts when the
 * flag names the other form, then flips the flag, so repeated calls convert nothing more.
 */
#include "Shared/World/Core/Actor/ActorOrientation.h"

#include "Shared/World/Core/Math/OrientationMath.h"

Vec3& ActorOrientation::GetEulerAngles()
{
    if (quaternionValid) {
        QuaternionToEuler(euler, rotation);
        quaternionValid = 0;
    }
    return euler;
}

const Quaternion& ActorOrientation::GetQuaternion()
{
    if (!quaternionValid) {
        QuatFromEuler(rotation, euler);
        quaternionValid = 1;
    }
    return rotation;
}

Vec3 ActorOrientation::PeekEulerAngles() const
{
    if (!quaternionValid)
        return euler;
    Vec3 angles;
    QuaternionToEuler(angles, rotation);
    return angles;
}
