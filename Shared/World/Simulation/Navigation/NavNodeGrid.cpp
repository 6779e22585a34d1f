#include "Shared/World/Simulation/Navigation/NavNodeGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// At most this many cells a node (and a few more), however the nodes lie.
constexpr double kCellsPerNode = 4.0;
constexpr int32_t kMaxSide = 4096;

// The float distance may fall short of the true one by a few units in the
// last place (and by the smallest normal numbers where squares underflow):
// a cell is passed over only when its bound is beyond the best by more.
constexpr double kRoundingShare = 1e-5;
constexpr double kRoundingFloor = 1e-37;

bool Finite(const Vec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.z);
}

// Whether no node at least `bound` away (on the ground plane) can equal or
// beat the best squared distance so far.
bool Beyond(double bound, float best)
{
    return bound > 0.0 && bound * bound * (1.0 - kRoundingShare) > double(best) + kRoundingFloor;
}

} // namespace

void NavNodeGrid::Clear()
{
    m_built = false;
    m_columns = m_rows = 0;
    m_first.clear();
    m_index.clear();
    m_position.clear();
    m_strayIndex.clear();
    m_strayPosition.clear();
}

void NavNodeGrid::Build(const std::vector<Vec3>& positions)
{
    Clear();
    m_built = true;
    double minX = 0.0, maxX = 0.0, minZ = 0.0, maxZ = 0.0;
    size_t placed = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vec3& p = positions[i];
        if (!Finite(p)) {
            m_strayIndex.push_back(int32_t(i));
            m_strayPosition.push_back(p);
            continue;
        }
        if (placed++ == 0) {
            minX = maxX = p.x;
            minZ = maxZ = p.z;
        }
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minZ = std::min(minZ, double(p.z));
        maxZ = std::max(maxZ, double(p.z));
    }
    if (placed == 0)
        return;
    const double spanX = maxX - minX, spanZ = maxZ - minZ;
    // About two nodes a cell where they spread evenly.
    double cell = 1.4 * std::max(std::sqrt(spanX * spanZ / double(placed)), std::max(spanX, spanZ) / double(placed));
    if (!(cell > 0.0) || !std::isfinite(cell))
        cell = 1.0;
    auto side = [&](double span) { return int32_t(std::min(span / cell, double(kMaxSide))) + 1; };
    const double cap = kCellsPerNode * double(placed) + 16.0;
    while (side(spanX) >= kMaxSide || side(spanZ) >= kMaxSide || double(side(spanX)) * double(side(spanZ)) > cap)
        cell *= 1.5;
    m_minX = minX;
    m_minZ = minZ;
    m_cell = cell;
    m_columns = side(spanX);
    m_rows = side(spanZ);

    // Counting sort into the cells, each cell's nodes in index order.
    std::vector<int32_t> cellOf(positions.size(), -1);
    m_first.assign(size_t(m_columns) * size_t(m_rows) + 1, 0);
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vec3& p = positions[i];
        if (!Finite(p))
            continue;
        const int32_t ix = std::clamp(int32_t((double(p.x) - m_minX) / m_cell), 0, m_columns - 1);
        const int32_t iz = std::clamp(int32_t((double(p.z) - m_minZ) / m_cell), 0, m_rows - 1);
        cellOf[i] = iz * m_columns + ix;
        ++m_first[size_t(cellOf[i]) + 1];
    }
    for (size_t c = 1; c < m_first.size(); ++c)
        m_first[c] += m_first[c - 1];
    m_index.resize(placed);
    m_position.resize(placed);
    std::vector<int32_t> fill(m_first.begin(), m_first.end() - 1);
    for (size_t i = 0; i < positions.size(); ++i) {
        if (cellOf[i] < 0)
            continue;
        const int32_t at = fill[size_t(cellOf[i])]++;
        m_index[size_t(at)] = int32_t(i);
        m_position[size_t(at)] = positions[i];
    }
}

void NavNodeGrid::Consider(const Vec3& point, const Vec3& p, int32_t i, float limit, float& best, int32_t& bestIndex)
{
    // The same expression as the scan over every node.
    const float d = (p - point).LengthSquared();
    if (d < limit && (d < best || (d == best && i < bestIndex))) {
        best = d;
        bestIndex = i;
    }
}

int32_t NavNodeGrid::FindNearest(const Vec3& point, float limit) const
{
    float best = limit;
    int32_t bestIndex = -1;
    for (size_t k = 0; k < m_strayIndex.size(); ++k)
        Consider(point, m_strayPosition[k], m_strayIndex[k], limit, best, bestIndex);
    if (m_columns == 0)
        return bestIndex;
    if (!Finite(point)) {
        // No distance to it is finite; look at every node all the same.
        for (size_t k = 0; k < m_index.size(); ++k)
            Consider(point, m_position[k], m_index[k], limit, best, bestIndex);
        return bestIndex;
    }
    const double px = point.x, pz = point.z;
    // The cell edges' own rounding, far below any distance that matters.
    const double slack =
        1e-12 * (std::fabs(m_minX) + std::fabs(m_minZ) + std::fabs(px) + std::fabs(pz) + m_cell * (m_columns + m_rows));
    auto cellIndex = [&](double v, double origin, int32_t count) {
        const double t = (v - origin) / m_cell;
        return t <= 0.0 ? 0 : int32_t(std::min(t, double(count - 1)));
    };
    const int32_t cx = cellIndex(px, m_minX, m_columns);
    const int32_t cz = cellIndex(pz, m_minZ, m_rows);
    auto visit = [&](int32_t ix, int32_t iz) {
        const double left = m_minX + ix * m_cell, bottom = m_minZ + iz * m_cell;
        const double dx = std::max({0.0, left - px, px - (left + m_cell)});
        const double dz = std::max({0.0, bottom - pz, pz - (bottom + m_cell)});
        if (Beyond(std::sqrt(dx * dx + dz * dz) - slack, best))
            return;
        const size_t cell = size_t(iz) * size_t(m_columns) + size_t(ix);
        for (int32_t k = m_first[cell], end = m_first[cell + 1]; k < end; ++k)
            Consider(point, m_position[size_t(k)], m_index[size_t(k)], limit, best, bestIndex);
    };
    for (int32_t r = 0;; ++r) {
        // The ring of cells r steps from the point's cell.
        const int32_t x0 = cx - r, x1 = cx + r, z0 = cz - r, z1 = cz + r;
        for (int32_t ix = std::max(x0, 0); ix <= std::min(x1, m_columns - 1); ++ix) {
            if (z0 >= 0)
                visit(ix, z0);
            if (z1 < m_rows && z1 != z0)
                visit(ix, z1);
        }
        for (int32_t iz = std::max(z0 + 1, 0); iz <= std::min(z1 - 1, m_rows - 1); ++iz) {
            if (x0 >= 0)
                visit(x0, iz);
            if (x1 < m_columns && x1 != x0)
                visit(x1, iz);
        }
        // The cells not yet visited lie beyond one of the ring's four sides.
        bool more = false;
        double bound = 0.0;
        auto side = [&](bool exists, double distance) {
            if (exists) {
                bound = more ? std::min(bound, distance) : distance;
                more = true;
            }
        };
        side(x0 > 0, px - (m_minX + x0 * m_cell));
        side(x1 < m_columns - 1, m_minX + (x1 + 1) * m_cell - px);
        side(z0 > 0, pz - (m_minZ + z0 * m_cell));
        side(z1 < m_rows - 1, m_minZ + (z1 + 1) * m_cell - pz);
        if (!more || Beyond(bound - slack, best))
            return bestIndex;
    }
}
