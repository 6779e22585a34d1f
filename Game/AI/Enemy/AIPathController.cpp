/*
 * Walks an AI along a spline's nodes with its own locomotion. A call to Update first serves any
 * wait at the current node, then idles the AI at the end of the path, then handles arrival at the
 * next node with its causes, and last steers toward the node after it. currentNode is the node
 * last reached, and the leg under way runs from it to NextNode() in the direction held by forward.
 * SetPath has to come before Attach, because it puts the start at node 0 and Attach then moves it
 * to the nearest node.
 */
#include "Game/AI/Enemy/AIPathController.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Shell/World/GamePathNode.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

void AIPathController::SetPath(Path* newPath)
{
    PathFollower::SetPath(newPath);
    // The start is zeroed as well, so a Reset before any Attach goes back to node 0.
    startNode = 0;
    currentNode = 0;
    SetForward(true);
}

void AIPathController::Reset()
{
    currentNode = -1;
    // With -1 here the next departure records its own node as the previous one.
    departedNode = -1;
    SetForward(true);
    m_waiting = 0;
    currentNode = startNode;
}

void AIPathController::Attach(Actor* actor)
{
    SnapToNearestNode(actor);
}

void AIPathController::SnapToNearestNode(Actor* actor)
{
    // Node 0 stands when there is no path, no actor or no node. The result goes into startNode
    // too, so a later Reset returns here and not to the path's first node.
    int32_t nearest = 0;
    if (path && actor && path->GetSpline().GetNodeCount() > 0)
        nearest = path->GetSpline().FindNearestNode(actor->position);
    startNode = nearest;
    currentNode = nearest;
}

void AIPathController::Step(float) {}

PathNode* AIPathController::Node(int32_t index) const
{
    return path ? path->GetSpline().GetNode(index) : nullptr;
}

int32_t AIPathController::NextNode() const
{
    // The spline takes a reverse flag, hence the negation of forward.
    return path ? path->GetSpline().NextNodeIndex(currentNode, !forward) : -1;
}

bool AIPathController::IsNodeReached(Actor* actor, int32_t index) const
{
    PathNode* node = Node(index);
    if (!node || !actor)
        return false;
    const float dx = node->position.x - actor->position.x;
    const float dz = node->position.z - actor->position.z;
    // Compares squares to spare the root: with a radius of 2 and offsets of 1 and 1, 4 > 2 counts
    // as reached. The test is strict, so a radius of 0 is not met even on the spot.
    return node->arrivalRadius * node->arrivalRadius > dx * dx + dz * dz;
}

const char* AIPathController::TravelMode(int32_t index) const
{
    // A node that is not a GamePathNode gives an empty text rather than null, so callers may test
    // mode[0] at once.
    const GamePathNode* node = dynamic_cast<const GamePathNode*>(Node(index));
    if (!node)
        return "";
    const String& mode = forward ? node->GetGameFields().forwardMode : node->GetGameFields().reverseMode;
    return mode.CStr();
}

bool AIPathController::Wait(EnemyAI* ai, float dt)
{
    PathNode* node = Node(currentNode);
    // The wait has no timer of its own: it compares the time in the AI's present state with the
    // stop time, so whatever restarts that time also restarts the wait.
    const float inState = ai->modeState ? ai->modeState->timeInMode : 0.0f;
    if (node && inState <= node->stopTime) {
        const GamePathNode* game = dynamic_cast<const GamePathNode*>(node);
        const String* lookAt = game ? &game->GetGameFields().lookAt : nullptr;
        if (lookAt && !lookAt->IsEmpty()) {
            // A name no actor bears faces nothing, not even the node's facing.
            Actor* watched = ai->GetLevel() ? ai->GetLevel()->FindActorByName(lookAt->CStr()) : nullptr;
            // While the turn is still outside the tolerance the function returns early, so the
            // stop mode below is requested only once the AI faces the right way.
            if (watched && Fabs(ai->TurnTowardPoint(watched->position, dt)) >= kFacingTolerance)
                return true;
        } else if (path->GetSpline().useRotation && node->hasRotation) {
            if (Fabs(ai->TurnToYaw(QuaternionHeading(node->rotation), dt)) >= kFacingTolerance)
                return true;
        }
        if (game && !game->GetGameFields().stopMode.IsEmpty())
            ai->RequestStateByName(game->GetGameFields().stopMode.CStr());
        return true;
    }
    // The wait is over. False lets Update carry on with the next leg in the same frame.
    const char* mode = TravelMode(currentNode);
    if (mode[0])
        ai->RequestStateByName(mode);
    else if (ai->m_pendingState)
        ai->SetMoveStateOverride(ai->m_pendingState);
    else
        ai->SetWalkPace();
    ai->MoveToMoveTarget(dt);
    m_waiting = 0;
    return false;
}

void AIPathController::Update(Actor* actor, float dt, const Vec3*)
{
    EnemyAI* ai = AsEnemyAI(actor);
    if (!path || !ai)
        return;
    if (m_waiting && Wait(ai, dt))
        return;
    // Reaching the target node ends the walk; the AI is put to idle again on each later call until
    // one of the two nodes changes.
    if (currentNode == targetNode) {
        ai->GoIdle();
        return;
    }
    int32_t next = NextNode();
    if (next == -1) {
        ai->GoIdle();
        return;
    }
    if (IsNodeReached(ai, next)) {
        ai->m_pathNodeReached = 1;
        currentNode = next;
        // The turn round must precede the second NextNode call, so that the new leg already runs
        // the other way. On nodes 0 to 4, reaching 4 clears forward and reaching 0 sets it again.
        if (path->GetSpline().type == PathSpline::kPingPong) {
            if (forward && next == path->GetSpline().GetLastNodeIndex())
                SetForward(false);
            else if (!forward && next == 0)
                SetForward(true);
        }
        // Stored before the cause fires, so that anything it triggers can read the node.
        arrivedNode = next;
        ai->FireCause(CauseId::PathArrive, ai, nullptr);
        PathNode* node = Node(next);
        // A stop ends the frame here; the departure steps below belong to nodes passed without
        // one.
        if (node && node->stopTime > 0.0f) {
            ai->GoIdle();
            m_waiting = 1;
            return;
        }
        next = NextNode();
        if (next == -1) {
            ai->GoIdle();
            return;
        }
        // On reaching node 3 as the first departure, departedNode goes from -1 to 3,
        // m_previousDeparted becomes 3, and after the cause departedNode holds 4, the node ahead.
        if (departedNode == -1)
            departedNode = currentNode;
        m_previousDeparted = departedNode;
        ai->FireCause(CauseId::PathDepart, ai, nullptr);
        departedNode = next;
    }
    PathNode* node = Node(next);
    if (!node) {
        ai->GoIdle();
        return;
    }
    // Until a first node has been reached the AI may be far from the path, so the node is set as a
    // goal. After that it heads straight for each node with route following off.
    if (ai->m_pathNodeReached) {
        ai->SetMoveTarget(node->position);
        ai->m_followingRoute = 0;
    } else {
        ai->SetMoveGoal(node->position);
    }
    // The node behind decides how the leg is travelled, not the one ahead.
    const char* mode = TravelMode(currentNode);
    if (mode[0])
        ai->SetMoveStateOverrideByName(mode);
    else if (ai->m_pendingState)
        ai->SetMoveStateOverride(ai->m_pendingState);
    else
        ai->SetWalkPace();
    ai->MoveToMoveTarget(dt);
}
