// Level: the queries over the level's actors (candidates, ray and sweep
// tests, the touch pass and the dispatch of contacts, volumes at a point)
// and the area effects (radius damage, damage to all, rumble near a point).
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/CastRaysTogether.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Regions/Region.h"

namespace {

// Statistics only: candidates examined and those rejected before a shape test.
uint32_t g_candidatesExamined = 0;
// Each rejected candidate is also counted as examined, so the candidates that got past the filter
// number examined minus rejected. Only CastAgainst updates the pair; the sweeps and FirstHitInList
// leave it alone.
uint32_t g_candidatesRejected = 0;

// The gate that the collision queries pass before they go through collisionShapes, which may be
// null. The actor pointer itself is not checked, so callers working on lists that can hold null
// test for that first.
bool HasShapes(const Actor* a)
{
    return (a->stateFlags & Actor::kStateCollides) && a->alive && a->collisionShapes;
}

// Compares the box around the sphere, so it can accept a sphere that just misses a corner but does
// not reject one that overlaps. With radius 1 and the box's upper corner at (1, 1, 1), a centre at
// (1.9, 1.9, 1.9) passes, since 0.9 < 1 on each axis, though the corner is about 1.56 away.
// Comparisons are strict: merely touching a face is no overlap.
bool SphereInBox(const Vec3& centre, float radius, const Vec3& lower, const Vec3& upper)
{
    return centre.x - radius < upper.x && centre.x + radius > lower.x && centre.y - radius < upper.y &&
           centre.y + radius > lower.y && centre.z - radius < upper.z && centre.z + radius > lower.z;
}

bool SpheresOverlap(const Actor* a, const Actor* b)
{
    float sum = a->boundingRadius + b->boundingRadius;
    Vec3 d = a->position - b->position;
    // A cheap rejection per axis before the squared distance. It is strict, so with radii 1 and 2
    // an offset of (3, 0, 0) fails here, while (2, 2, 1), also at distance 3, goes on and passes
    // as 9 <= 9. Written as a negation, it also rejects an offset that is NaN.
    if (!(d.x < sum && -d.x < sum && d.y < sum && -d.y < sum && d.z < sum && -d.z < sum))
        return false;
    return d.LengthSquared() <= sum * sum;
}

// The box a sphere covers moving from start by motion.
void SweptBox(const Vec3& start, const Vec3& motion, float radius, Vec3& lower, Vec3& upper)
{
    // Negative motion stretches only the lower corner and positive motion only the upper one. With
    // start.x 5, motion.x -3 and radius 1, x runs from 1 to 6.
    lower = Vec3{start.x + (motion.x < 0.0f ? motion.x : 0.0f) - radius,
                 start.y + (motion.y < 0.0f ? motion.y : 0.0f) - radius,
                 start.z + (motion.z < 0.0f ? motion.z : 0.0f) - radius};
    upper = Vec3{start.x + (motion.x > 0.0f ? motion.x : 0.0f) + radius,
                 start.y + (motion.y > 0.0f ? motion.y : 0.0f) + radius,
                 start.z + (motion.z > 0.0f ? motion.z : 0.0f) + radius};
}

// The ray test of one candidate, plain or with a part mask.
bool TestShape(Actor* a, ContactRecord& c, const Vec3& start, const Vec3& motion, float radius, bool masked,
               uint32_t partMask)
{
    // partMask counts only when masked is true; the plain test does not receive it.
    return masked ? a->RayTestShapeMasked(c, start, motion, radius, partMask)
                  : a->RayTestShape(c, start, motion, radius);
}

} // namespace

// ---- Predicates ----

bool Level::CanCollide(const Actor* a, const Actor* b)
{
    // The answer depends on the order of the arguments: b's category must be in a's collide or
    // touch mask, while b's own collide and touch masks are not read. Either side's ignoreMask can
    // veto. ResolveContact therefore asks once in each order.
    if (!HasShapes(a) || !HasShapes(b))
        return false;
    if ((b->category & a->ignoreMask) || !(b->category & (a->collideMask | a->touchMask)))
        return false;
    if (a->category & b->ignoreMask)
        return false;
    // The actors' own filters are virtual-style hooks asked last, after the mask tests have
    // passed, and only when the behaviour flag says the actor has one. Either filter can refuse
    // the pair.
    if ((a->behaviourFlags & Actor::kBehaviourFiltersCollisions) &&
        !const_cast<Actor*>(a)->CanCollideWithActor(const_cast<Actor*>(b)))
        return false;
    if ((b->behaviourFlags & Actor::kBehaviourFiltersCollisions) &&
        !const_cast<Actor*>(b)->CanCollideWithActor(const_cast<Actor*>(a)))
        return false;
    return true;
}

