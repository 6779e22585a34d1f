#pragma once
// A table of actions evaluated against a pad once a frame: each row names
// the pad bits it needs held and needs free, an optional trigger axis, and
// member functions of its target to call when it is pressed, held, released
// or idle. Owners (the player, cameras, game modes) build the rows.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"

// The base of objects whose member functions handle actions (empty: a
// class derives from it to give its handlers to rows).
class ActionTarget {
};

using ActionPressFunction = void (ActionTarget::*)(float holdTime, float value);
using ActionReleaseFunction = void (ActionTarget::*)(float holdTime);

// A handler: a member function called on the target moved by `adjustment`
// bytes (0: the target itself). A null function is skipped.
struct ActionPressHandler {
    ActionPressFunction function = nullptr;
    int32_t adjustment = 0;
};
struct ActionReleaseHandler {
    ActionReleaseFunction function = nullptr;
    int32_t adjustment = 0;
};

// Pad axes for rows.
constexpr uint32_t kActionAxisHorizontal = 0;
constexpr uint32_t kActionAxisVertical = 1;
constexpr uint32_t kActionAxisNone = 2;

struct ActionRow {
    uint32_t requiredMask = 0; // all held
    uint32_t excludedMask = 0; // all not held
    uint32_t triggerAxis = kActionAxisNone; // active only while this axis is not 0
    uint32_t countedMask = 0;  // each held bit (0 to 28) adds 1.0 to the value
    uint32_t valueAxis = kActionAxisNone;   // added to the value
    ActionPressHandler press;
    ActionPressHandler hold;
    ActionReleaseHandler release;
    ActionReleaseHandler idle;
    int32_t activeField = 0; // byte offset of a 32-bit field of the target for the active flag (0: none)
    int32_t valueField = 0;  // and for the value (a float)
    int32_t code = 0;        // the owner's tag of the row; the map never reads it
};

struct ActionRowState {
    int32_t active;
    int32_t changed;
    float holdTime; // seconds
    float value;
};

// The byte offset of a field of the target, for activeField and valueField.
template <class Target, class Field>
int32_t ActionFieldOffset(Target& target, Field& field)
{
    return int32_t(reinterpret_cast<char*>(&field) - reinterpret_cast<char*>(static_cast<ActionTarget*>(&target)));
}

class ActionMap {
public:
    ActionMap();
    ~ActionMap();
    ActionMap(const ActionMap&) = delete;
    ActionMap& operator=(const ActionMap&) = delete;

    // Installs a table (not owned; a null table has no rows): every action
    // starts inactive, and an Apply in progress stops after its handler.
    // Returns the count. The rows must not change while installed (install
    // a changed table again).
    int SetActionTable(const ActionRow* rows, int count);
    // Evaluates every row against the pad; with a target, then Apply.
    void Evaluate(float dt, ActionTarget* target);
    // Writes the rows' fields into the target, then calls their handlers.
    void Apply(ActionTarget* target);

    void SetPadIndex(int pad) { m_padIndex = pad; }
    int PadIndex() const { return m_padIndex; }
    const ActionRow* Table() const { return m_rows; }
    int Count() const { return m_count; }
    const ActionRow* PreviousTable() const { return m_previousRows; }
    int PreviousCount() const { return m_previousCount; }
    const ActionRowState& State(int row) const { return m_states[size_t(row)]; }
    // Whether a row changed in the last evaluation, or is active while held
    // by a button or with a value other than 0 (false for a table just
    // installed).
    bool HasInput() const { return m_hasInput; }

private:
    // Apply, the fields written only when asked and the handler pass begun
    // at the row given.
    void ApplyFrom(ActionTarget* target, bool fields, int firstHandler);
    void ApplySettled(ActionTarget* target);
    // The row's handler for its state, when it has one.
    void CallRowHandler(ActionTarget* target, int row);

    int32_t m_stop = 0;
    const ActionRow* m_rows = nullptr;
    int32_t m_count = 0;
    const ActionRow* m_previousRows = nullptr;
    int32_t m_previousCount = 0;
    Vector<ActionRowState> m_states;
    int32_t m_padIndex = 0;
    // After an evaluation in which no row changed: the pad it read and what
    // the handler pass was given. The same pad again changes no row.
    bool m_settled = false;
    bool m_settledFields = false;
    int32_t m_settledFirstHandler = 0;
    uint32_t m_settledPad[5] = {};  // held, pressed, not held, the look axes' bits
    // The rows with a handler to call while settled, in order.
    Vector<int32_t> m_settledHandlers;
    bool m_hasInput = false;
};
