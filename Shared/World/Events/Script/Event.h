#pragma once
// The base of every event kind: one action of a script link. It carries the
// keys common to all kinds (delay, spread, repeats, chance, filters, the
// target and effector selectors) and the one-firing step that picks the
// target and the acting actor and calls the kind's Execute.
#include <cstdint>

#include "Engine/Core/Text/String.h"

class Actor;
class Level;
class Particle;
class PropertyReader;

class Event {
public:
    // The common keys, in their record order.
    struct Data {
        float delay = 0.0f;        // "eD": seconds; negative data is frames at 60 a second
        float spread = 0.0f;       // "eX": random spread added to every delay
        int32_t targetId = 0;      // "TargetId": 0 means the owner
        String hotPointName;       // "HotP"
        String modeFilter;         // "Mode"
        float percent = 0.0f;      // "eP": 0 always, > 0 group share, < 0 chance
        String actorName;          // "eA": the actors of selector 21
        int16_t hotPointIndex = -1; // "HPX"
        uint8_t kindId = 0;        // from the factory's row
        uint8_t repeatCount = 0;   // "eR": stored as data - 1; read as a signed byte
        int8_t loopFilter = 0;     // "eL"
        uint8_t targetSelector = 0; // "eS"
        uint8_t platformFlags = 0; // "eF"
        uint8_t effectorSelector = 0; // "eE"
    };

    Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event();

    // Fired from a non-actor source (a particle); the base does nothing.
    virtual void ExecuteAtPoint(Particle* context);
    // The action on the target; the base does nothing.
    virtual void Execute(Actor* instigator, Actor* actor, Actor* target);
    // One key of the event's indented block: the kind's keys first, then
    // these common ones. Non-zero when the key was used.
    virtual int ReadProperty(PropertyReader& reader);

    // One firing, repeated count times: target, acting actor, Execute.
    void Fire(int32_t count, Level* level, Actor* instigator, Actor* owner);

    const Data& GetData() const { return m_data; }
    uint8_t GetKindId() const { return m_data.kindId; }
    void SetKindId(uint8_t id) { m_data.kindId = id; }
    // The repeat count as the firing rules read it: -1 (and every stored
    // value from 128 on) means for ever.
    int32_t GetRepeats() const { return int8_t(m_data.repeatCount); }
    float GetDelay() const { return m_data.delay; }
    float GetSpread() const { return m_data.spread; }
    float GetPercent() const { return m_data.percent; }
    // Kinds that look a hot point up once keep its index here.
    void SetHotPointIndex(int16_t index) { m_data.hotPointIndex = index; }

    static int32_t GetLiveCount() { return s_live; }
    static int32_t GetHighWaterMark() { return s_highWater; }

protected:
    Data m_data;

private:
    void ExecuteOn(Level* level, Actor* instigator, Actor* owner, Actor* target);

    static int32_t s_live;
    static int32_t s_highWater;
};
