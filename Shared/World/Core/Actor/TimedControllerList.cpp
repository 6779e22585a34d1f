#include "Shared/World/Core/Actor/TimedControllerList.h"

#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Actor/TimedController.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

void TimedControllerList::Add(TimedController* controller)
{
    if (controller)
        m_controllers.PushBack(controller);
}

void TimedControllerList::Update(float dt)
{
    // A controller's update may add controllers: the array is read afresh
    // at every step.
    for (size_t i = 0; i < m_controllers.Count();) {
        TimedController* controller = m_controllers[i];
        if (controller->finished) {
            m_controllers.Erase(i, 1);
            delete controller;
            continue;
        }
        if (controller->running)
            controller->Update(dt);
        ++i;
    }
}

void TimedControllerList::DeleteAll()
{
    for (size_t i = m_controllers.Count(); i-- > 0;)
        delete m_controllers[i];
    m_controllers.Erase(0, m_controllers.Count());
}

void DestroyActorRecord(TimedControllerList* record)
{
    WorldDelete(record);
}
