// Actor: the moves of an update (swept with sliding, grounded with steps),
// rotation and growth with collision, riders carried along, and the move
// and rotation requests.
#include "Shared/World/Core/Actor/Actor.h"

#include <optional>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/MoveSpeeds.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Core/Services/VisualServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/PfCoBlock.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

const Vec3 kZero{0.0f, 0.0f, 0.0f};

// Nesting of sweeps, rotations and scalings (riders carrying riders): a
// seventh nested call is refused.
int32_t g_sweeps = 0;
int32_t g_rotations = 0;
int32_t g_scalings = 0;
constexpr int32_t kMaxNested = 5;

// At most this many riders and link partners step aside for their carrier.
constexpr int32_t kMaxCarried = 20;

float FrameTime()
{
    return g_game ? g_game->GetFrameTime() : 0.0f;
}

bool IsZero(const Vec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The categories a mover's candidates are gathered for.
uint32_t CandidateMask(const Actor* a)
{
    uint32_t mask = a->collideMask | a->touchMask;
    if (a->stateFlags & Actor::kStateTrackVolumes)
        mask |= Actor::kCategoryVolume;
    return mask;
}

void Gather(Actor* a, SweepQuery& query, const Vec3& lower, const Vec3& upper)
{
    query.minimum = lower;
    query.maximum = upper;
    query.Run(a->level, CandidateMask(a));
}

// The box a sphere covers moving from start by motion.
void GatherSwept(Actor* a, SweepQuery& query, const Vec3& motion)
{
    // Each side is widened by the radius and, in the direction of travel only, by the motion. At x
    // 10 with radius 1, a motion of 3 covers 9 to 14 and one of -3 covers 6 to 11.
    const Vec3& p = a->position;
    float r = a->boundingRadius;
    Gather(a, query,
           Vec3{p.x + (motion.x < 0.0f ? motion.x : 0.0f) - r, p.y + (motion.y < 0.0f ? motion.y : 0.0f) - r,
                p.z + (motion.z < 0.0f ? motion.z : 0.0f) - r},
           Vec3{p.x + (motion.x > 0.0f ? motion.x : 0.0f) + r, p.y + (motion.y > 0.0f ? motion.y : 0.0f) + r,
                p.z + (motion.z > 0.0f ? motion.z : 0.0f) + r});
}

// Actors that lose their collides flag while their carrier moves.
struct SteppedAside {
    // Room for the full number of riders plus the full number of partners, since the two
    // collectors count their limits apart.
    Actor* actors[2 * kMaxCarried];
    int32_t count = 0;
    int32_t riders = 0;  // the first `riders` entries are riders

    void Take(Actor* a)
    {
        a->stateFlags &= ~Actor::kStateCollides;
        actors[count++] = a;
    }
    // Has to run before CollectPartners: the riders must fill the front of the array, because
    // `riders` marks where they end. Riders that are not collidable are passed over, and so are
    // not carried either.
    void CollectRiders(Actor* carrier)
    {
        int32_t taken = 0;
        for (Actor* r = carrier->relations ? carrier->relations->firstRider : nullptr; r && taken < kMaxCarried;
             r = r->relations ? r->relations->nextRider : nullptr) {
            if (r->IsCollidable()) {
                Take(r);
                ++taken;
            }
        }
        riders = count;
    }
    void CollectPartners(Actor* carrier)
    {
        int32_t taken = 0;
        int32_t links = carrier->GetActorLinkCount();
        for (int32_t i = 0; i < links && taken < kMaxCarried; ++i) {
            Actor* partner = carrier->GetLinkedActor(i);
            if (partner && partner != carrier && partner->IsCollidable()) {
                // An actor that is both rider and partner stays listed once, in the riders' part,
                // so it is still carried.
                bool known = false;
                for (int32_t j = 0; j < count; ++j)
                    known = known || actors[j] == partner;
                if (!known) {
                    Take(partner);
                    ++taken;
                }
            }
        }
    }
    static void Restore(Actor* a)
    {
        a->stateFlags |= Actor::kStateCollides;
        a->RefreshSpatialHandle();
    }
};

// A rider swept by the carrier's displacement; what blocks it is left in
// its motion request along the slide (added to the request, or replacing
// it when the carrier turned).
void CarryRider(Actor* rider, const Vec3& displacement, bool replace = false)
{
    // The rider needs its collides flag back before this, or SweepTest would just place it. When
    // it is blocked with 0.5 of its way left, 0.5 along the slide direction goes into its request
    // for its own next move.
    ContactRecord contact;
    SweepState state;
    if (!rider->SweepTest(displacement, &contact, &state, nullptr)) {
        Vec3 rest = contact.GetSlideDirection() * contact.GetRemainingMotion().Length();
        rider->motionRequest = replace ? rest : rider->motionRequest + rest;
    }
}

bool ModeSuspendsGroundMovement(const Actor* a)
{
    // Ground movement is suspended only when the mode's settings carry flag 0x2 and the actor's
    // mesh has an animation player; if one of the two is lacking it goes on.
    if (!a->modeState || !a->modeState->settings || !(a->modeState->settings->GetModeFlags() & 0x2))
        return false;
    MeshInstanceInterface* mesh = a->visual ? a->visual->GetMeshInstance() : nullptr;
    VisualServices* visuals = Visuals();
    return mesh && visuals && visuals->HasAnimationPlayer(mesh);
}

Quaternion Conjugate(const Quaternion& q)
{
    return Quaternion{-q.x, -q.y, -q.z, q.w};
}

// The angle between two directions, signed by the y of their cross
// product.
float YawBetween(const Vec3& a, const Vec3& b)
{
    Vec3 from = a;
    Vec3 to = b;
    // A vector without length has no direction, so the turn counts as 0.
    if (!from.TryNormalize() || !to.TryNormalize())
        return 0.0f;
    // Rounding can push the product of two unit vectors slightly past 1, where ACos has no answer.
    float c = Clamp(Dot(from, to), -1.0f, 1.0f);
    float angle = ACos(c);
    Vec3 axis;
    // From +z to +x the cross product points up, which gives a quarter turn with a plus sign; the
    // other way round gives minus.
    Cross(axis, from, to);
    return axis.y < 0.0f ? -angle : angle;
}

} // namespace

