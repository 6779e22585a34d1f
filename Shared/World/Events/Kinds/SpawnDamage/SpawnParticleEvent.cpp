/*
 * Fills one settings block from script properties and, when the event fires, spawns a particle
 * effect by one of several routes. Execute serves an actor target and places the effect either at
 * the current contact or through the target's own SpawnEffect. ExecuteAtPoint serves a firing
 * particle and places the effect freely or on the actor that particle struck. Firing reads the
 * settings without changing them. The hot point index in m_data is the exception to stateless
 * firing: Execute looks it up and keeps it, while ExecuteAtPoint just passes on what is there.
 */
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnParticleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// Pi divided by 180, so a scripted yaw of 90 is kept as about 1.5708.
const float kDegreesToRadians = 0.017453292f;

// Offsets count from the start of Data, so the table must be used with a pointer to m_kind and not
// to the event itself.
#define FIELD(member) int32_t(offsetof(SpawnParticleEvent::Data, member))
// The row with the null name ends the table and has to stay last. The fourth column points to a
// factor for the value, which just the three angle rows use.
const PropertyTableRow kTable[] = {
    {"FollowActor", PropertyReader::kBool, FIELD(follow), nullptr},
    {"UseOffset", PropertyReader::kBool, FIELD(useOffset), nullptr},
    {"OffsetRelative", PropertyReader::kBool, FIELD(offsetRelative), nullptr},
    {"MimmicSource", PropertyReader::kBool, FIELD(mimicSource), nullptr},
    {"AddSourceVelocity", PropertyReader::kBool, FIELD(addSourceVelocity), nullptr},
    {"OffsetX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OffsetY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OffsetZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {"OffsetPitch", PropertyReader::kFloat, FIELD(offsetPitch), &kDegreesToRadians},
    {"OffsetYaw", PropertyReader::kFloat, FIELD(offsetYaw), &kDegreesToRadians},
    {"OffsetRoll", PropertyReader::kFloat, FIELD(offsetRoll), &kDegreesToRadians},
    {"Name", PropertyReader::kString, FIELD(effect), nullptr},
    {"NN", PropertyReader::kString, FIELD(instanceName), nullptr},
    {"HPName", PropertyReader::kString, FIELD(hotPoint), nullptr},
    {"KillAfter", PropertyReader::kBool, FIELD(killSource), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"AR", PropertyReader::kInt, FIELD(attachMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SpawnParticleEvent::ReadProperty(PropertyReader& reader)
{
    // A property that matches no row goes on to the base event, so a name used in both places is
    // taken here and never reaches Event.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

// The target is the actor that spawns and filters the effect, while self supplies the contact's
// level and the transform and velocity to copy.
void SpawnParticleEvent::Execute(Actor*, Actor* self, Actor* target)
{
    Actor* source = target;
    const Data& k = m_kind;
    if (!source || source->deletePending || k.effect.IsEmpty() || !source->FilterName2(k.effect.CStr()))
        return;
    ParticleServices* particles = Particles();
    // Flag bit 0 selects the contact route. It needs self, its level and a current contact, and it
    // does not fall back to the target when one is absent. Offsets, hot point, attach mode and
    // instance name play no part here.
    if (k.flags & 0x1) {
        Level* level = self ? self->GetLevel() : nullptr;
        ContactRecord* contact = level ? level->GetCurrentContact() : nullptr;
        if (!particles || !contact)
            return;
        EffectSpawnRequest request;
        // The effect gets no rotation, just a translation in the matrix's last row: a contact at
        // (4, 5, 6) gives m[3] = 4, 5, 6. The same point also goes into request.position, so the
        // two must be kept equal.
        request.matrix.SetIdentity();
        request.position = contact->GetPoint();
        request.matrix.m[3][0] = request.position.x;
        request.matrix.m[3][1] = request.position.y;
        request.matrix.m[3][2] = request.position.z;
        request.worldSpace = true;
        request.owner = source->extras ? source->extras->owner : nullptr;
        particles->SpawnEffect(level, k.effect.CStr(), request);
        return;
    }
    // Looked up once, on the first firing, and kept for every later one.
    if (m_data.hotPointIndex == -1 && !k.hotPoint.IsEmpty() && source->GetType())
        SetHotPointIndex(int16_t(source->GetType()->FindHotPoint(k.hotPoint.CStr())));
    const Vec3 offset{k.offsetX, k.offsetY, k.offsetZ};
    const Vec3 angles{k.offsetPitch, k.offsetYaw, k.offsetRoll};
    Particle* effect = source->SpawnEffect(k.effect.CStr(), k.attachMode, k.follow != 0, (k.flags & 0x2) != 0,
                                           k.useOffset != 0, k.offsetRelative != 0, offset, angles,
                                           m_data.hotPointIndex, nullptr);
    if (!effect)
        return;
    // Transform and velocity come from self, not from the target that spawned the effect. The
    // transform is set first so that the velocity shift is applied on top of it. The velocity is
    // handed over whole, with no time step factored in.
    if (particles && self) {
        const bool chain = particles->IsChained(effect);
        if (k.mimicSource)
            particles->SetTransform(effect, self->position, self->GetEulerAngles(), self->scale.x, chain);
        if (k.addSourceVelocity)
            particles->Translate(effect, self->GetVelocity(), chain);
    }
    // The target hears of the new effect only when an instance name is set, and not on the contact
    // route, which has returned by now.
    if (!k.instanceName.IsEmpty())
        source->OnParticleSpawned(effect, k.instanceName.CStr());
}

// Needs the particle services, a context and its level. The returns before the spawn also skip the
// kill at the end, so the firing particle then stays alive even with killSource set.
void SpawnParticleEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    Level* level = particles && context ? particles->GetLevel(context) : nullptr;
    const Data& k = m_kind;
    if (!level)
        return;
    // A particle may have no owner; the name filter is then skipped and the spawn goes ahead.
    Actor* source = particles->GetOwner(context);
    if (k.effect.IsEmpty() || (source && !source->FilterName2(k.effect.CStr())))
        return;

    const Vec3 at = particles->GetPosition(context);
    // Used by the free route alone. The struck routes build their placement from the impact point
    // and surface normal, so the configured offset and angles don't reach them.
    Matrix transform = TransformAt(particles, context, k.offsetRelative != 0, k.useOffset != 0,
                                   Vec3{k.offsetX, k.offsetY, k.offsetZ},
                                   Vec3{k.offsetPitch, k.offsetYaw, k.offsetRoll});
    EffectSpawnRequest request;
    // Attach mode 1 leaves the request without a spawner; any other value names the particle's
    // owner.
    request.spawner = k.attachMode == 1 ? nullptr : source;
    request.attached = false;
    request.hotPoint = -1;
    request.owner = particles->GetRootOwner(context);

    Actor* struck = nullptr;
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Particle* effect = nullptr;
    // The effect sticks to an actor only when flag bit 2 is set and a struck actor is found; every
    // other case spawns it free.
    if (!(k.flags & 0x4) || !particles->GetStruckActor(context, &struck, &normal) || !struck) {
        effect = particles->SpawnEffectWithTransform(level, k.effect.CStr(), transform, request, context);
    } else {
        // A struck actor on its way out takes nothing, not even the kill.
        if (struck->deletePending)
            return;
        Vec3 relative = at - struck->position;
        float pitch = 0.0f;
        float yaw = 0.0f;
        normal.ToPitchYaw(&pitch, &yaw);
        // A normal fixes pitch and yaw but says nothing about spin around itself, so roll is zero.
        const Vec3 angles{pitch, yaw, 0.0f};
        // The level's root actor spawns the effect itself, with following off and the unscaled
        // offset. Any other struck actor gets an attached effect placed in its own space.
        if (struck == level->rootActor) {
            effect = struck->SpawnEffect(k.effect.CStr(), k.attachMode, false, (k.flags & 0x2) != 0, true,
                                         k.offsetRelative != 0, relative, angles, m_data.hotPointIndex,
                                         nullptr);
        } else {
            request.spawner = struck;
            request.attached = true;
            request.hotPoint = -1;
            const Vec3& scale = struck->scale;
            // Takes the actor's scale out of the offset. For an unturned actor at x = 10 with
            // scale 2, a hit at x = 16 gives 6, stored as 3. This needs every scale component to
            // be non-zero.
            relative = Vec3{relative.x / scale.x, relative.y / scale.y, relative.z / scale.z};
            Matrix placed;
            placed.SetRotationXYZ(angles);
            placed.m[3][0] = relative.x;
            placed.m[3][1] = relative.y;
            placed.m[3][2] = relative.z;
            // Undo the actor's turn (Z, then X, then Y) on the whole placement,
            // the translation included, so that it lands in the actor's own space.
            const Vec3& turn = struck->GetEulerAngles();
            // An inverse turn uses negated angles in the reverse order, so these three calls can't
            // be swapped once more than one angle is non-zero.
            placed.RotateY(-turn.y);
            placed.RotateX(-turn.x);
            placed.RotateZ(-turn.z);
            effect = particles->SpawnEffectWithTransform(level, k.effect.CStr(), placed, request, context);
        }
        // Reached for the root actor and for attached actors alike, but not for a free spawn.
        if (effect && particles->CheckClearance(effect))
            particles->Detach(effect);
    }
    if (effect) {
        const bool chain = particles->IsChained(effect);
        // Here the copied values come from the firing particle, and they replace the placement
        // worked out above, including one built from a surface normal.
        if (k.mimicSource)
            particles->SetTransform(effect, at, particles->GetAngles(context), particles->GetScale(context),
                                    chain);
        if (k.addSourceVelocity)
            particles->Translate(effect, particles->GetVelocity(context), chain);
    }
    // The kill comes last because position, angles, scale and velocity are read from the firing
    // particle up to this point. It happens even when no effect was created.
    if (k.killSource)
        particles->Kill(context);
}

Matrix SpawnParticleEvent::TransformAt(ParticleServices* particles, Particle* context, bool relative, bool useOffset,
                                       const Vec3& offset, const Vec3& angles)
{
    Matrix transform;
    // Relative placement starts with the particle's own rotation; otherwise only its position is
    // kept and the rotation starts from identity.
    if (relative) {
        transform = particles->GetTransform(context);
    } else {
        const Vec3 at = particles->GetPosition(context);
        transform.SetIdentity();
        transform.m[3][0] = at.x;
        transform.m[3][1] = at.y;
        transform.m[3][2] = at.z;
    }
    if (useOffset) {
        // The offset is added straight to the translation, without being turned by the particle's
        // rotation, even in relative mode. A particle at (10, 0, 0) with offset (0, 2, 0) gives
        // (10, 2, 0) before the angles are applied.
        transform.m[3][0] += offset.x;
        transform.m[3][1] += offset.y;
        transform.m[3][2] += offset.z;
        transform.RotateXYZ(angles);
    }
    return transform;
}
