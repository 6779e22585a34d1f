#pragma once
// An actor's timed controllers, owned, in the order they were added.
#include <cstddef>

#include "Engine/Core/Containers/PtrVector.h"

class TimedController;

class TimedControllerList {
public:
    TimedControllerList() = default;
    ~TimedControllerList() { DeleteAll(); }
    TimedControllerList(const TimedControllerList&) = delete;
    TimedControllerList& operator=(const TimedControllerList&) = delete;

    // Null is ignored.
    void Add(TimedController* controller);
    // From the first: finished controllers are removed (the order kept) and
    // deleted, running ones are updated, the others skipped.
    void Update(float dt);
    // Deletes every controller from the last to the first.
    void DeleteAll();

    size_t Count() const { return m_controllers.Count(); }
    TimedController* Get(size_t index) const { return index < Count() ? m_controllers[index] : nullptr; }

private:
    PtrVector<TimedController> m_controllers;
};
