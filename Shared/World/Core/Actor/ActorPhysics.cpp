// Actor: the physics step of an update, the collision responses between
// bodies (also bodies that spin with inertia), sliding along walls, ground
// pushes and landing, and falling.
#include "Shared/World/Core/Actor/Actor.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Services/VisualServices.h"
#include "Shared/World/Core/Math/WorldMath.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/PfCoBlock.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Regions/Region.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"

namespace {

const Vec3 kZero{0.0f, 0.0f, 0.0f};
// GetVelocity's answer without a body.
const Vec3 kNoVelocity{0.0f, 0.0f, 0.0f};

float FrameTime()
{
    return g_game ? g_game->GetFrameTime() : 0.0f;
}

Vec3 LevelGravity(const Actor* actor)
{
    return actor->level ? actor->level->worldSettings.gravity : kZero;
}

// The current mode of an animated actor keeps gravity off (mode flag 0x2).
bool ModeSuspendsGravity(const Actor* actor)
{
    if (!actor->modeState || !actor->modeState->settings || !(actor->modeState->settings->GetModeFlags() & 0x2))
        return false;
    // The mode flag counts only while the visual's mesh has an animation player; without one,
    // gravity stays on.
    MeshInstanceInterface* mesh = actor->visual ? actor->visual->GetMeshInstance() : nullptr;
    VisualServices* visuals = Visuals();
    return mesh && visuals && visuals->HasAnimationPlayer(mesh);
}

// The friction of a contact between a body and the other actor: the
// surface's when it has one, else the other body's, times the body's own.
float ContactFriction(const PhysicsBody* body, const Actor* other, const ContactRecord* contact)
{
    // A negative value means the surface has no friction of its own. With a body friction of 0.8,
    // a surface of 0.5 gives 0.4; with no surface value and 0.25 on the other body the result is
    // 0.2; if the other has no body either, it is 0.
    float surface = contact->m_surfaceType ? contact->m_surfaceType->GetFriction() : -1.0f;
    float base = surface >= 0.0f ? surface : (other->physics ? other->physics->friction : 0.0f);
    return base * body->friction;
}

// SpinResponse projects onto these axes and measures distances from them, which is right only for
// unit length, hence the normalizing.
Vec3 UnitAxis(Actor* actor, const Vec3& local)
{
    Vec3 axis;
    actor->LocalToWorldDirectionUnscaled(axis, local);
    axis.Normalize();
    return axis;
}

// The response between a mover and a body that spins with inertia (see the
// spin inertia component). True when the mover has no finite mass.
bool SpinResponse(Actor* mover, Actor* spinner, const ContactRecord* contact)
{
    // The spinner must have a spin component; RespondToCollision checks that before it calls.
    SpinInertiaComponent* spin = spinner->spinInertia;
    bool finite = mover->HasFiniteMass();
    // A mover without finite mass enters the formulas with the immovable mass, so it acts like a
    // wall, and its own velocity is not written below.
    float m = finite ? mover->physics->mass : PhysicsBody::kImmovableMass;
    Vec3 v = mover->GetVelocity();
    const Vec3& n = contact->GetNormal();
    Vec3 r = contact->GetPoint() - spinner->position;
    Vec3 axes[3] = {UnitAxis(spinner, Vec3{1, 0, 0}), UnitAxis(spinner, Vec3{0, 1, 0}),
                    UnitAxis(spinner, Vec3{0, 0, 1})};
    Vec3 moments;
    Actor::GetInertia(moments, *spin);
    float inertia[3] = {moments.x, moments.y, moments.z};
    float omega[3] = {spin->angularVelocity.x, spin->angularVelocity.y, spin->angularVelocity.z};
    float d[3];
    float k[3];
    Vec3 t[3];
    float U = 0.0f;
    float sum = 0.0f;
    // For each axis, d is the distance of the contact from the axis, t the direction in which the
    // contact point moves as the body turns, and k that point's speed along the normal per unit of
    // angular velocity. U adds up to the surface's speed along the normal, and sum to the inverse
    // of the mass the body seems to have there. With d 2, t along n, omega 3 and inertia 8, k is
    // 2, U gains 6 and sum gains 4 / 8 = 0.5.
    for (int i = 0; i < 3; ++i) {
        float along = Dot(r, axes[i]);
        Vec3 across = r - axes[i] * along;
        d[i] = across.Length();
        t[i] = kZero;
        // A contact on the axis has no lever arm: t stays zero, the axis adds nothing, and the
        // division by d is avoided.
        if (d[i] > 0.0f) {
            Cross(t[i], axes[i], across);
            t[i] *= 1.0f / d[i];
        }
        k[i] = d[i] * Dot(t[i], n);
        U += k[i] * omega[i];
        sum += k[i] * k[i] / inertia[i];
    }
    float Y = Dot(v, n);
    float A = m * sum;
    // Z is the mover's normal speed after a fully elastic exchange with the surface, and A is the
    // ratio of the two masses. For mass 2 and sum 0.5, A is 1; with Y -4 and U 0, Z is 0 and
    // change is -4, so all the speed passes to the spinner.
    float Z = ((A - 1.0f) * Y + 2.0f * U) / (A + 1.0f);
    // Y - Z without the cancellation of two huge numbers.
    float change = (2.0f * Y - 2.0f * U) / (A + 1.0f);
    // When the mover and the surface go the same way along the normal and the surface is faster,
    // no velocity is exchanged.
    if (Y * U > 0.0f && Fabs(Y) < Fabs(U)) {
        // The surface catches up with the mover: its weight turns the body.
        if (finite && mover->GetRideTarget() == spinner) {
            Vec3 g = LevelGravity(spinner);
            float dt = FrameTime();
            float* torque[3] = {&spin->torque.x, &spin->torque.y, &spin->torque.z};
            // Each axis takes the part of gravity along t times the distance d. An axis whose
            // moment GetInertia made immovable is skipped.
            for (int i = 0; i < 3; ++i)
                if (inertia[i] < PhysicsBody::kImmovableMass)
                    *torque[i] += m * dt * Dot(t[i], g) * d[i];
        }
        return !finite;
    }
    // Only the normal part changes: Y is taken out and Z, scaled by the elasticity, is put in.
    // With Y -4, Z 3 and elasticity 0.5 the mover gains 5.5 along n and leaves at 1.5.
    if (finite)
        mover->physics->velocity = v + n * (Z * mover->physics->elasticity - Y);
    float* w[3] = {&spin->angularVelocity.x, &spin->angularVelocity.y, &spin->angularVelocity.z};
    // The new spin starts from the omega saved before the exchange. With mass 2, k 2, inertia 8,
    // omega 0 and change -4 it becomes -2, so the contact point moves at k * omega = -4, the speed
    // the mover had.
    for (int i = 0; i < 3; ++i)
        if (inertia[i] < PhysicsBody::kImmovableMass)
            *w[i] = omega[i] + m * k[i] / inertia[i] * change;
    return !finite;
}

} // namespace