// Unlike CanCollide this gives the same answer in either order: one side's touchMask naming the
// other is enough, and either side's ignoreMask refuses.
bool Level::CanTouch(const Actor* a, const Actor* b)
{
    if (!HasShapes(a) || !HasShapes(b))
        return false;
    if (!((a->category & b->touchMask) || (b->category & a->touchMask)))
        return false;
    return !(a->category & b->ignoreMask) && !(b->category & a->ignoreMask);
}

// ---- Candidates and ray queries ----

int32_t Level::GetCandidates(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask)
{
    // out may already hold entries, so the count before is kept and only the number added here is
    // returned.
    size_t before = out.Count();
    // The mask is compared as a whole value, not bit by bit: exactly 2 takes the root actor, 8 the
    // players, 10 both, and any other combination goes to the grid. The root actor is added
    // without a box test, so callers that need one make it themselves, as CastAgainst does.
    if (mask == 2) {
        if (rootActor)
            out.Add(rootActor);
    } else if (mask == 8 || mask == 10) {
        // Players are filtered here by shapes and box. The list's entries must not be null, as
        // HasShapes reads through them.
        for (size_t i = 0; i < players.Count(); ++i) {
            Actor* player = players[i];
            if (HasShapes(player) && SphereInBox(player->position, player->boundingRadius, lower, upper))
                out.Add(player);
        }
        if (mask == 10 && rootActor)
            out.Add(rootActor);
    } else if (actorGrid) {
        actorGrid->QueryBox(out, lower, upper, mask);
    }
    return int32_t(out.Count() - before);
}

namespace {

// The answers of the actors that swept a group of casts together (at most
// kMostGrouped actors, kMostCasts casts), made only for the actors asked.
constexpr int32_t kMostCasts = 8;
constexpr int32_t kMostGrouped = 2;

// Outside GroupAnswers: clang 14 takes a nested struct with member
// initializers as not default-constructible inside its enclosing class, and
// the optional's emplace() below would not compile.
struct GroupEntry {
    Actor* actor = nullptr;
    // Per cast, its place among the answers; -1 when it was not asked.
    int32_t slot[kMostCasts];
    // hit and contact are indexed by the value in slot, not by the cast's number; only as many
    // places are filled as casts were asked.
    bool hit[kMostCasts];
    ContactRecord contact[kMostCasts];
};

// Entries below count are engaged and complete. CastRaysTogether builds an entry at index count
// and raises count only once it is filled, so Find cannot return one half made. The pointer Find
// returns points into this object and lives no longer than it.
struct GroupAnswers {
    using Entry = GroupEntry;
    std::optional<Entry> entries[kMostGrouped];
    int32_t count = 0;

