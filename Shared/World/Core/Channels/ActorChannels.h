#pragma once
// Attribute channels: small numbers naming one readable and writable
// quantity of an actor, of its level or of the game. Target channels (1 to
// 53) are read, set, added to and applied with a clamp; source channels (0
// to 61) are read relative to a reference position and reference angles.
// Angles are degrees here, rotation speeds degrees per second.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
class ChannelModifier;

namespace ActorChannel {
constexpr int32_t kFirstTarget = 1;
constexpr int32_t kLastTarget = 53;
constexpr int32_t kLastSource = 61;
}  // namespace ActorChannel

// Target numbering; any other number reads 0.
float GetActorChannel(Actor* actor, int32_t channel);
// Channels outside 1 to 53 do nothing.
void SetActorChannel(Actor* actor, int32_t channel, float value);
void AddActorChannel(Actor* actor, int32_t channel, float value);
// As AddActorChannel with the result clamped to [min, max] (degrees for
// angles); the velocity components 19 to 21 are added unclamped.
void ApplyActorChannel(Actor* actor, int32_t channel, float value, float min, float max);
// Source numbering, relative to the actor's start position and zero angles.
float GetActorChannelRelative(Actor* actor, int32_t channel);
// Source numbering, relative to the references given; the modifier (or
// null) gives the phase and turns the result by its apply mode.
float GetActorChannelRelative2(const ChannelModifier* modifier, Actor* actor, int32_t channel,
                               const Vec3& referencePosition, const Vec3& referenceAngles);

// Radians: no clamp when min >= max; otherwise the clamp of the angle
// within the range, in [0, 2 pi) for a range above 0, below 0 for a range
// below 0, else in [-pi, pi).
float ClampAngle(float angle, float min, float max);