// ---- Body access ----

void Actor::SetVelocity(const Vec3& velocity)
{
    if (PhysicsBody* body = GetPhysicsBody())
        body->velocity = velocity;
}

const Vec3& Actor::GetVelocity() const
{
    return physics ? physics->velocity : kNoVelocity;
}

Vec3& Actor::GetVelocityRef()
{
    // Without a body the caller gets this one vector, shared by all actors and zeroed at each such
    // call, so a value written to it does not last.
    static Vec3 scratch;
    PhysicsBody* body = GetPhysicsBody();
    if (body)
        return body->velocity;
    scratch = kZero;
    return scratch;
}

float Actor::GetMass() const
{
    return physics ? physics->mass : 0.0f;
}

float Actor::GetGravity() const
{
    return physics ? physics->gravity : 0.0f;
}

void Actor::SetGravity(float factor)
{
    // A zero factor means the same as no body to GetGravity, so none is asked for.
    if (factor == 0.0f && !physics)
        return;
    if (PhysicsBody* body = GetPhysicsBody())
        body->gravity = factor;
}

float Actor::GetSpeed() const
{
    return GetVelocity().Length();
}

bool Actor::HasFiniteMass() const
{
    return physics && physics->HasFiniteMass();
}

// Mode 0 adds the vector straight to the velocity, mode 1 adds it to the motion requested of the
// actor, and mode 2 treats it as an impulse, so 10 on a mass of 5 adds 2. Other modes do nothing.
void Actor::ApplyForce(int32_t mode, int32_t, const Vec3& force)
{
    switch (mode) {
    case 0:
        if (PhysicsBody* body = GetPhysicsBody())
            body->velocity += force;
        break;
    case 1:
        motionRequest += force;
        break;
    case 2:
        // Mode 2 uses only a body that already exists, and the mass test guards the division.
        if (physics && physics->mass > 0.0f)
            physics->velocity += force * (1.0f / physics->mass);
        break;
    default:
        break;
    }
}

