#include "App/Input/ActionMap.h"

#include <cstring>

#include "App/Input/PadState.h"

namespace {

bool HasAxis(uint32_t axis)
{
    return axis == kActionAxisHorizontal || axis == kActionAxisVertical;
}

ActionTarget* Adjusted(ActionTarget* target, int32_t adjustment)
{
    return reinterpret_cast<ActionTarget*>(reinterpret_cast<char*>(target) + adjustment);
}

void WriteField(ActionTarget* target, int32_t offset, const void* value)
{
    if (offset != 0)
        std::memcpy(reinterpret_cast<char*>(target) + offset, value, 4);
}

// Whether the row in this state has a handler to call.
bool RowHasHandler(const ActionRow& row, bool active, bool changed)
{
    if (active)
        return (changed ? row.press.function : row.hold.function) != nullptr;
    return (changed ? row.release.function : row.idle.function) != nullptr;
}

} // namespace

ActionMap::ActionMap() = default;

ActionMap::~ActionMap() = default;

int ActionMap::SetActionTable(const ActionRow* rows, int count)
{
    m_previousRows = m_rows;
    m_previousCount = m_count;
    m_rows = rows;
    m_count = rows && count > 0 ? count : 0;
    m_states.Resize(size_t(m_count));
    for (ActionRowState& s : m_states)
        s = ActionRowState{};
    m_stop = 1;
    m_settled = false;
    m_hasInput = false;
    return m_count;
}

void ActionMap::Evaluate(float dt, ActionTarget* target)
{
    // The pad, the table and the states are read into locals once: the
    // states' stores share no storage with the pad or the map's own fields.
    const PadState& pad = GetPadState(m_padIndex);
    const uint32_t held = pad.held;
    const uint32_t pressed = pad.pressed;
    const uint32_t notHeld = pad.notHeld;
    const float axes[2] = {pad.lookHorizontal, pad.lookVertical};
    const ActionRow* const rows = m_rows;
    ActionRowState* const states = m_states.Begin();
    const int count = m_count;
    uint32_t padRead[5] = {held, pressed, notHeld, 0, 0};
    std::memcpy(&padRead[3], axes, sizeof axes);
    // When no row changed last time and the pad reads the same, every row
    // works out as it did (active, value, unchanged): only the hold times
    // run on.
    if (m_settled && std::memcmp(padRead, m_settledPad, sizeof padRead) == 0) {
        for (int i = 0; i < count; ++i)
            states[i].holdTime += dt;
        if (target)
            ApplySettled(target);
        return;
    }
    bool anyChanged = false;
    bool input = false;
    m_settledHandlers.Erase(0, m_settledHandlers.Count());
    // An idle pad leaves most rows without a handler to call: the handler
    // pass starts at the first row that has one, the field pass runs only
    // for a table with fields.
    bool fields = false;
    int firstHandler = count;
    for (int i = 0; i < count; ++i) {
        const ActionRow& row = rows[i];
        ActionRowState& state = states[i];
        const uint32_t required = row.requiredMask;
        const bool wasActive = state.active != 0;
        bool active = (held & required) == required;
        // An action is entered only by a fresh press of one of its buttons.
        if (active && required != 0 && !wasActive)
            active = (pressed & required) != 0;
        active = active && (notHeld & row.excludedMask) == row.excludedMask;
        if (active && HasAxis(row.triggerAxis))
            active = axes[row.triggerAxis] != 0.0f;
        const bool previousChanged = state.changed != 0;
        const bool changed = active != wasActive;
        if (active)
            state.holdTime = changed ? 0.0f : state.holdTime + dt;
        else
            state.holdTime = previousChanged ? 0.0f : state.holdTime + dt;
        float value = 0.0f;
        if (active) {
            const uint32_t counted = row.countedMask & held & 0x1FFFFFFFu;
            for (uint32_t bits = counted; bits; bits &= bits - 1)
                value += 1.0f;
            if (HasAxis(row.valueAxis))
                value += axes[row.valueAxis];
        }
        state.active = active ? 1 : 0;
        state.changed = changed ? 1 : 0;
        state.value = value;
        anyChanged = anyChanged || changed;
        input = input || changed || (active && (required != 0 || value != 0.0f));
        fields = fields || row.activeField != 0 || row.valueField != 0;
        if (RowHasHandler(row, active, changed)) {
            if (firstHandler == count)
                firstHandler = i;
            m_settledHandlers.PushBack(i);
        }
    }
    m_hasInput = input;
    // (A handler that installs a table unsettles the map again.)
    m_settled = !anyChanged;
    m_settledFields = fields;
    m_settledFirstHandler = firstHandler;
    std::memcpy(m_settledPad, padRead, sizeof padRead);
    if (target)
        ApplyFrom(target, fields, firstHandler);
}

// A settled map's rows and states are as they were (but the hold times):
// the same rows have a handler to call, in the same state.
void ActionMap::ApplySettled(ActionTarget* target)
{
    if (m_settledFields) {
        ApplyFrom(target, true, m_settledFirstHandler);
        return;
    }
    m_stop = 0;
    for (size_t k = 0; k < m_settledHandlers.Count() && !m_stop; ++k)
        CallRowHandler(target, m_settledHandlers[k]);
    m_stop = 0;
}

void ActionMap::Apply(ActionTarget* target)
{
    ApplyFrom(target, true, 0);
}

// The rows before firstHandler have no handler to call: no code runs before
// it that could change them.
void ActionMap::ApplyFrom(ActionTarget* target, bool fields, int firstHandler)
{
    m_stop = 0;
    for (int i = 0; fields && i < m_count && !m_stop; ++i) {
        const ActionRow& row = m_rows[i];
        const ActionRowState& state = m_states[size_t(i)];
        WriteField(target, row.activeField, &state.active);
        WriteField(target, row.valueField, &state.value);
    }
    // A handler that installs a new table ends the pass: the rows and states
    // are read afresh for every row and never after the stop.
    for (int i = firstHandler; i < m_count && !m_stop; ++i)
        CallRowHandler(target, i);
    m_stop = 0;
}

void ActionMap::CallRowHandler(ActionTarget* target, int i)
{
    const ActionRow& row = m_rows[i];
    const ActionRowState state = m_states[size_t(i)];
    if (state.active) {
        const ActionPressHandler& h = state.changed ? row.press : row.hold;
        if (h.function)
            (Adjusted(target, h.adjustment)->*h.function)(state.holdTime, state.value);
    } else {
        const ActionReleaseHandler& h = state.changed ? row.release : row.idle;
        if (h.function)
            (Adjusted(target, h.adjustment)->*h.function)(state.holdTime);
    }
}
