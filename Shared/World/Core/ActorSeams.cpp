// The actor operations that belong to its movement and collision, physics,
// health and taking, visuals and effects, and the components not built yet
// (platform, bounce, spin, path following, actor links, timelines). Each
// does here the least that keeps an actor consistent without them, and is
// replaced as a whole when its part lands.
#include "Shared/World/Core/Actor.h"

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/ActorExtras.h"
#include "Shared/World/Core/ActorModeState.h"
#include "Shared/World/Core/ActorRecordSeams.h"
#include "Shared/World/Core/ActorRelations.h"
#include "Shared/World/Core/ActorType.h"
#include "Shared/World/Core/GroundMovement.h"
#include "Shared/World/Core/OrientationMath.h"
#include "Shared/World/Core/WorldAlloc.h"
#include "Shared/World/Events/CauseId.h"

// There is one overload per record type, as the callers may see only a forward declaration.
// TimedControllerList has no body here because its own source file defines it; a second would fail
// at link time.
void DestroyActorRecord(ActorLinkList*) {}
void DestroyActorRecord(ActorPathFollower*) {}
void DestroyActorRecord(ActorTimeline*) {}
void DestroyActorRecord(BounceComponent*) {}
void DestroyActorRecord(GroundContact*) {}
void DestroyActorRecord(PlatformComponent*) {}
void DestroyActorRecord(SpinComponent*) {}
void DestroyActorRecord(SpinInertiaComponent*) {}

// ---- Modes ----