// ---- The move of an update ----

void Actor::Move(SweepQuery* query)
{
    // Picks the kind of move: grounded with steps, swept with sliding, or plain placing for an
    // actor that does not collide. Without a ground movement record a zero request costs nothing.
    GroundMovement* movement = extras ? extras->groundMovement : nullptr;
    if (movement) {
        GroundContact* ground = GetGroundContact();
        // Actors with kBehaviourGroundMovement step only with at most one ground contact and an
        // upward speed below 2, so one rising at 5 takes the swept move. Actors without that flag
        // always count as settled.
        bool settled = !(behaviourFlags & kBehaviourGroundMovement) ||
                       (ground && ground->count <= 1 && GetVelocity().y < 2.0f);
        if (movement->mode != 0 && !ModeSuspendsGroundMovement(this) && settled)
            MoveGrounded(query);
        else
            MoveSwept(query);
    } else if (!IsZero(motionRequest)) {
        if (IsCollidable())
            MoveSwept(query);
        else
            SetPosition(position + motionRequest);
    }
    // The request is spent whichever way was taken, so the next update starts from zero.
    motionRequest = kZero;
}

bool Actor::SweepTestSimple(const Vec3& motion, SweepQuery* query, int32_t mode)
{
    SweepState state(mode);
    ContactRecord contact;
    return SweepTest(motion, &contact, &state, query);
}