// ---- Collision responses ----

float Actor::ComputeImpulse(Actor* other, ContactRecord* contact)
{
    // -1 means that no response was computed. The body must be tested before ContactFriction,
    // which reads it unchecked.
    if (!physics || physics->inverseMass == 0.0f || !other || !contact)
        return -1.0f;
    float friction = ContactFriction(physics, other, contact);
    // The elasticities multiply, so 0.5 against 0.8 gives 0.4, and an other actor without a body
    // gives 0.
    float elasticity = (other->physics ? other->physics->elasticity : 0.0f) * physics->elasticity;
    return physics->RespondToSurface(other->physics, contact->GetNormal(), friction, elasticity);
}

void Actor::GetInertia(Vec3& out, const SpinInertiaComponent& spin)
{
    // A moment that is not positive does not turn: as good as immovable.
    const Vec3& m = spin.inertia;
    // Moments of (4, 0, -1) become (4, immovable, immovable). This keeps SpinResponse's divisions
    // finite and lets it recognise the axes that must not turn.
    out = Vec3{m.x > 0.0f ? m.x : PhysicsBody::kImmovableMass, m.y > 0.0f ? m.y : PhysicsBody::kImmovableMass,
               m.z > 0.0f ? m.z : PhysicsBody::kImmovableMass};
}

bool Actor::IsPushedBy(const Actor* a, const Actor* pusher)
{
    // A pusher of finite mass needs the push flag and at least five times the mass: 50 pushes 10
    // but not 11. A pusher without finite mass pushes whatever has one.
    if (pusher->HasFiniteMass())
        return a->HasFiniteMass() && (pusher->stateFlags & kStatePushes) &&
               pusher->physics->mass >= 5.0f * a->physics->mass;
    return a->HasFiniteMass();
}

float Actor::RespondToCollision(Actor* other, ContactRecord* contact, int32_t mode)
{
    if (!other || !contact)
        return 0.0f;
    const Vec3& n = contact->GetNormal();
    float friction = physics ? ContactFriction(physics, other, contact) : 0.0f;
    float otherElasticity = other->physics ? other->physics->elasticity : 0.0f;
    bool ownSpin = spinInertia != nullptr;
    bool otherSpin = other->spinInertia != nullptr;

    // The plain response covers two bodies without spin, and also a spinning other that has the
    // push flag, which is then not turned by the contact.
    if ((!ownSpin && !otherSpin) || (!ownSpin && otherSpin && (other->stateFlags & kStatePushes))) {
        if (HasFiniteMass() && mode == 0 && !IsPushedBy(other, this)) {
            // The other is treated as a fixed surface, and only this actor responds, when the
            // other has no finite mass, does not collide with this actor's category, is held, or
            // is heavy enough to push this one. Otherwise both bodies share the exchange.
            if (!other->HasFiniteMass() || !(other->collideMask & category) || other->IsHeld() ||
                IsPushedBy(this, other))
                return ComputeImpulse(other, contact);
            if (!other->physics)
                return 0.0f;
            return physics->ResolveCollision(*other->physics, n, friction, physics->elasticity);
        }
        // Here this actor does not give way, so the other responds. The normal is turned round for
        // it, and the motion left over after the contact becomes its push.
        if (other->HasFiniteMass()) {
            other->physics->RespondToSurface(physics, Vec3{-n.x, -n.y, -n.z}, friction, otherElasticity);
            other->OnLanded(contact->GetRemainingMotion(), this, &n);
        }
        return 0.0f;
    }
    if (!ownSpin) {
        // The actor linked as the previous ride gives no spin response. Without relations nothing
        // counts as ridden before.
        Actor* rodeBefore = relations && relations->previousRideLink.IsLinked()
                                ? static_cast<Actor*>(relations->previousRideLink.Owner())
                                : nullptr;
        if (other == rodeBefore)
            return 0.0f;
        if (SpinResponse(this, other, contact))
            other->OnLanded(contact->GetRemainingMotion(), this, &n);
        return 0.0f;
    }
    // Two spinning bodies do not respond to each other, because SpinResponse turns one spinner and
    // takes the mover as a body that does not turn.
    if (otherSpin)
        return 0.0f;
    if (SpinResponse(other, this, contact))
        other->OnLanded(contact->GetRemainingMotion(), this, &n);
    return 0.0f;
}

