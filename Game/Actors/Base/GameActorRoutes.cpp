// A game actor's way over the level's navigation graph: the node it is
// at, a route of the next four nodes planned toward the goal's node, and
// the move target along it, offset at random within each node's tolerance.
// Without a graph (or with IgnoreNav) the actor steers straight at its goal.
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// Link types that change how a route is walked.
constexpr int32_t kLinkClimb = 2;   // taken by the node tracking only toward a smaller height difference
constexpr int32_t kLinkJump = 4;
constexpr int32_t kLinkCrawl = 10;

// Gives -1 for a missing link, which matches none of the special types, so the callers treat it as
// an ordinary one.
int32_t LinkType(NavData* graph, int32_t link)
{
    NavLink* record = graph->GetLink(link);
    return record ? record->linkType : -1;
}

} // namespace

NavData* GameActor::GetNavData() const
{
    return m_ignoreNav || !level ? nullptr : level->GetNavData();
}

// Sets the goal and steers at once but plans nothing; PlanRoute has to fill the route.
void GameActor::SetMoveGoal(const Vec3& point)
{
    m_goalPoint = point;
    if (NavData* graph = GetNavData())
        m_goalNavNode = int16_t(graph->FindNearestNode(point));
    // Must come before FollowRoute, which replaces this straight target when it has a route node
    // and leaves it standing when the route is empty.
    SetMoveTarget(point);
    FollowRoute();
}

void GameActor::ClearRoute()
{
    // An empty first slot also makes the next PlanRoute search again, even for an unchanged goal.
    for (int16_t& node : m_route)
        node = -1;
}

bool GameActor::IsOnLastRouteNode() const
{
    return m_route[0] != -1 && m_route[1] == -1 && m_route[0] == m_navNode;
}

bool GameActor::AdvanceRoute()
{
    // {5, 8, 9, 12} becomes {8, 9, 12, -1}. False means that the route is used up.
    m_route[0] = m_route[1];
    m_route[1] = m_route[2];
    m_route[2] = m_route[3];
    m_route[3] = -1;
    return m_route[0] != -1;
}

float GameActor::DistanceSquaredToNavNode(int32_t node)
{
    NavData* graph = GetNavData();
    NavNode* record = graph ? graph->GetNode(node) : nullptr;
    if (!record)
        return NavData::kNearestLimit;
    // Height counts only for a live, colliding actor that is in water or off the ground. On the
    // ground just the horizontal distance is used.
    const bool solid = (stateFlags & kStateCollides) && alive && collisionShapes && !collisionShapes->IsEmpty();
    if (solid && (IsInWater() || !IsOnGround()))
        return (record->position - position).LengthSquared();
    return DistanceSquaredXZToNavNode(node);
}

float GameActor::DistanceSquaredXZToNavNode(int32_t node)
{
    NavData* graph = GetNavData();
    NavNode* record = graph ? graph->GetNode(node) : nullptr;
    if (!record)
        return NavData::kNearestLimit;
    const float dx = record->position.x - position.x;
    const float dz = record->position.z - position.z;
    return dx * dx + dz * dz;
}

void GameActor::UpdateNavNode()
{
    NavData* graph = GetNavData();
    if (!graph)
        return;
    Vec3 base;
    GetTopCenter(base);
    // Only an actor without a valid node searches the whole graph. Later calls move at most one
    // link, so the tracked node follows the graph's connections.
    if (m_navNode == -1 || !graph->GetNode(m_navNode)) {
        m_navNode = int16_t(graph->FindNearestNode(base));
        return;
    }
    const bool inWater = IsInWater();
    auto measure = [&](int32_t node) {
        return inWater ? DistanceSquaredToNavNode(node) : DistanceSquaredXZToNavNode(node);
    };
    float best = measure(m_navNode);
    int32_t bestNode = m_navNode;
    const float rise = Fabs(base.y - graph->GetNode(m_navNode)->position.y);
    // On a route the next route node is the only candidate, which keeps the actor from being drawn
    // to side nodes it passes.
    if (m_followingRoute && m_route[0] != -1 && IsOnGround()) {
        if (measure(m_route[0]) < best)
            bestNode = m_route[0];
    } else {
        int32_t neighbours[2 * NavNode::kMaxConnections];
        int32_t links[2 * NavNode::kMaxConnections];
        const int32_t count = graph->GetNeighbours(m_navNode, neighbours, links);
        for (int32_t i = 0; i < count; ++i) {
            NavNode* neighbour = graph->GetNode(neighbours[i]);
            if (!neighbour)
                continue;
            const float d = measure(neighbours[i]);
            if (d >= best)
                continue;
            // With the base at height 3 and the current node at 0 the rise is 3. A climb to a node
            // at 5 is allowed, being 2 away, but one to a node at 7 is refused, being 4 away, even
            // if it is nearer horizontally.
            if (LinkType(graph, links[i]) == kLinkClimb && !(Fabs(base.y - neighbour->position.y) < rise))
                continue;
            best = d;
            bestNode = neighbours[i];
        }
    }
    // FollowRoute needs the node just left to find the link being walked.
    if (bestNode != m_navNode)
        m_previousNavNode = m_navNode;
    m_navNode = int16_t(bestNode);
}

