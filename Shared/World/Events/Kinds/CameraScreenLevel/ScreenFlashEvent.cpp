/*
 * Reads the flash's times, colour and radius and starts it in the level where the event happens.
 * Execute takes the place from the acting actor and ExecuteAtPoint from a particle; both end in
 * Start, which makes the one call to the level.
 */
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenFlashEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(ScreenFlashEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"FadeInTime", PropertyReader::kFloat, FIELD(fadeInTime), nullptr},
    {"FadeOutTime", PropertyReader::kFloat, FIELD(fadeOutTime), nullptr},
    {"Red", PropertyReader::kFloat, FIELD(red), nullptr},
    {"Green", PropertyReader::kFloat, FIELD(green), nullptr},
    {"Blue", PropertyReader::kFloat, FIELD(blue), nullptr},
    {"Alpha", PropertyReader::kFloat, FIELD(alpha), nullptr},
    {"Radius", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"Affect", PropertyReader::kInt, FIELD(affect), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ScreenFlashEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

// The flash belongs to the acting actor, not the target, so the event also works without a target.
void ScreenFlashEvent::Execute(Actor*, Actor* actor, Actor*)
{
    if (actor)
        Start(actor->GetLevel(), actor->position);
}

void ScreenFlashEvent::ExecuteAtPoint(Particle* context)
{
    // A particle's level and position are asked of the particle services, so without them the
    // event does nothing.
    ParticleServices* particles = Particles();
    if (particles && context)
        Start(particles->GetLevel(context), particles->GetPosition(context));
}

void ScreenFlashEvent::Start(Level* level, const Vec3& point)
{
    // Both callers pass on the level unchecked, so this is where a missing one is caught.
    if (!level)
        return;
    const Data& k = m_kind;
    // The colour comes before the times here, unlike in Data. All these values are floats, so a
    // swapped pair would compile without complaint.
    level->CreateScreenFlash(k.red, k.green, k.blue, k.alpha, k.time, k.fadeInTime, k.fadeOutTime, k.radius,
                             point, nullptr);
}
