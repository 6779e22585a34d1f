#pragma once
// Mode table rows: an array ended by a row with id 0. A row with flag bit
// 0x1 is hidden (a search that reaches it finds nothing).
#include <cstdint>

class Actor;

using ModeEnterFunction = void (*)(Actor* actor);
using ModeUpdateFunction = void (*)(Actor* actor, float dt);
using ModeExitFunction = void (*)(Actor* actor);
using ModeStepFunction = bool (*)(Actor* actor);

struct ModeTableRow {
    int32_t id;
    const char* name;
    ModeEnterFunction enter;
    ModeUpdateFunction update;
    ModeExitFunction exit;
    int32_t priority;
    uint32_t flags;
    const ModeStepFunction* steps;  // null-terminated
};

// A chain of tables searched in order instead of the actor's own table.
struct ModeTableChain {
    const ModeTableRow* table;
    const ModeTableChain* next;
};