// More than a test: it moves the actor as far as the first hit, resolves the contact, touches what
// lies on the way and carries the riders. Returns true when nothing blocked the path.
bool Actor::SweepTest(const Vec3& motion, ContactRecord* contact, SweepState* state, SweepQuery* query)
{
    // What the caller leaves out is made here, and only then: most sweeps
    // bring all of it.
    if (!state) {
        SweepState fresh;
        return SweepTest(motion, contact, &fresh, query);
    }
    if (!contact) {
        ContactRecord own;
        return SweepTest(motion, &own, state, query);
    }
    // Actors carrying each other in a circle would recurse without end. The refused call reports a
    // free path and clears keepGoing, so a sliding caller stops too.
    if (g_sweeps > kMaxNested) {
        state->keepGoing = 0;
        return true;
    }
    Vec3 m = motion;
    // Scaled by the frame time and applied to each axis by itself: at 1/60 s the limit is 0.001,
    // so a component of 0.0005 is dropped. A motion with nothing left counts as free.
    float least = 0.06f * FrameTime();
    if (Fabs(m.x) < least)
        m.x = 0.0f;
    if (Fabs(m.y) < least)
        m.y = 0.0f;
    if (Fabs(m.z) < least)
        m.z = 0.0f;
    if (IsZero(m))
        return true;
    // Placed directly, with no contacts or touches, and without taking the riders along.
    if (!IsCollidable() || !level) {
        SetPosition(position + m);
        return true;
    }

    // From here on there must be no early return: the counter has to come down again and everyone
    // who stepped aside needs the collides flag back.
    ++g_sweeps;
    SteppedAside aside;
    aside.CollectRiders(this);
    aside.CollectPartners(this);

    std::optional<SweepQuery> gathered;
    // Candidates from the caller are used as they are, so they must already cover the whole path.
    if (!query) {
        GatherSwept(this, gathered.emplace(), m);
        query = &*gathered;
    }
    const PtrVector<Actor>& candidates = query->results;
    ActorUpdateScratch& scratch = GetActorUpdateScratch();
    Vec3 start = position;
    // Set when the last thing done to this actor was the SetPosition below,
    // which has already placed it in the level's grid as it ends.
    bool placed = false;
    bool hit = level->SweepAgainstActors(*contact, this, m, candidates);
    if (hit) {
        if (scratch.insideUpdate && physics) {
            const Vec3& n = contact->GetNormal();
            // Takes out the part of this update's gravity that runs along the surface normal, so
            // that an actor resting on something gathers no falling speed. With gravity (0, -0.16,
            // 0) on a floor facing up, 0.16 is added back to the upward velocity.
            physics->velocity -= n * Dot(scratch.gravityVelocity, n);
        }
        // From here on m is only the part travelled: a hit at 0.25 of a motion of 4 leaves 1, and
        // touches are looked for along that much.
        m *= contact->m_hit.t;
        level->ResolveContact(this, contact->m_other, *contact, *state);
        if (contact->m_hit.t >= 0.001f || (behaviourFlags & kBehaviourTouchAll))
            level->TouchActors(this, m, candidates, contact->m_other);
        // Resolving or touching may have moved or reset the actor. A position that differs from
        // the start is then kept, not overwritten with the contact point.
        if (!resetThisFrame && !(position != start)) {
            SetPosition(contact->GetPosition());
            placed = true;
        }
    } else {
        if (physics)
            physics->force = kZero;
        level->TouchActors(this, m, candidates, nullptr);
        if (!resetThisFrame && !(position != start)) {
            SetPosition(start + m);
            placed = true;
        }
    }
    // Used up by the first sweep, so further sweeps in the same update do not take the same
    // gravity out again.
    scratch.gravityVelocity = kZero;
    if (stateFlags & kStateTrackVolumes) {
        // This may move the actor after it was placed, so the grid has to be refreshed below.
        KeepAtFluidSurface(start, candidates);
        placed = false;
    }

    // The riders come along, the partners get their flags back.
    Vec3 displacement = position - start;
    // The carrier stops colliding while its riders are swept, so they are not blocked by the actor
    // they stand on. Its old flag is put back afterwards, not simply set.
    uint32_t collides = stateFlags & kStateCollides;
    stateFlags &= ~kStateCollides;
    for (int32_t i = 0; i < aside.count; ++i) {
        Actor* a = aside.actors[i];
        // The flags come back one at a time, so those later in the list do not block the rider
        // being carried now.
        SteppedAside::Restore(a);
        if (i < aside.riders)
            CarryRider(a, displacement);
    }
    stateFlags |= collides;
    if (!placed || aside.count != 0)
        RefreshSpatialHandle();
    --g_sweeps;
    return !hit;
}