    const Entry* Find(const Actor* a) const
    {
        for (int32_t k = 0; k < count; ++k)
            if (entries[k]->actor == a)
                return &*entries[k];
        return nullptr;
    }
};

// The primitive of an actor whose shapes are one static geometry in its
// own frame, which its unmasked sweeps take (as the shape list decides);
// null for any other.
CollisionStaticGeometry* GeometryOf(Actor* a)
{
    CollisionShapeList* list = a->collisionShapes;
    if (!list || list->Count() != 1)
        return nullptr;
    CollisionPrimitive* p = list->Get(0);
    // A disabled or non-solid part, one with the players' shorthand flag or one attached to a bone
    // is left to the actor's own test, because GeometryAnswers places the primitive by its fixed
    // part position alone.
    if (!p->m_enabled || !p->m_solid || (p->m_part.flags & CollisionPart::kFlagShorthandPlayers) ||
        p->m_part.resolvedBone >= 0 || p->m_part.type != CollisionPart::kStaticGeometry)
        return nullptr;
    return dynamic_cast<CollisionStaticGeometry*>(p);
}

// RayTestShape of such an actor (collidable) for several motions from one
// start, each answered as it answers one: carried into the actor's frame
// and the primitive's, swept, the point back in the actor's frame. False,
// with nothing answered, for a radius its scale makes 0 (rays go alone).
bool GeometryAnswers(Actor* a, ContactRecord* out, bool* hit, const Vec3& start, const Vec3* motions, int32_t count,
                     float radius)
{
    // The result is used without a null check: the caller must already have found GeometryOf(a)
    // non-null, as CastRaysTogether does. count must not exceed kMostCasts, the size of the sweeps
    // array.
    CollisionStaticGeometry* p = GeometryOf(a);
    const StaticGeometry* geometry = p->GetGeometry();
    a->UpdateWorldTransform();
    // The sweep runs in the actor's unscaled frame, so the radius is divided by the scale, taken
    // from x alone: radius 2 at scale 4 becomes 0.5.
    const float local = (a->transformKind & Actor::kKindScaled) ? radius / a->scale.x : radius;
    SweepSphere sweeps[kMostCasts];
    for (int32_t i = 0; i < count; ++i) {
        Vec3 from;
        a->UpdateWorldTransformIfDirty().TransformPointAndVector(from, start, sweeps[i].motion, motions[i]);
        // The part's position is an offset within the actor's frame, so it is subtracted from the
        // start point only; the motion is a direction and needs no shift.
        sweeps[i].start = from - p->m_part.position;
        sweeps[i].radius = local;
    }
    if (local == 0.0f)
        return false;
    // A primitive without geometry is a definite miss for each cast. Returning true keeps these
    // answers, where false would send the casts back to the actor's own test.
    if (!geometry) {
        for (int32_t i = 0; i < count; ++i)
            hit[i] = false;
        return true;
    }
    geometry->SweepQueries(sweeps, count, out, hit);
    for (int32_t i = 0; i < count; ++i) {
        if (!hit[i])
            continue;
        // The sweep's point is relative to the primitive; adding the part's position undoes the
        // subtraction made on the start. Records of misses are skipped and must not be read.
        out[i].GetPoint() += p->m_part.position;
        // The actor has exactly one shape, so the primitive's index is 0.
        out[i].m_otherPrimitive = 0;
        // The record gets the start and motion as the caller gave them, not the local ones that
        // were swept. There is no moving actor in a ray test, hence the null.
        out[i].SetActors(nullptr, a, start, motions[i]);
    }
    return true;
}

// Collects candidates for the box of the whole motion, tests each actor once and keeps the
// earliest hit. out may be null when only the yes or no matters, and it is left untouched on a
// miss. answers and cast come from CastRaysTogether; without answers each actor makes its own
// test.
bool CastAgainst(Level* level, ContactRecord* out, Actor* ignore, uint32_t mask, const Vec3& start,
                 const Vec3& motion, float radius, bool masked, uint32_t partMask,
                 const GroupAnswers* answers = nullptr, int32_t cast = 0)
{
    if (mask == 0)
        return false;
    Vec3 lower;
    Vec3 upper;
    SweptBox(start, motion, radius, lower, upper);
    Actor* storage[Level::kMaxCandidates];
    ActorQueryResult candidates(storage, Level::kMaxCandidates);
    level->GetCandidates(candidates, lower, upper, mask);
    // A new stamp marks the actors this query has tested. An actor listed twice carries the stamp
    // the second time and is skipped, with no need to clear marks between queries.
    uint32_t stamp = level->NextQueryStamp();
    bool found = false;
    ContactRecord best;
    ContactRecord c;
    for (size_t i = 0; i < candidates.Count(); ++i) {
        Actor* a = candidates[i];
        ++g_candidatesExamined;
        // GetCandidates does not promise an exact fit, the root actor for one comes without a box
        // test, so category, shapes and box are checked again here before the costlier shape test.
        if (a->queryStamp == stamp || a == ignore || !HasShapes(a) || !(a->category & mask) ||
            !SphereInBox(a->position, a->boundingRadius, lower, upper)) {
            ++g_candidatesRejected;
            continue;
        }
        a->queryStamp = stamp;
        // A group's answer stands for the actor's own test: on a hit the
        // test writes the record whole, on a miss it leaves it alone.
        const GroupAnswers::Entry* answer = answers ? answers->Find(a) : nullptr;
        bool hit;
        // An actor without an entry, whether it has other shapes or came after the group limit was
        // reached, falls through to its own test.
        if (answer && answer->slot[cast] >= 0) {
            int32_t slot = answer->slot[cast];
            hit = answer->hit[slot];
            if (hit)
                c = answer->contact[slot];
        } else {
            hit = TestShape(a, c, start, motion, radius, masked, partMask);
        }
        if (hit && (!found || c.IsEarlierThan(best))) {
            best = c;
            found = true;
        }
    }
    if (found && out)
        *out = best;
    return found;
}

} // namespace

