/*
 * Runs up to four steps a frame from one displacement: yaw, pitch, ground roll and bank. Yaw,
 * pitch and bank compare a target angle with the actor's Euler angle and turn it by a rate-limited
 * part of the difference, reading the angles afresh because an earlier step may have changed them.
 * Ground roll turns nothing itself; it writes a spin speed or period into the actor's extras.
 * Banking measures the yaw gained since before the update, so it has to come after the yaw step.
 */
#include "Shared/World/Core/Components/SpinComponent.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/AxisSpin.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"

namespace {

const float kDegrees = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kDefaultRollLimit = 2.9670599f;  // 170 degrees
constexpr float kBigRollTurn = 0.174533f;        // 10 degrees

#define FIELD(member) int32_t(offsetof(SpinComponent, member))
const PropertyTableRow kTable[] = {
    {"SpinAX", PropertyReader::kFloat, FIELD(pitchRate), &kDegrees},
    {"SpinAXT", PropertyReader::kInt, FIELD(pitchMode), nullptr},
    {"SpinAXL", PropertyReader::kFloat, FIELD(pitchLimit), &kDegrees},
    {"SpinAY", PropertyReader::kFloat, FIELD(yawRate), &kDegrees},
    {"SpinAYL", PropertyReader::kFloat, FIELD(yawLimit), &kDegrees},
    {"SpinAZ", PropertyReader::kFloat, FIELD(rollRate), &kDegrees},
    {"SpinAZT", PropertyReader::kInt, FIELD(rollMode), nullptr},
    {"SpinAZL", PropertyReader::kFloat, FIELD(rollLimit), &kDegrees},
    {"SpinAZF", PropertyReader::kFloat, FIELD(bankFactor), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// The sign of the limit is ignored and 0 lets the value through unchanged.
float Limit(float value, float limit)
{
    return limit != 0.0f ? Clamp(value, -Fabs(limit), Fabs(limit)) : value;
}

// Turns the actor about one of its axes through the collision-resolving move.
bool Turn(Actor* actor, int32_t axis, float angle)
{
    // The second test is true for NaN alone, which would otherwise spoil the actor's rotation.
    if (angle == 0.0f || !(angle == angle))
        return false;
    Vec3 delta{axis == 0 ? angle : 0.0f, axis == 1 ? angle : 0.0f, axis == 2 ? angle : 0.0f};
    actor->RotateWithCollision(delta);
    return true;
}

Vec3 EulerOf(const Actor* actor)
{
    Vec3 angles;
    actor->CopyEulerAngles(angles);
    return angles;
}

} // namespace

const PropertyTableRow* SpinComponent::Table()
{
    return kTable;
}

bool SpinComponent::ReadProperty(PropertyReader& reader)
{
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    // Set on the key itself, since yawRate may hold an earlier value while another key is read; a
    // later 0 does not clear it.
    if (reader.IsKey("SpinAY") && yawRate != 0.0f)
        faceMotion = 1;
    return true;
}

bool SpinComponent::ShouldCreate() const
{
    return pitchMode != 0 || pitchRate != 0.0f || pitchLimit != 0.0f || faceMotion != 0 || yawRate != 0.0f ||
           yawLimit != 0.0f || rollMode != 0 || rollRate != 0.0f || bankFactor != 0.0f || rollLimit != 0.0f;
}

float SpinComponent::Step(float from, float to, float rate, float dt)
{
    // The sign of rate has no effect: from 0 to 0.5 at rate 2 or -2 with dt 0.1 gives 0.2.
    float most = Fabs(rate * dt);
    float d = to - from;
    if (d > most)
        d = most;
    else if (d < -most)
        d = -most;
    return from + d;
}

bool SpinComponent::Update(Actor* actor, float dt, const Vec3& displacement)
{
    bool turned = false;

    // 1. Facing the motion.
    if (faceMotion && displacement.x * displacement.x + displacement.z * displacement.z >= 1e-6f) {
        // The half turn makes -Z the front: moving along -Z gives pi + pi, a full turn, so yaw 0.
        // Moves shorter than about 0.001 are skipped above, as their direction means little.
        float target = ATan2(displacement.x, displacement.z) + kPi;
        float d = AngleDifference(target, EulerOf(actor).y);
        float most = Fabs(yawRate * dt);
        turned |= Turn(actor, 1, Clamp(d, -most, most));
    }

    // 2. Pitching with the vertical motion.
    if (pitchMode == 1 && dt > 0.0f && Fabs(displacement.y) >= 1e-6f) {
        float horizontal = Sqrt(displacement.x * displacement.x + displacement.z * displacement.z);
        // Rising 1 while moving 1 sideways aims at 45 degrees up; a pitchLimit of 30 degrees holds
        // it there.
        float target = Limit(ATan2(displacement.y, horizontal), pitchLimit);
        float d = AngleDifference(target, EulerOf(actor).x);
        turned |= Turn(actor, 0, Step(0.0f, d, pitchRate, dt));
    }

    // 3. Rolling over the ground.
    if (pitchMode == 2 && dt > 0.0f) {
        GroundContact* ground = actor->GetGroundContact();
        if (!ground) {
            // Without a contact record there is nothing to roll on, so this frame only asks for
            // recording.
            actor->EnableContactRecording(true);
        } else if (ground->hasContact) {
            // The floor keeps the division by time bounded on very short frames.
            float t = dt <= 0.001f ? 0.001f : dt;
            ActorExtras* extras = actor->GetExtras();
            if (rollMode == 2) {
                Vec3 lever = ground->point - actor->position;
                Vec3 axis;
                // The axis is square to both the lever and the motion: lever (0,-1,0) with motion
                // along +X gives +Z, and the negative speed below rolls the actor forward about
                // it.
                Cross(axis, lever, displacement);
                AxisSpin* spin = extras ? extras->axisSpin : nullptr;
                // Made on first use and kept in the extras; with no extras spin stays null and the
                // step is skipped.
                if (extras && !spin)
                    spin = extras->axisSpin = WorldNew<AxisSpin>();
                if (spin) {
                    if (!axis.TryNormalize()) {
                        // No motion, or motion straight along the lever, has no rolling axis; the
                        // old axis stays but the spin stops.
                        spin->speed = 0.0f;
                    } else {
                        // pitchRate was scaled to radians on reading, so the factor restores the
                        // plain number. With SpinAX 1, lever 0.5 and a move of 0.1 in 0.05 s, the
                        // speed is -(1 / 0.5) x 2 = -4 radians per second.
                        float length = lever.Length();
                        float speed = length > 0.0f ? -(pitchRate * kRadiansToDegrees / length) *
                                                          (displacement.Length() / t)
                                                    : 0.0f;
                        spin->axis = axis;
                        spin->speed = Limit(speed, pitchLimit);
                    }
                }
            } else if (Vec3* periods = extras ? extras->GetSpinPeriods() : nullptr) {
                // Cleared first, so a contact too near the axis or a speed near zero leaves no
                // spin from an earlier frame.
                periods->x = 0.0f;
                const Vec3& n = ground->normal;
                // Takes out the part of the move along the normal, so falling onto or rising off
                // the ground causes no roll.
                Vec3 along = displacement - n * Dot(displacement, n);
                Vec3 motion;
                actor->WorldToLocalDirection(motion, along);
                Vec3 offset;
                actor->WorldToLocalPoint(offset, ground->point);
                // Only Y and Z count, being the distance of the contact from the actor's own X
                // axis.
                float r = Sqrt(offset.y * offset.y + offset.z * offset.z);
                Vec3 crossed;
                Cross(crossed, motion, offset);
                // planar has no sign, so the direction of the roll comes from the side on which
                // the motion passes the contact.
                float sign = crossed.x < 0.0f ? -1.0f : 1.0f;
                if (r >= 0.01f) {
                    float planar = Sqrt(motion.y * motion.y + motion.z * motion.z);
                    float speed = Limit(-(pitchRate * kRadiansToDegrees / r) * (planar / t) * sign, pitchLimit);
                    // Stored as the time of one turn, not as a speed: 2 pi radians per second
                    // gives 1, and 0 stands for no spin.
                    periods->x = Fabs(speed) > 0.001f ? kTwoPi / speed : 0.0f;
                }
            }
        }
    }

    // 4. Banking into turns.
    if (rollMode == 1 && dt >= 0.001f) {
        Vec3 angles = EulerOf(actor);
        float limit = rollLimit != 0.0f ? rollLimit : kDefaultRollLimit;
        // Turning 0.1 radians in 0.05 s is 2 radians per second; a bankFactor of 0.2 then asks for
        // a roll of 0.4.
        float target = Limit(AngleDifference(angles.y, actor->rotationBeforeUpdate.y) / dt * bankFactor, limit);
        float d = WrapAnglePi(target - angles.z);
        // Within 10 degrees of the target the roll slows to 30% of its rate, which softens the end
        // of the movement.
        float k = Fabs(d) > kBigRollTurn ? 1.0f : 0.3f;
        turned |= Turn(actor, 2, Step(0.0f, d, k * rollRate, dt));
    }
    // Ground rolling alone leaves this false, even when it has set a spin.
    return turned;
}
