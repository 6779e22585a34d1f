#pragma once
// The collision description of one "Coll" block of an actor type: a
// sphere, box or cylinder (or the static geometry of the actor's mesh)
// placed in the actor's frame or on a hot point, with its collision class
// bits and surface kind. Each part becomes a CollisionPrimitive of the
// actor's shape list.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"

class CollisionPrimitive;
class PropertyReader;

struct CollisionPart {
    enum : uint8_t { kNone = 0, kSphere = 1, kBox = 2, kCylinder = 3, kStaticGeometry = 4 };
    enum : uint8_t {
        kFlagShorthandAll = 0x01,
        kFlagShorthandPlayers = 0x02,  // also: left out of the unmasked sweep of a shape list
        kFlagStaticGeometry = 0x04,    // stands for the mesh's static geometry; no primitive of its own
        kFlagPlayers = 0x08,           // meets actors whose category has bit 0x02
        kFlagActors = 0x10,            // meets every other actor
        kFlagDefault = 0x78,
    };

    Vec3 position{0.0f, 0.0f, 0.0f};  // "Pos": the centre in the actor's frame
    Vec3 size{0.0f, 0.0f, 0.0f};      // "Size": sphere x diameter; box extents; cylinder x, z diameters and y height
    int16_t bone = -1;                // "Bone": the hot point named by the data
    int16_t resolvedBone = -1;        // the hot point the primitive is bound to; -1 the actor's frame
    uint8_t type = kNone;             // "Type": S, B or C
    uint8_t flags = kFlagDefault;     // "Flag"
    int32_t surface = 0;              // "c_mt": a surface kind number
    String name;                      // "c_n"

    // Copies every field (the name too).
    void Assign(const CollisionPart& other) { *this = other; }

    // True when the current key was taken.
    bool ReadProperty(PropertyReader& reader);
    // A new primitive owned by the caller, or null (type 0 or 4 without a
    // letter, an unknown type, no memory).
    CollisionPrimitive* CreatePrimitive() const;
};
