#pragma once
// An actor's rotation, held either as a quaternion (when `quaternionValid`
// is set) or as Euler angles in radians; exactly one form is authoritative.
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"

struct ActorOrientation {
    uint32_t quaternionValid = 0;
    Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 euler{0.0f, 0.0f, 0.0f};

    // Converts a valid quaternion to angles (clearing the flag) and returns
    // the angles for change.
    Vec3& GetEulerAngles();
    // Builds the quaternion from the angles (setting the flag) and returns it.
    const Quaternion& GetQuaternion();
    // The angles without changing the record.
    Vec3 PeekEulerAngles() const;
};
