// Actor modes: the searches of the mode tables, mode changes with their
// handlers and causes, the mode update with its think steps, and the
// binding of the type's mode names to ids.
#include "Shared/World/Core/Actor/Actor.h"

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseId.h"

namespace {

// The chain when the actor gives one, else its single table. The first row
// that matches decides; a hidden one makes the search fail.
const ModeTableRow* SearchModes(Actor* actor, int32_t modeId, const char* modeName)
{
    const ModeTableChain* chain = actor->GetModeTableChain();
    // A single table is wrapped as a chain of one link so that one loop serves both cases. When
    // the actor gives a chain, this table is not searched.
    ModeTableChain single{actor->GetModeTable(), nullptr};
    if (!chain)
        chain = &single;
    for (; chain; chain = chain->next) {
        // A row with id 0 ends a table, which is why 0 can stand for no mode and for a failed
        // search.
        for (const ModeTableRow* row = chain->table; row && row->id != 0; ++row) {
            bool match = modeName ? (row->name && CompareNoCase(row->name, modeName) == 0) : row->id == modeId;
            // A hidden row ends the whole search, not just its table, so an earlier table in the
            // chain can hide a mode that a later one offers.
            if (match)
                return (row->flags & 1) ? nullptr : row;
        }
    }
    return nullptr;
}

bool HasModeTable(Actor* actor)
{
    return actor->GetModeTableChain() || actor->GetModeTable();
}

// Every visible named row of the actor's tables, in search order.
template <class Visit>
void ForEachNamedRow(Actor* actor, Visit visit)
{
    const ModeTableChain* chain = actor->GetModeTableChain();
    ModeTableChain single{actor->GetModeTable(), nullptr};
    if (!chain)
        chain = &single;
    // Unlike the search, this walk goes on past hidden rows and visits repeated names. The binders
    // let the first one win by filling only ids that are still 0.
    for (; chain; chain = chain->next)
        for (const ModeTableRow* row = chain->table; row && row->id != 0; ++row)
            if (!(row->flags & 1) && row->name)
                visit(row);
}

} // namespace

bool IsInState(Actor* actor, const char* modeName)
{
    return actor && modeName && CompareNoCase(actor->GetModeName(), modeName) == 0;
}

const ModeTableRow* Actor::FindModeById(int32_t modeId)
{
    return SearchModes(this, modeId, nullptr);
}

const ModeTableRow* Actor::FindMode(const char* modeName)
{
    return modeName ? SearchModes(this, 0, modeName) : nullptr;
}

int32_t Actor::FindModeId(const char* modeName)
{
    const ModeTableRow* row = FindMode(modeName);
    return row ? row->id : 0;
}

bool Actor::IsModeFlagSet(uint32_t bits) const
{
    return modeState && modeState->row && (modeState->row->flags & bits) != 0;
}

// Makes the record on first use and registers ModeCallback with it, which is what drives
// UpdateMode. Null is possible when the allocation fails, so callers test the result.
ActorModeState* Actor::GetModeState()
{
    if (!modeState) {
        modeState = WorldNew<ActorModeState>();
        if (modeState)
            AddUpdateCallback(-10, &Actor::ModeCallback, 0);
    }
    return modeState;
}

void Actor::ModeCallback(void* object, float dt)
{
    Actor* actor = static_cast<Actor*>(object);
    if (actor->modeState && actor->modeState->updateEnabled && actor->alive)
        actor->UpdateMode(dt);
}

void Actor::SetModeUpdateEnabled(bool enabled)
{
    // A missing record already means enabled, so one is made only to remember a switch that is
    // off. SetModeHandlersEnabled does the same, and SetModeLock makes one only to lock.
    if (!modeState && enabled)
        return;
    if (ActorModeState* state = GetModeState())
        state->updateEnabled = enabled ? 1 : 0;
}