namespace {

// Searches by name when one is given, otherwise by id, and the first match in the chain wins. A
// match with flag bit 0 set ends the search with null, so it also hides rows for the same mode in
// later tables.
const ModeTableRow* FindRow(Actor* actor, int32_t modeId, const char* modeName)
{
    const ModeTableChain* chain = actor->GetModeTableChain();
    // An actor without a chain gets a chain of one on the stack, so both cases share the loop
    // below; a null table simply has no rows.
    ModeTableChain single{actor->GetModeTable(), nullptr};
    if (!chain)
        chain = &single;
    for (; chain; chain = chain->next) {
        // Id 0 ends a table, so no row can use it; SetMode treats it as having no mode.
        for (const ModeTableRow* row = chain->table; row && row->id != 0; ++row) {
            bool match = modeName ? (row->name && CompareNoCase(row->name, modeName) == 0) : row->id == modeId;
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

} // namespace

bool Actor::SetModeByName(const char* modeName, bool respectPriority)
{
    if (!modeName)
        return false;
    const ModeTableRow* row = FindRow(this, 0, modeName);
    // A name absent from the tables fails here, whereas SetMode can accept an unknown id on an
    // actor without tables.
    return row && SetMode(row->id, respectPriority);
}

// Asking for the current mode succeeds and does nothing. Otherwise mode 0 clears the state, a
// usable row of sufficient priority replaces it, and what is left is refused or, on an actor
// without mode tables, recorded as a bare id.
bool Actor::SetMode(int32_t modeId, bool respectPriority)
{
    // The old name and exit function are fetched first, because the state they are reached through
    // is cleared before the name is reported.
    const ModeTableRow* current = modeState ? modeState->row : nullptr;
    const char* previousName = current && current->name ? current->name : "";
    ModeExitFunction exit = current ? current->exit : nullptr;
    if (modeId == (modeState ? modeState->modeId : 0))
        return true;
    bool handlers = !modeState || modeState->handlersEnabled;
    if (!modeState || !modeState->locked) {
        if (modeId == 0) {
            if (exit && handlers && alive)
                exit(this);
            if (modeState) {
                // The id is saved across Clear and put back as the previous mode.
                int32_t old = modeState->modeId;
                modeState->Clear();
                modeState->previousModeId = old;
            }
            OnModeChanged(previousName);
            return true;
        }
        const ModeTableRow* row = FindRow(this, modeId, nullptr);
        // Equal priority is enough: with respectPriority, 5 replaces 5 but 4 does not replace 5.
        // With no current row there is nothing to compare.
        if (row && (!respectPriority || !current || row->priority >= current->priority)) {
            if (exit && handlers && alive)
                exit(this);
            ActorModeState* state = GetModeState();
            if (!state)
                return false;
            int32_t old = state->modeId;
            state->Clear();
            state->modeId = row->id;
            state->row = row;
            // Both start at the first step; currentStep moves on in UpdateMode, while steps stays
            // as the place to return to.
            state->steps = state->currentStep = row->steps;
            if (type)
                for (size_t i = 0; i < type->GetModes().Count(); ++i)
                    if (type->GetModes()[i] && type->GetModes()[i]->id == row->id)
                        state->settings = type->GetModes()[i]->properties;
            state->previousModeId = old;
            ApplyModeAnimation();
            // enter runs with the new row, steps and settings in place, but before the mode-change
            // causes fire.
            if (row->enter && state->handlersEnabled && alive)
                row->enter(this);
            OnModeChanged(previousName);
            return true;
        }
    }
    // Reached when the mode is locked, has no usable row or loses on priority. With mode tables
    // that is a refusal; without them there is no row to find, so only the ids are recorded.
    if (HasModeTable(this))
        return false;
    if (ActorModeState* state = GetModeState()) {
        int32_t old = state->modeId;
        state->Clear();
        state->modeId = modeId;
        state->previousModeId = old;
    }
    OnModeChanged(previousName);
    return true;
}

void Actor::UpdateMode(float dt)
{
    if (!modeState || !modeState->row)
        return;
    modeState->timeInMode += dt;
    if (modeState->row->update)
        modeState->row->update(this, dt);
    // Read after the row's update has run, so a mode change made there is already seen.
    const ModeStepFunction* step = modeState->currentStep;
    if (!step || !modeState->steps)
        return;
    // A null entry ends the steps. Resting on it, as with an empty array, returns to the start and
    // runs nothing in this update.
    if (!*step) {
        modeState->currentStep = modeState->steps;
        return;
    }
    // A step runs again each update until it returns true. It may itself change the mode, so the
    // move happens only if currentStep is still the step that ran. With steps A, B, null: A done
    // leads to B, and B done meets the null and goes back to A.
    if ((*step)(this) && modeState && modeState->currentStep == step) {
        ++step;
        modeState->currentStep = *step ? step : modeState->steps;
    }
}

void Actor::OnModeChanged(const char* previousName)
{
    // The actor's own cause comes first, then one for each direct child; grandchildren are not
    // told.
    FireCause(CauseId::ModeChange, nullptr, previousName);
    for (Actor* child = firstChild; child; child = child->siblingNext)
        child->FireCause(CauseId::ParentModeChange, this, previousName);
}

bool Actor::GetModeAnimation(int32_t, int32_t, int32_t*, int32_t*, float*, int32_t*)
{
    return false;
}

bool Actor::ApplyModeAnimation()
{
    // SetMode ignores this result, so false does not stop a mode change.
    return false;
}

// ---- Path following ----

void Actor::UpdatePathFollowing(float) {}

int32_t Actor::GetPathCurrentNode()
{
    return -1;
}

int32_t Actor::GetPathNextNode()
{
    return -1;
}

int32_t Actor::GetPathArrivedNode()
{
    return -1;
}

int32_t Actor::GetPathDepartedNode()
{
    return -1;
}

void Actor::SetPathFollower(PathFollower*)
{
    if (extras && extras->pathFollower) {
        DestroyActorRecord(extras->pathFollower);
        // Cleared so that the actor does not free the same record again later.
        extras->pathFollower = nullptr;
    }
}

void Actor::SetPath(Path* path)
{
    // Clearing the path of an actor without extras does not make the record just to hold a null.
    if (path || extras)
        if (ActorExtras* record = GetExtras())
            record->path = path;
}

void Actor::FollowPath(Path* path)
{
    SetPath(path);
}

void Actor::FollowPathById(int32_t) {}

void Actor::DropUnusedPathFollower() {}

void Actor::MarkPathFollowerForAttach() {}

void Actor::PausePathFollower() {}

void Actor::ResumePathFollower() {}

bool Actor::ReadPathFollowerProperty(PropertyReader&)
{
    return false;
}

// ---- Movement, riding and collision ----

void Actor::AddLocalMotion(const Vec3& displacement)
{
    // motionRequest is in world axes, since the move functions add it to the position, so a local
    // displacement is turned first.
    Vec3 world;
    LocalToWorldDirection(world, displacement);
    motionRequest += world;
}

void Actor::MoveGrounded()
{
    SetPosition(position + motionRequest);
    // The request is used up; left in place, it would be applied again by the next move.
    motionRequest = Vec3{0.0f, 0.0f, 0.0f};
}

void Actor::MoveSwept()
{
    // Unlike MoveGrounded this keeps motionRequest, so a second call before it is cleared adds the
    // same motion again.
    SetPosition(position + motionRequest);
}

void Actor::RotateWithCollision(const Vec3& angles)
{
    Quaternion turn;
    QuatFromEuler(turn, angles);
    Quaternion q = orientation.GetQuaternion();
    // The result is written over one of the inputs, which QuatMultiply has to allow. Normalising
    // afterwards keeps rounding errors from building up over many turns.
    QuatMultiply(q, q, turn);
    QuatNormalize(q);
    SetRotationQuat(q);
}

void Actor::SetRideTarget(Actor* target)
{
    // With no record and no target there is no ride to end, so no record is made.
    if (!relations && !target)
        return;
    if (ActorRelations* record = GetRelations()) {
        Actor* previous = record->GetRideTarget();
        // Stopping here keeps previousRideLink meaningful: going on would replace the earlier ride
        // with the current one.
        if (previous == target)
            return;
        record->previousRideLink.LinkTo(previous);
        record->rideLink.LinkTo(target);
    }
}

void Actor::LeaveRiderChain() {}

void Actor::JoinRiderChain() {}

void Actor::OnPlatformChanged(Actor*, Actor*) {}

void Actor::OnEmbarkedBy(Actor* rider)
{
    FireCause(CauseId::EmbarkedBy, rider, nullptr);
}

void Actor::OnDisembarkedBy(Actor* rider)
{
    FireCause(CauseId::DisembarkedBy, rider, nullptr);
}

int32_t Actor::OnCollision(Actor*, ContactRecord*, SweepState*)
{
    return 1;
}

bool Actor::OnTouched(Actor*, ContactRecord*)
{
    return true;
}

void Actor::OnEntered(Actor* entering)
{
    FireCause(CauseId::Entered, entering, nullptr);
    // A player's entry fires two causes, the general one first.
    if (entering && (entering->category & kCategoryPlayer))
        FireCause(CauseId::EnteredByPlayerWith, entering, nullptr);
}

void Actor::EnableContactRecording(bool) {}

void Actor::SetGroundMovement(int32_t mode)
{
    ActorExtras* record = GetExtras();
    if (!record)
        return;
    // The record is made on first use; if it cannot be made, the mode is dropped.
    if (!record->groundMovement)
        record->groundMovement = WorldNew<GroundMovement>();
    if (record->groundMovement)
        record->groundMovement->mode = mode;
}

void Actor::ForgetGroundContact() {}

void Actor::CountUpdateWithoutGround() {}

// ---- Physics, volumes and landing ----

void Actor::PhysicsStepCallback(void*, float) {}

bool Actor::SlidePlane(int32_t, ContactRecord*, Vec3&)
{
    return false;
}

float Actor::ComputeImpulse(Actor*, ContactRecord*)
{
    return 0.0f;
}

void Actor::ApplyForce(int32_t mode, int32_t, const Vec3& force)
{
    // Mode 1 adds the force unscaled to the pending motion, as a displacement; other modes do
    // nothing.
    if (mode == 1)
        motionRequest += force;
}

void Actor::UpdateVolumes() {}

void Actor::CheckLanding() {}

// ---- Health and taking ----

void Actor::AddHealth(float, bool, int32_t) {}

void Actor::TakeDamage(const DamageInfo&, bool) {}

bool Actor::CanBeTakenBy(Actor*)
{
    return false;
}

bool Actor::CanTake(Actor*)
{
    return false;
}

void Actor::Take(Actor*) {}

// ---- Visuals and effects ----

void Actor::Draw()
{
    // Only the mark is set for the actor itself; the children still get their draw call.
    drawn = 1;
    DrawChildren();
}

void Actor::SetMesh(AsyncResourceHandle*) {}

void Actor::SetVisual(AsyncResourceHandle*) {}

void Actor::SetVisualAndBounds(AsyncResourceHandle*) {}

void Actor::LoadMesh(const char*, bool) {}

void Actor::PauseAttachedEffects(bool) {}

void Actor::StopAttachedEffects() {}

void Actor::SetTimeline(const PtrVector<AnimationLinkList>*) {}

// ---- Components ----

void Actor::InitialisePlatform() {}

bool Actor::ResetToPlatformStart()
{
    return false;
}

void Actor::RecordPlatformHold() {}

void Actor::UpdatePlatformTilt() {}

void Actor::PlatformCallback(void*, float) {}

void Actor::PlatformHeightCallback(void*, float) {}

void Actor::BounceCountdownCallback(void*, float) {}

bool Actor::UpdateAngularSpin(float)
{
    return false;
}

void Actor::UpdateSpinInertia(float) {}

void Actor::StopSpinInertia() {}

void Actor::DropUnusedSpinInertia() {}

void Actor::UpdateActorLinks() {}

void Actor::ResetChannelLinks() {}

Actor* Actor::GetLinkListOwner() const
{
    return nullptr;
}

int32_t Actor::GetActorLinkCount() const
{
    // Agrees with the null results of the functions around it: a loop over the links makes no
    // pass.
    return 0;
}

Actor* Actor::GetLinkedActor(int32_t) const
{
    return nullptr;
}

bool Actor::ReadPlatformProperty(PropertyReader&)
{
    // False tells ReadComponentProperty that the key was not taken, so it goes on to the next
    // component; the three readers below do the same.
    return false;
}

bool Actor::ReadAngularSpinProperty(PropertyReader&)
{
    return false;
}

bool Actor::ReadSpinInertiaProperty(PropertyReader&)
{
    return false;
}

bool Actor::ReadBounceProperty(PropertyReader&)
{
    return false;
}
