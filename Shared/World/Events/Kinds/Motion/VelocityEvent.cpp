/*
 * Aims an actor's physics body at a point, in a straight line or on a ballistic arc. ReadProperty
 * fills the data block through the offset table and hands other keys to Event. Execute then
 * resolves the mover and the point, settles on a speed or a flight time but never both, turns the
 * mover if asked, and writes the velocity last. Without a mover, a physics body or more than 0.001
 * of distance to the point, the velocity stays as it was.
 */
#include "Shared/World/Events/Kinds/Motion/VelocityEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/ComputeLaunchVelocity.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

#define FIELD(member) int32_t(offsetof(VelocityEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Ac", PropertyReader::kInt, FIELD(moverRole), nullptr},
    {"To", PropertyReader::kInt, FIELD(referenceRole), nullptr},
    {"P", PropertyReader::kInt, FIELD(mode), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {"S", PropertyReader::kFloat, FIELD(speed), nullptr},
    {"ok", PropertyReader::kInt, FIELD(pointKind), nullptr},
    {"X", PropertyReader::kFloat, FIELD(x), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(y), nullptr},
    {"Z", PropertyReader::kFloat, FIELD(z), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int VelocityEvent::ReadProperty(PropertyReader& reader)
{
    // Saved before the table read overwrites the field, because CountFromOne takes the earlier
    // value as well as the new one.
    const int32_t role = m_kind.moverRole;
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("Ac"))
            reader.CountFromOne(m_kind.moverRole, role);
        return 1;
    }
    return Event::ReadProperty(reader);
}

namespace {

float ZeroIfTiny(float value)
{
    // Negative values become 0 too, so the later tests against 0 also cover them.
    return value < 0.001f ? 0.0f : value;
}

} // namespace

void VelocityEvent::Execute(Actor* instigator, Actor* actor, Actor* target)
{
    Actor* mover = MoveData::ResolveRole(m_kind.moverRole, instigator, actor, target, target);
    if (!mover)
        return;
    Actor* reference = MoveData::ResolveRole(m_kind.referenceRole, instigator, actor, target, target);
    Vec3 point{m_kind.x, m_kind.y, m_kind.z};
    if (m_kind.pointKind == 1 || m_kind.pointKind == 2) {
        // Without a reference actor the point becomes (0, 0, 0), not X, Y, Z.
        Vec3 local{0.0f, 0.0f, 0.0f};
        if (reference)
            reference->WorldToLocalPoint(local, point);
        point = local;
    }
    // A nonzero "S" wins and drops the time; "T" alone leaves the speed at 0; with neither, the
    // mover's own speed is used.
    float speed = m_kind.speed != 0.0f ? m_kind.speed : (m_kind.time == 0.0f ? mover->GetSpeed() : 0.0f);
    float time = m_kind.speed == 0.0f ? m_kind.time : 0.0f;
    speed = ZeroIfTiny(speed);
    time = ZeroIfTiny(time);

    const Vec3 offset = point - mover->position;
    const float distance = offset.Length();
    if (distance <= 0.001f)
        return;
    const Vec3 direction = offset / distance;
    // Done before the speed test below, so the mover turns even when no velocity follows. A
    // direction along +Z gives a yaw of pi.
    if (m_kind.flags & 1) {
        Vec3 angles;
        mover->CopyEulerAngles(angles);
        angles.y = ATan2(direction.x, direction.z) + kPi;
        mover->SetRotationEuler(angles);
    }
    if (speed == 0.0f && time == 0.0f)
        return;

    if (m_kind.mode == 0) {
        // The time cannot be 0 here, as both being 0 has already returned. Distance 10 with "T" 2
        // gives speed 5.
        if (speed == 0.0f)
            speed = distance / time;
        if (PhysicsBody* body = mover->GetPhysicsBody())
            body->velocity = direction * speed;
        return;
    }
    if (m_kind.mode != 1 && m_kind.mode != 2)
        return;
    Level* level = target->GetLevel();
    const float gravity = -mover->GetGravity() * (level ? level->worldSettings.gravity.y : 0.0f);
    // A nonzero "S" has zeroed the time, so a launch needs "S" at 0 and a "T" of at least 0.001.
    // Without a level the gravity is 0 and nothing is launched.
    if (gravity <= 0.0f || time <= 0.0f)
        return;
    float flight = time;
    if (m_kind.mode == 2) {
        // The farther the point, the longer the flight.
        const float horizontal = Sqrt(offset.x * offset.x + offset.z * offset.z);
        // At a horizontal distance of 25 the flight lasts exactly the given time (5 * 0.2 = 1); at
        // 100 it lasts twice that.
        flight = Sqrt(horizontal) * time * 0.2f;
    }
    if (PhysicsBody* body = mover->GetPhysicsBody())
        body->velocity = ComputeLaunchVelocity(offset, flight, gravity);
}