void Actor::SetModeHandlersEnabled(bool enabled)
{
    if (!modeState && enabled)
        return;
    if (ActorModeState* state = GetModeState())
        state->handlersEnabled = enabled ? 1 : 0;
}

void Actor::SetModeLock(bool locked)
{
    if (!modeState && !locked)
        return;
    if (ActorModeState* state = GetModeState())
        state->locked = locked ? 1 : 0;
}

bool Actor::SetModeByName(const char* modeName, bool respectPriority)
{
    const ModeTableRow* row = FindMode(modeName);
    return row && SetMode(row->id, respectPriority);
}

// Returns true when the mode is taken or already current; in the latter case no handler runs and
// no cause fires. A full change goes in this order: exit handler, effects tied to the old mode,
// the record, the animation, the enter handler, and then the causes.
bool Actor::SetMode(int32_t modeId, bool respectPriority)
{
    // The old row's name and exit handler are fetched now because EnterModeRow clears the record
    // that leads to them.
    const ModeTableRow* current = modeState ? modeState->row : nullptr;
    const char* previousName = current && current->name ? current->name : "";
    ModeExitFunction exit = current ? current->exit : nullptr;
    if (modeId == (modeState ? modeState->modeId : 0))
        return true;
    bool handlers = !modeState || modeState->handlersEnabled;

    if (!modeState || !modeState->locked) {
        // Mode 0 needs no table row, so it passes by the priority test, the effect sweep, the
        // animation and the enter handler.
        if (modeId == 0) {
            if (exit && handlers && alive)
                exit(this);
            EnterModeRow(nullptr);
            OnModeChanged(previousName);
            return true;
        }
        const ModeTableRow* row = FindModeById(modeId);
        // With respectPriority, equal priority is enough: from a mode of priority 5, one of 5 or 7
        // gets in and one of 3 is refused. An actor with no current row accepts every priority.
        if (row && (!respectPriority || !current || row->priority >= current->priority) && GetModeState()) {
            if (exit && handlers && alive)
                exit(this);
            // Effects that end with the mode die with it.
            if (ParticleServices* particles = Particles()) {
                for (auto* node = attachedEffects.First(); node;) {
                    // The next node is fetched first because this one may be removed from the list
                    // below.
                    auto* next = attachedEffects.Next(node);
                    if (node->payload.endsWithMode) {
                        Particle* particle = node->payload.particle;
                        attachedEffects.RemoveNode(node);
                        particles->Kill(particle);
                    }
                    node = next;
                }
            }
            EnterModeRow(row);
            ApplyModeAnimation();
            // The enter handler runs once the record holds the new mode, so it sees the new id and
            // settings. The handler switch is read again, since the exit handler may have changed
            // it.
            if (row->enter && modeState && modeState->handlersEnabled && alive)
                row->enter(this);
            OnModeChanged(previousName);
            return true;
        }
    }
    // Reached when the lock, a missing or hidden row or the priority stood in the way. For an
    // actor with tables that is a refusal.
    if (HasModeTable(this))
        return false;
    // An actor without modes still holds a number.
    if (ActorModeState* state = GetModeState())
        state->modeId = modeId;
    OnModeChanged(previousName);
    return true;
}

void Actor::EnterModeRow(const ModeTableRow* row)
{
    ActorModeState* state = GetModeState();
    if (!state)
        return;
    // Both ids are saved because Clear wipes them along with the time, the steps and the lock.
    int32_t oldId = state->modeId;
    int32_t oldPrevious = state->previousModeId;
    state->Clear();
    if (row) {
        state->modeId = row->id;
        state->row = row;
        state->steps = state->currentStep = row->steps;
        // The settings are found by id, so the type's mode names must have been bound to ids
        // before; an unbound mode leaves the settings null.
        if (type) {
            const PtrVector<ActorTypeMode>& modes = type->GetModes();
            for (size_t i = 0; i < modes.Count(); ++i) {
                if (modes[i] && modes[i]->id == row->id) {
                    state->settings = modes[i]->properties;
                    break;
                }
            }
        }
    }
    // Going from 3 to 7 records 3 as the previous mode. Entering 7 again keeps that 3 rather than
    // recording 7 as its own predecessor.
    state->previousModeId = oldId == state->modeId ? oldPrevious : oldId;
}

