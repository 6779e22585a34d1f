/*
 * Leaves the reading of move properties, the choice of actors and the destination to MoveData,
 * then places the mover there.
 */
#include "Game/Events/Kinds/Devices/TeleportEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"

int TeleportEvent::ReadProperty(PropertyReader& reader)
{
    if (m_move.ReadProperty(reader, false))
        return 1;
    return Event::ReadProperty(reader);
}

void TeleportEvent::Execute(Actor* instigator, Actor* actor, Actor* target)
{
    Actor* mover = nullptr;
    Actor* reference = nullptr;
    m_move.ResolveRoles(instigator, actor, target, &mover, &reference);
    // Tested before anything moves, so a guided device keeps its position.
    if (!mover || AsGuidedDeviceObject(mover))
        return;
    const Vec3 point = m_move.ComputeDestination(reference);
    mover->SetPosition(point);
    // The category bit is checked before the cast, and the telefrag follows the move.
    if (mover->GetCategory() & Actor::kCategoryPlayer)
        if (DMPlayer* player = KindCast<DMPlayer>(mover))
            player->TelefragAt(point);
}
