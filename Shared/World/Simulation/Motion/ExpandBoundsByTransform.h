#pragma once
// The axis-aligned bounds of a transformed box: what the static meshes cull
// with once their local box is carried into the world.
#include "Engine/Core/Math/Vec3.h"

class Matrix;

// The box [lower, upper] becomes the axis-aligned bounds of the box moved by
// m (row vectors, translation in row 3). Each output axis takes, for every
// input axis, the smaller and the larger of the two corner terms, so only
// six products per axis are needed instead of eight transformed corners.
void ExpandBoundsByTransform(const Matrix& m, Vec3& lower, Vec3& upper);
