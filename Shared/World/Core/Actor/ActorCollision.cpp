// Actor: the collision and touch notifications of its sweeps, the contact
// classification, the shape tests the level runs between actors, and the
// contact recorder's switches.
#include "Shared/World/Core/Actor/Actor.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"

namespace {

// cos 60 degrees and cos 150 degrees: floor and wall.
const float kFloorLimit = Cos(1.0471976f);
// These are cosines of the angle between a normal and straight up, 0.5 and about -0.866. A normal
// may therefore lean well past the horizontal, up to 150 degrees from up, and still count as a
// wall.
const float kWallLimit = Cos(2.6179939f);

float FrameTime()
{
    return g_game ? g_game->GetFrameTime() : 0.0f;
}

// A missing primitive counts as solid, so a contact that names no primitive on one side is not
// thrown out for it.
bool PrimitiveIsSolid(const CollisionPrimitive* p)
{
    return !p || p->m_solid != 0;
}

// The current contact of the level while a cause about it fires.
class CurrentContactScope {
public:
    // The scope borrows the contact and does not own it. With a null level both the constructor
    // and the destructor do nothing.
    CurrentContactScope(Level* level, ContactRecord* contact) : m_level(level)
    {
        if (m_level) {
            m_previous = m_level->currentContact;
            m_level->currentContact = contact;
        }
    }
    ~CurrentContactScope()
    {
        // Putting the previous contact back, rather than null, lets scopes nest: if a cause leads
        // to another collision, the outer contact is current again once the inner one is done.
        if (m_level)
            m_level->currentContact = m_previous;
    }
    // A copy would write the saved contact back a second time when it is destroyed.
    CurrentContactScope(const CurrentContactScope&) = delete;
    CurrentContactScope& operator=(const CurrentContactScope&) = delete;

private:
    Level* m_level;
    ContactRecord* m_previous = nullptr;
};

} // namespace

// ---- Notifications ----

int32_t Actor::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    // Stands in when the caller passes no state. What is written to it is lost on return, so such
    // a caller learns the outcome from the return value alone.
    SweepState fresh;
    if (!state)
        state = &fresh;
    if (!other || !contact)
        return state->keepGoing;
    // A pair that fails here leaves keepGoing as it came in and has no effect at all: no ground
    // record, damage, ride or cause.
    if (!PrimitiveIsSolid(contact->GetOwnPrimitive()) || !PrimitiveIsSolid(contact->GetOtherPrimitive()) ||
        !CanCollideWith(other))
        return state->keepGoing;

    if (GroundContact* ground = GetGroundContact(); ground && ground->enabled)
        ground->Consider(*contact);
    // The bits are or-ed in, so a wall met after a floor adds its bit and keeps the floor's.
    contactFlags |= ClassifyContact(other, *contact);
    if (contact->m_surfaceType)
        contact->m_surfaceType->ApplyToActor(0, this);
    BounceComponent* bounce = extras ? extras->bounce : nullptr;
    // The tests run from cheap to costly, and Touch comes last because it acts. When it returns
    // true the response below is skipped, but damage, riding and the cause still follow.
    if ((stateFlags & kStateBounce) && bounce && bounce->IsReady() && bounce->Bounces(other) &&
        bounce->Touch(this, other, contact))
        state->keepGoing = 0;
    DamageComponent* damage = extras ? extras->damage : nullptr;
    if ((stateFlags & kStateDamage) && damage && damage->Accepts(other))
        damage->ApplyTouch(this, other, FrameTime());

    if (state->keepGoing) {
        // The full response is used when the state asks for a mode or when the other collides with
        // this actor's category in turn. Otherwise just the impulse is computed.
        float used = (state->responseMode != 0 || (other->collideMask & category))
                         ? RespondToCollision(other, contact, state->responseMode)
                         : ComputeImpulse(other, contact);
        // Written as a negated comparison so that a NaN also lands here. With nothing used, the
        // sweep goes on only if motion is left along the slide direction: slide (1,0,0) with
        // remaining motion (0,-0.1,0) gives 0 and stops, while (0.05,-0.1,0) gives 0.05 and
        // continues.
        if (!(used > 0.0f)) {
            float along = Dot(contact->GetSlideDirection(), contact->GetRemainingMotion());
            if (Fabs(along) < 0.0001f)
                state->keepGoing = 0;
        }
    }

    // Riding: a rideable other that is not world geometry carries this actor
    // when it lands on it.
    if ((other->category & kCategoryRideable) && !(other->category & kCategoryWorld2) &&
        other->CanCollideWithActor(this) && contact->GetNormal().y >= 0.01f) {
        // An actor whose ground movement has a non-zero mode rides at whatever relative speed.
        // Others must not be leaving the surface faster than 0.2 along its normal: on a level top,
        // rising at 1.0 from a platform rising at 0.5 gives 0.5 and no ride, while falling at 3
        // onto a still one gives -3 and rides.
        bool grounded = extras && extras->groundMovement && extras->groundMovement->mode != 0;
        if (grounded || Dot(contact->GetNormal(), GetVelocity() - other->GetVelocity()) <= 0.2f)
            SetRideTarget(other);
    }

    {
        // The inner block ends the scope before the return, so the contact is current just while
        // the cause fires.
        CurrentContactScope scope(level, contact);
        FireCause(CauseId::Collided, other, contact);
    }
    return state->keepGoing;
}