bool Level::CastRay(ContactRecord* out, Actor* ignore, uint32_t mask, const Vec3& start, const Vec3& motion,
                    float radius)
{
    return CastAgainst(this, out, ignore, mask, start, motion, radius, false, 0);
}

// Differs from CastRay only in passing partMask on to each actor's masked test. Because of that
// mask it cannot use the grouped answers, which stand for unmasked tests.
bool Level::CastRayEx(ContactRecord* out, Actor* ignore, uint32_t mask, const Vec3& start, const Vec3& motion,
                      float radius, uint32_t partMask)
{
    return CastAgainst(this, out, ignore, mask, start, motion, radius, true, partMask);
}

// For each i, hit[i] is set, and out[i] is written only when hit[i] is true. The grouping saves
// repeated sweeps of the same geometry; the choice of the earliest hit remains with CastAgainst.
void CastRaysTogether(Level& level, ContactRecord* out, bool* hit, Actor* ignore, uint32_t mask, const Vec3& start,
                      const Vec3* motions, int32_t count, float radius)
{
    // Rays go one by one.
    if (count > kMostCasts || radius == 0.0f) {
        for (int32_t i = 0; i < count; ++i)
            hit[i] = level.CastRay(&out[i], ignore, mask, start, motions[i], radius);
        return;
    }
    if (mask == 0) {
        for (int32_t i = 0; i < count; ++i)
            hit[i] = false;
        return;
    }
    // The actors that sweep in groups among the candidates of the casts'
    // boxes together, each asked once for the casts whose boxes it meets;
    // then every cast as CastRay makes it, with their answers.
    Vec3 lower[kMostCasts];
    Vec3 upper[kMostCasts];
    // The joined box starts inside out, so the first cast's box replaces it whole and later ones
    // widen it.
    Vec3 allLower{FLT_MAX, FLT_MAX, FLT_MAX};
    Vec3 allUpper{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int32_t i = 0; i < count; ++i) {
        SweptBox(start, motions[i], radius, lower[i], upper[i]);
        allLower = Vec3{std::fmin(allLower.x, lower[i].x), std::fmin(allLower.y, lower[i].y),
                        std::fmin(allLower.z, lower[i].z)};
        allUpper = Vec3{std::fmax(allUpper.x, upper[i].x), std::fmax(allUpper.y, upper[i].y),
                        std::fmax(allUpper.z, upper[i].z)};
    }
    Actor* storage[Level::kMaxCandidates];
    ActorQueryResult candidates(storage, Level::kMaxCandidates);
    // One query over the joined box finds the actors for all the casts together. It may include
    // actors that some or even all of the single boxes miss, which the loop below sorts out cast
    // by cast.
    level.GetCandidates(candidates, allLower, allUpper, mask);
    GroupAnswers answers;
    for (size_t k = 0; k < candidates.Count() && answers.count < kMostGrouped; ++k) {
        Actor* a = candidates[k];
        // GeometryOf must be non-null here because GeometryAnswers relies on it. Find skips an
        // actor listed twice, which would otherwise use up a second entry.
        if (a == ignore || !HasShapes(a) || !(a->category & mask) || !GeometryOf(a) || answers.Find(a))
            continue;
        Vec3 asked[kMostCasts];
        int32_t slot[kMostCasts];
        int32_t n = 0;
        // Packs the motions that can reach the actor and notes where each went. If casts 0 and 2
        // of three meet its sphere, slot becomes 0, -1, 1, asked holds motions 0 and 2, and n is
        // 2.
        for (int32_t i = 0; i < count; ++i) {
            slot[i] = -1;
            if (SphereInBox(a->position, a->boundingRadius, lower[i], upper[i])) {
                slot[i] = n;
                asked[n++] = motions[i];
            }
        }
        if (n == 0)
            continue;
        GroupAnswers::Entry& entry = answers.entries[answers.count].emplace();
        if (!GeometryAnswers(a, entry.contact, entry.hit, start, asked, n, radius)) {
            // Nothing was answered, so the entry is dropped and count stays put: the next actor
            // takes the same place, and this one is tested on its own by each cast.
            answers.entries[answers.count].reset();
            continue;
        }
        entry.actor = a;
        // Only the first count slots are set; the rest stay uninitialized, which holds because
        // CastAgainst is called only with cast below count.
        std::copy(slot, slot + count, entry.slot);
        ++answers.count;
    }
    // Each cast gathers its own candidates again and goes through them in that order, so the
    // result does not depend on which actors were grouped.
    for (int32_t i = 0; i < count; ++i)
        hit[i] = CastAgainst(&level, &out[i], ignore, mask, start, motions[i], radius, false, 0, &answers, i);
}

