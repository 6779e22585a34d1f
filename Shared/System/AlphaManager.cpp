/*
 * Keeps translucent triangles as pointers to their records and draws them far to near. AddMatrix
 * fills the table whose index AddTriangles stores in each entry; BeginFrame then has ComputeKeys
 * turn the entries' sort points into integer depths and radix-sort them, and Draw walks the sorted
 * order. The records are not copied, so their memory must stay valid until BeginFrame has drawn
 * them. PushFrame saves both counts as the start of an inner range and BeginFrame cuts the tables
 * back to it; entries not drawn before PopFrame join the outer frame.
 */
#include "Shared/System/AlphaManager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

namespace {

AlphaManager* g_alphaManagerInstance = nullptr;

constexpr int32_t kBuckets = 16;
constexpr int32_t kPasses = 6;

Vec3 ReadVec3(const uint8_t* at)
{
    // Copied bytewise because a record in file data need not be aligned for floats.
    float v[3];
    std::memcpy(v, at, sizeof v);
    return Vec3{v[0], v[1], v[2]};
}

// The view-space z of a local point: the third column of local-to-view.
float ViewZ(const Matrix& localToView, const Vec3& p)
{
    return p.x * localToView.m[0][2] + p.y * localToView.m[1][2] + p.z * localToView.m[2][2] + localToView.m[3][2];
}

} // namespace

// Each of the 16 buckets has room for kMaxEntries pointers, because all keys may share one digit
// in a pass.
AlphaManager::AlphaManager()
    : m_keys(new SortKey[kMaxEntries])
    , m_sorted(new SortKey*[kMaxEntries])
    , m_buckets(new SortKey*[size_t(kBuckets) * kMaxEntries])
{
    g_alphaManagerInstance = this;
}

AlphaManager::~AlphaManager()
{
    delete[] m_buckets;
    delete[] m_sorted;
    delete[] m_keys;
    // An older manager that goes after a newer one was made must leave the newer one registered.
    if (g_alphaManagerInstance == this)
        g_alphaManagerInstance = nullptr;
}

AlphaManager* AlphaManager::Get()
{
    return g_alphaManagerInstance;
}

void AlphaManager::ReadRecord(const uint8_t* record, Triangle* out)
{
    for (int i = 0; i < 3; ++i) {
        out->positions[i] = ReadVec3(record + kPositions + 12 * i);
        out->normals[i] = ReadVec3(record + kNormals + 12 * i);
    }
    std::memcpy(out->colours, record + kColours, sizeof out->colours);
    std::memcpy(out->uv0, record + kUv0, sizeof out->uv0);
    std::memcpy(out->uv1, record + kUv1, sizeof out->uv1);
    out->sortPoint = ReadVec3(record + kSortPoint);
}

int32_t AlphaManager::AddMatrix(const Matrix& matrix)
{
    // The refusal needs no check by the caller: AddTriangles drops whatever is queued with -1.
    if (m_matrixCount >= kMaxMatrices)
        return -1;
    m_matrices[m_matrixCount] = matrix;
    return m_matrixCount++;
}

void AlphaManager::AddTriangles(const void* records, int32_t matrixIndex, int32_t count, int32_t material,
                                float alpha)
{
    // An empty call returns before the capacity test, so it logs no warning. With 4000 entries
    // queued, 95 more are accepted and 96 are dropped.
    if (count <= 0)
        return;
    // A matrix the table refused (-1) drops its triangles as a full queue does.
    if (m_count + int64_t(count) >= kMaxEntries || matrixIndex < 0 || matrixIndex >= kMaxMatrices) {
        LogPrintf("%s", kDroppedWarning);
        return;
    }
    if (!records)
        return;
    const auto* record = static_cast<const uint8_t*>(records);
    for (int32_t i = 0; i < count; ++i, record += kRecordBytes)
        m_entries[m_count++] = Entry{record, matrixIndex, material, alpha};
}

void AlphaManager::PushFrame()
{
    ++m_frameDepth;
    // The depth is at least 1 here, so only slot 1 is written and the outermost level keeps its
    // start of 0.
    m_frameLevel = m_frameDepth < 1 ? m_frameDepth : 1;
    m_frameStartCount[m_frameLevel] = m_count;
    m_frameStartMatrix[m_frameLevel] = m_matrixCount;
}

void AlphaManager::PopFrame()
{
    // An unmatched pop is ignored; a negative depth would become a negative index into the start
    // arrays.
    if (m_frameDepth <= 0)
        return;
    --m_frameDepth;
    m_frameLevel = m_frameDepth < 1 ? m_frameDepth : 1;
}