// Works through the reactions in a fixed order, some of which end it early. It returns false when
// this actor's own bounce dealt with the touch or when the other took this actor, and true
// otherwise.
bool Actor::OnTouched(Actor* other, ContactRecord* contact)
{
    BounceComponent* bounce = extras ? extras->bounce : nullptr;
    // The actor's own bounce comes first and excludes the rest: no damage, no surface bounce, no
    // cause and no taking.
    if ((stateFlags & kStateBounce) && bounce && other && bounce->IsReady() && bounce->Bounces(other)) {
        bounce->Collide(this, other, contact);
        return false;
    }
    DamageComponent* damage = extras ? extras->damage : nullptr;
    if ((stateFlags & kStateDamage) && damage && damage->Accepts(other))
        damage->ApplyTouch(this, other, FrameTime());
    BounceComponent* surfaceBounce =
        contact && contact->m_surfaceType ? contact->m_surfaceType->GetBounce() : nullptr;
    // The surface's bounce acts on this actor if the other's category is in its collide mask. It
    // also returns before the cause and the taking, but with true.
    if (surfaceBounce && other && (other->category & collideMask)) {
        surfaceBounce->Touch(this, other, contact);
        return true;
    }
    {
        CurrentContactScope scope(level, contact);
        FireCause(CauseId::Collided, other, contact);
    }
    // alive is read after the cause has fired, so an actor that its own cause has ended is not
    // taken as well.
    if (alive && (category & kCategoryTakeable) && other) {
        // Both sides must agree before Take. If either refuses, OnNotTaken tells this actor and
        // the touch ends with true.
        if (CanBeTakenBy(other) && other->CanTake(this)) {
            other->Take(this);
            return false;
        }
        OnNotTaken(other);
    }
    return true;
}

void Actor::OnEntered(Actor* entering)
{
    // Only the causes wait for a live actor; the entry damage does not.
    if (alive)
        FireCause(CauseId::Entered, entering, nullptr);
    // alive is asked again because the first cause may have changed it. A player who enters sets
    // off both causes, the general one first.
    if (alive && entering && (entering->category & kCategoryPlayer))
        FireCause(CauseId::EnteredByPlayerWith, entering, nullptr);
    DamageComponent* damage = extras ? extras->damage : nullptr;
    if ((stateFlags & kStateDamage) && damage && entering && damage->Accepts(entering))
        damage->ApplyEnter(this, entering);
}

// Returns contact bits for the caller to or into contactFlags: 0x2 for a floor, 0x8 for a wall,
// with 0x1 or 0x4 added when the other is rideable, and 0 for steeper overhangs and ceilings.
uint8_t Actor::ClassifyContact(Actor* other, const ContactRecord& contact) const
{
    bool rideable = other && (other->stateFlags & kStateRideable);
    float normalY = contact.GetNormal().y;
    float surfaceY = contact.GetSurfaceNormal().y;
    // Either normal is enough, and floor is tried before wall. A contact normal with y 0.3 on a
    // surface normal with y 0.7 is a floor; with both at -0.9 neither limit is met and the result
    // is 0.
    if (normalY >= kFloorLimit || surfaceY >= kFloorLimit)
        return rideable ? 0x3 : 0x2;
    if (normalY >= kWallLimit || surfaceY >= kWallLimit)
        return rideable ? 0xC : 0x8;
    return 0;
}

// Here beside the collision tests that ask it most, which can then inline it.
bool Actor::IsCollidable() const
{
    // A true result also promises that collisionShapes is not null, and the shape tests below
    // dereference it on that ground.
    return (stateFlags & kStateCollides) && alive && collisionShapes;
}