void Actor::MoveSwept(SweepQuery* query)
{
    // Spends the request in a run of sweeps: each hit turns what is left into a slide or a bounce,
    // until the path is free, the contact says stop or the rounds run out.
    std::optional<SweepQuery> own;
    SweepQuery& q = query ? *query : own.emplace();
    // One gathering serves all the rounds. A request of length 3 with radius 1 reaches 4.2 to each
    // side, which also leaves room for the turned moves.
    if (q.results.IsEmpty() && level) {
        q.SetBox(position, motionRequest.Length() + boundingRadius + 0.2f);
        q.Run(level, CandidateMask(this));
    }
    Vec3 m = motionRequest;
    motionRequest = kZero;
    // Shared by all rounds so that iterationsLeft counts down over the whole move; the contact, by
    // contrast, is new each time.
    SweepState state;
    float previousT = 1.0f;
    Vec3 previousNormal = kZero;
    for (;;) {
        ContactRecord contact;
        // An actor without physics, or with an inverse mass of 0, stops at its first hit and does
        // not slide. One that a handler reset must not be moved further either.
        if (SweepTest(m, &contact, &state, &q) || resetThisFrame || IsHeld() || !physics ||
            physics->inverseMass == 0.0f)
            break;
        const Vec3& n = contact.GetNormal();
        // Resolving the contact can set a motion of its own, which then replaces the reflection.
        // Clearing the flag keeps it to this one round.
        if (state.replacementSet) {
            m = state.replacementMotion;
            state.replacementSet = 0;
        } else {
            // Reflected, its part along the normal scaled by the elasticity:
            // 0 slides along the surface, 1 bounces fully.
            m = contact.GetReflectedRemainingMotion();
            // With (1, -1, 0) left against a floor facing up, the reflection is (1, 1, 0) and
            // along is 1. Elasticity 0 gives (1, 0, 0) and 0.5 gives (1, 0.5, 0).
            float along = Dot(m, n);
            m += n * (along * physics->elasticity - along);
        }
        if (state.keepGoing && --state.iterationsLeft <= 0)
            state.keepGoing = 0;
        // previousT starts at 1, so the first contact of a move cannot count as the second one.
        if (contact.m_hit.t <= 0.001f && previousT <= 0.001f) {
            // Stuck twice: out of the corner along the two normals.
            Vec3 nudge = n + previousNormal;
            // Two opposite normals cancel out and leave no direction to push in, so no nudge is
            // added then.
            if (nudge.SetLength(0.01f))
                m += nudge;
        }
        previousNormal = n;
        previousT = contact.m_hit.t;
        if (!state.keepGoing)
            break;
    }
}

