#pragma once
// The base of every link condition: an extra test attached to a link, made
// from an "Event" entry whose name begins with "lc_". Each condition looks
// at the actor that its selector picks.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/String.h"

class Actor;
class Level;
class PropertyReader;

class LinkCondition {
public:
    struct Data {
        int32_t kindId = 0;        // from the factory's row
        int32_t actorSelector = 0; // "lcT": an actor selector code
        int32_t group = 0;         // "lcG"
        int32_t targetId = 0;      // "TargetId"
        String name;               // no key sets it
    };

    LinkCondition();
    LinkCondition(const LinkCondition&) = delete;
    LinkCondition& operator=(const LinkCondition&) = delete;
    virtual ~LinkCondition();

    // The kind's keys first, then "lcT", "lcG" and "TargetId".
    virtual int ReadProperty(PropertyReader& reader);
    // The condition on the selected actor; the base holds.
    virtual bool Test(Actor* actor, Actor* instigator, Actor* owner);

    const Data& GetData() const { return m_data; }
    int32_t GetKindId() const { return m_data.kindId; }
    void SetKindId(int32_t id) { m_data.kindId = id; }

    static int32_t GetLiveCount() { return s_live; }
    static int32_t GetHighWaterMark() { return s_highWater; }

protected:
    Data m_data;

private:
    static int32_t s_live;
    static int32_t s_highWater;
};

// With the reader on an "Event" entry: null unless its value begins with
// "lc_" and a condition of that name can be made (the reader is then left
// where it was); else the condition, which has read the entry's indented
// keys, with the reader on the first entry after them.
LinkCondition* ReadLinkCondition(PropertyReader& reader);

// lo <= value <= hi.
inline bool InRange(int32_t value, int32_t lo, int32_t hi)
{
    return lo <= value && value <= hi;
}

// The integer comparison codes of "lc_calc", "lc_count" and "lc_hist":
// 0 =, 1 !=, 2 <, 3 <=, 4 >, 5 >= v1; 6 v1 or v2; 7 neither; 8 in [v1, v2];
// 9 outside; any other code holds.
bool CompareConditionValue(int32_t code, int32_t value, int32_t v1, int32_t v2);
// The float comparison codes of "lc_ch" and "lc_sv": 0 =, 1 !=, 2 <, 3 <=,
// 4 >, 5 >= v1; 6 in [v1, v2]; 7 outside; any other code holds.
bool CompareConditionFloat(int32_t code, float value, float v1, float v2);

// Evaluates the conditions of one group (0: all) in mode 0 (all hold),
// 1 (some holds) or 2 (some fails). A condition whose actor is not found
// neither holds nor fails.
bool EvaluateConditions(const PtrVector<LinkCondition>& conditions, Level* level, int32_t mode, int32_t group,
                        Actor* instigator, Actor* owner);
// The firing road's call: "cC" 0, 1 and 2 evaluate in that mode over every
// group; any other value holds at once.
bool MapConditionMode(const PtrVector<LinkCondition>& conditions, Level* level, int32_t conditionMode,
                      Actor* instigator, Actor* owner);
