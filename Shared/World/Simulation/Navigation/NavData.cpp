/*
 * Owns the navigation graph and runs a best-first search over it for one traveller at a time.
 * After nodes and links are added, PostLoad repairs their indices and binds links to actors;
 * Update then re-tests some links a frame at a time. A query runs ResetSearch, AddGoalNode,
 * FindPath and BuildPath in that order, because the search's costs and parents live in the nodes
 * themselves. The flattened hop table and the nearest-node grid are built on first need and
 * cleared by the calls that change the graph.
 */
#include "Shared/World/Simulation/Navigation/NavData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// Actors with this category bit decide the links bound to them (doors).
constexpr uint32_t kDoorCategory = 0x4;

float DistanceSquared(const Vec3& a, const Vec3& b)
{
    return (a - b).LengthSquared();
}

// The heap's order: the smallest f on top, then the lowest index. An open
// entry is its f and node as one integer that sorts in that order for any
// f but NaN (the float's bits made to sort as unsigned numbers, -0 taken as
// +0, which it equals, the node below them), so that the heap compares
// without branches. The f comes back exactly, but for -0's sign.
uint64_t OpenKey(float f, int32_t node)
{
    const uint32_t bits = std::bit_cast<uint32_t>(f + 0.0f);
    // Negative floats grow as unsigned numbers when they should shrink, so their bits are
    // inverted; the others get the top bit to sort above them. So -2 gives 0x3fffffff, -1 gives
    // 0x407fffff and 1 gives 0xbf800000, in rising order.
    const uint32_t ordered = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    return uint64_t(ordered) << 32 | uint32_t(node);
}
float KeyF(uint64_t key)
{
    const uint32_t ordered = uint32_t(key >> 32);
    // A set top bit marks a value that was not negative, so clearing it restores the float;
    // otherwise the inversion is undone.
    return std::bit_cast<float>(ordered & 0x80000000u ? ordered & 0x7fffffffu : ~ordered);
}
int32_t KeyNode(uint64_t key)
{
    return int32_t(uint32_t(key));
}
// The same order compared as floats: the order once a NaN is in the heap.
bool FloatLater(uint64_t a, uint64_t b)
{
    // The standard heap keeps its greatest element on top, so answering "later" for the larger f
    // brings the smallest up. Against a NaN neither side is later.
    const float fa = KeyF(a), fb = KeyF(b);
    return fa != fb ? fa > fb : KeyNode(a) > KeyNode(b);
}

} // namespace

NavData::~NavData()
{
    DeleteAll();
    goals.Erase(0, goals.Count());
}

int32_t NavData::AddNode(NavNode* node)
{
    // An empty m_firstHop can never have the node count plus one entries, so the next FindPath
    // gathers the hops again. A null node is not stored, but the count is returned all the same.
    m_firstHop.clear();
    m_nearest.Clear();
    if (node)
        nodes.PushBack(node);
    return int32_t(nodes.Count());
}

int32_t NavData::AddLink(NavLink* link)
{
    m_firstHop.clear();
    m_nearest.Clear();
    if (link)
        links.PushBack(link);
    return int32_t(links.Count());
}

void NavData::DeleteAll()
{
    m_firstHop.clear();
    m_nearest.Clear();
    for (size_t i = nodes.Count(); i-- > 0;)
        delete nodes[i];
    nodes.Erase(0, nodes.Count());
    for (size_t i = links.Count(); i-- > 0;)
        delete links[i];
    links.Erase(0, links.Count());
    // These pointers are borrowed from links, whose targets were just deleted, so the list must be
    // emptied with them.
    recheckedLinks.Erase(0, recheckedLinks.Count());
    recheckCursor = -1;
}

NavNode* NavData::GetNode(int32_t index) const
{
    return index >= 0 && size_t(index) < nodes.Count() ? nodes[size_t(index)] : nullptr;
}

