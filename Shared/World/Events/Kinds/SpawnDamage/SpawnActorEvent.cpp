/*
 * Spawns an actor of a given type file at a computed place, then gives it a rotation and a
 * velocity. Execute starts from the target, with self supplying the hot point and the axes for
 * offsets; ExecuteAtPoint starts from the particle's position and has neither actor. Both routes
 * finish in Orient, which sets the rotation before the velocity, because some velocity kinds are
 * turned by the new actor's own axes.
 */
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnActorEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/HotPoint.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// The rotation rows of the table carry this factor, so an angle of 90 in the script is kept as
// about 1.5708 radians.
const float kDegreesToRadians = 0.017453292f;

#define FIELD(member) int32_t(offsetof(SpawnActorEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"PKind", PropertyReader::kInt, FIELD(positionKind), nullptr},
    {"OffsetX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OffsetY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OffsetZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {"RKind", PropertyReader::kInt, FIELD(rotationKind), nullptr},
    {"RotP", PropertyReader::kFloat, FIELD(pitch), &kDegreesToRadians},
    {"RotY", PropertyReader::kFloat, FIELD(yaw), &kDegreesToRadians},
    {"RotR", PropertyReader::kFloat, FIELD(roll), &kDegreesToRadians},
    {"VKind", PropertyReader::kInt, FIELD(velocityKind), nullptr},
    {"VX", PropertyReader::kFloat, FIELD(velocityX), nullptr},
    {"VY", PropertyReader::kFloat, FIELD(velocityY), nullptr},
    {"VZ", PropertyReader::kFloat, FIELD(velocityZ), nullptr},
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {"Actor", PropertyReader::kString, FIELD(typeFile), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SpawnActorEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

namespace {

const char kSpawnedName[] = "<spawned>";

} // namespace

void SpawnActorEvent::Execute(Actor*, Actor* self, Actor* target)
{
    Actor* source = target;
    const Data& k = m_kind;
    // The source can turn down the type file through FilterName, and then nothing is spawned.
    if (!source || k.typeFile.IsEmpty() || !source->FilterName(k.typeFile.CStr()))
        return;
    Level* level = source->GetLevel();
    if (!level)
        return;

    Vec3 at = source->position;
    const int32_t hotPoint = m_data.hotPointIndex;
    if (hotPoint >= 0 && self && self->GetType()) {
        if (HotPoint* point = self->GetType()->GetHotPoint(hotPoint)) {
            // With a bone, the translation row of the hot point's matrix replaces the source's
            // position altogether.
            if (point->bone >= 0) {
                Matrix bone;
                self->GetHotPointMatrix(hotPoint, bone);
                at = Vec3{bone.m[3][0], bone.m[3][1], bone.m[3][2]};
            } else {
                // Without a bone the offset is turned by self but taken from the source.
                Vec3 shift;
                self->LocalToWorldDirection(shift, point->position);
                at = source->position + shift;
            }
        }
    }
    const Vec3 offset{k.offsetX, k.offsetY, k.offsetZ};
    // 0 adds the offset along the world axes, 1 along self's axes, and 2 takes it as the position
    // itself. Other kinds leave the place as it is.
    if (k.positionKind == 0)
        at += offset;
    else if (k.positionKind == 1 && self)
        at += self->LocalToWorldNormal(offset);
    else if (k.positionKind == 2)
        at = offset;
    // Tested last, so the contact point overrides the hot point and the offset.
    if ((k.flags & 0x1) && level->GetCurrentContact())
        at = level->GetCurrentContact()->GetPoint();

    // The new actor gets the source's owner, not the source, as its owner; that may be null.
    Actor* owner = source->extras ? source->extras->owner : nullptr;
    const char* name = k.name.IsEmpty() ? kSpawnedName : k.name.CStr();
    Actor* spawned = level->SpawnActor(owner, name, k.typeFile.CStr(), at, nullptr);
    if (!spawned) {
        // A failed spawn clears the link, so the source does not keep pointing at an earlier
        // actor.
        source->ClearSpawner();
        return;
    }
    Orient(spawned, self, target, false);
    source->SetSpawner(spawned);
}

void SpawnActorEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    const Data& k = m_kind;
    if (!particles || !context || k.typeFile.IsEmpty())
        return;
    Level* level = particles->GetLevel(context);
    if (!level)
        return;
    Vec3 at = particles->GetPosition(context);
    // Unlike in Execute, the contact point is taken before the offset, so kind 0 still shifts it.
    // Kind 1 adds nothing here, as there is no self to turn the offset.
    if ((k.flags & 0x1) && level->GetCurrentContact())
        at = level->GetCurrentContact()->GetPoint();
    const Vec3 offset{k.offsetX, k.offsetY, k.offsetZ};
    if (k.positionKind == 0)
        at += offset;
    else if (k.positionKind == 2)
        at = offset;
    const char* name = k.name.IsEmpty() ? kSpawnedName : k.name.CStr();
    Actor* owner = particles->GetRootOwner(context);
    Actor* spawned = level->SpawnActor(owner, name, k.typeFile.CStr(), at, nullptr);
    if (!spawned)
        return;
    // Without self and target, rotation kinds 0 and 3 give zero angles, and velocity kinds 1, 3
    // and 4 give no velocity.
    Orient(spawned, nullptr, nullptr, true);
    Vec3 direction;
    // This replaces the rotation Orient has set but leaves the velocity alone. The pitch is
    // negated and the yaw gets half a turn: 0.2 and 1.0 become -0.2 and about 4.14.
    if ((k.flags & 0x2) && particles->GetDirection(context, &direction)) {
        float pitch = 0.0f;
        float yaw = 0.0f;
        direction.ToPitchYaw(&pitch, &yaw);
        spawned->SetRotationEuler(Vec3{-pitch, yaw + 3.14159265f, 0.0f});
    }
}

void SpawnActorEvent::Orient(Actor* spawned, Actor* self, Actor* target, bool fromParticle)
{
    const Data& k = m_kind;
    const Vec3 rotation{k.pitch, k.yaw, k.roll};
    Vec3 angles{0.0f, 0.0f, 0.0f};
    // 0 turns with self and 3 with the target, adding the event's angles to the actor's own; 2
    // uses the event's angles alone. If the actor is missing, the angles stay zero.
    Actor* turnedBy = k.rotationKind == 0 ? self : k.rotationKind == 3 ? target : nullptr;
    if (turnedBy)
        angles = turnedBy->GetEulerAngles() + turnedBy->relativeRotation + rotation;
    else if (k.rotationKind == 2)
        angles = rotation;
    spawned->SetRotationEuler(angles);

    const Vec3 v{k.velocityX, k.velocityY, k.velocityZ};
    Vec3 velocity{0.0f, 0.0f, 0.0f};
    switch (k.velocityKind) {
    case 0:
        velocity += v;
        break;
    case 1:
        if (self)
            velocity += self->LocalToWorldNormal(v);
        break;
    case 2:
        // From a particle this kind gives no velocity.
        if (!fromParticle)
            velocity += spawned->LocalToWorldNormal(v);
        break;
    case 3:
        if (target) {
            // The vector works as a factor for each axis: a target moving at (10, 0, 2) with (0.5,
            // 1, 2) gives (5, 0, 4).
            const Vec3& moving = target->GetVelocity();
            velocity += Vec3{moving.x * v.x, moving.y * v.y, moving.z * v.z};
        }
        break;
    case 4:
        if (target) {
            // The same scaling, but in the target's own axes; the result is then turned by the new
            // actor's rotation.
            Vec3 local = target->WorldDirectionToLocalScaled(target->GetVelocity());
            velocity += spawned->LocalToWorldNormal(Vec3{local.x * v.x, local.y * v.y, local.z * v.z});
        }
        break;
    default:
        break;
    }
    // Set even when it is zero, so an unlisted kind leaves the actor at rest.
    spawned->SetVelocity(velocity);
}