void Actor::MoveGrounded(SweepQuery* query)
{
    // Tries the plain move first. If a rideable actor blocks it, the actor is lifted by stepUp,
    // moved forward and set down again, which takes it over low edges. Hits on the way turn the
    // move through SlidePlane, and where that gives up MoveSwept finishes.
    GroundMovement* movement = extras ? extras->groundMovement : nullptr;
    if (!movement || !level || !IsCollidable()) {
        SetPosition(position + motionRequest);
        motionRequest = kZero;
        return;
    }
    Vec3 m = motionRequest;
    const Vec3 original = m;
    float length = m.Length();
    Vec3 up{0.0f, movement->stepUp, 0.0f};
    Vec3 down{0.0f, -movement->stepDown, 0.0f};
    SweepQuery own;
    SweepQuery& q = query ? *query : own;
    if (q.results.IsEmpty()) {
        float step = Fabs(up.y) > Fabs(down.y) ? Fabs(up.y) : Fabs(down.y);
        float half = step * step + length + boundingRadius + 0.2f;
        if (moveSpeeds)
            half += moveSpeeds->smWall;
        if (fluid && fluid->bounceFactor != 1.0f)
            half += 0.3f;
        q.SetBox(position, half);
        q.Run(level, CandidateMask(this));
    }
    const PtrVector<Actor>& candidates = q.results;
    // Cleared early because finishSwept lends this field to MoveSwept, which reads its motion from
    // there.
    motionRequest = kZero;
    Vec3 start = position;
    Vec3 base = start;
    float stepLength = movement->stepLength != 0.0f ? movement->stepLength : 0.5f;

    auto dispatch = [this](ContactRecord& c) {
        // A fresh state each time, and its answer is dropped: in this move SlidePlane decides how
        // to go on, not the replacement motion or keepGoing.
        SweepState state;
        level->ResolveContact(this, c.m_other, c, state);
    };
    // The rest of the move as a swept move from where the actor stands.
    auto finishSwept = [this, &q](const Vec3& rest) {
        motionRequest = rest;
        MoveSwept(&q);
        motionRequest = kZero;
    };

    // Set once a wall turned the move: from then on it goes at its own
    // length, since a step length of what a wall left of it (its push out
    // of the wall, or its slide along it) would throw the actor off the
    // wall or along it.
    bool slid = false;
    ContactRecord c;
    // Nothing in the way: the actor takes the move as asked and no step is tried.
    if (!level->SweepAgainstActors(c, this, m, candidates)) {
        level->TouchActors(this, m, candidates, nullptr);
        SetPosition(position + m);
        return;
    }
    // A hit at 0.95 of the way or later is not worth a step and is handled as a plain contact. For
    // a real obstacle the contact is not resolved here, since the step may clear it.
    bool obstacle = (c.m_other->stateFlags & kStateRideable) && c.m_hit.t < 0.95f;
    if (!obstacle) {
        dispatch(c);
        if (c.m_hit.t >= 0.001f)
            level->TouchActors(this, m * c.m_hit.t, candidates, c.m_other);
        SetPosition(c.GetPosition());
        Vec3 rest = c.GetRemainingMotion();
        // SlidePlane leaves the turned move in m. When it refuses, the motion saved just before
        // the call goes to the swept move.
        if (!SlidePlane(1, &c, m)) {
            finishSwept(rest);
            return;
        }
        if (IsZero(m))
            return;
        start = position;
        slid = true;
    }
    // The vertical part of the move joins the lift and leaves m flat: a stepUp of 0.5 with 0.1
    // upwards lifts by 0.6.
    up.y += m.y;
    m.y = 0.0f;
    SetPosition(start);
    ContactRecord lift;
    float free = level->SweepAgainstActors(lift, this, up, candidates) ? lift.m_hit.t : 1.0f;
    // Stays a little short of what is overhead: a lift of 0.5 blocked halfway becomes 0.245. The
    // blocking actor gets no contact, as this is only a probe.
    up *= 0.98f * free;
    // The raised counterpart of start: each new round begins from here, while a blocked one falls
    // back to start. The two must be changed together.
    base = start + up;
    SetPosition(base);

    int32_t counter = 0;
    for (;;) {
        // Forward, at least one step length.
        bool anotherRound = false;
        Vec3 forward{m.x, 0.0f, m.z};
        // Without the longer reach a slow actor would come down again on the edge: a move of 0.1
        // with a step length of 0.5 goes 0.5 forward.
        float want = slid ? forward.Length() : stepLength > length ? stepLength : length;
        // With next to no horizontal motion the forward part is skipped and the actor is only set
        // down.
        if (forward.SetLength(want) && !(Fabs(m.x) <= 0.0001f && Fabs(m.z) <= 0.0001f)) {
            ContactRecord f;
            if (level->SweepAgainstActors(f, this, forward, candidates)) {
                ++counter;
                // No step over what the move met: the rounds go on from
                // as far as the move got below and above, not from short
                // of it.
                if (!slid) {
                    const float below = c.m_hit.t * m.Length(), above = f.m_hit.t * want;
                    Vec3 ahead = forward;
                    // The shorter of the two ways is used because both heights must be clear: 0.4
                    // below and 0.3 above moves start ahead by 0.3, and base follows it.
                    if (ahead.SetLength(below < above ? below : above)) {
                        start += ahead;
                        base = start + up;
                    }
                }
                // Back down from the lift before the contact is resolved or a swept move takes
                // over.
                SetPosition(start);
                // What lies beyond the requested length was met only by the longer probe. With
                // length 0.1 and a reach of 0.5, a hit at 0.9 is 0.45 away and is not resolved.
                if (f.m_hit.t * want <= length)
                    dispatch(f);
                if (!SlidePlane(counter, &f, m)) {
                    finishSwept(original);
                    return;
                }
                if (IsZero(m))
                    return;
                slid = true;
                anotherRound = true;
            } else {
                SetPosition(position + forward);
                level->TouchActors(this, forward, candidates, nullptr);
            }
        }
        if (!anotherRound) {
            // Down again, as far as the step drop below the start height.
            Vec3 drop = down - up;
            ContactRecord d;
            if (!level->SweepAgainstActors(d, this, drop, candidates)) {
                // No ground within the drop: only the lift is undone, not the step down. Lifted by
                // 0.5 with a stepDown of 0.3, the actor searches 0.8 down, finds nothing and
                // returns 0.5, to walk off the edge at its own height.
                Vec3 back{-up.x, -up.y, -up.z};
                level->TouchActors(this, back, candidates, nullptr);
                if (!resetThisFrame)
                    SetPosition(position + back);
                return;
            }
            // Only a rideable actor is something to stand on, so the step ends here at the contact
            // point.
            if (d.m_other->stateFlags & kStateRideable) {
                dispatch(d);
                level->TouchActors(this, drop * d.m_hit.t, candidates, d.m_other);
                if (!resetThisFrame)
                    SetPosition(d.GetPosition());
                return;
            }
            ++counter;
            dispatch(d);
            // What lies below cannot carry the actor, so the whole step is taken back and the move
            // is turned for another round.
            SetPosition(start);
            if (!SlidePlane(counter, &d, m)) {
                finishSwept(original);
                return;
            }
            if (IsZero(m))
                return;
            slid = true;
        }
        // A handler may have reset the actor, and raising it to base would undo its new place.
        if (resetThisFrame)
            return;
        SetPosition(base);
    }
}

