/*
 * Gives a triangle's vertices and edges in world space, transforming copies so the stored vertices
 * stay as they are.
 */
#include "Shared/World/Simulation/CollisionTriangle.h"

#include "Shared/World/Simulation/SimulationHost.h"

Vec3 CollisionTriangle::GetVertex(int i) const
{
    Vec3 p = *vertices[i];
    Simulation::LocalToWorldPoint(owner, p);
    return p;
}

Vec3 CollisionTriangle::GetEdge(int i) const
{
    Vec3 e = *vertices[(i + 1) % 3] - *vertices[i];
    Simulation::LocalToWorldDirection(owner, e);
    return e;
}
