#pragma once
// Level::CastRay from one start along several motions at once: the answers
// of the casts one by one (hit[i], out[i] for motions[i]; out[i] left alone
// on a miss), but an actor whose shape is a static geometry of its own
// frame (the level's) walks its tree once for all of them. For probes that
// fan out from one point, as an orbiting camera's do.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
class ContactRecord;
class Level;

void CastRaysTogether(Level& level, ContactRecord* out, bool* hit, Actor* ignore, uint32_t mask, const Vec3& start,
                      const Vec3* motions, int32_t count, float radius);
