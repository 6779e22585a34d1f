/*
 * Supplies the engine heap allocation shared by the primitives and default point queries built on
 * the virtual SignedDistance and ClosestPointWithin, which a shape may replace with cheaper or
 * stricter tests.
 */
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"

#include "Engine/Core/Memory/EngineAllocator.h"

CollisionPrimitive::CollisionPrimitive(uint8_t type)
{
    m_part.type = type;
}

CollisionPrimitive::~CollisionPrimitive() = default;

// Being noexcept, a null return makes the new expression yield null without running the
// constructor, so callers must test the result.
void* CollisionPrimitive::operator new(size_t size) noexcept
{
    return EngineAlloc(size);
}

void CollisionPrimitive::operator delete(void* block)
{
    EngineFree(block);
}

void CollisionPrimitive::SetBoundingRadius(float radius)
{
    m_boundingRadius = radius;
}

bool CollisionPrimitive::ContainsPoint(const Vec3& p)
{
    return SignedDistance(p) <= 0.0f;
}

bool CollisionPrimitive::IsWithinDistance(const Vec3& p, float distance)
{
    Vec3 scratch;
    return ClosestPointWithin(scratch, p, distance);
}
