#pragma once
// The base of the small objects that act on an actor over time (a channel
// moved toward a value, a timed turn). Its owner starts, pauses or
// finishes it; the actor's controller list updates the running ones and
// deletes the finished ones.
#include <cstdint>

#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;

class TimedController {
public:
    WORLD_ALLOCATED_CLASS

    // The value given at construction, kept for the derived class.
    union Value {
        int32_t asInt;
        float asFloat;
    };

    TimedController(Actor* controlled, int32_t value);
    TimedController(Actor* controlled, float value);
    TimedController(const TimedController&) = delete;
    TimedController& operator=(const TimedController&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~TimedController();                       // 0
    // Running unless finished; gives the finished flag.
    virtual uint32_t Start();                         // 1
    virtual void Pause();                             // 2
    virtual void Finish();                            // 3
    virtual void Update(float dt);                    // 4
    virtual int32_t Query(uintptr_t argument);        // 5

    bool IsRunning() const { return running != 0; }
    bool IsFinished() const { return finished != 0; }

    // ---- Members, in order ----
    Value value;
    Actor* actor;       // may be null until the controller is added to an actor
    uint32_t running = 0;
    uint32_t finished = 0;
    float elapsed = 0.0f;
};
