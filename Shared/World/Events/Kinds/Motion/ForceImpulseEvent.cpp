/*
 * Pushes the actors of a level away from a centre, with a strength that can change with distance.
 * The centre is either the acting actor's position or a particle's, and both entries end in Push,
 * which walks the level's actor list. For each actor that passes the filters it builds outward, up
 * and side directions, sums the three configured forces along them and applies the result.
 */
#include "Shared/World/Events/Kinds/Motion/ForceImpulseEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/SweepTests.h"

namespace {

#define FIELD(member) int32_t(offsetof(ForceImpulseEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"FrcX", PropertyReader::kFloat, FIELD(forceOut), nullptr},
    {"FrcY", PropertyReader::kFloat, FIELD(forceUp), nullptr},
    {"FrcZ", PropertyReader::kFloat, FIELD(forceSide), nullptr},
    {"Types", PropertyReader::kInt, FIELD(categories), nullptr},
    {"Rad", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"Kind", PropertyReader::kInt, FIELD(forceMode), nullptr},
    {"Cntr", PropertyReader::kFloat, FIELD(centreScale), nullptr},
    {"Edge", PropertyReader::kFloat, FIELD(edgeScale), nullptr},
    {"VDir", PropertyReader::kInt, FIELD(flat), nullptr},
    {"NudK", PropertyReader::kInt, FIELD(nudgeKind), nullptr},
    {"NudP", PropertyReader::kFloat, FIELD(nudgeValue), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ForceImpulseEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

namespace {

// Categories left out of the push even when "Types" names them.
constexpr uint32_t kNeverPushed = 0x2 | 0x80 | 0x1000;

// Gives the fallback when the vector cannot be normalised, so the force directions stay usable for
// degenerate positions.
Vec3 Unit(Vec3 v, const Vec3& fallback)
{
    return NormalizeChecked(v) ? v : fallback;
}

} // namespace

void ForceImpulseEvent::Execute(Actor*, Actor* actor, Actor*)
{
    Push(actor->GetLevel(), actor->position, actor);
}

void ForceImpulseEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    if (!particles || !context)
        return;
    // A particle is not an actor, so nobody is skipped and the force carries source id 0.
    Push(particles->GetLevel(context), particles->GetPosition(context), nullptr);
}

void ForceImpulseEvent::Push(Level* level, const Vec3& centre, Actor* skipped)
{
    if (!level)
        return;
    const Data& k = m_kind;
    const float radiusSquared = k.radius * k.radius;
    for (Actor* a = level->GetDirectory().GetHead(); a;) {
        // The link is read before the push, so the walk does not depend on what the push does to
        // this actor's place in the list.
        Actor* next = a->siblingNext;
        Actor* actor = a;
        a = next;
        if (actor == skipped || (k.categories != 0 && !(actor->category & uint32_t(k.categories))) ||
            !actor->alive || (actor->category & kNeverPushed))
            continue;
        const Vec3 away = actor->position - centre;
        const float distanceSquared = away.LengthSquared();
        // Squared lengths are compared to avoid a square root; radius 0 lets every distance
        // through.
        if (k.radius != 0.0f && distanceSquared > radiusSquared)
            continue;
        float scale = k.centreScale;
        // The blend follows the squared distance, so it stays near the centre scale for longer
        // than a linear one. With radius 10, centre 1 and edge 0, an actor at distance 5 gets 1 -
        // 25/100 = 0.75. The radius test also prevents a division by zero.
        if (k.radius != 0.0f && k.centreScale != k.edgeScale)
            scale = k.centreScale + (k.edgeScale - k.centreScale) * (distanceSquared / radiusSquared);

        Vec3 outward = away;
        if (k.flat == 1)
            outward.y = 0.0f;
        // An actor exactly at the centre has no direction of its own and is pushed along +X.
        outward = Unit(outward, Vec3{1.0f, 0.0f, 0.0f});
        Vec3 side;
        // Side is horizontal, at right angles to outward. When outward is vertical the product is
        // zero and +X stands in.
        Cross(side, outward, Vec3{0.0f, 1.0f, 0.0f});
        side = Unit(side, Vec3{1.0f, 0.0f, 0.0f});
        Vec3 up;
        Cross(up, side, outward);
        up = Unit(up, Vec3{0.0f, 1.0f, 0.0f});

        Vec3 force = (outward * k.forceOut + up * k.forceUp + side * k.forceSide) * scale;
        // Mode 2 takes the same configured numbers a hundred times stronger: 10 becomes 1000.
        if (k.forceMode == 2)
            force *= 100.0f;
        actor->ApplyForce(k.forceMode, skipped ? skipped->GetId() : 0, force);
        if (k.nudgeKind != 0)
            actor->OnImpulse(k.nudgeKind, k.nudgeValue);
    }
}