bool Actor::SlidePlane(int32_t kind, ContactRecord* contact, Vec3& motion)
{
    Vec3 n = contact ? contact->GetNormal() : kZero;
    // A floor or ceiling has no wall to slide along.
    if ((kind != 1 && kind != 2) || !contact || !VectorFlattenXZ(n)) {
        motion = kZero;
        return false;
    }
    // The slide is horizontal, to match the flattened normal.
    motion.y = 0.0f;
    // A negative value means motion into the wall. Motion (1, 0, -1) against normal (0, 0, 1)
    // gives -1 and becomes (1, 0, 0.01).
    float into = Dot(motion, n);
    if (into <= 0.0f) {
        // Along the wall, and out of it by a hundredth.
        motion -= n * (1.01f * into);
        return true;
    }
    // Motion that already leads away from the wall is not a slide: it is cancelled and the answer
    // is false.
    motion.x = 0.0f;
    motion.z = 0.0f;
    return false;
}

// ---- Landing ----

Actor* Actor::GetGround() const
{
    return groundLink.IsLinked() ? static_cast<Actor*>(groundLink.Owner()) : nullptr;
}

void Actor::OnLanded(const Vec3& pushBy, Actor* ground, const Vec3* normal)
{
    // A held actor or one without finite mass cannot be pushed, so neither its ground link nor its
    // push changes.
    if (IsHeld() || !HasFiniteMass())
        return;
    behaviourFlags |= kBehaviourPushPending;
    groundLink.LinkTo(ground);
    // The push gathered so far is kept, because the landing test below compares it with the new
    // one. Pushes from several contacts add up.
    Vec3 before = push;
    push += pushBy;
    if (normal)
        push -= *normal * 0.01f;
    // It counts as a landing only when the new push opposes the one already gathered. With (0, -1,
    // 0) before and (0, 0.2, 0) now the product is -0.2 and the events fire; with no earlier push
    // it is 0 and they do not. A platform is told before the actor itself.
    if (Dot(before, pushBy) < 0.0f && (stateFlags & kStateLands)) {
        if (ground && (ground->stateFlags & kStatePlatform))
            ground->OnLandedOnBy(this);
        OnLandedOn(ground);
    }
}

void Actor::CheckLanding()
{
    const ActorUpdateScratch& scratch = GetActorUpdateScratch();
    Actor* ground = GetGround();
    // This applies to actors that can land and whose ground is either a platform or not an actor
    // at all.
    if ((stateFlags & kStateLands) && (!ground || (ground->stateFlags & kStatePlatform))) {
        float length = scratch.pushLength;
        // The distance really covered along the push is compared with the length asked for. With
        // length 1 and 0.5 covered, a push of 0.95 * 0.5 = 0.475 is armed and the landing events
        // fire; with 0.9 covered, 0.095 is armed without them.
        float moved = Dot(position - scratch.savedPosition, scratch.pushDirection);
        if (moved < 0.95f * length) {
            // Still on the ground: the push is armed again.
            OnLanded(scratch.pushDirection * (0.95f * (length - moved)), ground, nullptr);
            if (moved < 0.8f * length) {
                if (ground)
                    ground->OnLandedOnBy(this);
                OnLandedOn(ground);
            }
            return;
        }
    }
    // The push was carried out almost in full, or the actor does not qualify, so the ground is let
    // go.
    groundLink.LinkTo(nullptr);
}