// Like CastAgainst, but over a list the caller supplies, which may contain null and repeated
// entries. There is no box test here, so each actor that passes the filters gets the full shape
// test. out is written only on a hit.
bool Level::FirstHitInList(ContactRecord& out, const PtrVector<Actor>& candidates, Actor* ignore, uint32_t mask,
                           const Vec3& start, const Vec3& motion, float radius)
{
    if (mask == 0)
        return false;
    uint32_t stamp = NextQueryStamp();
    bool found = false;
    ContactRecord best;
    ContactRecord c;
    for (size_t i = 0; i < candidates.Count(); ++i) {
        Actor* a = candidates[i];
        if (!a || a->queryStamp == stamp || a == ignore || !HasShapes(a) || !(a->category & mask))
            continue;
        a->queryStamp = stamp;
        if (a->RayTestShape(c, start, motion, radius) && (!found || c.IsEarlierThan(best))) {
            best = c;
            found = true;
        }
    }
    if (found)
        out = best;
    return found;
}

// ---- Sweeps of actors ----

bool Level::SweepAgainstActors(ContactRecord& out, Actor* mover, const Vec3& motion,
                               const PtrVector<Actor>& candidates)
{
    if (!HasShapes(mover) || mover->collideMask == 0)
        return false;
    Vec3 lower;
    Vec3 upper;
    // The box covers the mover's bounding sphere along the whole motion, so one comparison per
    // candidate drops those the move cannot reach.
    SweptBox(mover->position, motion, mover->boundingRadius, lower, upper);
    uint32_t stamp = NextQueryStamp();
    // A parts test writes its record whole when it hits and leaves it alone
    // when it misses: the first hit goes straight into out, a later one
    // through a scratch record only when it is strictly earlier.
    bool found = false;
    for (size_t i = 0; i < candidates.Count(); ++i) {
        Actor* a = candidates[i];
        if (!a || a->queryStamp == stamp || a == mover || !mover->CanCollideWith(a) ||
            !SphereInBox(a->position, a->boundingRadius, lower, upper))
            continue;
        a->queryStamp = stamp;
        if (!found) {
            found = mover->TestPartsAgainst(out, a, motion);
        } else {
            ContactRecord c;
            if (mover->TestPartsAgainst(c, a, motion) && c.IsEarlierThan(out))
                out = c;
        }
    }
    if (!found)
        return false;
    // Done once for the winning record: the other actor found by the parts test is kept, and the
    // mover, its position and the full motion are filled in.
    out.SetActors(mover, out.m_other, mover->position, motion);
    return true;
}

