#pragma once
// The steps every player camera attractor shares: the weight it feeds with,
// the cinema test and the way it hands its look-at point to the camera.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class BlendedCamera;
class CameraAttractorBase;
class Player;

namespace PlayerAttractorFeed {

// Strength times MaxStrength.
float Weight(const CameraAttractorBase& attractor);
// Player attractors stand still while a cinema runs.
bool Paused();
// The camera snaps to this frame's targets, types 1 and 2 of its position
// targets are limited to 1, then the look-at target is added.
void FeedLookAt(BlendedCamera* camera, const Vec3& lookAt, float weight, int32_t type);
// The level's player 0 when it is a Player.
Player* LevelPlayer(const CameraAttractorBase& attractor);

// ---- The flight views ----
// The eye pulled back along the line to the look-at point when it is
// farther than the distance.
Vec3 HoldWithin(const Vec3& eye, const Vec3& lookAt, float distance);
// The bird's roll kept within 1.387 below and 1.3 above the bank roll.
float BankClamp(float roll, float bankRoll);
// The roll target of a player view camera.
void SetCameraRoll(BlendedCamera* camera, float roll);
// The attractor moves to the eye and feeds it (type 1) and the look-at
// point with the weight.
void FeedFlight(CameraAttractorBase& attractor, const Vec3& eye, const Vec3& lookAt, float weight);

} // namespace PlayerAttractorFeed