int32_t GameActor::PlanRoute()
{
    NavData* graph = GetNavData();
    if (!graph || m_goalNavNode == -1 || m_goalNavNode == m_navNode || m_navNode == -1)
        return 1;
    // The route still holds while its next node is here or one link away.
    if (m_goalNavNode == m_plannedGoalNode && m_route[0] != -1 &&
        (m_route[0] == m_navNode || graph->FindLink(m_navNode, m_route[0]) != -1))
        return 1;
    // The order matters: reset, add the goal, search, then read the path. A search that falls
    // short still yields a path, and m_routeComplete tells FollowRoute to stop at its end. Goals
    // more than four nodes away are reached by planning again when the slots run out.
    graph->ResetSearch();
    graph->AddGoalNode(m_goalNavNode);
    m_routeComplete = graph->FindPath(m_navNode, this) ? 1 : 0;
    int32_t path[4];
    graph->BuildPath(path, 4);
    for (int32_t i = 0; i < 4; ++i)
        m_route[i] = int16_t(path[i]);
    m_plannedGoalNode = m_goalNavNode;
    return 1;
}

void GameActor::FollowRoute()
{
    m_crawling = 0;
    NavData* graph = GetNavData();
    // Once on the goal's node the actor heads for the exact goal point, not the node.
    if (!graph || m_goalNavNode == -1 || m_goalNavNode == m_navNode) {
        SetMoveTarget(m_goalPoint);
        m_followingRoute = 0;
        return;
    }
    // A search that fell short: stop at the nearest node it reached.
    if (!m_routeComplete && IsOnLastRouteNode()) {
        if (NavNode* here = graph->GetNode(m_navNode))
            SetMoveTarget(here->position);
        return;
    }
    if (m_route[0] != -1) {
        // When the actor is already at the next node, the link in use is the one that led there:
        // coming from 4 and now at 7 with 7 still first in the route, it is 4 to 7.
        const int32_t from = m_navNode == m_route[0] ? m_previousNavNode : m_navNode;
        const int32_t linkIndex = graph->FindLink(from, m_route[0]);
        NavLink* link = graph->GetLink(linkIndex);
        if (link) {
            if (link->linkType == kLinkCrawl) {
                RequestStateByName("ProneCrawl");
                m_crawling = 1;
            } else {
                m_crawling = 0;
            }
            if (link->linkType == kLinkJump)
                Jump();
        }
        m_currentRouteLink = link;
        NavNode* next = graph->GetNode(m_route[0]);
        const float tolerance = next ? next->tolerance : 0.0f;
        // Arrival needs both the distance and the tracked node to agree. A node with zero
        // tolerance is never passed by this test.
        if (next && DistanceSquaredToNavNode(m_route[0]) < tolerance * tolerance && m_navNode == m_route[0]) {
            if (!AdvanceRoute())
                return;
            // The link just ahead after the advance; a jump that starts at this node must begin
            // now.
            if (LinkType(graph, graph->FindLink(m_navNode, m_route[0])) == kLinkJump)
                Jump();
        }
    }
    NavNode* next = graph->GetNode(m_route[0]);
    if (m_route[0] == -1 || !next)
        return;
    // Drawn once per node, so the target does not jitter between calls. A tolerance of 3 gives up
    // to 2 on each axis, at most about 2.83 from the node, so the target stays within the arrival
    // distance.
    if (m_offsetNode != m_route[0]) {
        const float reach = next->tolerance * (2.0f / 3.0f);
        const float x = RandomFloat(-reach, reach);
        const float z = RandomFloat(-reach, reach);
        m_routeOffset = Vec3{x, 0.0f, z};
        m_offsetNode = m_route[0];
    }
    SetMoveTarget(next->position + m_routeOffset);
    m_followingRoute = 1;
}
