/*
 * Applies one numbered function to a history value, found through the event's own reference or
 * else the target's. Functions 0 to 2 write the value, 3 to 12 exchange it with level variables,
 * and 13 stores the reference on the target. Unlike a counter action, the number is used as read,
 * so an event without "Fnc" performs function 0.
 */
#include "Shared/World/Events/Kinds/Numbers/HistoryEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Kinds/Numbers/ScriptNumbers.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(HistoryEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Fnc", PropertyReader::kInt, FIELD(function), nullptr},
    {"Val", PropertyReader::kInt, FIELD(value), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HistoryEvent::ReadProperty(PropertyReader& reader)
{
    if (m_kind.reference.ReadHistoryProperty(reader, "HstF", "Itm"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void HistoryEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (!g_game)
        return;
    const int32_t function = m_kind.function;
    const uint32_t reference = ScriptNumbers::HistoryReference(m_kind.reference, target);
    if (reference == 0) {
        // The whole history is reset only when neither the event nor the target has a reference;
        // with one, function 2 touches just that value.
        if (function == 2)
            g_game->ResetHistory();
        return;
    }
    float* variables = ScriptNumbers::LevelVariables(target);
    if (function == 0) {
        g_game->SetHistoryValue(reference, m_kind.value, false);
    } else if (function == 1) {
        g_game->AddHistoryValue(reference, m_kind.value);
    } else if (function == 2) {
        g_game->SetHistoryValue(reference, m_kind.value, true);
    } else if (function >= 3 && function <= 7) {
        // Functions 3 to 7 fill variables 1 to 5, and 8 to 12 store them back: 5 writes variable 3
        // and 10 reads it.
        if (variables)
            variables[function - 2] = float(g_game->GetHistoryValue(reference));
    } else if (function >= 8 && function <= 12) {
        if (variables)
            g_game->SetHistoryValue(reference, ScriptNumbers::RoundToInteger(variables[function - 7]), false);
    } else if (function == 13) {
        target->SetHistoryReference(reference);
    }
}
