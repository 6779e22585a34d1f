/*
 * Reads a triangle's corners and edges through its vertex pointers, carrying copies into world
 * space when there is an owner.
 */
#include "Shared/World/Simulation/Collision/CollisionTriangle.h"

#include "Shared/World/Core/Actor/Actor.h"

Vec3 CollisionTriangle::GetVertex(int i) const
{
    Vec3 p = *vertices[i];
    if (owner)
        owner->LocalToWorldPointInPlace(p);
    return p;
}

Vec3 CollisionTriangle::GetEdge(int i) const
{
    // The remainder closes the loop: edge 2 runs from vertex 2 back to vertex 0.
    Vec3 e = *vertices[(i + 1) % 3] - *vertices[i];
    if (owner)
        owner->LocalToWorldDirectionInPlace(e);
    return e;
}
