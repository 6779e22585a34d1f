#pragma once
// A named attachment point on a bone of an actor type's mesh.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"

class PropertyReader;

struct HotPoint {
    String name;
    int32_t bone = 0;   // "Bone"
    Vec3 position{0.0f, 0.0f, 0.0f};  // "Pos", in the bone's space

    HotPoint() = default;
    HotPoint(int32_t boneIndex, const Vec3& offset) : bone(boneIndex), position(offset) {}
};

// Reads one "HotP" block (the reader on its key); null when it cannot be made.
HotPoint* ReadHotPoint(PropertyReader& reader);
