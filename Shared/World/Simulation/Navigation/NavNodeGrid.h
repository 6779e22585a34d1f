#pragma once
// The navigation graph's nodes in square cells over the ground plane (x, z),
// so that the nearest node to a point is found from the cells around it
// instead of from every node. The answer is the scan's: the lowest index
// of the nodes nearest by the same float distance, counted only below the
// limit. A cell is passed over only when its nearest possible node is
// farther than the best found by more than the distance's rounding.
//
// The grid copies the positions when built: nodes must not move after it
// (the graph rebuilds it when its node list changes).
#include <cstdint>
#include <vector>

#include "Engine/Core/Math/Vec3.h"

class NavNodeGrid {
public:
    void Build(const std::vector<Vec3>& positions);
    void Clear();
    bool IsBuilt() const { return m_built; }

    // The lowest index nearest to the point with a squared distance below
    // the limit; -1 when none is.
    int32_t FindNearest(const Vec3& point, float limit) const;

private:
    // Considers node i at p against the best so far.
    static void Consider(const Vec3& point, const Vec3& p, int32_t i, float limit, float& best, int32_t& bestIndex);

    bool m_built = false;
    double m_minX = 0.0;
    double m_minZ = 0.0;
    double m_cell = 1.0;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    // Cell c's nodes are m_index[m_first[c]] up to m_first[c + 1], in index
    // order, their positions beside them in m_position.
    std::vector<int32_t> m_first;
    std::vector<int32_t> m_index;
    std::vector<Vec3> m_position;
    // Nodes whose x or z is not finite, always looked at.
    std::vector<int32_t> m_strayIndex;
    std::vector<Vec3> m_strayPosition;
};