// The answer depends on who asks: the other's category must be in this actor's collideMask, but
// the other's collideMask is not looked at. The touch and ignore masks, by contrast, are checked
// in both directions, and either side can refuse.
bool Actor::CanCollideWith(Actor* other)
{
    if (!other || !IsCollidable() || !other->IsCollidable())
        return false;
    if (!(other->category & collideMask))
        return false;
    // A category in a touch mask is ruled out here just like an ignored one, so such a pair does
    // not collide.
    if ((other->touchMask | other->ignoreMask) & category)
        return false;
    if ((touchMask | ignoreMask) & other->category)
        return false;
    // CanCollideWithActor is asked only of a side that carries the filter flag, and after the mask
    // tests have passed.
    if ((behaviourFlags & kBehaviourFiltersCollisions) && !CanCollideWithActor(other))
        return false;
    if ((other->behaviourFlags & kBehaviourFiltersCollisions) && !other->CanCollideWithActor(this))
        return false;
    return true;
}

// ---- Shape tests ----

namespace {

// A world radius in the actor's frame.
float LocalRadius(Actor* a, float radius)
{
    // The transform is brought up to date first, so that the kind tested next belongs to the
    // current state. Only scale.x is used, which takes the scale as uniform: a world radius of 0.5
    // on an actor scaled by 2 becomes 0.25.
    a->UpdateWorldTransform();
    return (a->transformKind & Actor::kKindScaled) ? radius / a->scale.x : radius;
}

// True when the actor is neither turned nor scaled and only its position
// has changed since its transform was last brought up to date: the update
// would find it so again and turn no offset, and is left to whoever asks
// for its matrices next. An actor with a parent or children updates them
// with it, and a camera moves its view as it updates: those update here as
// before.
bool OffsetsStayAsTheyAre(Actor* a)
{
    // The kind is compared whole rather than by one bit, so an actor with a further kind bit takes
    // the full path.
    return a->transformKind == Actor::kKindConstructed && (a->transformDirty & ~Actor::kDirtyPosition) == 0 &&
           !a->parent && !a->firstChild && !KindCast<Camera>(a);
}

// The centre of a primitive in world space.
Vec3 PrimitiveCentre(Actor* a, const CollisionPrimitive* p)
{
    // A part tied to a bone sits where the bone is: the centre is the translation row of the
    // bone's matrix, and the part's own position is not added.
    if (p->m_part.resolvedBone >= 0) {
        Matrix m;
        a->GetHotPointMatrix(p->m_part.resolvedBone, m);
        return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    // The short way needs no matrix: an actor at (10,0,0) with a part at (0,1,0) gives (10,1,0).
    if (OffsetsStayAsTheyAre(a))
        return a->position + p->m_part.position;
    Vec3 offset;
    a->LocalToWorldDirection(offset, p->m_part.position);
    return a->position + offset;
}

} // namespace

// The start and the motion stay in world space and the radius alone is converted. A ray has no
// actor of its own, so the self side is set to null and a caller that sweeps a part must fill it
// in.
bool Actor::RayTestShape(ContactRecord& contact, const Vec3& start, const Vec3& delta, float radius)
{
    if (!IsCollidable() || !collisionShapes->SweepTest(contact, this, start, delta, LocalRadius(this, radius)))
        return false;
    contact.SetActors(nullptr, this, start, delta);
    return true;
}

bool Actor::RayTestShapeMasked(ContactRecord& contact, const Vec3& start, const Vec3& delta, float radius,
                               uint32_t partMask)
{
    if (!IsCollidable() ||
        !collisionShapes->SweepTestMasked(contact, this, start, delta, LocalRadius(this, radius), partMask))
        return false;
    contact.SetActors(nullptr, this, start, delta);
    return true;
}

// Sweeps one part of this actor along motion against the other. A sphere is swept directly; static
// geometry is tested the other way round, with the other's parts moving. A part of another type
// reports no hit. key and anyKey matter only in the geometry case.
bool Actor::TestPartAgainst(ContactRecord& contact, int32_t part, int32_t key, bool anyKey, Actor* other,
                            const Vec3& motion)
{
    CollisionPrimitive* p = collisionShapes ? collisionShapes->Get(part) : nullptr;
    if (!p || !p->m_enabled || !other || !other->collisionShapes)
        return false;
    // The part must carry the flag for the other's class: one bit is asked for world geometry,
    // another for everything else.
    uint8_t classBit = (other->category & kCategoryWorld2) ? CollisionPart::kFlagPlayers : CollisionPart::kFlagActors;
    if (!(p->m_part.flags & classBit))
        return false;
    bool hit = false;
    if (p->m_part.type == CollisionPart::kSphere) {
        // The radius is made a world radius here and turned into the other's frame by its own
        // test. A part of radius 0.5 on an actor scaled by 2 is 1.0 in the world, and 0.25 inside
        // an other scaled by 4.
        hit = other->RayTestShapeMasked(contact, PrimitiveCentre(this, p), motion, p->m_boundingRadius * scale.x,
                                        CollisionPart::kFlagActors);
    } else if (p->m_part.type == CollisionPart::kStaticGeometry) {
        // The other's parts move backwards against this actor's geometry.
        bool found = false;
        ContactRecord best;
        ContactRecord c;
        Vec3 backwards{-motion.x, -motion.y, -motion.z};
        for (int32_t j = 0; j < other->collisionShapes->Count(); ++j) {
            CollisionPrimitive* q = other->collisionShapes->Get(j);
            // Parts of the geometry type or above are passed over, so geometry is not swept
            // against geometry. Unless anyKey is set, a part's m_solid must equal key.
            if (!q->m_enabled || !(q->m_part.flags & CollisionPart::kFlagActors) ||
                q->m_part.type >= CollisionPart::kStaticGeometry || (!anyKey && int32_t(q->m_solid) != key))
                continue;
            if (!RayTestShape(c, PrimitiveCentre(other, q), backwards, q->m_boundingRadius * other->scale.x))
                continue;
            // In this reversed test the other is the moving side, so the record names it and its
            // part until it is mirrored.
            c.m_self = other;
            c.m_ownPrimitive = j;
            if (!found || c.IsEarlierThan(best)) {
                best = c;
                found = true;
            }
        }
        if (found) {
            // The earliest hit was recorded from the other's side. It has to be mirrored before
            // contact receives it, because callers expect this actor to be the mover.
            best.Mirror(position);
            contact = best;
            hit = true;
        }
    }
    if (!hit)
        return false;
    // Both branches end here with the same ownership: self is this actor and the own primitive is
    // the part that was asked about.
    contact.m_self = this;
    contact.m_ownPrimitive = part;
    return true;
}

// Finds the earliest hit among the enabled parts of this actor. Key 1 without anyKey means that a
// geometry part meets only those parts of the other whose m_solid is 1.
bool Actor::TestPartsAgainst(ContactRecord& contact, Actor* other, const Vec3& motion)
{
    if (!IsCollidable() || !other || !other->IsCollidable())
        return false;
    // A part's test may leave its record half written when it misses, so
    // each goes into c; contact takes a copy of each earlier hit and is
    // left as it was when nothing hits.
    bool found = false;
    ContactRecord c;
    for (int32_t i = 0; i < collisionShapes->Count(); ++i) {
        if (!collisionShapes->Get(i)->m_enabled)
            continue;
        // The part is tested first because that fills c. contact is compared only once a hit has
        // been found, since before that it holds whatever the caller left in it.
        if (TestPartAgainst(c, i, 1, false, other, motion) && (!found || c.IsEarlierThan(contact))) {
            contact = c;
            found = true;
        }
    }
    return found;
}

// Each actor turns the same world point into its own frame, so children are handed the point
// unchanged. The walk is depth first and stops at the first hit; neither alive nor the collides
// flag is asked.
bool Actor::IsPointInsideDeep(const Vec3& point)
{
    if (collisionShapes) {
        Vec3 local;
        WorldToLocalPoint(local, point);
        if (collisionShapes->ContainsPoint(local))
            return true;
    }
    for (Actor* child = firstChild; child; child = child->siblingNext)
        if (child->IsPointInsideDeep(point))
            return true;
    return false;
}

// ---- The contact recorder ----

GroundContact* Actor::GetGroundContact() const
{
    return extras ? extras->groundContact : nullptr;
}

// Switching off keeps the recorder and creates nothing. Switching on makes the extras and the
// recorder if needed and reuses an existing one with its count. If either cannot be had, recording
// stays off without a report.
void Actor::EnableContactRecording(bool enable)
{
    if (!enable) {
        if (GroundContact* ground = GetGroundContact())
            ground->enabled = 0;
        return;
    }
    ActorExtras* record = GetExtras();
    if (!record)
        return;
    if (!record->groundContact)
        record->groundContact = WorldNew<GroundContact>();
    if (record->groundContact)
        record->groundContact->enabled = 1;
}

// A recorder that is switched off is left as it is, including any contact it still holds.
void Actor::ForgetGroundContact()
{
    GroundContact* ground = GetGroundContact();
    if (ground && ground->enabled) {
        ground->hasContact = 0;
        ground->Unlink();
    }
}

// Needs hasContact to be settled for this update before it is called, or an actor on the ground is
// counted as without it.
void Actor::CountUpdateWithoutGround()
{
    GroundContact* ground = GetGroundContact();
    if (ground && ground->enabled && !ground->hasContact)
        ++ground->count;
}
