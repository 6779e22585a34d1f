#pragma once
// One row of a game actor class's behaviour table, laid out as the engine's
// mode table row: what the actor is trying to do (patrol, hunt, flee ...)
// with its handlers and a ring of think steps, small decisions of which at
// most one runs a frame. A table is a static array ended by a row with id 0
// and a null name; a class extends its base's table through a chain node.
#include <cstdint>

class GameActor;

using BehaviourEnterFunction = void (*)(GameActor* actor);
using BehaviourUpdateFunction = void (*)(GameActor* actor, float dt);
using BehaviourExitFunction = void (*)(GameActor* actor);
// A think step: non-zero moves the ring on, 0 runs the same step next frame.
using ThinkStepFunction = int32_t (*)(GameActor* actor);

struct BehaviourRow {
    // Flag bit 0: the row hides inherited rows of its id or name and is
    // itself never found. The other bits belong to the derived classes.
    static constexpr uint32_t kHidden = 0x1;

    int32_t id;
    const char* name;
    BehaviourEnterFunction enter;
    BehaviourUpdateFunction update;
    BehaviourExitFunction exit;
    int32_t priority;  // compared signed when a change asks for the check
    uint32_t flags;
    const ThinkStepFunction* thinkList;  // null-terminated; may be null
};

// A class's table and the node of its base class's table.
struct BehaviourChain {
    const BehaviourRow* table;
    const BehaviourChain* parent;
};
