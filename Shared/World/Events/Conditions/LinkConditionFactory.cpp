/*
 * Maps condition names to the classes that implement them. A static table pairs each name with a
 * kind id and a creating function; CreateEngineLinkCondition searches it by halves and stamps the
 * id on the new object, while GetLinkConditionFactoryTable exposes the same rows.
 */
#include "Shared/World/Events/Conditions/LinkConditionFactory.h"

#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Events/Conditions/ChannelCondition.h"
#include "Shared/World/Events/Conditions/ControllerCondition.h"
#include "Shared/World/Events/Conditions/ControllerCountCondition.h"
#include "Shared/World/Events/Conditions/CounterCondition.h"
#include "Shared/World/Events/Conditions/GroundCondition.h"
#include "Shared/World/Events/Conditions/HistoryCondition.h"
#include "Shared/World/Events/Conditions/LanguageCondition.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"
#include "Shared/World/Events/Conditions/ModeCondition.h"
#include "Shared/World/Events/Conditions/TimeOfDayCondition.h"

namespace {

// Sorted by name in CompareNoCase order.
const LinkConditionFactoryRow kLinkConditionTable[] = {
    {"lc_calc", 1, []() -> LinkCondition* { return new (std::nothrow) CounterCondition; }},
    {"lc_ch", 2, []() -> LinkCondition* { return new (std::nothrow) ChannelCondition; }},
    {"lc_cont", 3, []() -> LinkCondition* { return new (std::nothrow) ControllerCondition; }},
    {"lc_count", 4, []() -> LinkCondition* { return new (std::nothrow) CounterCondition; }},
    {"lc_grnd", 5, []() -> LinkCondition* { return new (std::nothrow) GroundCondition; }},
    {"lc_hist", 6, []() -> LinkCondition* { return new (std::nothrow) HistoryCondition; }},
    {"lc_lang", 7, []() -> LinkCondition* { return new (std::nothrow) LanguageCondition; }},
    {"lc_mode", 8, []() -> LinkCondition* { return new (std::nothrow) ModeCondition; }},
    {"lc_sv", 9, []() -> LinkCondition* { return new (std::nothrow) ControllerCountCondition; }},
    {"lc_tod", 10, []() -> LinkCondition* { return new (std::nothrow) TimeOfDayCondition; }},
};

// Taken from the table itself, so an added row is counted without further change.
constexpr int32_t kRowCount = int32_t(sizeof kLinkConditionTable / sizeof kLinkConditionTable[0]);

} // namespace

// The count is optional; the returned rows are static and must not be freed.
const LinkConditionFactoryRow* GetLinkConditionFactoryTable(int32_t* count)
{
    if (count)
        *count = kRowCount;
    return kLinkConditionTable;
}

// The search relies on the table's order: a row out of place could be missed. "lc_hist" meets row
// 4 "lc_grnd", then row 7 "lc_mode", then matches at row 5. Case is ignored, an unknown name gives
// null, and the caller owns the result.
LinkCondition* CreateEngineLinkCondition(const char* name)
{
    if (!name)
        return nullptr;
    int32_t low = 0;
    int32_t high = kRowCount - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int order = CompareNoCase(name, kLinkConditionTable[middle].name);
        if (order == 0) {
            const LinkConditionFactoryRow& row = kLinkConditionTable[middle];
            // A row without a creating function gets the plain base condition, whose test holds.
            LinkCondition* condition = row.create ? row.create() : new (std::nothrow) LinkCondition;
            // The nothrow allocation can give null, which is returned as it is. The id tells apart
            // names that share a class: "lc_calc" is 1 and "lc_count" is 4, both CounterCondition.
            if (condition)
                condition->SetKindId(row.id);
            return condition;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}
