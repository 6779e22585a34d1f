/*
 * Moves the resolved actor straight to its destination, or gives it a MoverTask that carries it
 * there over later updates. The record's time and speed decide which.
 */
#include "Shared/World/Events/Kinds/Motion/MoveEvent.h"

#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Kinds/Motion/MoverTask.h"

int MoveEvent::ReadProperty(PropertyReader& reader)
{
    if (m_move.ReadProperty(reader, false))
        return 1;
    return Event::ReadProperty(reader);
}

void MoveEvent::Execute(Actor* instigator, Actor* actor, Actor* target)
{
    Actor* mover = nullptr;
    Actor* reference = nullptr;
    m_move.ResolveRoles(instigator, actor, target, &mover, &reference);
    if (!mover)
        return;
    const MoveData::Data& data = m_move.GetData();
    // A nonzero speed needs a task even when the time is 0, because the travel time then depends
    // on the distance.
    if (data.time <= 0.0f && data.speed == 0.0f) {
        mover->SetPosition(m_move.ComputeDestination(reference));
        return;
    }
    mover->AddTimedController(new (std::nothrow) MoverTask(data, mover, reference), true);
}
