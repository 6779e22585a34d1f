/*
 * Deals lethal damage around a particle in two passes over the global player list. The first pass
 * finds the shooter and the second hurts the others, so the shooter is known before anyone is hit,
 * wherever it stands in the list. When no player matches, the source stays null: nobody is spared
 * and the damage names no one.
 */
#include "Game/Events/Kinds/Weapons/NukeEvent.h"

#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/DamageInfo.h"

namespace {

Actor* OwnerRecord(Actor* actor)
{
    return actor->extras ? actor->extras->owner : nullptr;
}

} // namespace

void NukeEvent::ExecuteAtPoint(Particle* context)
{
    Level* world = context ? context->GetWorld() : nullptr;
    if (!world)
        return;
    Actor* rootOwner = context->GetRootOwner();
    const Vec3 at = context->GetPosition();
    DMPlayer* source = nullptr;
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        DMPlayer* multiplayer = KindCast<DMPlayer>(player);
        if (multiplayer && multiplayer->GetLevel() == world && OwnerRecord(multiplayer) == rootOwner) {
            source = multiplayer;
            break;
        }
    }
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        DMPlayer* victim = KindCast<DMPlayer>(player);
        // The radius itself is outside: a player at 74.9 is hit, one at exactly 75 is not.
        if (!victim || victim == source || victim->GetLevel() != world || (victim->position - at).Length() >= kRadius)
            continue;
        DamageInfo damage(victim->GetHealth(), 0);
        damage.source = source;
        victim->TakeDamage(damage, true);
    }
}
