/*
 * Builds link conditions from script entries and evaluates lists of them. ReadLinkCondition gets
 * an object from the script factory and feeds it the entry's indented keys; MapConditionMode later
 * hands the list to EvaluateConditions, which selects an actor for each condition and calls its
 * Test. The derived kinds use the two comparison functions for their results.
 */
#include "Shared/World/Events/Conditions/LinkCondition.h"

#include <cstddef>
#include <memory>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Events/Script/ActorSelector.h"
#include "Shared/World/Events/Causes/CauseComparison.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

int32_t LinkCondition::s_live = 0;
int32_t LinkCondition::s_highWater = 0;

namespace {

#define FIELD(member) int32_t(offsetof(LinkCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"lcT", PropertyReader::kInt, FIELD(actorSelector), nullptr},
    {"lcG", PropertyReader::kInt, FIELD(group), nullptr},
    {"TargetId", PropertyReader::kInt, FIELD(targetId), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

LinkCondition::LinkCondition()
{
    // The peak moves only when the live count passes it, and the destructor leaves it alone.
    if (++s_live > s_highWater)
        s_highWater = s_live;
}

LinkCondition::~LinkCondition()
{
    --s_live;
}

int LinkCondition::ReadProperty(PropertyReader& reader)
{
    return reader.ReadTableProperty(&m_data, kTable);
}

bool LinkCondition::Test(Actor*, Actor*, Actor*)
{
    return true;
}

bool CompareConditionValue(int32_t code, int32_t value, int32_t v1, int32_t v2)
{
    switch (code) {
    case 6:
        return value == v1 || value == v2;
    case 7:
        return value != v1 && value != v2;
    case 8:
        // The bounds are not swapped: with v1 5 and v2 3 no value is in range, so code 8 fails and
        // code 9 holds.
        return InRange(value, v1, v2);
    case 9:
        return !InRange(value, v1, v2);
    default:
        return CompareCauseValue(code, value, v1);
    }
}

LinkCondition* ReadLinkCondition(PropertyReader& reader)
{
    const char* name = reader.GetValueText();
    if (CompareNoCaseN(name, "lc_", 3) != 0)
        return nullptr;
    // Held here while it reads: a fatal error there unwinds through this.
    std::unique_ptr<LinkCondition> condition(ScriptFactory::CreateLinkCondition(name));
    if (!condition)
        return nullptr;
    const int32_t depth = reader.GetDepth();
    reader.Next();
    // Only entries deeper than the "Event" line belong to the condition. The loop stops on the
    // first one that is not, leaving it for the caller.
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        if (condition->ReadProperty(reader))
            reader.LogAccepted("");
        else
            reader.LogRejected("NavNode property");
        reader.Next();
    }
    // Ownership passes to the caller.
    return condition.release();
}

bool EvaluateConditions(const PtrVector<LinkCondition>& conditions, Level* level, int32_t mode, int32_t group,
                        Actor* instigator, Actor* owner)
{
    for (LinkCondition* condition : conditions) {
        const LinkCondition::Data& data = condition->GetData();
        if (group != 0 && data.group != group)
            continue;
        Actor* actor = SelectTarget(data.actorSelector, data.targetId, level, instigator, owner);
        if (!actor)
            continue;
        bool holds = condition->Test(actor, instigator, owner);
        if (mode == 0 && !holds)
            return false;
        if (mode == 1 && holds)
            return true;
        if (mode == 2 && !holds)
            return true;
    }
    // Nothing decided the result early. An empty list, or one whose conditions were all skipped,
    // therefore holds in mode 0 and fails in modes 1 and 2.
    return mode == 0;
}

bool MapConditionMode(const PtrVector<LinkCondition>& conditions, Level* level, int32_t conditionMode,
                      Actor* instigator, Actor* owner)
{
    if (conditionMode < 0 || conditionMode > 2)
        return true;
    return EvaluateConditions(conditions, level, conditionMode, 0, instigator, owner);
}

bool CompareConditionFloat(int32_t code, float value, float v1, float v2)
{
    switch (code) {
    // Unlike the integer codes, 6 and 7 test a range here, not equality with either value.
    case 6:
        return v1 <= value && value <= v2;
    case 7:
        // As the exact negation of code 6, this holds for a NaN value.
        return !(v1 <= value && value <= v2);
    default:
        return CompareCauseValue(code, value, v1);
    }
}
