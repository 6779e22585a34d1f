#pragma once
// A rotational inertia per axis: torques from riders and collisions turn
// the actor, slowed by friction, pulled back to its rest angle by a spring,
// bounced back at its limits and held below a top speed. Three values per
// field, for the X, Y and Z axes. Read from the "SpinIX" family of keys.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class SpinInertiaComponent {
public:
    static constexpr float kDefaultTopSpeed = 6.2831855f;

    // ---- Members, in order ----
    Vec3 inertia{0.0f, 0.0f, 0.0f};           // "SpinIX"... x 1000
    Vec3 topSpeed{kDefaultTopSpeed, kDefaultTopSpeed, kDefaultTopSpeed};  // "SpinMaxSX"... (deg)
    Vec3 friction{0.0f, 0.0f, 0.0f};          // "SpinFTX"... x 1000
    Vec3 spring{0.0f, 0.0f, 0.0f};            // "SpinSTX"... x 1000 x 2 / pi
    Vec3 angularVelocity{0.0f, 0.0f, 0.0f};   // radians per second
    Vec3 torque{0.0f, 0.0f, 0.0f};            // the accumulator of the frame
    Vec3 lowerLimit{0.0f, 0.0f, 0.0f};        // "SpinMinX"... (deg): the limit is minus this
    Vec3 upperLimit{0.0f, 0.0f, 0.0f};        // "SpinMaxX"... (deg)
    Vec3 restitution{0.0f, 0.0f, 0.0f};       // "SpinCEX"...

    static const PropertyTableRow* Table();
    // Stores a key of its table (a top speed of 0 or less then becomes
    // 2 pi); true when it was one.
    bool ReadProperty(PropertyReader& reader);
    // Inertia above 0 and below 1e30.
    bool IsAxisActive(int32_t axis) const;
    bool HasActiveAxis() const;

    // One frame with the actor's Euler angles: the torques, spring,
    // friction and limits turned into the angular velocity; the
    // accumulators cleared.
    void Update(const Vec3& angles, float dt);
    // Angular velocity and torque zero.
    void Stop();
};
