#pragma once
// The local transform of a definition or effect entry: the rotation of the
// three angles with its rows scaled, and the translation.
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

void MakeLocalTransform(Matrix& out, const Vec3& scale, const Vec3& rotation, const Vec3& translation);