// ---- Rotation and growth ----

bool Actor::RotateWithCollision(const Quaternion* target, const Vec3& delta, SweepQuery* query, int32_t mode,
                                ContactRecord* contactOut, int32_t* continueOut)
{
    // Turns the actor to `target` when given, else by `delta`, as far as its neighbours allow, and
    // takes the riders along. Returns true when nothing blocked the turn, which includes an actor
    // that may not turn at all.
    if (IsHeld() || !(stateFlags & kStateMayRotate))
        return true;
    if (!IsCollidable()) {
        if (target) {
            SetRotationQuat(*target);
        } else if (orientation.quaternionValid) {
            Quaternion turn;
            QuatFromEuler(turn, delta);
            Quaternion q;
            QuatMultiply(q, turn, orientation.rotation);
            SetRotationQuat(q);
        } else {
            SetRotationEuler(orientation.euler + delta);
        }
        return true;
    }
    if (!target && IsZero(delta))
        return true;
    if (g_rotations > kMaxNested) {
        if (continueOut)
            *continueOut = 0;
        return true;
    }
    ++g_rotations;
    SteppedAside aside;
    aside.CollectRiders(this);
    Matrix before = GetWorldMatrix();
    // Called for its effect: the code below reads orientation.rotation directly, which need not be
    // current while the actor keeps Euler angles.
    if (target)
        orientation.GetQuaternion();
    bool hit = false;

    // Takes the turn in full without a sweep, so no contact arises; the riders are still carried
    // below.
    if (behaviourFlags & kBehaviourFreeRotation) {
        if (target) {
            SetRotationQuat(*target);
        } else {
            Vec3 e = orientation.PeekEulerAngles();
            SetRotationEuler(Vec3{WrapAngle2Pi(e.x + delta.x), WrapAngle2Pi(e.y + delta.y),
                                  WrapAngle2Pi(e.z + delta.z)});
        }
    } else {
        Quaternion d;
        if (target) {
            // The turn that leads from the current rotation to the target: from 30 to 90 degrees
            // about one axis this is 60. It stands on the left of the current rotation, and is
            // multiplied back on that side below.
            QuatMultiply(d, *target, Conjugate(orientation.rotation));
        } else {
            QuatFromEuler(d, delta);
        }
        QuatNormalize(d);
        SweepQuery gathered;
        if (!query && level) {
            float r = boundingRadius;
            // A box of the bounding radius is enough, because turning on the spot does not leave
            // the bounding sphere.
            Gather(this, gathered, position - Vec3{r, r, r}, position + Vec3{r, r, r});
            query = &gathered;
        }
        ContactRecord c;
        Vec3 motion;
        float t = 1.0f;
        Quaternion applied = d;
        if (level && query && level->SweepRotationAgainstActors(c, motion, this, d, query->results)) {
            hit = true;
            t = c.m_hit.t;
            // Goes from no turn towards the full one by the fraction reached: a turn of 90 degrees
            // blocked at 0.5 becomes 45.
            QuatSlerp(applied, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, d, t);
            SweepState state(mode);
            level->ResolveContact(this, c.m_other, c, state);
            if (contactOut)
                *contactOut = c;
            if (continueOut)
                *continueOut = state.keepGoing;
            if (mode != 0 && c.m_other) {
                Vec3 n = c.GetNormal();
                c.m_other->OnLanded(c.GetRemainingMotion() + n * 0.1f, this, &n);
            }
        } else if (spinInertia) {
            spinInertia->torque = kZero;
        }
        if (orientation.quaternionValid) {
            Quaternion q;
            QuatMultiply(q, applied, orientation.rotation);
            QuatNormalize(q);
            SetRotationQuat(q);
        } else {
            Vec3& e = orientation.euler;
            // The same fraction scales the angles here, so both forms of orientation stop at the
            // contact.
            SetRotationEuler(Vec3{WrapAngle2Pi(e.x + t * delta.x), WrapAngle2Pi(e.y + t * delta.y),
                                  WrapAngle2Pi(e.z + t * delta.z)});
        }
    }

    // The riders turn and move with the actor.
    const Matrix& after = GetWorldMatrix();
    Vec3 probeBefore;
    Vec3 probeAfter;
    // One flat direction turned by the old and the new matrix shows how far the actor turned about
    // the vertical axis, whatever form its orientation has.
    before.TransformVector(probeBefore, Vec3{10.0f, 0.0f, 10.0f});
    after.TransformVector(probeAfter, Vec3{10.0f, 0.0f, 10.0f});
    float yaw = YawBetween(probeBefore, probeAfter);
    // The old inverse gives each rider's place on the actor, and the new matrix brings that place
    // back to the world. A rider standing 2 units from the axis so stays 2 units from it.
    Matrix beforeInverse = before;
    beforeInverse.InvertAffine();
    uint32_t collides = stateFlags & kStateCollides;
    stateFlags &= ~kStateCollides;
    for (int32_t i = 0; i < aside.count; ++i) {
        Actor* rider = aside.actors[i];
        SteppedAside::Restore(rider);
        Vec3 local;
        beforeInverse.TransformPoint(local, rider->position);
        Vec3 carried;
        after.TransformPoint(carried, local);
        CarryRider(rider, carried - rider->position, true);
        // Riders take over only the turn about the vertical axis, so a tilting carrier moves them
        // without tilting them.
        if (yaw != 0.0f && !rider->orientation.quaternionValid) {
            Vec3 angles = rider->orientation.euler;
            angles.y = WrapAngle2Pi(angles.y + yaw);
            rider->SetRotationEuler(angles);
        } else if (yaw != 0.0f) {
            Quaternion q = rider->orientation.rotation;
            QuatRotateY(q, yaw);
            rider->SetRotationQuat(q);
        }
    }
    stateFlags |= collides;
    RefreshSpatialHandle();
    --g_rotations;
    return !hit;
}

