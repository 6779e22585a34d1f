// The attribute channels of actors: what each number reads and writes.
#include "Shared/World/Core/Channels/ActorChannels.h"

#include "App/Input/ControllerState.h"
#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Channels/ChannelModifier.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// Channels carry angles in degrees while the actor holds radians: pi / 180 serves writing, 180 /
// pi reading.
constexpr float kDegrees = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;

// Gives a reference into the vector, so assigning to the result changes the vector itself. Callers
// pass the channel minus the first number of its group of three: channel 8 of 7 to 9 becomes 1,
// which is y. An index other than 0 or 1 ends at z.
float& Component(Vec3& v, int32_t i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

float Component(const Vec3& v, int32_t i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// The actor's right, up or forward axis in world space (0, 1, 2).
Vec3 Axis(Actor* actor, int32_t i)
{
    return i == 0 ? actor->GetRightAxis() : i == 1 ? actor->GetUpAxis() : actor->GetForwardAxis();
}

// A copy in radians: changing it turns nothing until it is handed back through
// RequestRotateToEuler.
Vec3 EulerOf(const Actor* actor)
{
    Vec3 angles;
    actor->CopyEulerAngles(angles);
    return angles;
}

// ---- Spin rates: 360 / the spin period, in degrees per second ----

float SpinRate(const Actor* actor, int32_t i)
{
    if (!actor->extras || !actor->extras->spinPeriods)
        return 0.0f;
    // A period of 0 stands for no spin and reads as rate 0, which also keeps the division away
    // from 0. A period of 4 gives 90 degrees per second.
    float period = Component(*actor->extras->spinPeriods, i);
    return period != 0.0f ? 360.0f / period : 0.0f;
}

void SetSpinRate(Actor* actor, int32_t i, float rate)
{
    // The inverse of SpinRate: 90 degrees per second is stored as a period of 4, and rate 0 as
    // period 0, which reads back as 0. Without extras or periods the write is dropped.
    ActorExtras* extras = actor->GetExtras();
    Vec3* periods = extras ? extras->GetSpinPeriods() : nullptr;
    if (periods)
        Component(*periods, i) = rate != 0.0f ? 360.0f / rate : 0.0f;
}

// ---- Spin inertia: angular velocity in degrees per second ----
// Actors without the component read 0 and take nothing.

float AngularVelocity(const Actor* actor, int32_t i)
{
    return actor->spinInertia ? Component(actor->spinInertia->angularVelocity, i) * kRadiansToDegrees : 0.0f;
}

void SetAngularVelocity(Actor* actor, int32_t i, float degreesPerSecond)
{
    if (actor->spinInertia)
        Component(actor->spinInertia->angularVelocity, i) = degreesPerSecond * kDegrees;
}

// ---- The level: time of day, fog, ambient colour ----

TimeOfDay* ClockOf(const Actor* actor)
{
    return actor->level ? actor->level->timeOfDay : nullptr;
}

float DayFraction(const Actor* actor)
{
    const TimeOfDay* clock = ClockOf(actor);
    return clock ? clock->DayFraction() : 0.0f;
}

void SetDayFraction(Actor* actor, float fraction)
{
    if (actor->level)
        actor->level->SetTimeOfDayFraction(fraction);
}

float TimeOfDayRate(const Actor* actor)
{
    return actor->level ? actor->level->timeOfDayRate : 0.0f;
}

SimulationServices::FogValues FogOf(const Actor* actor)
{
    SimulationServices::FogValues fog{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Zeros are the answer without simulation services or a level. Whatever a failed GetFogValues
    // left in the fields is cleared, so callers do not get half-filled values.
    if (SimulationServices* sim = Simulation())
        if (actor->level && !sim->GetFogValues(actor->level, &fog))
            fog = SimulationServices::FogValues{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return fog;
}

float FogColour(const SimulationServices::FogValues& fog, int32_t i)
{
    return i == 0 ? fog.red : i == 1 ? fog.green : fog.blue;
}

float Ambient(const Actor* actor, int32_t i)
{
    if (!actor->level)
        return 0.0f;
    const ColorRGB& c = actor->level->ambientColour;
    return i == 0 ? c.r : i == 1 ? c.g : c.b;
}

void SetAmbient(Actor* actor, int32_t i, float value)
{
    if (!actor->level)
        return;
    ColorRGB& c = actor->level->ambientColour;
    (i == 0 ? c.r : i == 1 ? c.g : c.b) = value;
}

// ---- Sounds of keys 1 and 2 (0 and nothing without sounds) ----

float SoundVolume(const Actor* actor, int32_t key)
{
    return actor->sounds ? actor->sounds->GetVolumeByKey(int8_t(key)) : 0.0f;
}

float SoundPitch(const Actor* actor, int32_t key)
{
    return actor->sounds ? actor->sounds->GetPitchByKey(int8_t(key)) : 0.0f;
}

// ---- The game's controller rumble scale ----

ControllerState* GameControllerState()
{
    return g_game ? g_game->GetControllers() : nullptr;
}

float RumbleScale()
{
    ControllerState* state = GameControllerState();
    return state ? state->rumbleScale : 0.0f;
}

// ---- The velocity of the physics body ----

void SetVelocityComponent(Actor* actor, int32_t i, float value)
{
    // The velocity is set as a whole, so the current one is read first to keep the other two
    // components.
    Vec3 velocity = actor->GetVelocity();
    Component(velocity, i) = value;
    actor->SetVelocity(velocity);
}

// A position component changed by adding the change to the motion request.
void MoveComponent(Actor* actor, int32_t i, float delta)
{
    // The position itself is not written here. Adding to the request, rather than replacing it,
    // lets several changes made before it is used sum up.
    Component(actor->motionRequest, i) += delta;
}

float ColourComponent(Actor* actor, int32_t i)
{
    return Component(actor->GetColour(), i);
}

void SetColourComponent(Actor* actor, int32_t i, float value)
{
    Vec3 colour = actor->GetColour();
    Component(colour, i) = value;
    actor->SetColour(colour);
}

// Wrapped into (-180, 180] degrees.
float WrapDegreesUpper(float degrees)
{
    // Adds one turn at most, so it relies on a value that is already wrapped: -180 becomes 180,
    // while -179 stays as it is.
    return degrees <= -180.0f ? degrees + 360.0f : degrees;
}

bool IsTarget(int32_t channel)
{
    return channel >= ActorChannel::kFirstTarget && channel <= ActorChannel::kLastTarget;
}

} // namespace

// Clamps an angle in radians within the turn that suits the limits: 0 to 2 pi when neither is
// negative, -2 pi to 0 when neither is positive, otherwise around 0. An empty or reversed range
// means no limit, and the angle comes back unwrapped. With limits of 0 and 270 degrees, an angle
// of -100 is seen as 260 and kept; wrapped around 0 it would be cut to 0.
float ClampAngle(float angle, float min, float max)
{
    if (min >= max)
        return angle;
    if (min >= 0.0f)
        return Clamp(WrapAngle2Pi(angle), min, max);
    if (max <= 0.0f) {
        float a = WrapAngle2Pi(angle);
        // An angle of exactly 0 stays at the top of the negative turn. With limits of -90 and 0
        // degrees, 350 becomes -10 and is kept; were 0 shifted too, it would become -360 and be
        // clamped to -90.
        if (a != 0.0f)
            a -= kTwoPi;
        return Clamp(a, min, max);
    }
    return Clamp(WrapAnglePi(angle), WrapAnglePi(min), WrapAnglePi(max));
}

// Reads a target channel, in degrees where it is an angle. A null actor, a number outside the
// target range and the channels without a case read as 0, so a caller cannot tell those from a
// real 0.
float GetActorChannel(Actor* actor, int32_t channel)
{
    if (!actor || !IsTarget(channel))
        return 0.0f;
    switch (channel) {
    case 1: case 2: case 3:
        return Component(actor->position, channel - 1);
    case 7: case 8: case 9:
        return Component(EulerOf(actor), channel - 7) * kRadiansToDegrees;
    case 10: case 11: case 12:
        return SpinRate(actor, channel - 10);
    case 13: case 14: case 15:
        return Component(actor->scale, channel - 13);
    // One number has to stand for three here, and x is taken; a scale of (1, 2, 3) reads as 1.
    case 16:
        return actor->scale.x;
    case 17:
        return actor->GetAnimationSpeed();
    case 18:
        return actor->GetAlpha();
    case 19: case 20: case 21:
        return Component(actor->GetVelocity(), channel - 19);
    // The part of the velocity along the actor's own axis, so the same motion reads differently
    // once the actor turns.
    case 22: case 23: case 24:
        return Dot(actor->GetVelocity(), Axis(actor, channel - 22));
    case 25: case 26: case 27:
        return AngularVelocity(actor, channel - 25);
    case 28:
        return TimeOfDayRate(actor);
    case 29:
        return DayFraction(actor);
    case 32:
        return FogOf(actor).density;
    case 33:
        return FogOf(actor).begin;
    case 34:
        return FogOf(actor).end;
    case 35: case 36: case 37:
        return FogColour(FogOf(actor), channel - 35);
    // Red stands for the whole fog colour, as it does for the actor's colour in channel 43.
    case 38:
        return FogOf(actor).red;
    case 39:
        return actor->GetIntensity();
    case 40: case 41: case 42:
        return ColourComponent(actor, channel - 40);
    case 43:
        return ColourComponent(actor, 0);
    // Subtracting 43 makes keys 1 and 2 of channels 44 and 45; the pitch channels below subtract
    // 45 for the same keys.
    case 44: case 45:
        return SoundVolume(actor, channel - 43);
    case 46: case 47:
        return SoundPitch(actor, channel - 45);
    case 48:
        return actor->GetSpeed();
    case 49: case 50: case 51:
        return Ambient(actor, channel - 49);
    case 52:
        return actor->GetHealth();
    case 53:
        return RumbleScale();
    default:  // 4 to 6, 30 and 31
        return 0.0f;
    }
}

// Writes an absolute value. Positions and angles go through the actor's Request methods, while
// other channels use setters or write a field directly. Where the level, sounds, controller state
// or another needed part is absent, the write is dropped without a sign to the caller.
void SetActorChannel(Actor* actor, int32_t channel, float value)
{
    if (!actor || !IsTarget(channel))
        return;
    switch (channel) {
    case 1: case 2: case 3: {
        Vec3 p = actor->position;
        Component(p, channel - 1) = value;
        actor->RequestMoveTo(p);
        return;
    }
    case 4: case 5: case 6: {
        Vec3 p = actor->position;
        // The value is the place along the actor's own axis, measured from the world origin as the
        // dot product that ApplyActorChannel uses; the position across the axis is kept.
        ProjectPointOntoPlane(p, Axis(actor, channel - 4), value);
        actor->RequestMoveTo(p);
        return;
    }
    case 7: case 8: case 9: {
        // A rotation is requested from all three angles, so the two that do not change are read
        // back first.
        Vec3 angles = EulerOf(actor);
        Component(angles, channel - 7) = value * kDegrees;
        actor->RequestRotateToEuler(angles);
        return;
    }
    case 10: case 11: case 12:
        SetSpinRate(actor, channel - 10, value);
        return;
    case 13: case 14: case 15: {
        Vec3 s = actor->scale;
        Component(s, channel - 13) = value;
        actor->SetScaleVector(s);
        return;
    }
    case 16:
        actor->SetScale(value, value, value);
        return;
    case 17:
        actor->SetAnimationSpeed(value, 0);
        return;
    case 18:
        actor->SetAlpha(value);
        return;
    case 19: case 20: case 21:
        SetVelocityComponent(actor, channel - 19, value);
        return;
    case 22: case 23: case 24: {
        Vec3 velocity = actor->GetVelocity();
        ProjectPointOntoPlane(velocity, Axis(actor, channel - 22), value);
        actor->SetVelocity(velocity);
        return;
    }
    case 25: case 26: case 27:
        SetAngularVelocity(actor, channel - 25, value);
        return;
    case 28:
        if (actor->level)
            actor->level->timeOfDayRate = value;
        return;
    case 29:
        SetDayFraction(actor, value);
        return;
    case 32:
        if (SimulationServices* sim = Simulation(); sim && actor->level)
            sim->SetFogDensityNow(actor->level, value);
        return;
    case 33: case 34:
        if (SimulationServices* sim = Simulation(); sim && actor->level) {
            // Begin and end are set as a pair, so the end that is not written is read back and
            // passed along. If the fog cannot be read, FogOf makes that other end 0.
            SimulationServices::FogValues fog = FogOf(actor);
            if (channel == 33)
                sim->SetFogRangeNow(actor->level, value, fog.end);
            else
                sim->SetFogRangeNow(actor->level, fog.begin, value);
        }
        return;
    case 35: case 36: case 37: case 38:
        // Index 0, 1 or 2 picks red, green or blue, and -1 writes all three.
        if (SimulationServices* sim = Simulation(); sim && actor->level)
            sim->SetFogColour(actor->level, channel == 38 ? -1 : channel - 35, value);
        return;
    case 39:
        actor->SetIntensity(value);
        return;
    case 40: case 41: case 42:
        SetColourComponent(actor, channel - 40, value);
        return;
    case 43:
        actor->SetColour(Vec3{value, value, value});
        return;
    case 44: case 45:
        if (actor->sounds)
            actor->sounds->SetVolumeByKey(int8_t(channel - 43), value, 0, 0.0f);
        return;
    case 46: case 47:
        if (actor->sounds)
            actor->sounds->SetPitchByKey(int8_t(channel - 45), value, 0, 0.0f);
        return;
    case 48: {
        // Only the length changes: a velocity of (3, 0, 4) set to speed 10 becomes (6, 0, 8).
        Vec3 velocity = actor->GetVelocity();
        velocity.SetLength(value);
        actor->SetVelocity(velocity);
        return;
    }
    case 49: case 50: case 51:
        SetAmbient(actor, channel - 49, value);
        return;
    case 52:
        actor->SetHealth(value, true, true);
        return;
    case 53:
        if (ControllerState* state = GameControllerState())
            state->rumbleScale = Clamp(value, 0.0f, 1.0f);
        return;
    default:  // 30 and 31
        return;
    }
}

// Adds to a channel without limits. Channels 4 to 6 need their own case because GetActorChannel
// reads them as 0: the default path would take the value as a place along the axis instead of a
// step.
void AddActorChannel(Actor* actor, int32_t channel, float value)
{
    if (!actor || !IsTarget(channel))
        return;
    switch (channel) {
    case 1: case 2: case 3:
        MoveComponent(actor, channel - 1, value);
        return;
    case 4: case 5: case 6:
        actor->motionRequest += Axis(actor, channel - 4) * value;
        return;
    case 7: case 8: case 9: {
        Vec3 angles = EulerOf(actor);
        Component(angles, channel - 7) += value * kDegrees;
        actor->RequestRotateToEuler(angles);
        return;
    }
    case 16: {
        // The sum starts from x and goes to all three components, so a scale of (1, 2, 3) plus 0.5
        // becomes 1.5 throughout.
        float v = actor->scale.x + value;
        actor->SetScale(v, v, v);
        return;
    }
    case 22: case 23: case 24:
        actor->SetVelocity(actor->GetVelocity() + Axis(actor, channel - 22) * value);
        return;
    case 29:
        SetDayFraction(actor, DayFraction(actor) + value);
        return;
    default:  // 38 and 43 write all three components through their setters
        // Channels 38 and 43 read red alone, so adding 0.1 to a colour of (0.2, 0.5, 0.9) through
        // 43 leaves 0.3 in all three components.
        SetActorChannel(actor, channel, GetActorChannel(actor, channel) + value);
        return;
    }
}

// Adds to a channel with min and max given in the channel's own unit. Where a case uses the
// limits, they bound the resulting value and not the step.
void ApplyActorChannel(Actor* actor, int32_t channel, float value, float min, float max)
{
    if (!actor || !IsTarget(channel))
        return;
    switch (channel) {
    case 1: case 2: case 3: {
        // Only the difference that survives the clamp is requested: at 8 with a step of 5 and a
        // max of 10 the actor is asked to move 2. One already at 12 is pulled back by 2, even with
        // a step of 0.
        float now = Component(actor->position, channel - 1);
        MoveComponent(actor, channel - 1, Clamp(now + value, min, max) - now);
        return;
    }
    case 4: case 5: case 6: {
        Vec3 axis = Axis(actor, channel - 4);
        // The limits bound the distance from the world origin along the actor's current axis, so
        // they turn with the actor.
        float now = Dot(actor->position, axis);
        actor->motionRequest += axis * (Clamp(now + value, min, max) - now);
        return;
    }
    case 7: case 8: case 9: {
        Vec3 angles = EulerOf(actor);
        // A reference into angles, so the assignment below changes what is requested. Step and
        // limits are turned into radians first, as ClampAngle works in those, and a min not below
        // max leaves the angle unlimited.
        float& angle = Component(angles, channel - 7);
        angle = ClampAngle(angle + value * kDegrees, min * kDegrees, max * kDegrees);
        actor->RequestRotateToEuler(angles);
        return;
    }
    case 19: case 20: case 21:
        SetVelocityComponent(actor, channel - 19, Component(actor->GetVelocity(), channel - 19) + value);
        return;
    case 22: case 23: case 24: {
        Vec3 axis = Axis(actor, channel - 22);
        // Only the part along the axis is limited, and sideways speed is kept: at 3 with a step of
        // 4 and a max of 5, 2 is added along the axis.
        float now = Dot(actor->GetVelocity(), axis);
        actor->SetVelocity(actor->GetVelocity() + axis * (Clamp(now + value, min, max) - now));
        return;
    }
    default:
        SetActorChannel(actor, channel, Clamp(GetActorChannel(actor, channel) + value, min, max));
        return;
    }
}

// Measures from the actor's start position and zero angles. With no modifier given, source 21
// reads as 0 and the filter on the value's sign does not apply.
float GetActorChannelRelative(Actor* actor, int32_t channel)
{
    if (!actor)
        return 0.0f;
    return GetActorChannelRelative2(nullptr, actor, channel, actor->startPosition, Vec3{0.0f, 0.0f, 0.0f});
}

namespace {

// Reads a source channel, whose numbers differ from the target channels above: x is 2 here and 1
// there, so a number must not be carried from one set to the other. The actor must not be null,
// which GetActorChannelRelative2 checks, and the modifier may be.
float ReadSource(const ChannelModifier* modifier, Actor* actor, int32_t channel, const Vec3& referencePosition,
                 const Vec3& referenceAngles)
{
    switch (channel) {
    case 1:
        return 1.0f;
    case 2: case 3: case 4:
        return Component(actor->position, channel - 2) - Component(referencePosition, channel - 2);
    // The offset from the reference is measured along the actor's own axes, so turning on the spot
    // changes these values.
    case 5: case 6: case 7:
        return Dot(actor->position - referencePosition, Axis(actor, channel - 5));
    case 8: case 9: case 10:
        // The difference is wrapped so that it takes the short way round: 170 degrees against a
        // reference of -170 differs by 340 and reads as -20.
        return WrapAnglePi(Component(EulerOf(actor), channel - 8) - Component(referenceAngles, channel - 8)) *
               kRadiansToDegrees;
    case 11: case 12: case 13:
        return SpinRate(actor, channel - 11);
    case 14: case 15: case 16:
        return Component(actor->scale, channel - 14);
    case 17:
        return actor->scale.x;
    case 18:
        return actor->GetAnimationSpeed();
    case 19:
        return actor->GetAlpha();
    case 20:
        // A switch rather than an amount: 1 while the first rider is set, however many there are,
        // and 0 without relations.
        return actor->relations && actor->relations->firstRider ? 1.0f : 0.0f;
    case 21:
        return modifier ? modifier->phase : 0.0f;
    case 22: case 23: case 24:
        return Component(actor->GetVelocity(), channel - 22);
    case 25: case 26: case 27:
        return Dot(actor->GetVelocity(), Axis(actor, channel - 25));
    case 28: case 29: case 30:
        return AngularVelocity(actor, channel - 28);
    // The five numbers give the same rate, so choosing another of them does not change the unit.
    case 31: case 32: case 33: case 34: case 35:
        return TimeOfDayRate(actor);
    case 36:
        return DayFraction(actor);
    case 37:
        return ClockOf(actor) ? ClockOf(actor)->HourFraction() : 0.0f;
    case 38:
        return ClockOf(actor) ? ClockOf(actor)->MinuteFraction() : 0.0f;
    case 39:
        return FogOf(actor).density;
    case 40:
        return FogOf(actor).begin;
    case 41:
        return FogOf(actor).end;
    case 42: case 43: case 44:
        return FogColour(FogOf(actor), channel - 42);
    case 45:
        return actor->GetIntensity();
    case 46: case 47: case 48:
        return ColourComponent(actor, channel - 46);
    case 49: case 50:
        return SoundVolume(actor, channel - 48);
    case 51: case 52:
        return SoundPitch(actor, channel - 50);
    case 53:
        return actor->GetSpeed();
    case 54: case 55: case 56:
        // Reads like sources 8 to 10, except that a half turn comes out as 180 and not as -180.
        return WrapDegreesUpper(
            WrapAnglePi(Component(EulerOf(actor), channel - 54) - Component(referenceAngles, channel - 54)) *
            kRadiansToDegrees);
    case 57: case 58: case 59:
        return Ambient(actor, channel - 57);
    case 60:
        return actor->GetHealth();
    case 61:
        return RumbleScale();
    default:  // 0, and numbers outside the table
        return 0.0f;
    }
}

} // namespace

// Reads a source against the given reference, then applies the modifier's filter on the sign. The
// filter sees the value after subtraction and wrapping, so for positions and angles the sign tells
// the side of the reference.
float GetActorChannelRelative2(const ChannelModifier* modifier, Actor* actor, int32_t channel,
                               const Vec3& referencePosition, const Vec3& referenceAngles)
{
    if (!actor)
        return 0.0f;
    float value = ReadSource(modifier, actor, channel, referencePosition, referenceAngles);
    // A mode that adds in one direction turns values of the other sign into 0: -3 becomes 0 under
    // kAddPositive, and 3 under kAddNegative. Other modes, and calls without a modifier, pass the
    // value on unchanged.
    if (modifier && modifier->applyMode == ChannelModifier::kAddPositive && value < 0.0f)
        value = 0.0f;
    if (modifier && modifier->applyMode == ChannelModifier::kAddNegative && value > 0.0f)
        value = 0.0f;
    return value;
}
