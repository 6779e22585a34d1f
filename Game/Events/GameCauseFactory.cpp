/*
 * Turns a cause name into a new object, and an id back into a name. Both searches walk kRows from
 * the top; Create calls the matching row's maker and then stamps the row's id on the result.
 */
#include "Game/Events/GameCauseFactory.h"

#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Game/Events/Causes/AlarmboxChangedCause.h"
#include "Game/Events/Causes/AlertChangeCause.h"
#include "Game/Events/Causes/ArrivedAtObjectCause.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Game/Events/Causes/KavanGoesUnderwaterCause.h"
#include "Game/Events/Causes/StateChangedCause.h"
#include "Game/Events/Causes/TargetAcquiredCause.h"

namespace {

template <class T>
Cause* Make()
{
    // A failed allocation gives null here instead of an exception, and Create passes that null on.
    return new (std::nothrow) T;
}

const GameCauseFactoryRow kRows[GameCauseFactory::kRowCount] = {
    {"AlertChange", GameCauseId::AlertChange, &Make<AlertChangeCause>},
    {"ArrivedAtObject", GameCauseId::ArrivedAtObject, &Make<ArrivedAtObjectCause>},
    {"AlarmboxChanged", GameCauseId::AlarmboxChanged, &Make<AlarmboxChangedCause>},
    {"StateChanged", GameCauseId::StateChanged, &Make<StateChangedCause>},
    {"TargetAcquired", GameCauseId::TargetAcquired, &Make<TargetAcquiredCause>},
    {"KavanGoesUnderwater", GameCauseId::KavanGoesUnderwater, &Make<KavanGoesUnderwaterCause>},
};

} // namespace

const GameCauseFactoryRow* GameCauseFactory::Table()
{
    // The table has no end row, so a caller must stop at kRowCount.
    return kRows;
}

const char* GameCauseFactory::NameOf(int32_t id)
{
    for (const GameCauseFactoryRow& row : kRows)
        if (row.id == id)
            return row.name;
    return nullptr;
}

Cause* GameCauseFactory::Create(const char* name)
{
    if (!name)
        return nullptr;
    for (const GameCauseFactoryRow& row : kRows) {
        if (CompareNoCase(name, row.name) != 0)
            continue;
        Cause* cause = row.create();
        // Make knows only the type, so the id has to come from the row: "statechanged" gives a
        // StateChangedCause with id 50.
        if (cause)
            cause->SetId(row.id);
        return cause;
    }
    return nullptr;
}