NavLink* NavData::GetLink(int32_t index) const
{
    return index >= 0 && size_t(index) < links.Count() ? links[size_t(index)] : nullptr;
}

// ---- After loading ----

void NavData::DropBadLinks()
{
    // Maps each old link index to its new one, or -1 when dropped. With link 1 of three bad it
    // reads 0, -1, 1, so a slot holding 2 becomes 1 and a slot holding 1 becomes -2. Slots outside
    // the list are left for DropBadConnections to report.
    std::vector<int32_t> renumbered(links.Count(), -1);
    size_t kept = 0;
    for (size_t i = 0; i < links.Count(); ++i) {
        NavLink* link = links[i];
        if (!GetNode(link->startNode) || !GetNode(link->endNode)) {
            LogPrintf("NavData: link %d from node %d to node %d names no node, dropped\n", int32_t(i),
                      link->startNode, link->endNode);
            delete link;
            continue;
        }
        renumbered[i] = int32_t(kept);
        links[kept++] = link;
    }
    links.Erase(kept, links.Count() - kept);
    for (NavNode* node : nodes) {
        for (int32_t& slot : node->connections) {
            if (slot >= 0 && size_t(slot) < renumbered.size())
                slot = renumbered[size_t(slot)] >= 0 ? renumbered[size_t(slot)] : -2;
        }
    }
}

void NavData::DropBadConnections()
{
    for (size_t n = 0; n < nodes.Count(); ++n) {
        NavNode* node = nodes[n];
        // The good slots are packed to the front because GetNeighbours stops at the first -1.
        // Slots 4, -2, 7, -1 become 4, 7, -1, -1. Since kept never passes i, no slot is
        // overwritten before it is read.
        int32_t kept = 0;
        for (int32_t i = 0; i < NavNode::kMaxConnections; ++i) {
            int32_t slot = node->connections[i];
            if (slot == -1 || slot == -2)
                continue;  // empty, or the dropped link's (told above)
            if (!GetLink(slot)) {
                LogPrintf("NavData: node %d names link %d, which does not exist; dropped\n", int32_t(n), slot);
                continue;
            }
            node->connections[kept++] = slot;
        }
        for (int32_t i = kept; i < NavNode::kMaxConnections; ++i)
            node->connections[i] = -1;
    }
}

void NavData::PostLoad(Level* level)
{
    m_firstHop.clear();
    m_nearest.Clear();
    // Links go first: connections must be checked against the renumbered list, and the loop below
    // indexes both end nodes of each link without a test, which holds only once links with a
    // missing end are gone.
    DropBadLinks();
    DropBadConnections();
    recheckedLinks.Erase(0, recheckedLinks.Count());
    for (NavLink* link : links) {
        if (link->IsRechecked())
            recheckedLinks.PushBack(link);
        if (!link->UsesActor() || !level)
            continue;
        Vec3 middle = (nodes[size_t(link->startNode)]->position + nodes[size_t(link->endNode)]->position) * 0.5f;
        Actor* nearest = nullptr;
        float nearestDistance = 0.0f;
        // Picks the living actor of the door category closest to the link's middle, at whatever
        // distance; on a tie the first one visited stays.
        level->ForEachActor([&](Actor* actor) {
            if (!actor->alive || !(actor->category & kDoorCategory))
                return;
            float d = DistanceSquared(actor->position, middle);
            if (!nearest || d < nearestDistance) {
                nearest = actor;
                nearestDistance = d;
            }
        });
        // With no such actor the link keeps the attachment it had.
        if (nearest)
            link->attachedActor.Set(nearest);
    }
}

// ---- Re-tests ----

void NavData::RecheckLink(NavLink* link, Level* level)
{
    NavNode* start = link ? GetNode(link->startNode) : nullptr;
    NavNode* end = link ? GetNode(link->endNode) : nullptr;
    // Without both ends and a level the blocked flag keeps its last value.
    if (!start || !end || !level)
        return;
    Vec3 raise{0.0f, kRecheckRaise, 0.0f};
    Vec3 from = start->position + raise;
    ContactRecord contact;
    // The ray is given as a start and a displacement, not two points; the raise is in both ends,
    // so it lifts the ray without tilting it. A hit marks the link blocked until its next re-test.
    link->blocked = level->CastRay(&contact, nullptr, kDoorCategory, from, end->position + raise - from, 0.0f) ? 1 : 0;
}

