/*
 * Starts a chain shock on the game actor just ahead of a particle. The actor is found with a fresh
 * sweep from the particle's position, not taken from the level's current contact. The shock is
 * stored on the actor as timer, level and source; the electrocution request is an extra for
 * humans.
 */
#include "Game/Events/Kinds/Weapons/TechWeaponCollideEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

void TechWeaponCollideEvent::ExecuteAtPoint(Particle* context)
{
    Level* world = context ? context->GetWorld() : nullptr;
    Vec3 direction;
    if (!world || !context->GetDirection(&direction))
        return;
    ContactRecord contact;
    if (!world->CastRay(&contact, nullptr, 1u, context->GetPosition(), direction, kRadius))
        return;
    GameActor* hit = KindCast<GameActor>(contact.m_other);
    if (!hit)
        return;
    hit->m_chainTimer = kChainTime;
    // Only the low eight bits are kept: 255 stays 255, 256 becomes 0.
    hit->m_chainLevel = uint8_t(level & 0xff);
    // Whom the shot was fired for: the chain's later links credit it too.
    hit->m_chainSource.Set(context->GetGroupActor());
    HumanAI* human = KindCast<HumanAI>(hit);
    // A human without an animation for this mode keeps its state, but the chain set above still
    // runs.
    if (human && human->FindModeAnimation(kElectrocution))
        human->RequestState(kElectrocution);
}

int TechWeaponCollideEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("Level")) {
        reader.GetInt(&level);
        return 1;
    }
    return Event::ReadProperty(reader);
}
