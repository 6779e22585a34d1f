/*
 * Turns the resolved actor toward a point, either at once or through a TurnController when the
 * time is above 0. Both ways change the yaw only when flag bit 0 is set.
 */
#include "Shared/World/Events/Kinds/Motion/TurnEvent.h"

#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Kinds/Motion/TurnController.h"

int TurnEvent::ReadProperty(PropertyReader& reader)
{
    // True selects the table that converts the speed to radians.
    if (m_move.ReadProperty(reader, true))
        return 1;
    return Event::ReadProperty(reader);
}

void TurnEvent::Execute(Actor* instigator, Actor* actor, Actor* target)
{
    Actor* mover = nullptr;
    Actor* reference = nullptr;
    m_move.ResolveRoles(instigator, actor, target, &mover, &reference);
    if (!mover)
        return;
    const MoveData::Data& data = m_move.GetData();
    if (data.time > 0.0f) {
        mover->AddTimedController(new (std::nothrow) TurnController(data, mover, reference), true);
        return;
    }
    const Vec3 destination = m_move.ComputeDestination(reference);
    Vec3 angles = TurnController::CurrentAngles(mover);
    // Without the bit the current angles are written back as they were read.
    if (data.flags & 1)
        angles.y = mover->HorizontalAngleTo(destination);
    mover->SetRotationEuler(angles);
}