// Re-tests at most one link per call, so the rays of a round are spread over frames: 30 links take
// 30 calls. A cursor of -1 means that no round is running.
void NavData::Update(float dt, Level* level)
{
    recheckTimer += dt;
    if (recheckTimer > kRecheckPeriod) {
        recheckTimer = 0.0f;
        if (recheckedLinks.Count() > 0)
            recheckCursor = 0;
    }
    if (recheckCursor == -1)
        return;
    if (size_t(recheckCursor) < recheckedLinks.Count())
        RecheckLink(recheckedLinks[size_t(recheckCursor)], level);
    ++recheckCursor;
    if (size_t(recheckCursor) >= recheckedLinks.Count())
        recheckCursor = -1;
}

// ---- Queries ----

int32_t NavData::FindNearestNode(const Vec3& point) const
{
    if (nodes.Count() < kNearestGridFrom)
        return ScanNearestNode(point);
    // The grid is built from a copy of the positions at the first query, so a node moved
    // afterwards is found at its old place until the grid is cleared.
    if (!m_nearest.IsBuilt()) {
        std::vector<Vec3> positions;
        positions.reserve(nodes.Count());
        for (const NavNode* node : nodes)
            positions.push_back(node->position);
        m_nearest.Build(positions);
    }
    return m_nearest.FindNearest(point, kNearestLimit);
}

// The limit is compared with squared distances, so it is itself a squared distance. A node exactly
// at the limit is not taken, the lowest index wins a tie, and -1 means that none was near enough.
int32_t NavData::ScanNearestNode(const Vec3& point) const
{
    int32_t best = -1;
    float bestDistance = kNearestLimit;
    for (size_t i = 0; i < nodes.Count(); ++i) {
        float d = DistanceSquared(nodes[i]->position, point);
        if (d < bestDistance) {
            best = int32_t(i);
            bestDistance = d;
        }
    }
    return best;
}

// Searches only the slots of node a, so a two-way link is found from its end node only if that
// node lists it too. One-way links match from start to end alone.
int32_t NavData::FindLink(int32_t a, int32_t b) const
{
    NavNode* node = GetNode(a);
    if (!node)
        return -1;
    for (int32_t i = 0; i < NavNode::kMaxConnections; ++i) {
        NavLink* link = GetLink(node->connections[i]);
        if (!link)
            continue;
        if ((link->startNode == a && link->endNode == b) ||
            (link->startNode == b && link->endNode == a && link->IsTwoWay()))
            return node->connections[i];
    }
    return -1;
}

// Reports neighbours regardless of direction or enabled state; callers filter those. A link from a
// node to itself matches both tests and gives two entries, so each array needs room for twice
// kMaxConnections.
int32_t NavData::GetNeighbours(int32_t index, int32_t* neighbours, int32_t* linkIndices) const
{
    NavNode* node = GetNode(index);
    if (!node)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < NavNode::kMaxConnections && node->connections[i] != -1; ++i) {
        NavLink* link = GetLink(node->connections[i]);
        if (!link)
            continue;
        if (link->startNode == index) {
            neighbours[count] = link->endNode;
            linkIndices[count++] = node->connections[i];
        }
        if (link->endNode == index) {
            neighbours[count] = link->startNode;
            linkIndices[count++] = node->connections[i];
        }
    }
    return count;
}

