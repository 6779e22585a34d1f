#include "Shared/World/Events/Script/Event.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Script/ActorSelector.h"
#include "Shared/World/Events/Script/ScriptLog.h"

int32_t Event::s_live = 0;
int32_t Event::s_highWater = 0;

namespace {

#define FIELD(member) int32_t(offsetof(Event::Data, member))
const PropertyTableRow kTable[] = {
    {"eD", PropertyReader::kFloat, FIELD(delay), nullptr},
    {"eX", PropertyReader::kFloat, FIELD(spread), nullptr},
    {"eP", PropertyReader::kFloat, FIELD(percent), nullptr},
    {"TargetId", PropertyReader::kInt, FIELD(targetId), nullptr},
    {"HPX", PropertyReader::kShort, FIELD(hotPointIndex), nullptr},
    {"HotP", PropertyReader::kString, FIELD(hotPointName), nullptr},
    {"Mode", PropertyReader::kString, FIELD(modeFilter), nullptr},
    {"eA", PropertyReader::kString, FIELD(actorName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// Negative delays and spreads in data are frame counts at 60 a second.
float FramesToSeconds(float value)
{
    return value < 0.0f ? value * (-1.0f / 60.0f) : value;
}

// "eR": below 0 is for ever (255); n above 1 is stored as n - 1, so that
// the count of timed repeats is kept; 0 and 1 fire once. Counts above 256
// do not fit the byte: they become the largest one, which (like every
// stored value from 128 on) repeats for ever.
uint8_t StoreRepeatCount(int32_t value)
{
    if (value < 0)
        return 255;
    if (value > 256) {
        LogPrintf("Event repeat count %d is above 256; it repeats for ever.\n", int(value));
        return 255;
    }
    return value > 1 ? uint8_t(value - 1) : 0;
}

} // namespace

Event::Event()
{
    if (++s_live > s_highWater)
        s_highWater = s_live;
}

Event::~Event()
{
    --s_live;
}

void Event::ExecuteAtPoint(Particle*) {}

void Event::Execute(Actor*, Actor*, Actor*) {}

int Event::ReadProperty(PropertyReader& reader)
{
    if (const PropertyTableRow* row = reader.FindTableRow(kTable)) {
        if (!reader.StoreTyped(&m_data, *row))
            return 0;
        m_data.delay = FramesToSeconds(m_data.delay);
        m_data.spread = FramesToSeconds(m_data.spread);
        return 1;
    }
    int32_t value = 0;
    if (reader.IsKey("eR")) {
        if (!reader.GetInt(&value))
            return 0;
        m_data.repeatCount = StoreRepeatCount(value);
        return 1;
    }
    if (reader.ReadKeyedInt("eL", &value)) {
        m_data.loopFilter = int8_t(value);
        return 1;
    }
    if (reader.ReadKeyedInt("eS", &value)) {
        m_data.targetSelector = uint8_t(value);
        return 1;
    }
    if (reader.ReadKeyedInt("eE", &value)) {
        m_data.effectorSelector = uint8_t(value);
        return 1;
    }
    if (reader.ReadKeyedInt("eF", &value)) {
        m_data.platformFlags = uint8_t(value);
        return 1;
    }
    return reader.IsKey("TargetName") ? 1 : 0;
}

void Event::ExecuteOn(Level* level, Actor* instigator, Actor* owner, Actor* target)
{
    Actor* acting = m_data.effectorSelector == 0
        ? owner
        : SelectEffector(m_data.effectorSelector, level, instigator, owner, target);
    if (!acting)
        return;
    ScriptLog::EventFired(*this, owner, target);
    Execute(instigator, acting, target);
    acting->OnEventExecuted(m_data.kindId, target);
}

void Event::Fire(int32_t count, Level* level, Actor* instigator, Actor* owner)
{
    for (int32_t n = 0; n < count; ++n) {
        Actor* target = SelectTarget(m_data.targetSelector, m_data.targetId, level, instigator, owner);
        if (target) {
            ExecuteOn(level, instigator, owner, target);
            continue;
        }
        if (m_data.targetSelector == ActorSelector::Named) {
            if (m_data.actorName.IsEmpty() || !level)
                continue;
            // The actors of that name when the event fires: an action that
            // makes more of them does not extend the walk.
            std::vector<Actor*> named;
            for (Actor* actor = level->FindActorByName(m_data.actorName.CStr()); actor; actor = actor->nextSameName)
                named.push_back(actor);
            for (Actor* actor : named)
                ExecuteOn(level, instigator, owner, actor);
        } else if (m_data.targetSelector == ActorSelector::FingerChain) {
            // Ends at a member without a finger, or at one already visited
            // (a chain may close on any member, not only the first).
            std::unordered_set<Actor*> visited;
            for (Actor* actor = SelectActorById(m_data.targetId, level, owner); actor && visited.insert(actor).second;
                 actor = actor->GetFinger())
                ExecuteOn(level, instigator, owner, actor);
        }
    }
}
