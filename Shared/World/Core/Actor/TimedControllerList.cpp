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
    // at every step. The finished are dropped in the same pass, the order
    // kept, so many ending at once cost no more than their number.
    size_t kept = 0;
    for (size_t i = 0; i < m_controllers.Count(); ++i) {
        TimedController* controller = m_controllers[i];
        if (controller->finished) {
            delete controller;
            continue;
        }
        m_controllers[kept++] = controller;
        if (controller->running)
            controller->Update(dt);
    }
    m_controllers.Erase(kept, m_controllers.Count() - kept);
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