// Tests run from the link's own state to the actors' say. An attached actor's answer is final and
// replaces the traveller's; only when the attachment is empty does the traveller decide, and
// without a traveller the link is refused.
bool NavData::CanTraverse(int32_t index, int32_t from, int32_t) const
{
    NavLink* link = GetLink(index);
    if (!link || !link->IsEnabled())
        return false;
    if (!link->IsTwoWay() && link->startNode != from)
        return false;
    if (link->IsRechecked() && link->blocked)
        return false;
    if (link->UsesActor()) {
        if (Actor* decider = link->GetAttachedActor())
            return decider->AllowsNavLink(traveller, link, from);
    }
    return traveller && traveller->CanUseNavLink(link, from);
}

float NavData::GoalHeuristic(int32_t index) const
{
    NavNode* node = GetNode(index);
    // With no goals each node gets the same constant, so the order of the search depends on the
    // cost so far alone.
    if (!node || goals.Count() == 0)
        return -kHeuristicWeight;
    if (goals.Count() == 1) {
        NavNode* goal = GetNode(goals[0]);
        return goal ? DistanceSquared(node->position, goal->position) * kHeuristicWeight : 0.0f;
    }
    // With several goals the nearest one counts, still as a squared distance.
    float best = 0.0f;
    for (size_t i = 0; i < goals.Count(); ++i) {
        NavNode* goal = GetNode(goals[i]);
        if (!goal)
            continue;
        float d = DistanceSquared(node->position, goal->position);
        if (i == 0 || d < best)
            best = d;
    }
    return best * kHeuristicWeight;
}

// ---- Search ----

void NavData::Touch(int32_t index)
{
    // Keeps a list of the nodes whose search fields were written, so that ResetSearch clears just
    // those instead of the whole graph. The flag array prevents double entries, and a size
    // differing from the node count means that it belongs to another node list.
    if (m_isTouched.size() != nodes.Count())
        TouchAll();
    if (!m_isTouched[size_t(index)]) {
        m_isTouched[size_t(index)] = 1;
        m_touched.push_back(index);
    }
}

void NavData::TouchAll()
{
    // The node list changed since the last search: clear them all.
    m_isTouched.assign(nodes.Count(), 1);
    m_touched.clear();
    for (size_t i = 0; i < nodes.Count(); ++i)
        m_touched.push_back(int32_t(i));
}

// Must run before the goals of a new query are added, since it empties them, and after BuildPath
// has read the old result, since it forgets the reached and best nodes.
void NavData::ResetSearch()
{
    if (m_isTouched.size() != nodes.Count()) {
        for (NavNode* node : nodes)
            node->ResetSearch();
        m_isTouched.assign(nodes.Count(), 0);
        m_touched.clear();
    } else {
        for (int32_t index : m_touched) {
            nodes[size_t(index)]->ResetSearch();
            m_isTouched[size_t(index)] = 0;
        }
        m_touched.clear();
    }
    goals.Erase(0, goals.Count());
    reachedNode = bestNode = -1;
    // Negative stands for no best node yet; FindPath then takes the first node it pops.
    bestF = -1.0f;
    m_open.clear();
    m_floatOrder = false;
}

void NavData::AddGoalNode(int32_t index)
{
    NavNode* node = GetNode(index);
    if (!node)
        return;
    // Touched so that the next reset also clears the goal flag. The flag ends the search, while
    // the list feeds the heuristic.
    Touch(index);
    goals.PushBack(index);
    node->goal = 1;
}

void NavData::Push(float f, int32_t index)
{
    // A NaN breaks the integer order: from there on this search's heap
    // compares the floats, and the heap so far is what those compares make.
    if (std::isnan(f))
        m_floatOrder = true;
    m_open.push_back(OpenKey(f, index));
    if (m_floatOrder)
        std::push_heap(m_open.begin(), m_open.end(), FloatLater);
    else
        std::push_heap(m_open.begin(), m_open.end(), std::greater<uint64_t>());
}