bool Level::SweepRotationAgainstActors(ContactRecord& out, Vec3& outMotion, Actor* mover,
                                       const Quaternion& rotation, const PtrVector<Actor>& candidates)
{
    if (!HasShapes(mover) || mover->collideMask == 0 || (mover->behaviourFlags & Actor::kBehaviourFreeRotation))
        return false;
    uint32_t stamp = NextQueryStamp();
    bool found = false;
    ContactRecord best;
    Vec3 bestMotion{0.0f, 0.0f, 0.0f};
    ContactRecord c;
    for (size_t i = 0; i < candidates.Count(); ++i) {
        Actor* a = candidates[i];
        // Turning about its own position leaves the mover's bounding sphere where it is, so only
        // actors whose spheres already overlap it can be met and no swept box is needed.
        if (!a || a->queryStamp == stamp || a == mover || !mover->CanCollideWith(a) || !SpheresOverlap(mover, a))
            continue;
        a->queryStamp = stamp;
        // Where the turn carries the candidate's centre, seen from the mover.
        Vec3 local;
        mover->WorldToLocalPoint(local, a->position);
        Vec3 turned;
        RotateVectorByQuaternion(turned, rotation, local);
        Vec3 motion;
        // The turn is tested as a straight move that differs for each candidate. If local is (1,
        // 0, 0) and the rotation carries it to (0, 1, 0), the local motion is (-1, 1, 0), then
        // taken to world axes. That is why bestMotion is saved along with the best record.
        mover->LocalToWorldDirection(motion, turned - local);
        if (mover->TestPartsAgainst(c, a, motion) && (!found || c.IsEarlierThan(best))) {
            best = c;
            bestMotion = motion;
            found = true;
        }
    }
    if (!found)
        return false;
    best.SetActors(mover, best.m_other, mover->position, bestMotion);
    // Both outputs are written only here, so a caller's values survive when nothing is hit.
    out = best;
    outMotion = bestMotion;
    return true;
}

void Level::TouchActors(Actor* mover, const Vec3& motion, const PtrVector<Actor>& candidates, Actor* ignore)
{
    // This flag lifts the need for a touchMask, the CanTouch test and the exclusion of ignore.
    // CanCollide still has to agree in either case.
    bool touchAll = (mover->behaviourFlags & Actor::kBehaviourTouchAll) != 0;
    if (!HasShapes(mover) || (mover->touchMask == 0 && !touchAll))
        return;
    Vec3 lower;
    Vec3 upper;
    SweptBox(mover->position, motion, mover->boundingRadius, lower, upper);
    uint32_t stamp = NextQueryStamp();
    ContactRecord c;
    for (size_t i = 0; i < candidates.Count(); ++i) {
        Actor* a = candidates[i];
        if (!a || a->queryStamp == stamp || a == mover)
            continue;
        if ((a == ignore && !touchAll) || !(touchAll || CanTouch(mover, a)) || !CanCollide(mover, a) ||
            !SphereInBox(a->position, a->boundingRadius, lower, upper))
            continue;
        a->queryStamp = stamp;
        // Every active part of the mover meets the candidate on its own;
        // each hit is dispatched.
        for (int32_t part = 0; part < mover->collisionShapes->Count(); ++part) {
            // The part count is read again on each pass and the primitive fetched anew, since the
            // notification sent for an earlier part can change the mover.
            CollisionPrimitive* primitive = mover->collisionShapes->Get(part);
            if (!primitive->m_enabled || !mover->TestPartAgainst(c, part, 1, false, a, motion))
                continue;
            c.SetActors(mover, a, mover->position, motion);
            // Each hit gets its own state, and neither it nor ResolveContact's result is looked at
            // afterwards: a touch does not stop the pass.
            SweepState state;
            ResolveContact(mover, a, c, state);
            // A notification may have taken the mover out of the world.
            if (mover->level != this || !HasShapes(mover))
                return;
        }
    }
}

// Tells b first through OnTouched, then a through OnCollision, whose result is returned; 0 means a
// was not told. When OnTouched answers false, keepGoing is cleared before a's handler receives the
// state.
int32_t Level::ResolveContact(Actor* a, Actor* b, ContactRecord& contact, SweepState& state)
{
    // Set before either notification, as both are handed this same record.
    contact.m_velocity = a->GetVelocity();
    if (CanCollide(b, a) && !b->OnTouched(a, &contact))
        state.keepGoing = 0;
    // Asked after OnTouched has run, so if that call killed an actor or took its shapes away, a's
    // handler is not called.
    if (CanCollide(a, b))
        return a->OnCollision(b, &contact, &state);
    return 0;
}

// ---- Volumes at a point ----

