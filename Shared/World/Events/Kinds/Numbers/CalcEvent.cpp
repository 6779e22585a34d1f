/*
 * Runs a compiled expression against the variables of the target's level, with one input number
 * chosen by the event. ReadProperty compiles the text once, so Execute only picks the input and
 * evaluates. The variables belong to the level, so what one event assigns is there for later
 * events in the same level.
 */
#include "Shared/World/Events/Kinds/Numbers/CalcEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorChannels.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Events/Kinds/Numbers/ScriptNumbers.h"

namespace {

#define FIELD(member) int32_t(offsetof(CalcEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"x", PropertyReader::kInt, FIELD(inputKind), nullptr},
    {"co", PropertyReader::kInt, FIELD(counter), nullptr},
    {"ch", PropertyReader::kInt, FIELD(channel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CalcEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("F")) {
        // A text that does not compile is refused, and never run.
        if (!reader.GetString(m_kind.expression)) {
            // With no string to read, null is compiled in place of a text, so the expression does
            // not simply stay as an earlier "F" left it.
            CompileExpression(m_expression, nullptr);
            return 0;
        }
        return CompileExpression(m_expression, m_kind.expression.CStr()) ? 1 : 0;
    }
    if (m_kind.reference.ReadHistoryProperty(reader, "hf", "hi"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void CalcEvent::Execute(Actor*, Actor*, Actor* target)
{
    float* variables = ScriptNumbers::LevelVariables(target);
    if (!variables || !m_expression.IsCompiled())
        return;
    // Stays 0 for other input kinds and when the source is missing: kind 2 with "co" 3 on a target
    // with two counters evaluates with 0, and the expression still runs.
    float x = 0.0f;
    if (m_kind.inputKind == 1) {
        const uint32_t reference = ScriptNumbers::HistoryReference(m_kind.reference, target);
        x = reference != 0 && g_game ? float(g_game->GetHistoryValue(reference)) : 0.0f;
    } else if (m_kind.inputKind == 2) {
        const ActorCounter* counter = ScriptNumbers::Counter(target, m_kind.counter);
        x = counter ? float(counter->value) : 0.0f;
    } else if (m_kind.inputKind == 3) {
        x = GetActorChannelRelative(target, m_kind.channel);
    }
    // The result itself is not used: the expression works through its assignments.
    EvaluateExpression(variables, m_expression, x);
}