// Entries are not updated in place: a node reached more cheaply is pushed again and its older
// entry is skipped here. Pushed at f = 50 and then 30, it is returned for 30; the entry for 50
// later fails the state or f test. An f of NaN equals nothing, so its entry is dropped too.
int32_t NavData::PopBestOpenNode()
{
    while (!m_open.empty()) {
        if (m_floatOrder)
            std::pop_heap(m_open.begin(), m_open.end(), FloatLater);
        else
            std::pop_heap(m_open.begin(), m_open.end(), std::greater<uint64_t>());
        const uint64_t entry = m_open.back();
        m_open.pop_back();
        const int32_t index = KeyNode(entry);
        NavNode* node = nodes[size_t(index)];
        // An entry left behind by a later, cheaper visit, or by a close.
        if (node->state != NavNode::kOpen || node->f != KeyF(entry))
            continue;
        // Leaving the open state makes a second entry with the same f fail the test above.
        node->state = NavNode::kNotVisited;
        return index;
    }
    return -1;
}

// Flattens the graph into one array: the hops of node i run from m_firstHop[i] up to m_firstHop[i
// + 1]. Nodes with 2, 0 and 3 neighbours give 0, 2, 2, 5, the last entry closing the last node's
// range. Distances, positions and the usable trait are snapshots, kept while m_firstHop still fits
// the node count.
void NavData::GatherHops()
{
    m_hops.clear();
    m_firstHop.assign(nodes.Count() + 1, 0);
    m_positions.clear();
    for (const NavNode* node : nodes)
        m_positions.push_back(node->position);
    int32_t neighbours[2 * NavNode::kMaxConnections];
    int32_t via[2 * NavNode::kMaxConnections];
    for (size_t i = 0; i < nodes.Count(); ++i) {
        m_firstHop[i] = int32_t(m_hops.size());
        int32_t count = GetNeighbours(int32_t(i), neighbours, via);
        for (int32_t k = 0; k < count; ++k) {
            NavLink* link = links[size_t(via[k])];
            // Usable from this node: switched on, and two-way or starting here.
            const bool usable = link->IsEnabled() && (link->IsTwoWay() || link->startNode == int32_t(i));
            // The blocked flag and an attached actor's answer can change between searches, so such
            // links are only marked here and asked through CanTraverse during the search.
            uint8_t traits = (usable ? kHopUsable : 0) | (link->IsRechecked() || link->UsesActor() ? kHopAsksMore : 0);
            m_hops.push_back(Hop{neighbours[k], via[k],
                                 DistanceSquared(nodes[i]->position, nodes[size_t(neighbours[k])]->position), traits});
        }
    }
    m_firstHop[nodes.Count()] = int32_t(m_hops.size());
}

