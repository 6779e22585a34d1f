/*
 * Creates a coloured screen flash in a level from the event's settings. Execute asks Viewer whose
 * view is meant and binds the flash to that player's camera, while ExecuteAtPoint takes level and
 * position from a particle. Both pass the same colour, times and radius.
 */
#include "Game/Events/Kinds/Screen/FlashPlayerViewEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// Byte offset of a Data member; the kind in each row has to match that member's type.
#define FIELD(member) int32_t(offsetof(FlashPlayerViewEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"FadeInTime", PropertyReader::kFloat, FIELD(fadeIn), nullptr},
    {"FadeOutTime", PropertyReader::kFloat, FIELD(fadeOut), nullptr},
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

int FlashPlayerViewEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

Actor* FlashPlayerViewEvent::Viewer(Actor* instigator, Actor* actor) const
{
    // "Affect" 0 takes the instigator and 1 the acting actor; any other value, such as 2, takes
    // nobody.
    Actor* viewer = m_kind.affect == 0 ? instigator : m_kind.affect == 1 ? actor : nullptr;
    // An actor without the player category bit gives null as well, and Execute then makes no
    // flash.
    return viewer && (viewer->GetCategory() & Actor::kCategoryPlayer) ? viewer : nullptr;
}

void FlashPlayerViewEvent::Execute(Actor* instigator, Actor* actor, Actor*)
{
    Actor* viewer = Viewer(instigator, actor);
    Level* level = viewer ? viewer->level : nullptr;
    if (!level)
        return;
    // Bound to the player's view camera: only that view flashes.
    Player* player = KindCast<Player>(viewer);
    Camera* camera = player ? player->GetCamera() : nullptr;
    // The flash is placed at the acting actor even when it is the instigator's view that flashes;
    // the viewer's own position serves only when there is no acting actor.
    const Vec3 origin = actor ? actor->position : viewer->position;
    level->CreateScreenFlash(m_kind.red, m_kind.green, m_kind.blue, m_kind.alpha, m_kind.time, m_kind.fadeIn,
                             m_kind.fadeOut, m_kind.radius, origin, camera);
}

void FlashPlayerViewEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    // A level is found only with a particle service at hand, so the one test below also covers the
    // later use of particles.
    Level* level = context && particles ? particles->GetLevel(context) : nullptr;
    if (!level)
        return;
    level->CreateScreenFlash(m_kind.red, m_kind.green, m_kind.blue, m_kind.alpha, m_kind.time, m_kind.fadeIn,
                             m_kind.fadeOut, m_kind.radius, particles->GetPosition(context), nullptr);
}