// A depth of 12.5 gives 125000 + 10000000 = 10125000. The bias makes room for negative depths: the
// keys span about -1000 to 677.7 units.
int32_t AlphaManager::DepthKey(float viewZ)
{
    // The depth is scaled in single precision, as it is stored.
    const float scaled = viewZ * kKeyScale;
    const double key = std::trunc(double(scaled)) + kKeyBias;
    // NaN and depths beyond either end of the 24 bits go to that end.
    if (!(key > 0.0))
        return 0;
    // Tested before the cast, since converting a double outside the int32_t range is undefined.
    if (key >= double(kMaxKey))
        return kMaxKey;
    return int32_t(key);
}

// Six passes of 4 bits, lowest digit first, cover the 24-bit key. Each pass keeps the order of
// equal digits, which is what preserves the work of the passes before it.
void AlphaManager::RadixSort(SortKey* keys, int32_t n, SortKey** sorted, SortKey** buckets)
{
    int32_t fill[kBuckets];
    for (int32_t i = 0; i < n; ++i)
        sorted[i] = &keys[i];
    for (int32_t pass = 0; pass < kPasses; ++pass) {
        const int32_t shift = 4 * pass;
        for (int32_t& f : fill)
            f = 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t b = (sorted[i]->key >> shift) & (kBuckets - 1);
            buckets[size_t(b) * kMaxEntries + size_t(fill[b]++)] = sorted[i];
        }
        // Emptying from bucket 15 down puts the largest first. Keys 0x21, 0x12, 0x22 become 0x12,
        // 0x22, 0x21 after the first pass and 0x22, 0x21, 0x12 after the second.
        int32_t out = 0;
        for (int32_t b = kBuckets - 1; b >= 0; --b)
            for (int32_t i = 0; i < fill[b]; ++i)
                sorted[out++] = buckets[size_t(b) * kMaxEntries + size_t(i)];
    }
}

void AlphaManager::ComputeKeys(const Matrix& view)
{
    const int32_t firstMatrix = m_frameStartMatrix[m_frameLevel];
    const int32_t first = m_frameStartCount[m_frameLevel];
    // Local-to-view of the frame's matrices, in scratch; without scratch
    // each entry's is made as it is needed.
    const bool marked = FrameScratch::IsInitialised();
    if (marked)
        FrameScratch::PushMark();
    const int32_t matrices = m_matrixCount - firstMatrix;
    Matrix* toView = nullptr;
    if (matrices > 0 && marked)
        toView = static_cast<Matrix*>(FrameScratch::Alloc(sizeof(Matrix) * size_t(matrices)));
    if (toView)
        for (int32_t i = 0; i < matrices; ++i)
            MatrixConcat(toView[i], view, m_matrices[firstMatrix + i]);

    m_sortedCount = m_count - first;
    for (int32_t e = first; e < m_count; ++e) {
        const Entry& entry = m_entries[e];
        const Vec3 point = ReadVec3(entry.record + kSortPoint);
        float z;
        // An index below firstMatrix was added before the push and has no slot in toView.
        if (toView && entry.matrix >= firstMatrix && entry.matrix < m_matrixCount) {
            z = ViewZ(toView[entry.matrix - firstMatrix], point);
        } else {
            Matrix localToView;
            MatrixConcat(localToView, view, m_matrices[entry.matrix]);
            z = ViewZ(localToView, point);
        }
        // Keys are packed from 0 while `entry` keeps the queue index: with a start of 100, entry
        // 103 fills m_keys[3].
        m_keys[e - first] = SortKey{DepthKey(z), e};
    }
    if (marked)
        FrameScratch::PopMark();
    RadixSort(m_keys, m_sortedCount, m_sorted, m_buckets);
}

int32_t AlphaManager::BeginFrame(const Matrix& view)
{
    // The peak has to be taken before the count is cut back below.
    if (m_count > m_peakCount)
        m_peakCount = m_count;
    ComputeKeys(view);
    Draw(view);
    m_sortedCount = 0;
    m_count = m_frameStartCount[m_frameLevel];
    m_matrixCount = m_frameStartMatrix[m_frameLevel];
    return m_frameLevel;
}

void AlphaManager::Draw(const Matrix&)
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    auto* draw = engine ? dynamic_cast<Win32DX8_Draw*>(engine->Drawing()) : nullptr;
    if (!draw)
        return;
    int32_t lastMatrix = -1;
    for (int32_t i = 0; i < m_sortedCount; ++i) {
        const Entry& entry = SortedEntry(i);
        // The record's own index comes from file data: one outside the table
        // falls back to the index it was queued with.
        int32_t matrix;
        std::memcpy(&matrix, entry.record + kMatrixIndex, sizeof matrix);
        if (matrix < 0 || matrix >= kMaxMatrices)
            matrix = entry.matrix;
        // The start value of -1 matches no valid index, so the first triangle sets its matrix;
        // later ones do so only on a change.
        if (matrix != lastMatrix) {
            draw->SetMatrices(&m_matrices[matrix]);
            lastMatrix = matrix;
        }
        Triangle t;
        ReadRecord(entry.record, &t);
        draw->DrawTriangles(3, t.positions, t.colours, t.uv0, t.normals);
    }
    draw->SetMatrices(nullptr);
}
