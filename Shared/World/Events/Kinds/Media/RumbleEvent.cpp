/*
 * Rumbles controllers either around a place or for a single actor, as chosen by who. Execute
 * starts from the actor and ExecuteAtPoint from a particle, and both do nothing for other values
 * of who. The area form is handed to the level along with the radius and edge factor, which the
 * single form does not use.
 */
#include "Shared/World/Events/Kinds/Media/RumbleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(RumbleEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"Ints", PropertyReader::kFloat, FIELD(intensity), nullptr},
    {"Rad", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"EMlt", PropertyReader::kFloat, FIELD(edgeFactor), nullptr},
    {"Who", PropertyReader::kInt, FIELD(who), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int RumbleEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void RumbleEvent::Execute(Actor*, Actor* actor, Actor*)
{
    if (!actor)
        return;
    if (m_kind.who == 0) {
        if (Level* level = actor->GetLevel())
            level->RumbleNearActor(m_kind.intensity, m_kind.time, m_kind.radius, m_kind.edgeFactor, actor);
    } else if (m_kind.who == 1) {
        // Nothing is scaled by distance here: the intensity is passed on as it was read.
        actor->RumbleController(m_kind.intensity, m_kind.time);
    }
}

void RumbleEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    if (!context || !particles)
        return;
    if (m_kind.who == 0) {
        if (Level* world = particles->GetLevel(context))
            world->RumbleNearPoint(m_kind.intensity, m_kind.time, m_kind.radius, m_kind.edgeFactor,
                                   particles->GetPosition(context));
    } else if (m_kind.who == 1) {
        Actor* struck = nullptr;
        Vec3 normal;
        // Both the result and the pointer are checked, so a particle that struck no actor rumbles
        // nothing; the normal is fetched only because the call asks for it.
        if (particles->GetStruckActor(context, &struck, &normal) && struck)
            struck->RumbleController(m_kind.intensity, m_kind.time);
    }
}
