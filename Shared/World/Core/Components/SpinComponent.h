#pragma once
// Turns an actor in response to its motion: it faces the way it moves,
// pitches with its vertical motion or rolls like a ball over the ground,
// and banks into turns. Read from the "SpinAX" family of keys; the actor's
// update runs it once a frame.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;

class SpinComponent {
public:
    // ---- Members, in order ("deg" values are radians once read) ----
    int32_t pitchMode = 0;    // "SpinAXT": 0 off, 1 pitch with vertical motion, 2 roll over the ground
    float pitchRate = 0.0f;   // "SpinAX" (deg): turn speed of mode 1, rolling factor of mode 2
    float pitchLimit = 0.0f;  // "SpinAXL" (deg): 0 none
    uint32_t faceMotion = 0;  // set when "SpinAY" is read other than 0
    float yawRate = 0.0f;     // "SpinAY" (deg): largest turn per second toward the motion
    float yawLimit = 0.0f;    // "SpinAYL" (deg): stored
    int32_t rollMode = 0;     // "SpinAZT": 0 off, 1 bank into turns, 2 free rolling (with pitch mode 2)
    float rollRate = 0.0f;    // "SpinAZ" (deg)
    float bankFactor = 0.0f;  // "SpinAZF"
    float rollLimit = 0.0f;   // "SpinAZL" (deg): 0 means 170 degrees

    static const PropertyTableRow* Table();
    // Stores a key of its table; true when it was one.
    bool ReadProperty(PropertyReader& reader);
    // Made from data only when it differs from the all-zero record.
    bool ShouldCreate() const;
    // Whether any of its three behaviours is on.
    bool IsActive() const { return pitchMode != 0 || faceMotion != 0 || rollMode != 0; }

    // One frame: turns the actor (through the collision-resolving move) by
    // the displacement of this update; true when it turned it.
    bool Update(Actor* actor, float dt, const Vec3& displacement);

    // From toward to by at most rate x dt.
    static float Step(float from, float to, float rate, float dt);
};
