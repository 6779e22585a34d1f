// Actor: the volumes that contain it (entering and leaving them), and the
// fluids among them (immersion depth, entry, holding at the surface).
#include "Shared/World/Core/Actor/Actor.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

// A volume that is on and holds a fluid.
bool IsFluidVolume(const Actor* a)
{
    // Null is accepted and gives false, which lets callers pass ActorRef::Get results directly.
    return a && (a->category & Actor::kCategoryVolume) && a->on && a->fluid && a->fluid->density > 0.0f;
}

bool FluidContains(const PtrVector<Actor>& candidates, const Vec3& p)
{
    for (size_t i = 0; i < candidates.Count(); ++i)
        if (IsFluidVolume(candidates[i]) && candidates[i]->IsPointInsideDeep(p))
            return true;
    return false;
}

// The room the volume candidates of a query cover around the actor.
constexpr float kVolumeQueryMargin = 1.0f;

} // namespace

// An actor without a fluid state reports density 0.
float Actor::GetFluidDensity() const
{
    return fluid ? fluid->density : 0.0f;
}

void Actor::UpdateVolumes(SweepQuery* query)
{
    if (!level)
        return;
    SweepQuery own;
    SweepQuery& q = query ? *query : own;
    // The candidates are kept in the query and fetched again only when there are none or the actor
    // has left the box they were gathered for. A caller that passes the same query repeatedly
    // saves grid searches.
    if (q.results.IsEmpty() || !q.Contains(position)) {
        q.SetBox(position, boundingRadius + kVolumeQueryMargin);
        // Sized to the maximum as a buffer for the grid query, then cut down to the number found.
        q.results.Resize(Level::kMaxCandidates, nullptr);
        ActorQueryResult found(q.results.Begin(), Level::kMaxCandidates);
        if (level->actorGrid)
            level->actorGrid->QueryRadius(found, position, kCategoryVolume);
        q.results.Resize(found.Count(), nullptr);
    }
    ActorRelations* record = GetRelations();
    if (!record)
        return;
    // Read before the flags are cleared, as the entry slowdown below depends on the previous
    // state.
    bool wasInFluid = (contactFlags & 0x20) != 0;
    contactFlags &= uint8_t(~0x30);

    // Last update's volumes are remembered while the list is refilled.
    PtrVector<Actor> remembered;
    // References whose actor no longer exists are dropped here, so no exit is reported for them.
    for (ActorRef& ref : record->volumes)
        if (Actor* volume = ref.Get())
            remembered.PushBack(volume);
    record->volumes.Clear();
    level->CollectActorsAtPoint(record->volumes, position, &q.results, this);

    PtrVector<Actor> entered;
    bool inFluid = false;
    for (ActorRef& ref : record->volumes) {
        Actor* volume = ref.Get();
        if (!volume)
            continue;
        bool matched = false;
        // Matched volumes are struck off, so what remains has been left. With A and B before and B
        // and C now, B is struck off, A is exited and C is entered. If nothing is remembered the
        // loop does not run, and no fluid is counted in this update.
        for (size_t i = 0; i < remembered.Count(); ++i) {
            // The fluid test sits in the matching: a fluid counts from the
            // second update inside.
            if (IsFluidVolume(volume))
                inFluid = true;
            if (remembered[i] == volume) {
                remembered.Erase(i, 1);
                matched = true;
                break;
            }
        }
        if (!matched)
            entered.PushBack(volume);
    }

    if (fluid) {
        if (!inFluid) {
            fluid->immersion = 0.0f;
        } else {
            contactFlags |= 0x20;
            fluid->immersion = fluid->bounceFactor == 1.0f ? 0.0f : MeasureFluidDepth(q.results, position);
            // Flag 0x10 marks shallow immersion: 0.07 sets it, 0.3 does not.
            if (fluid->immersion > 0.0f && fluid->immersion <= 0.12f)
                contactFlags |= 0x10;
            // Applied only on the change into fluid, not on each update: a y velocity of -4 with
            // entryFactor 0.5 becomes -2.
            if (!wasInFluid)
                if (PhysicsBody* body = GetPhysicsBody())
                    body->velocity.y *= fluid->entryFactor;
        }
    }

    // Exits are reported before entries, with the volume list and fluid flags already up to date.
    for (size_t i = 0; i < remembered.Count(); ++i) {
        OnExitVolume(remembered[i]);
        remembered[i]->OnExited(this);
    }
    for (size_t i = 0; i < entered.Count(); ++i) {
        OnEnterVolume(entered[i]);
        entered[i]->OnEntered(this);
    }
}

float Actor::MeasureFluidDepth(const PtrVector<Actor>& candidates, const Vec3& point)
{
    // Depth is measured upwards from the point and capped at 0.3, so deeper points skip the
    // search.
    if (FluidContains(candidates, point + Vec3{0.0f, 0.3f, 0.0f}))
        return 0.3f;
    for (size_t i = 0; i < candidates.Count(); ++i) {
        Actor* volume = candidates[i];
        if (!IsFluidVolume(volume) || !volume->IsPointInsideDeep(point))
            continue;
        float lo = 0.01f;
        float hi = 0.29f;
        float depth = 0.0f;
        // Bisects for the surface. With it 0.1 above the point, the probes are 0.15, 0.075, 0.1125
        // and 0.09375; then lo passes hi and 0.09375 is returned.
        for (int round = 0; round < 5 && lo < hi; ++round) {
            float mid = (lo + hi) * 0.5f;
            depth = mid;
            if (volume->IsPointInsideDeep(point + Vec3{0.0f, mid, 0.0f}))
                lo = mid + 0.01f;
            else
                hi = mid - 0.01f;
        }
        return depth;
    }
    return 0.0f;
}

void Actor::KeepAtFluidSurface(const Vec3& start, const PtrVector<Actor>& candidates)
{
    if (!(contactFlags & 0x20) || !fluid || fluid->bounceFactor == 1.0f || fluid->density == 0.0f ||
        !HasFiniteMass())
        return;
    if (fluid->maxSurfaceSpeed != 0.0f && GetSpeed() > fluid->maxSurfaceSpeed)
        return;
    // Only a move that rose and ended outside the fluid is held back.
    if (!(start.y < position.y) || FluidContains(candidates, position))
        return;
    Vec3& velocity = physics->velocity;
    velocity.y *= fluid->bounceFactor;
    // Without a speed limit, half the bounce factor serves: factor 0.4 gives 0.2, so a y velocity
    // of 0.4, damped to 0.16, is held, while 1.0 becomes 0.4 and gets away.
    float limit = fluid->maxSurfaceSpeed != 0.0f ? fluid->maxSurfaceSpeed : fluid->bounceFactor * 0.5f;
    if (Fabs(velocity.y) > limit)
        return;
    // Held at the surface: a quarter of the way up when that is still in
    // the fluid, else back to the start height.
    Vec3 held{position.x, start.y + 0.25f * (position.y - start.y), position.z};
    bool inside = false;
    if (relations)
        for (ActorRef& ref : relations->volumes)
            if (IsFluidVolume(ref.Get()) && ref.Get()->IsPointInsideDeep(held))
                inside = true;
    // Starting at height 1 and ending at 1.4, the actor is held at 1.1 if that is in fluid, else
    // at 1. The horizontal movement is kept.
    if (!inside)
        held.y = start.y;
    SetPosition(held);
}