bool Actor::MoveWithCollision(ContactRecord* contactOut, const Quaternion* rotation, const Vec3* motion,
                              int32_t mode)
{
    bool free = true;
    // The turn comes first, so the motion is swept with the new rotation.
    if (rotation)
        free = RotateWithCollision(rotation, kZero, nullptr, mode, contactOut, nullptr);
    if (motion) {
        SweepState state(mode);
        // The sweep stands before the && so that it runs even when the turn was blocked. It shares
        // contactOut with the turn, so a hit here replaces the turn's contact.
        free = SweepTest(*motion, contactOut, &state, nullptr) && free;
    }
    return free;
}

bool Actor::SetScaleWithCollision(const Vec3& newScale, int32_t, ContactRecord*)
{
    // Beyond the nesting limit the scale stays as it was, though the call still returns true.
    if (g_scalings > kMaxNested)
        return true;
    if (!IsCollidable()) {
        SetScaleVector(newScale);
        return true;
    }
    ++g_scalings;
    SteppedAside aside;
    aside.CollectRiders(this);
    // The places are taken at the old scale, before it changes. Room for kMaxCarried is enough
    // because only riders are collected here, no partners.
    Vec3 local[kMaxCarried];
    for (int32_t i = 0; i < aside.count; ++i)
        WorldToLocalPoint(local[i], aside.actors[i]->position);
    // Growing is not tested against the neighbours: the scale is taken in
    // full and the riders keep their places on the actor.
    SetScaleVector(newScale);
    // As in a sweep, the grown actor must not block the riders it is moving.
    uint32_t collides = stateFlags & kStateCollides;
    stateFlags &= ~kStateCollides;
    for (int32_t i = 0; i < aside.count; ++i) {
        Actor* rider = aside.actors[i];
        SteppedAside::Restore(rider);
        Vec3 to;
        LocalToWorldPoint(to, local[i]);
        CarryRider(rider, to - rider->position);
    }
    stateFlags |= collides;
    RefreshSpatialHandle();
    --g_scalings;
    return true;
}

