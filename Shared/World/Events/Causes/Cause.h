#pragma once
// The base of every cause kind: the trigger half of a link. A cause has a
// number (set by the factory), an optional mode filter, a re-trigger time,
// a platform mask and the way the link's conditions combine; its kind
// decides whether one raising counts.
#include <cstdint>

#include "Engine/Core/Text/String.h"

class Actor;
class Particle;
class PropertyReader;

class Cause {
public:
    struct Data {
        String modeFilter;          // "cM"
        float retriggerTime = 0.0f; // "cR": 0 none, > 0 seconds, < 0 for ever
        int16_t id = 0;             // from the factory's row
        uint8_t platformMask = 0;   // "cP": 0 every platform
        uint8_t conditionMode = 0;  // "cC": 0 all, 1 any, 2 any fails, other: not consulted
    };

    Cause();
    Cause(const Cause&) = delete;
    Cause& operator=(const Cause&) = delete;
    virtual ~Cause();

    virtual int ReadProperty(PropertyReader& reader);
    // Raised by a non-actor source (a particle as context); the base holds.
    virtual bool TestAtPoint(Particle* context, const void* argument);
    // Raised by an actor.
    virtual bool Test(Actor* instigator, Actor* owner, const void* argument) = 0;

    // The actor's current mode name ("" without one) equals the filter.
    bool MatchesMode(Actor* actor) const;
    bool IsForThisPlatform() const;

    const Data& GetData() const { return m_data; }
    int32_t GetId() const { return m_data.id; }
    void SetId(int32_t id) { m_data.id = int16_t(id); }
    float GetRetriggerTime() const { return m_data.retriggerTime; }
    uint8_t GetConditionMode() const { return m_data.conditionMode; }
    bool HasModeFilter() const { return !m_data.modeFilter.IsEmpty(); }

    static int32_t GetLiveCount() { return s_live; }
    static int32_t GetHighWaterMark() { return s_highWater; }

protected:
    Data m_data;

private:
    static int32_t s_live;
    static int32_t s_highWater;
};