// Expands the open node with the lowest f until a goal is popped, or returns false when none is
// left, with bestNode kept for BuildPath. It does not clear earlier costs itself, so ResetSearch
// must have run since the last search.
bool NavData::FindPath(int32_t start, Actor* who)
{
    traveller = who;
    NavNode* first = GetNode(start);
    if (!first)
        return false;
    m_open.clear();
    m_floatOrder = false;
    if (m_isTouched.size() != nodes.Count())
        TouchAll();
    Touch(start);
    first->g = 0.0f;
    first->h = GoalHeuristic(start);
    first->f = first->h;
    first->parent = -1;
    first->state = NavNode::kOpen;
    Push(first->f, start);
    if (m_firstHop.size() != nodes.Count() + 1)
        GatherHops();
    // One goal, the usual case: its position taken once, the heuristic the
    // same product as GoalHeuristic's.
    const NavNode* onlyGoal = goals.Count() == 1 ? GetNode(goals[0]) : nullptr;
    // Raw pointers held through the whole loop: the actors asked about links must not add or
    // remove nodes or links meanwhile.
    NavNode* const* nodeAt = &nodes[0];
    const Hop* hops = m_hops.data();
    const Vec3* positions = m_positions.data();
    const int32_t* firstHop = m_firstHop.data();
    for (;;) {
        int32_t current = PopBestOpenNode();
        if (current < 0)
            return false;
        NavNode* node = nodeAt[current];
        // Remembers the popped node with the lowest f as the end of a partial path, should no goal
        // be reached.
        if (node->f < bestF || bestF < 0.0f) {
            bestNode = current;
            bestF = node->f;
        }
        // Tested on popping, not when the goal is first seen, so a cheaper way to it found in
        // between still counts.
        if (node->goal) {
            reachedNode = current;
            return true;
        }
        const float hereG = node->g;
        // The neighbours' search fields are mostly not in cache: fetch them
        // all before the first is read, so that their waits overlap.
        for (int32_t h = firstHop[current], end = firstHop[current + 1]; h < end; ++h)
            __builtin_prefetch(&nodeAt[hops[h].node]->entryCost, 1);
        for (int32_t h = firstHop[current], end = firstHop[current + 1]; h < end; ++h) {
            const Hop& hop = hops[h];
            int32_t n = hop.node;
            // A link back to the node itself would make it its own parent.
            if (n == current)
                continue;
            NavNode* next = nodeAt[n];
            // Costs are squares: a hop of length 4 into a node with entry cost 3 adds 16 + 9 = 25.
            // Short hops are favoured, as one of length 10 costs 100 but two of length 5 cost 50.
            float step = hop.distance + next->entryCost * next->entryCost;
            // The comparison also turns a NaN step into 0, keeping it out of g.
            float g = hereG + (step > 0.0f ? step : 0.0f);
            // The cheap test first: a link is asked only when it would help.
            if (next->state != NavNode::kNotVisited && next->g <= g)
                continue;
            // CanTraverse, with the link's predicates as gathered.
            if (!(hop.traits & kHopUsable))
                continue;
            if (hop.traits & kHopAsksMore) {
                if (!CanTraverse(hop.link, current, n))
                    continue;
            } else if (!traveller || !traveller->CanUseNavLink(links[size_t(hop.link)], current)) {
                continue;
            }
            // Touch written out without its size check, which was settled before the loop.
            if (!m_isTouched[size_t(n)]) {
                m_isTouched[size_t(n)] = 1;
                m_touched.push_back(n);
            }
            next->g = g;
            next->parent = current;
            next->h = onlyGoal ? DistanceSquared(positions[n], onlyGoal->position) * kHeuristicWeight
                               : GoalHeuristic(n);
            next->f = next->h + g;
            next->state = NavNode::kOpen;
            Push(next->f, n);
        }
        // Closed only after its hops are done; until then it counts as not visited, and skipping
        // links back to itself keeps it from being reopened here.
        node->state = NavNode::kClosed;
    }
}

// Writes the nodes to walk to, in order from the start, and fills the rest with -1. The start is
// left out unless it is the end itself.
void NavData::BuildPath(int32_t* buffer, int32_t length) const
{
    if (!buffer || length <= 0)
        return;
    for (int32_t i = 0; i < length; ++i)
        buffer[i] = -1;
    // Falls back from the goal to the best node popped, then to node 0 when no search has run
    // since the reset.
    int32_t end = reachedNode >= 0 ? reachedNode : (bestNode >= 0 ? bestNode : 0);
    NavNode* node = GetNode(end);
    if (!node)
        return;
    if (node->parent < 0) {
        buffer[0] = end;
        return;
    }
    // Bounded by the node count: a parent chain can never be longer.
    int32_t at = end;
    for (int32_t walked = 0; at >= 0 && walked <= GetNodeCount(); ++walked) {
        NavNode* step = GetNode(at);
        if (!step || step->parent < 0)
            break;
        // The walk goes from the end back to the start, so each node is pushed in at the front.
        // When the buffer is too short the far end drops out: for the path 2, 5, 7, 9 and a length
        // of 2 it holds 9, then 7 9, then 5 7, the first two steps after the start.
        for (int32_t i = length - 1; i > 0; --i)
            buffer[i] = buffer[i - 1];
        buffer[0] = at;
        at = step->parent;
    }
}
