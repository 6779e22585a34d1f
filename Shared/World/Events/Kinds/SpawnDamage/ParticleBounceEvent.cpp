/*
 * Bounces a particle off the contact its level is handling at that moment, scaling the result by a
 * normal and a tangent factor read from the script. Just the particle route is overridden, and the
 * work is left to the particle services.
 */
#include "Shared/World/Events/Kinds/SpawnDamage/ParticleBounceEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(ParticleBounceEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"NormM", PropertyReader::kFloat, FIELD(normalFactor), nullptr},
    {"TangM", PropertyReader::kFloat, FIELD(tangentFactor), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ParticleBounceEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void ParticleBounceEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    // Without particle services, a particle, a level or a current contact there is nothing to
    // bounce off, and the event does nothing.
    Level* level = particles && context ? particles->GetLevel(context) : nullptr;
    if (level && level->GetCurrentContact())
        particles->ApplyCollision(context, level->GetCurrentContact(), m_kind.normalFactor,
                                  m_kind.tangentFactor);
}