void Actor::StartFalling()
{
    if (IsHeld())
        return;
    PhysicsBody* body = GetPhysicsBody();
    if (!body)
        return;
    // PhysicsStep skips a body whose inverse mass is zero, so one without finite mass gets a mass
    // here in order to fall. A gravity factor that is already set is kept.
    if (!body->HasFiniteMass())
        body->SetMass(100.0f);
    if (body->gravity == 0.0f)
        body->gravity = 1.0f;
    // The follower is deleted so that UpdatePathFollowing no longer acts on the falling actor.
    SetPathFollower(nullptr);
}

// ---- The physics step ----

void Actor::PhysicsStepCallback(void* object, float dt)
{
    // The object must have been an Actor pointer when it was turned into void*, as the cast does
    // not adjust or check it.
    static_cast<Actor*>(object)->PhysicsStep(dt);
}

// Forces are gathered first, then integrated into the velocity, and the velocity last becomes
// requested motion. The order matters, since each stage uses the result of the one before, and
// each has its own state flag.
void Actor::PhysicsStep(float dt)
{
    Actor* actor = this;
    PhysicsBody* body = actor->physics;
    if (actor->IsHeld() || !body || body->inverseMass == 0.0f || actor->GetLinkListOwner())
        return;
    ActorUpdateScratch& scratch = GetActorUpdateScratch();
    Vec3 g = LevelGravity(actor);

    // The force fields of the regions that contain the actor.
    if ((actor->stateFlags & kStateTrackVolumes) && actor->relations && !actor->relations->volumes.IsEmpty()) {
        float factor = 1.0f;
        // In a fluid the fields grow with the immersion: 0.2 gives a factor of 0.5, squared to
        // 0.25, and 0.3 gives 1. Out of a fluid they act in full.
        if (actor->fluid && actor->fluid->immersion > 0.0f)
            factor = (actor->fluid->immersion - 0.1f) / 0.2f;
        for (ActorRef& ref : actor->relations->volumes) {
            if (Region* region = KindCast<Region>(ref.Get()))
                region->ApplyFields(actor, dt, g, factor * factor);
        }
    }

    if ((actor->stateFlags & kStateGravity) && !ModeSuspendsGravity(actor) && body->gravity != 0.0f) {
        Vec3 pull = g * body->gravity;
        if (body->HasFiniteMass()) {
            body->AddForce(pull, body->mass);
            // The speed that gravity adds in this step is noted so that it can be taken out again
            // below: a pull of -10 over 0.02 seconds is -0.2.
            scratch.gravityVelocity = pull * dt;
        }
        bool grounded = actor->extras && actor->extras->groundMovement && actor->extras->groundMovement->mode;
        // A rider gets a little extra downward motion, which presses it onto its ride, unless it
        // is asked to move up by more than 0.01 or ground movement is active.
        if (actor->GetRideTarget() && actor->motionRequest.y <= 0.01f && !grounded)
            actor->motionRequest.y -= 0.1f;
    }

    if (actor->stateFlags & kStateIntegrateForces) {
        body->Integrate(dt);
        GroundMovement* movement = actor->extras ? actor->extras->groundMovement : nullptr;
        GroundContact* contact = actor->GetGroundContact();
        // With ground movement active, gravity's share is taken back out of the velocity so that
        // no fall speed builds up on the ground. Only an enabled contact that touches nothing
        // prevents this, and then the fall goes on gathering speed.
        if (movement && movement->mode && (!contact || !contact->enabled || contact->hasContact)) {
            body->velocity -= scratch.gravityVelocity;
            scratch.gravityVelocity = kZero;
        } else if (body->velocity.y >= 0.0f) {
            // A body that is not moving down keeps no gravity share on record; for a falling one
            // the noted value stays.
            scratch.gravityVelocity = kZero;
        }
    } else {
        // The forces were not integrated in this step, so gravity has added no speed that could be
        // taken out.
        scratch.gravityVelocity = kZero;
    }

    if (actor->stateFlags & kStateVelocityMoves) {
        // The speed has to be limited before it becomes motion, or the requested distance would
        // exceed the limit. A velocity of 5 over 0.02 seconds requests 0.1.
        body->ClampSpeed();
        actor->motionRequest += body->velocity * dt;
    }
}
