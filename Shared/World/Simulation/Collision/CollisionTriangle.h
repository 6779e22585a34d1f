#pragma once
// A triangle given by three vertices and an optional owner actor whose
// frame they are in; surface attachment and bone chains use it.
#include "Engine/Core/Math/Vec3.h"

class Actor;

struct CollisionTriangle {
    const Vec3* vertices[3];
    Actor* owner;

    // Vertex i, in world space.
    Vec3 GetVertex(int i) const;
    // Vertex (i + 1) mod 3 minus vertex i, in world space.
    Vec3 GetEdge(int i) const;
};
