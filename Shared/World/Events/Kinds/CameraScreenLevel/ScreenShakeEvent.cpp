/*
 * Reads the shake's timing, type, strength and reach and starts a camera shake in the level where
 * the event happens. An acting actor or a particle supplies the level and the point, and both
 * routes meet in Start.
 */
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenShakeEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(ScreenShakeEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"InTime", PropertyReader::kFloat, FIELD(fadeInTime), nullptr},
    {"OutTime", PropertyReader::kFloat, FIELD(fadeOutTime), nullptr},
    {"ShakeType", PropertyReader::kInt, FIELD(type), nullptr},
    {"ShakeDirections", PropertyReader::kInt, FIELD(directions), nullptr},
    {"Magnitude", PropertyReader::kFloat, FIELD(magnitude), nullptr},
    {"Radius", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"EdgeMagnitude", PropertyReader::kFloat, FIELD(edgeMagnitude), nullptr},
    {"Affect", PropertyReader::kInt, FIELD(affect), nullptr},
    {"Freq", PropertyReader::kFloat, FIELD(frequency), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ScreenShakeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

// The acting actor is the centre of the shake; the target is ignored.
void ScreenShakeEvent::Execute(Actor*, Actor* actor, Actor*)
{
    if (actor)
        Start(actor->GetLevel(), actor->position);
}

void ScreenShakeEvent::ExecuteAtPoint(Particle* context)
{
    // The services are checked before they are used to look up the particle's level and position;
    // a null particle also ends the event.
    ParticleServices* particles = Particles();
    if (particles && context)
        Start(particles->GetLevel(context), particles->GetPosition(context));
}

void ScreenShakeEvent::Start(Level* level, const Vec3& point)
{
    // A null level from either route ends here, with no shake made.
    if (!level)
        return;
    const Data& k = m_kind;
    // The edge magnitude goes before the radius and the fade times come last, which differs from
    // the order in Data. Keep to this order, since swapped floats still compile. The directions
    // are a bit mask, stored signed for the table and passed unsigned.
    level->CreateCameraShake(k.time, k.type, uint32_t(k.directions), k.magnitude, k.edgeMagnitude, k.radius,
                             point, k.frequency, k.fadeInTime, k.fadeOutTime);
}
