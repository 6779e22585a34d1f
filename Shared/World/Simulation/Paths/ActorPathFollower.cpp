/*
 * Carries an actor along a path, either by the clock or by sliding under its own velocity. Attach
 * picks the start node and the offset, then Update runs one of the two modes. Both modes work out
 * the motion first and then call Step, which advances the time and records the nodes reached or
 * left. The path can be taken away during a sweep or a step, so it is tested again before further
 * use.
 */
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

namespace {

#define FIELD(member) int32_t(offsetof(ActorPathFollower::Keys, member))
const PropertyTableRow kFollowerTable[] = {
    {"FreePathY", PropertyReader::kBool, FIELD(freeY), nullptr},
    {"SlidesOnPath", PropertyReader::kBool, FIELD(slides), nullptr},
    {"PathEndBounce", PropertyReader::kFloat, FIELD(endBounce), nullptr},
    {"PathRelease1Speed", PropertyReader::kFloat, FIELD(startReleaseSpeed), nullptr},
    {"PathRelease2Speed", PropertyReader::kFloat, FIELD(endReleaseSpeed), nullptr},
    {"PathFriction", PropertyReader::kFloat, FIELD(friction), nullptr},
    {"PathPush", PropertyReader::kFloat, FIELD(push), nullptr},
    {"PathSlideWarpsBack", PropertyReader::kBool, FIELD(warpBack), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

const Vec3 kZero{0.0f, 0.0f, 0.0f};

// y dropped and x, z normalised (left at zero when both are).
void Flatten(Vec3& v)
{
    v.y = 0.0f;
    if (v.x != 0.0f || v.z != 0.0f)
        v.Normalize();
}

} // namespace

bool ActorPathFollower::IsProperty(PropertyReader& reader)
{
    return reader.FindTableRow(kFollowerTable) != nullptr;
}

bool ActorPathFollower::ReadProperty(PropertyReader& reader)
{
    return reader.ReadTableProperty(&keys, kFollowerTable) || PathFollower::ReadProperty(reader);
}

void ActorPathFollower::SetPath(Path* newPath)
{
    path = newPath;
    // Time zero takes the start node without evaluating the spline, so this may run before the
    // arc-length times are set.
    SetTime(0.0f);
    if (path && keys.slides)
        path->spline.SetArcLengthTimes();
}

void ActorPathFollower::SetTime(float t)
{
    time = t;
    // Lets a paused follower run one more Update, so that the actor still goes to the new time.
    timeSet = 1;
    if (!path)
        return;
    nextNode = -1;
    if (t != 0.0f) {
        Vec3 ignored;
        currentNode = path->spline.Evaluate(t, ignored);
    } else {
        arrivedNode = currentNode = startNode;
        departedNode = -1;
    }
}

void ActorPathFollower::Attach(Actor* actor)
{
    if (!actor || !CanMove())
        return;
    const PathSpline& spline = path->spline;
    // After a warp back the actor's start position is used instead of its current one; the flag
    // serves for one attach.
    Vec3 reference = attachFromStart ? actor->startPosition : actor->position;
    attachFromStart = 0;
    bool closest = path->StartsAtClosestNode();
    startNode = closest ? spline.FindNearestNode(reference) : 0;
    const PathNode& start = *spline.GetNode(startNode);
    SetTime(start.enterTime);
    // Starting at node 0 keeps the actor's distance from it: with the node at x 10 and the actor
    // at x 12, every later path point is shifted by 2. Starting at the closest node drops the
    // offset and puts the actor on the path.
    offset = closest ? kZero : reference - start.GetPosition();
    if (PhysicsBody* body = actor->physics) {
        body->velocity = kZero;
        body->force = kZero;
    }
    actor->motionRequest = kZero;
    Vec3 position;
    Quaternion rotation;
    bool turns = spline.useRotation != 0;
    path->Evaluate(time, position, turns ? &rotation : nullptr);
    if (closest)
        actor->SetPosition(position);
    if (turns)
        actor->SetRotationQuat(rotation);
    SetAttachPending(0);
    if (!keys.slides)
        actor->stateFlags &= ~uint32_t(Actor::kStateVelocityMoves);
}

void ActorPathFollower::Update(Actor* actor, float dt, const Vec3* extraOffset)
{
    if (!actor || !CanMove())
        return;
    // While paused, the node events are cleared so they do not repeat; a freshly set time passes
    // through with a zero step.
    if (paused) {
        if (!timeSet) {
            arrivedNode = departedNode = -1;
            return;
        }
        dt = 0.0f;
    }
    if (keys.slides)
        SlidingUpdate(actor, dt);
    else
        TimedUpdate(actor, dt, extraOffset);
    timeSet = 0;
}

void ActorPathFollower::TimedUpdate(Actor* actor, float dt, const Vec3* extraOffset)
{
    float step = GetStep(dt);
    Vec3 point;
    Quaternion rotation;
    actor->ComputeOrientation(rotation);
    Vec3 scale = actor->scale;
    // Looks ahead to where Step will bring the time, as Step itself may end the path.
    path->Evaluate(forward ? time + step : time - step, point, &rotation, &scale);
    point += offset;
    if (extraOffset)
        point += *extraOffset;
    Vec3 delta = point - actor->position;
    // The velocity is the one that covers the distance in this step: 1 unit in a step of 0.5 gives
    // 2. A zero step would divide by zero, so it gives rest.
    if (PhysicsBody* body = actor->GetPhysicsBody())
        body->velocity = step != 0.0f ? delta / step : kZero;
    // After a jump the actor is placed directly; otherwise the distance is added to its requested
    // motion.
    if (jumped) {
        actor->SetPosition(point);
        jumped = 0;
    } else {
        actor->motionRequest += delta;
    }
    Step(step);
    if (path && path->spline.useRotation)
        actor->MoveWithCollision(nullptr, &rotation, nullptr, 0);
    if (path && path->spline.useScale)
        actor->SetScaleWithCollision(scale, 0, nullptr);
}

Vec3 ActorPathFollower::Direction() const
{
    Vec3 direction = path->spline.GetDirection(time);
    // With free y the direction is level, so falling or rising does not count as speed along the
    // path.
    if (keys.freeY)
        Flatten(direction);
    return direction;
}

void ActorPathFollower::SlidingUpdate(Actor* actor, float dt)
{
    const PathSpline& spline = path->spline;
    Vec3 direction = Direction();
    Vec3 velocity = actor->physics ? actor->physics->velocity : kZero;
    float keptY = velocity.y;
    // The push enters only the step, not the body's velocity, so it does not build up from frame
    // to frame.
    float push = IsReturning() ? -keys.push : keys.push;
    float s = Dot(velocity, direction);
    PhysicsBody* body = actor->GetPhysicsBody();
    float friction = keys.friction * (body ? body->friction : 0.0f);
    // Friction slows the speed toward zero but not past it: a loss of 0.2 turns 5 into 4.8 and
    // -0.1 into 0.
    if (friction != 0.0f) {
        float loss = dt * friction;
        if (s > 0.0f)
            s = s > loss ? s - loss : 0.0f;
        else if (s < 0.0f)
            s = -s > loss ? s + loss : 0.0f;
    }
    if (body) {
        body->velocity = direction * s;
        if (keys.freeY)
            body->velocity.y = keptY;
    }

    // The slide runs in path time: positive toward the path's end.
    float step = dt * (s + push);
    bool hitStart = false, hitEnd = false;
    // An open path cuts the step to land exactly on its end: at time 9.8 of 10, a step of 0.5
    // becomes 0.2. Resting at time 0 also counts as hitting the start.
    if (spline.type != PathSpline::kClosed) {
        if (time + step <= 0.0f) {
            step = -time;
            hitStart = true;
        } else if (time + step >= spline.period) {
            step = MaxFloat(spline.period - time, 0.0f);
            hitEnd = true;
        }
    }
    Vec3 point;
    path->Evaluate(time + step, point);
    Vec3 motion = point + offset - actor->position;
    // The height then follows the actor's own vertical speed, not the path.
    if (keys.freeY)
        motion.y = dt * keptY;
    ContactRecord contact;
    bool clear = actor->SweepTest(motion, &contact, nullptr, nullptr);
    if (!path)
        return;  // the sweep's touches ran scripts that took the path away
    // Only the part of the step before the contact counts: 0.4 with a hit at 0.25 becomes 0.1. The
    // end was not reached, so there is no bounce or release.
    if (!clear) {
        step *= contact.m_hit.t;
        hitStart = hitEnd = false;
    }
    // Step takes a length without sign, so the direction goes into the forward flag first.
    SetForward(step >= 0.0f);
    Step(step < 0.0f ? -step : step);
    if (!path || !body)
        return;

    Vec3 after = Direction();
    // Turns the velocity to the path's direction at the new time, keeping only the part along it.
    body->velocity = after * Dot(body->velocity, after);
    if (keys.freeY)
        body->velocity.y = keptY;

    if (!hitStart && !hitEnd)
        return;
    // A release speed of 0 always lets go, a positive one lets go at that speed or faster, and a
    // negative one, the default, never does.
    float release = hitStart ? keys.startReleaseSpeed : keys.endReleaseSpeed;
    if (release == 0.0f || (release > 0.0f && release <= body->velocity.Length())) {
        actor->SetPath(nullptr);
        // Off the path, the actor's velocity has to move it again.
        actor->stateFlags |= Actor::kStateVelocityMoves;
        return;
    }
    if (keys.freeY) {
        body->velocity.x *= -keys.endBounce;
        body->velocity.z *= -keys.endBounce;
    } else {
        body->velocity *= -keys.endBounce;
    }
    // Asks for a new attach, which will measure from the actor's start position.
    if (hitEnd && keys.warpBack) {
        attachPending = 1;
        attachFromStart = 1;
    }
}

ActorPathFollower::NodePair ActorPathFollower::PairAt(float t) const
{
    Vec3 ignored;
    const PathSpline& spline = path->spline;
    int32_t node = spline.Evaluate(t, ignored);
    const PathNode* at = spline.GetNode(node);
    bool returning = spline.type == PathSpline::kPingPong && spline.IsReturning(t);
    // The dwell includes its enter time but not its exit time, so a node with equal times has no
    // dwell. The way back of a ping-pong path has its own times.
    bool dwelling = at && (returning ? at->reverseEnterTime <= t && t < at->reverseExitTime
                                     : at->enterTime <= t && t < at->exitTime);
    int32_t neighbour = spline.NextNodeIndex(node, !forward || returning);
    return NodePair{node, neighbour, dwelling};
}

void ActorPathFollower::Step(float step)
{
    if (!path)
        return;
    // Only the states before and after the advance are compared, so a step across several nodes
    // reports just the last.
    NodePair before = PairAt(time);
    Advance(step);
    if (!path)
        return;
    NodePair now = PairAt(time);
    // Still at the same node, the one possible event is the end of its dwell: with a dwell from 2
    // to 3, going from 2.9 to 3.1 departs.
    if (before.node == now.node && before.neighbour == now.neighbour) {
        arrivedNode = -1;
        departedNode = before.dwelling && !now.dwelling ? now.node : -1;
        return;
    }
    arrivedNode = currentNode = now.node;
    // A node reached with no dwell in progress is arrived at and departed from in the same step.
    if (!now.dwelling)
        nextNode = departedNode = now.node;
    else
        departedNode = -1;
}
