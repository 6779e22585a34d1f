// The game actor's behaviours: the lookup through the class chain, the
// change with its veto, lock, priority and "StateChanged" cause, the
// per-frame update with at most one think step, and the action-state
// requests with the priority check.
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Actor/ActorModeState.h"

namespace {

// The first row the match accepts along the chain (or the class's own
// table); a hidden row that matches ends the walk with nothing.
template <class Match>
const BehaviourRow* WalkBehaviours(GameActor& actor, Match match)
{
    const BehaviourChain* node = actor.GetBehaviourChain();
    const BehaviourRow* rows = node ? node->table : actor.GetBehaviourTable();
    while (rows) {
        for (const BehaviourRow* row = rows; row->id != 0 || row->name; ++row) {
            if (match(*row))
                return (row->flags & BehaviourRow::kHidden) ? nullptr : row;
        }
        node = node ? node->parent : nullptr;
        rows = node ? node->table : nullptr;
    }
    return nullptr;
}

} // namespace

const BehaviourRow* GameActor::FindBehaviour(int32_t id)
{
    return WalkBehaviours(*this, [id](const BehaviourRow& row) { return row.id == id; });
}

const BehaviourRow* GameActor::FindBehaviourByName(const char* name)
{
    if (!name)
        return nullptr;
    return WalkBehaviours(*this,
                          [name](const BehaviourRow& row) { return row.name && CompareNoCase(row.name, name) == 0; });
}

const char* GameActor::GetCurrentBehaviourName() const
{
    return m_behaviour.row && m_behaviour.row->name ? m_behaviour.row->name : "";
}

int32_t GameActor::GetCurrentStateId() const
{
    return modeState && modeState->row ? modeState->modeId : -1;
}

bool GameActor::BehaviourHasFlag(uint32_t mask) const
{
    return m_behaviour.row && (m_behaviour.row->flags & mask) != 0;
}

int32_t GameActor::GetBehaviourId(const char* name)
{
    const BehaviourRow* row = FindBehaviourByName(name);
    return row ? row->id : 0;
}

const char* GameActor::GetBehaviourName(int32_t id)
{
    const BehaviourRow* row = FindBehaviour(id);
    return row && row->name ? row->name : "";
}

int32_t GameActor::GetBehaviourCount()
{
    return 0;
}

const BehaviourRow* GameActor::GetBehaviourTable()
{
    return nullptr;
}

const BehaviourChain* GameActor::GetBehaviourChain()
{
    return nullptr;
}

int32_t GameActor::SetBehaviourByName(const char* name, bool checkPriority)
{
    const BehaviourRow* row = FindBehaviourByName(name);
    return row ? SetBehaviour(row->id, checkPriority) : 0;
}

int32_t GameActor::SetBehaviour(int32_t id, bool checkPriority)
{
    if (!CanEnterBehaviour(id))
        return 0;
    BehaviourState& b = m_behaviour;
    const char* oldName = GetCurrentBehaviourName();
    BehaviourExitFunction oldExit = b.row ? b.row->exit : nullptr;

    // Enters the row, or none: the think ring starts again with the row's.
    auto enter = [&b](const BehaviourRow* row) {
        const int32_t oldId = b.currentId;
        b.currentId = 0;
        b.row = nullptr;
        b.previousId = 0;
        b.time = 0.0f;
        if (row) {
            b.currentId = row->id;
            b.row = row;
            b.thinkStart = b.thinkCursor = row->thinkList;
        }
        b.previousId = b.currentId == oldId ? 0 : oldId;
    };

    bool refused = false;
    if (id != b.currentId) {
        if (b.lock) {
            refused = true;
        } else if (id == 0) {
            if (oldExit)
                oldExit(this);
            enter(nullptr);
        } else {
            const BehaviourRow* row = FindBehaviour(id);
            if (!row || (checkPriority && b.row && row->priority < b.row->priority)) {
                refused = true;
            } else {
                if (oldExit)
                    oldExit(this);
                enter(row);
                if (row->enter)
                    row->enter(this);
            }
        }
    }
    if (refused) {
        // A class without a table takes the id bare.
        if (GetBehaviourTable())
            return 0;
        b.currentId = id;
    }
    FireCause(kCauseStateChanged, this, oldName);
    return 1;
}

int32_t GameActor::ForceBehaviourByName(const char* name)
{
    return SetBehaviourByName(name, false);
}

int32_t GameActor::ForceBehaviour(int32_t id)
{
    return SetBehaviour(id, false);
}

bool GameActor::CanEnterBehaviour(int32_t)
{
    return true;
}

void GameActor::UpdateBehaviour(float dt)
{
    BehaviourState& b = m_behaviour;
    if (!b.row)
        return;
    const int32_t id = b.currentId;
    b.time += dt;
    if (b.row->update)
        b.row->update(this, dt);
    // Without a row (the handler left the behaviour) the ring is not used.
    if (!b.row || !b.thinkCursor)
        return;
    if (!*b.thinkCursor) {
        // The ring's end: this frame runs no step.
        b.thinkCursor = b.thinkStart;
        return;
    }
    if ((*b.thinkCursor)(this) == 0 || b.currentId != id)
        return;
    ++b.thinkCursor;
    if (!*b.thinkCursor)
        b.thinkCursor = b.thinkStart;
}

int32_t GameActor::ThinkPlanRoute(GameActor* actor)
{
    return actor->PlanRoute();
}

int32_t GameActor::ThinkCheckTargetVisible(GameActor* actor)
{
    return actor->CheckTargetVisible();
}

bool GameActor::RequestState(int32_t id)
{
    return SetMode(id, true);
}

bool GameActor::RequestStateByName(const char* name)
{
    return SetModeByName(name, true);
}
