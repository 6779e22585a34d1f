#pragma once
// One node of a level's navigation graph: where it lies, the links that
// touch it and the fields of the current search.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class PropertyReader;

// The node's fields, in order; a plain record so that the property table
// can name their places.
struct NavNodeFields {
    static constexpr int32_t kMaxConnections = 12;
    enum State : int32_t { kNotVisited = 0, kOpen = 1, kClosed = 2 };

    Vec3 position{0.0f, 0.0f, 0.0f};  // "Pos"
    int32_t nodeType = 0;             // "Type", for the game's actors
    // Link indices; the filled slots come first, -1 is empty.
    int32_t connections[kMaxConnections] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t goal = 0;
    float entryCost = 0.0f;  // its square is added to every step into the node
    float g = 0.0f;
    float h = 0.0f;
    float f = 0.0f;
    int32_t state = kNotVisited;
    int32_t parent = -1;
    float tolerance = 2.0f;  // "Tolerance"
};

class NavNode : public NavNodeFields {
public:
    WORLD_ALLOCATED_CLASS

    NavNode() = default;
    virtual ~NavNode() = default;

    // The search fields cleared (the parent to -1); inline, as a route
    // plan clears every node the search before it wrote.
    void ResetSearch()
    {
        goal = 0;
        entryCost = 0.0f;
        g = h = f = 0.0f;
        state = kNotVisited;
        parent = -1;
    }
    // The link index of slot i; -1 when empty or out of range.
    int32_t GetConnection(int32_t i) const;
    // Puts the link into the first empty slot; false when all are filled.
    bool AddConnection(int32_t link);
    // "Type" and "Tolerance" through its table, then "Pos".
    bool ReadProperty(PropertyReader& reader);
};