// ---- Requests ----

void Actor::RequestMoveTo(const Vec3& point)
{
    if (!alive || IsHeld())
        return;
    // Only noted here; the way is travelled when Move spends the request. Requests add up: from 2,
    // asking for 5 adds 3 to whatever is already waiting. An actor that does not collide is there
    // at once.
    if (IsCollidable())
        motionRequest += point - position;
    else
        SetPosition(point);
}

void Actor::RequestRotateToEuler(const Vec3& angles)
{
    if (!alive || IsHeld() || !(stateFlags & kStateMayRotate))
        return;
    if (!IsCollidable()) {
        SetRotationEuler(angles);
        return;
    }
    Vec3 current = orientation.PeekEulerAngles();
    // Unlike a move, the turn is made at once and not kept for the update. The wanted angles are
    // passed as a difference from the current ones, since no target rotation is given.
    RotateWithCollision(nullptr, angles - current, nullptr, 1);
}

void Actor::RequestRotateToQuat(const Quaternion& rotation)
{
    if (!alive || IsHeld() || !(stateFlags & kStateMayRotate))
        return;
    if (!IsCollidable()) {
        SetRotationQuat(rotation);
        return;
    }
    // Here the rotation goes in as the target, so the delta is not used and can be zero.
    RotateWithCollision(&rotation, kZero, nullptr, 1);
}
