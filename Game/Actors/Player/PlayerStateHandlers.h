#pragma once
// The enter, update and exit handlers of the player's movement states, each
// a small function over the actor that the state table names. Their bodies
// are in the file of their movement (PlayerOnFoot.cpp and the others).
class Actor;

namespace PlayerStates {

// On foot.
void IdleUpdate(Actor* actor, float dt);
// IdleNoControl, JumpBack and Shoved: the body spheres on.
void NoControlEnter(Actor* actor);
void RunEnter(Actor* actor);
void RunUpdate(Actor* actor, float dt);
void JumpBackUpdate(Actor* actor, float dt);
void FallEnter(Actor* actor);
void FallUpdate(Actor* actor, float dt);
void FallExit(Actor* actor);
void CheatFlyEnter(Actor* actor);
void CheatFlyUpdate(Actor* actor, float dt);
void CheatFlyExit(Actor* actor);
void ShovedUpdate(Actor* actor, float dt);

// Turrets, remote-controlled and guided devices.
void UsingTurretEnter(Actor* actor);
void UsingTurretUpdate(Actor* actor, float dt);
void UsingTurretExit(Actor* actor);
void UsingRCEnter(Actor* actor);
void UsingRCExit(Actor* actor);
void UsingGuidedDeviceEnter(Actor* actor);
void UsingGuidedDeviceUpdate(Actor* actor, float dt);
void UsingGuidedDeviceExit(Actor* actor);

// On the raptor.
void RaptorRideIdleEnter(Actor* actor);
void RaptorRideIdleNoControlEnter(Actor* actor);
void RaptorRideRunEnter(Actor* actor);
void RaptorRideJumpEnter(Actor* actor);
void RaptorRideFallEnter(Actor* actor);
void RaptorRideBiteAttackEnter(Actor* actor);
void RaptorRideIdleUpdate(Actor* actor, float dt);
void RaptorRideIdleNoControlUpdate(Actor* actor, float dt);
void RaptorRideRunUpdate(Actor* actor, float dt);
// Jump and bite.
void RaptorRideAirborneUpdate(Actor* actor, float dt);
void RaptorRideFallUpdate(Actor* actor, float dt);

// Walls, ceilings and ledges.
void ClimbEnter(Actor* actor);
void ClimbUpdate(Actor* actor, float dt);
void ClimbExit(Actor* actor);
void HangClimbEnter(Actor* actor);
void HangClimbUpdate(Actor* actor, float dt);
void HangClimbExit(Actor* actor);
void LedgeHangEnter(Actor* actor);
void LedgeHangUpdate(Actor* actor, float dt);
// LedgeHang's exit: gravity back.
void LedgeGravityExit(Actor* actor);
void LedgeShimmyEnter(Actor* actor);
void LedgeShimmyUpdate(Actor* actor, float dt);
void LedgeShimmyExit(Actor* actor);

// In water.
void WaterSurfaceIdleEnter(Actor* actor);
void WaterSurfaceIdleUpdate(Actor* actor, float dt);
void UnderwaterIdleEnter(Actor* actor);
void UnderwaterIdleUpdate(Actor* actor, float dt);
void UnderwaterIdleExit(Actor* actor);
// WaterSurfaceMove and UnderwaterMove.
void SwimMoveEnter(Actor* actor);
// UnderwaterMove and SwimBurst: the look and the swim velocity.
void SwimUpdate(Actor* actor, float dt);
void LeapToShoreEnter(Actor* actor);
void LeapToShoreUpdate(Actor* actor, float dt);

} // namespace PlayerStates