namespace {

// Calls accept(volume) for every volume of the candidates that contains
// the point, until it answers false.
template <class Accept>
void ForVolumesAt(Level* level, const Vec3& point, const PtrVector<Actor>* candidates, Actor* ignore, Accept accept)
{
    Actor* storage[Level::kMaxCandidates];
    ActorQueryResult found(storage, Level::kMaxCandidates);
    Actor* const* list;
    size_t count;
    if (candidates) {
        list = candidates->Begin();
        count = candidates->Count();
    } else {
        // Without a list from the caller the grid supplies the volumes around the point; with
        // neither, the count is 0 and accept is not called.
        if (level->actorGrid)
            level->actorGrid->QueryRadius(found, point, Actor::kCategoryVolume);
        list = found.begin;
        count = found.Count();
    }
    for (size_t i = 0; i < count; ++i) {
        Actor* a = list[i];
        if (!a || !(a->category & Actor::kCategoryVolume) || !a->on || !a->alive || a == ignore ||
            !a->collisionShapes)
            continue;
        // A region registered in another is asked through its owner.
        Region* region = KindCast<Region>(a);
        if (region) {
            // The owner replaces the region from here on, so its own on, alive and ignore
            // conditions must be checked too. Two regions with one owner lead to two calls of
            // accept with the same volume, which is why the collectors look for duplicates.
            region = region->GetTopRegion();
            a = region;
            if (!a->on || !a->alive || a == ignore)
                continue;
        }
        bool inside = region ? region->ContainsPoint(point) != 0 : a->IsPointInsideDeep(point);
        if (inside && !accept(a))
            return;
    }
}

} // namespace

// Returns how many volumes were newly added. Entries already in out count as duplicates, so
// repeated calls can build up one result.
int32_t Level::CollectActorsInSphere(ActorQueryResult& out, const Vec3& point, const PtrVector<Actor>* candidates,
                                     Actor* ignore)
{
    if (!staticGeometry)
        return 0;
    int32_t added = 0;
    ForVolumesAt(this, point, candidates, ignore, [&out, &added](Actor* volume) {
        // A volume already held is passed over with true, which continues the search; false would
        // end it.
        for (Actor** p = out.begin; p != out.write; ++p)
            if (*p == volume)
                return true;
        // When the result takes no more entries, the search ends and the count so far stands.
        if (!out.Add(volume))
            return false;
        ++added;
        return true;
    });
    return added;
}

Actor* Level::FindActorAt(const Vec3& point)
{
    Actor* first = nullptr;
    // A result with room for one, stored straight in first. If no volume contains the point, first
    // stays null and that is the answer.
    ActorQueryResult out(&first, 1);
    CollectActorsInSphere(out, point, nullptr, nullptr);
    return first;
}

int32_t Level::CollectActorsAtPoint(List<ActorRef>& out, const Vec3& point, const PtrVector<Actor>* candidates,
                                    Actor* ignore)
{
    if (!staticGeometry)
        return 0;
    int32_t added = 0;
    ForVolumesAt(this, point, candidates, ignore, [&out, &added](Actor* volume) {
        // Held references are compared by the actor they resolve to. The list grows as needed, so
        // this search goes through to the last candidate.
        for (ActorRef& held : out)
            if (held.Get() == volume)
                return true;
        out.PushBack(ActorRef(volume));
        ++added;
        return true;
    });
    return added;
}

// ---- Area effects ----

namespace {

// Interpolates over the squared distance, so damage stays near the centre value longer than a
// straight line would give. With centre 100, edge 20 and radius 10, distance 5 gives 100 - 80 * 25
// / 100 = 80, not 60. A zero radius returns the centre value and avoids dividing by zero.
float FalloffAmount(float centre, float edge, float distanceSquared, float radiusSquared)
{
    if (centre == edge || !(radiusSquared > 0.0f))
        return centre;
    return centre + (edge - centre) * distanceSquared / radiusSquared;
}

bool Selected(const Actor* a, const Actor* source, bool hitOthers, bool hitSource, uint32_t mask)
{
    // The source is judged by hitSource alone and the others by hitOthers. The mask then applies
    // to both, with 0 meaning no restriction.
    if (a == source ? !hitSource : !hitOthers)
        return false;
    return mask == 0 || (a->category & mask) != 0;
}

} // namespace

