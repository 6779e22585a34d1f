/*
 * Marks which side of a club struck, then spawns an impact effect through the club. The marking
 * needs only the club; the effect also needs a current contact, the top level and the particle
 * services. A second ray, cast in the top level, decides where the effect goes.
 */
#include "Game/Events/Kinds/Weapons/WarclubHitEvent.h"

#include "Game/Weapons/Held/WarClubObject.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

void WarclubHitEvent::ExecuteAtPoint(Particle* context)
{
    Actor* club = context ? context->GetOwnerActor() : nullptr;
    if (!club && context)
        club = context->GetGroupActor();
    if (!club)
        return;
    if (WarClubObject* warClub = AsWarClubObject(club))
        warClub->SetHitFlags(m_front ? 1 : 0, m_front ? 0 : 1);
    Level* world = context->GetWorld();
    const ContactRecord* contact = world ? world->GetCurrentContact() : nullptr;
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    ParticleServices* particles = Particles();
    if (!contact || !top || !particles)
        return;
    const Vec3 from = particles->GetPosition(context);
    const Vec3 to = contact->GetPoint();
    ContactRecord hit;
    const bool blocked = top->CastRay(&hit, nullptr, kLineMask, from, to - from, 0.0f);
    // With nothing in between, the back hit shows no impact, though its side is already marked.
    if (!blocked && !m_front)
        return;
    const Vec3 at = blocked ? hit.GetPoint() : to;
    // The offset is relative to the club: an impact at x 12 with the club at x 10 passes 2.
    club->SpawnEffect(kImpact, 0, false, false, true, false, at - club->position, Vec3 {0.0f, 0.0f, 0.0f}, -1,
        nullptr);
}
