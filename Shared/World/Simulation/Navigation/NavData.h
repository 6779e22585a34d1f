#pragma once
// A level's navigation graph: nodes and the links between them, read from
// the level's "NavData" object, with a weighted A* search over the links a
// traveller may use now (one-way, switched off, bound to a door or another
// actor, or re-tested against the world) and the first steps of the route
// it found. The costs are squared distances and the heuristic a weighted
// squared distance, so the route need not be the shortest.
//
// `PostLoad` drops links whose ends are not nodes and connection entries
// that name no link (each with a log line), binds the links that use an
// actor to the nearest door-like actor and lists the re-tested links;
// `Update` re-tests them one a frame, a pass every 2 seconds.
#include <cstdint>
#include <vector>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Simulation/Navigation/NavNodeGrid.h"

class Actor;
class Level;
class NavLink;
class NavNode;

class NavData {
public:
    WORLD_ALLOCATED_CLASS

    // The heuristic's weight: 1.5 squared, on squared distances.
    static constexpr float kHeuristicWeight = 2.25f;
    static constexpr float kRecheckPeriod = 2.0f;
    static constexpr float kRecheckRaise = 0.75f;
    // Squared distances from this on do not count as near.
    static constexpr float kNearestLimit = 9999999.0f;

    NavData() = default;
    virtual ~NavData();
    NavData(const NavData&) = delete;
    NavData& operator=(const NavData&) = delete;

    // Also forgets what the searches gathered of the links, so a change to
    // a link's type counts from here.
    virtual void PostLoad(Level* level);
    virtual void Update(float dt, Level* level);

    // Takes ownership; the new node count or link count.
    int32_t AddNode(NavNode* node);
    int32_t AddLink(NavLink* link);
    void DeleteAll();

    // The calling order of a route plan. The reset clears the search fields
    // of the nodes the last search wrote (the others are clear already).
    void ResetSearch();
    void AddGoalNode(int32_t node);
    bool FindPath(int32_t start, Actor* traveller);
    // The route's nodes after the start, first step first, cut to length;
    // the rest -1.
    void BuildPath(int32_t* buffer, int32_t length) const;

    // The lowest-numbered node nearest the point, -1 when none is nearer
    // than kNearestLimit. A large graph answers from a grid of its nodes,
    // made at the first question after the node list changes (nodes do not
    // move after loading).
    int32_t FindNearestNode(const Vec3& point) const;
    // Graphs of fewer nodes are scanned.
    static constexpr size_t kNearestGridFrom = 64;
    int32_t FindLink(int32_t a, int32_t b) const;
    // Neighbour nodes and the links to them; the count (at most 24).
    int32_t GetNeighbours(int32_t node, int32_t* neighbours, int32_t* links) const;
    NavLink* GetLink(int32_t index) const;
    NavNode* GetNode(int32_t index) const;
    int32_t GetNodeCount() const { return int32_t(nodes.Count()); }
    int32_t GetLinkCount() const { return int32_t(links.Count()); }
    bool CanTraverse(int32_t link, int32_t from, int32_t to) const;
    float GoalHeuristic(int32_t node) const;
    int32_t PopBestOpenNode();
    void RecheckLink(NavLink* link, Level* level);

    int32_t GetReachedNode() const { return reachedNode; }
    int32_t GetBestNode() const { return bestNode; }

    // ---- Members, in order ----
    PtrVector<NavNode> nodes;  // owned, in file order
    PtrVector<NavLink> links;  // owned, in file order
    Vector<int32_t> goals;
    int32_t reachedNode = -1;
    int32_t bestNode = -1;
    float bestF = -1.0f;
    Actor* traveller = nullptr;  // not owned
    float recheckTimer = 0.0f;
    int32_t recheckCursor = -1;
    PtrVector<NavLink> recheckedLinks;  // not owned

private:
    void Push(float f, int32_t node);
    // FindNearestNode's answer from a scan of every node.
    int32_t ScanNearestNode(const Vec3& point) const;
    // Notes a node whose search fields the current search writes.
    void Touch(int32_t node);
    // Notes every node (the node list changed since the last search).
    void TouchAll();
    void DropBadLinks();
    void DropBadConnections();

    // The open nodes by f, then index; stale entries are skipped.
    std::vector<uint64_t> m_open;
    bool m_floatOrder = false;  // a NaN f was pushed in this search
    std::vector<int32_t> m_touched;
    std::vector<uint8_t> m_isTouched;
    // Every node's neighbours as GetNeighbours gives them, with the link's
    // predicates (whether it may be taken from the node) and the squared
    // distance, gathered at the first search after loading: a
    // graph's nodes, links and link types do not change after that.
    enum : uint8_t { kHopUsable = 1, kHopAsksMore = 2 };
    struct Hop {
        int32_t node;
        int32_t link;
        float distance;  // squared, from the node to this neighbour (nodes do not move)
        uint8_t traits;
    };
    void GatherHops();
    std::vector<Hop> m_hops;
    std::vector<int32_t> m_firstHop;  // node count + 1 entries; empty: not gathered
    // The nodes' positions, gathered with the hops: the heuristic reads
    // them from here, not from the nodes' second cache line.
    std::vector<Vec3> m_positions;
    // Cleared wherever the gathered hops are.
    mutable NavNodeGrid m_nearest;
};