bool Level::ApplyRadiusDamage(Actor* source, float radius, float centreValue, float edgeValue, uint32_t mask,
                              bool hitOthers, bool hitSource, int32_t hotPoint, int32_t kind, Actor* ignore)
{
    if (!source)
        return false;
    Vec3 centre = source->position;
    // -1 keeps the source's position as the centre; any other value takes the translation row of
    // that hot point's matrix.
    if (hotPoint != -1) {
        Matrix m;
        source->GetHotPointMatrix(hotPoint, m);
        centre = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    float radiusSquared = radius * radius;
    bool damaged = false;
    for (Actor* a = directory.GetHead(); a;) {
        // The next actor is read before TakeDamage, which may unlink this one from the list.
        Actor* next = a->siblingNext;
        if (a->alive && a != ignore && !(a->stateFlags & Actor::kStateInvulnerable) &&
            Selected(a, source, hitOthers, hitSource, mask)) {
            float d2 = (a->position - centre).LengthSquared();
            // Distance is measured to the actor's position, not to its bounding sphere, and the
            // edge itself is included.
            if (d2 <= radiusSquared) {
                DamageInfo damage(FalloffAmount(centreValue, edgeValue, d2, radiusSquared), kind);
                damage.source = source;
                a->TakeDamage(damage, true);
                // Means that some actor was handed damage, not that it lost anything by it.
                damaged = true;
            }
        }
        a = next;
    }
    return damaged;
}

bool Level::ApplyRadiusDamageFromParticle(Particle* particle, float radius, float centreValue, float edgeValue,
                                          uint32_t mask, int32_t kind, Actor* ignore)
{
    ParticleServices* particles = Particles();
    if (!particle || !particles)
        return false;
    Vec3 centre = particles->GetPosition(particle);
    // The owner is passed along in the damage record and is not exempt from it; a caller wanting
    // to spare the owner passes it as ignore.
    Actor* owner = particles->GetOwner(particle);
    float radiusSquared = radius * radius;
    bool damaged = false;
    for (Actor* a = directory.GetHead(); a;) {
        Actor* next = a->siblingNext;
        if (a->alive && a != ignore && !(a->stateFlags & Actor::kStateInvulnerable) &&
            (mask == 0 || (a->category & mask))) {
            float d2 = (a->position - centre).LengthSquared();
            if (d2 <= radiusSquared) {
                DamageInfo damage;
                damage.Set(FalloffAmount(centreValue, edgeValue, d2, radiusSquared), kind, owner, particle);
                a->TakeDamage(damage, true);
                damaged = true;
            }
        }
        a = next;
    }
    return damaged;
}

// Has no distance test: each selected actor receives the same amount. With a null source no actor
// matches it, so hitOthers alone decides.
bool Level::DamageAll(Actor* source, float amount, uint32_t mask, bool hitOthers, bool hitSource, int32_t kind,
                      Actor* ignore)
{
    bool damaged = false;
    for (Actor* a = directory.GetHead(); a;) {
        Actor* next = a->siblingNext;
        if (a != ignore && !(a->stateFlags & Actor::kStateInvulnerable) &&
            Selected(a, source, hitOthers, hitSource, mask)) {
            DamageInfo damage(amount, kind);
            damage.source = source;
            a->TakeDamage(damage, true);
            damaged = true;
        }
        a = next;
    }
    return damaged;
}

void Level::RumbleNear(float strength, float duration, float radius, float edge, const Vec3& point)
{
    float radiusSquared = radius * radius;
    for (size_t i = 0; i < players.Count(); ++i) {
        Actor* player = players[i];
        if (!player->controller || !player->IsControllerActive())
            continue;
        float s = strength;
        // A radius of 0 means no distance limit: each player with an active controller gets the
        // given strength.
        if (radius != 0.0f) {
            float d2 = (player->position - point).LengthSquared();
            if (d2 > radiusSquared)
                continue;
            if (edge != 1.0f)
                s = edge + (radiusSquared - d2) / radiusSquared * (1.0f - edge);
        }
        if (s == 0.0f)
            continue;
        player->RumbleController(s, duration);
    }
}

void Level::RumbleNearActor(float strength, float duration, float radius, float edge, Actor* actor)
{
    if (actor)
        RumbleNear(strength, duration, radius, edge, actor->position);
}