void Actor::UpdateMode(float dt)
{
    if (!modeState || !modeState->row)
        return;
    // Each call adds the time, runs the row's update and then at most one think step.
    modeState->timeInMode += dt;
    if (modeState->row->update)
        modeState->row->update(this, dt);
    // The update may have changed the mode or dropped the record, so everything below is read
    // afresh.
    if (!modeState)
        return;
    const ModeStepFunction* step = modeState->currentStep;
    if (!step || !modeState->steps)
        return;
    // A null entry ends the step list. The advance below wraps before it reaches that entry, so an
    // empty list is what lands here, and nothing runs.
    if (!*step) {
        modeState->currentStep = modeState->steps;
        return;
    }
    // A step that changed the mode moved the pointer itself.
    if ((*step)(this) && modeState && modeState->currentStep == step) {
        // A step that returns true passes on to the next, and one that returns false runs again
        // next time. With steps A, B and the null end, A leads to B and B back to A.
        ++step;
        modeState->currentStep = *step ? step : modeState->steps;
    }
}

void Actor::OnModeChanged(const char* previousName)
{
    // The actor's own cause fires first, then those of its children and link partners, who get
    // this actor as the source. The name is empty, not null, when SetMode found no old name.
    FireCause(CauseId::ModeChange, nullptr, previousName);
    for (Actor* child = firstChild; child; child = child->siblingNext)
        child->FireCause(CauseId::ParentModeChange, this, previousName);
    // The link count is asked anew each round, since a fired cause may change the links.
    for (int32_t i = 0; i < GetActorLinkCount(); ++i)
        if (Actor* partner = GetLinkedActor(i))
            partner->FireCause(CauseId::ParentModeChange, this, previousName);
}

void Actor::BindModeAnimations()
{
    // The flag sits on the type, so the binding is done once for all its actors, with the tables
    // of the first actor to get here.
    if (!type || type->modesBound)
        return;
    PtrVector<ActorTypeMode>& modes = type->Modes();
    ForEachNamedRow(this, [&modes](const ModeTableRow* row) {
        for (size_t i = 0; i < modes.Count(); ++i)
            if (modes[i] && modes[i]->id == 0 && CompareNoCase(modes[i]->name.CStr(), row->name) == 0)
                modes[i]->id = row->id;
    });
    type->modesBound = 1;
}

void Actor::BindModeEntries()
{
    // Has its own flag, apart from modesBound, and binds the modes as well, so it does not depend
    // on BindModeAnimations having run before.
    if (!type || type->transitionsBound)
        return;
    PtrVector<ActorTypeMode>& modes = type->Modes();
    PtrVector<ModeTransitionSet>& sets = type->TransitionSets();
    ForEachNamedRow(this, [&modes, &sets](const ModeTableRow* row) {
        for (size_t i = 0; i < modes.Count(); ++i)
            if (modes[i] && modes[i]->id == 0 && CompareNoCase(modes[i]->name.CStr(), row->name) == 0)
                modes[i]->id = row->id;
        for (size_t i = 0; i < sets.Count(); ++i) {
            ModeTransitionSet* set = sets[i];
            if (!set)
                continue;
            // Names without a matching row keep id 0. Both ends of a transition are bound in the
            // same walk, as one row may be the start of one set and a target in another.
            if (set->fromModeId == 0 && CompareNoCase(set->fromName.CStr(), row->name) == 0)
                set->fromModeId = row->id;
            for (ModeTransition& target : set->targets)
                if (target.toModeId == 0 && CompareNoCase(target.targetName.CStr(), row->name) == 0)
                    target.toModeId = row->id;
        }
    });
    type->transitionsBound = 1;
}
