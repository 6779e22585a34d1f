#pragma once
// Small vector helpers shared by the actor's movement, the level's queries
// and the script events.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

// Each point of the array transformed by the matrix (rotation rows and
// translation); out may be in.
void TransformVectors(const Matrix& m, Vec3* out, const Vec3* in, size_t count);
// The low three bytes of a packed colour (red lowest), each / 255.
void ColourFromRGB(Vec3& out, uint32_t packed);
Vec3 ColourFromRGB(uint32_t packed);
// v minus n times v . n (n a unit vector).
Vec3 VectorRemoveComponent(const Vec3& v, const Vec3& n);
// The same in place: a loses its component along the unit vector b.
void RemoveComponentAlong(Vec3& a, const Vec3& b);
// y set to 0 and the rest normalised; false (v left with y 0) when its
// squared length is below 1e-25.
bool VectorFlattenXZ(Vec3& v);
// The shared constant axes (1, 0, 0), (0, 1, 0) and (0, 0, 1).
const Vec3& GetSharedVectorA();
const Vec3& GetSharedVectorB();
const Vec3& GetSharedVectorC();
