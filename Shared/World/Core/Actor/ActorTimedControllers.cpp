// The timed controllers acting on an actor, kept in its extras.
#include "Shared/World/Core/Actor/Actor.h"

#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/TimedController.h"
#include "Shared/World/Core/Actor/TimedControllerList.h"

TimedControllerList* Actor::GetTimedControllers()
{
    ActorExtras* record = GetExtras();
    if (!record)
        return nullptr;
    // The list is made on first request. Its update callback is registered in the same branch, so
    // later requests return the same list without registering again.
    if (!record->timedControllers) {
        record->timedControllers = WorldNew<TimedControllerList>();
        if (record->timedControllers)
            AddUpdateCallback(-10, &Actor::TimedControllersCallback, 0);
    }
    return record->timedControllers;
}

void Actor::AddTimedController(TimedController* controller, bool start)
{
    if (!controller)
        return;
    TimedControllerList* list = GetTimedControllers();
    if (!list) {
        // The controller is taken over even on failure: with no list to hold it, it is deleted
        // here, so the caller must not rely on it afterwards.
        delete controller;
        return;
    }
    // A controller that already names an actor keeps it, even if that isn't this one.
    if (!controller->actor)
        controller->actor = this;
    list->Add(controller);
    if (start)
        controller->Start();
}

void Actor::UpdateTimedControllers(float dt)
{
    if (extras && extras->timedControllers)
        extras->timedControllers->Update(dt);
}

void Actor::TimedControllersCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->UpdateTimedControllers(dt);
}
