#pragma once
// The translucent triangle sorter. During a frame meshes queue their
// translucent triangles (156-byte records as static mesh files store them)
// with the transform of their instance, a material and an alpha; at the end
// of the level's drawing BeginFrame computes every triangle's view depth,
// sorts far to near with a 24-bit radix sort and draws them in that order.
// Queues and sort buffers are fixed: nothing is allocated per frame but
// per-frame scratch. A call that would overflow a table is dropped whole.
//
// PushFrame/PopFrame bracket an inner frame (a sub-pass) whose BeginFrame
// draws and removes only what was queued since the push; two start levels
// are kept, deeper pushes reuse the second.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class AlphaManager {
public:
    // Entries and matrices a frame can hold; at most kMaxEntries - 1
    // triangles are queued at once.
    static constexpr int32_t kMaxEntries = 4096;
    static constexpr int32_t kMaxMatrices = 512;
    static constexpr int32_t kRecordBytes = 156;
    // Keys are clamped into the 24 bits the sort reads, so that triangles
    // beyond the depth range keep far-to-near order (at the ends of it).
    static constexpr int32_t kMaxKey = (1 << 24) - 1;
    static constexpr float kKeyScale = 10000.0f;
    static constexpr int32_t kKeyBias = 10000000;
    static constexpr const char* kDroppedWarning =
        "WARNING: TOO MANY ALPHA TRIANGLES IN THIS SCENE. SOME WILL BE DROPPED\n";

    // Offsets of the fields read from a triangle record.
    enum RecordOffset : int32_t {
        kPositions = 4,
        kColours = 40,
        kUv0 = 52,
        kUv1 = 76,
        kNormals = 100,
        kSortPoint = 136,
        kMatrixIndex = 152,
    };

    // One record's fields, read byte-exact from the record.
    struct Triangle {
        Vec3 positions[3];
        uint32_t colours[3]; // bytes red, green, blue, alpha
        float uv0[6];
        float uv1[6];
        Vec3 normals[3];
        Vec3 sortPoint;
    };
    static void ReadRecord(const uint8_t* record, Triangle* out);

    struct Entry {
        const uint8_t* record;
        int32_t matrix;   // index returned by AddMatrix
        int32_t material; // material number, or -1
        float alpha;
    };
    struct SortKey {
        int32_t key;
        int32_t entry;
    };

    AlphaManager();
    virtual ~AlphaManager();
    AlphaManager(const AlphaManager&) = delete;
    AlphaManager& operator=(const AlphaManager&) = delete;

    // The one manager (the last constructed, null once it is gone).
    static AlphaManager* Get();

    // The matrix's index in this frame's table, or -1 when the table is full.
    int32_t AddMatrix(const Matrix& matrix);
    // Queues `count` records (kRecordBytes apart) with one matrix, material
    // and alpha. A call that would reach kMaxEntries, or names a slot outside
    // the table (a refused matrix's -1), is dropped whole with the warning.
    void AddTriangles(const void* records, int32_t matrixIndex, int32_t count, int32_t material, float alpha);

    void PushFrame();
    void PopFrame();
    // Sorts and draws what the current frame level queued, seen through the
    // world-to-view matrix, then drops it; returns the level.
    int32_t BeginFrame(const Matrix& view);

    // Draws the sorted entries through the immediate-mode drawing object,
    // each under the matrix its record names (the queued one when the record
    // names a slot outside the table).
    virtual void Draw(const Matrix& view);

    // The 24-bit sort key of a view depth, clamped.
    static int32_t DepthKey(float viewZ);
    // Sorts keys[0..n) far to near (largest first), equal keys in queue
    // order; `sorted` gets pointers into `keys`, `buckets` is 16 x kMaxEntries.
    static void RadixSort(SortKey* keys, int32_t n, SortKey** sorted, SortKey** buckets);

    int32_t Count() const { return m_count; }
    int32_t MatrixCount() const { return m_matrixCount; }
    int32_t PeakCount() const { return m_peakCount; }
    int32_t FrameDepth() const { return m_frameDepth; }
    int32_t FrameLevel() const { return m_frameLevel; }
    const Entry& EntryAt(int32_t index) const { return m_entries[index]; }
    const Matrix& MatrixAt(int32_t index) const { return m_matrices[index]; }

protected:
    // During Draw: the frame's entries in drawing order.
    int32_t SortedCount() const { return m_sortedCount; }
    const Entry& SortedEntry(int32_t position) const { return m_entries[m_sorted[position]->entry]; }

private:
    void ComputeKeys(const Matrix& view);

    int32_t m_count = 0;
    int32_t m_matrixCount = 0;
    int32_t m_peakCount = 0;
    Entry m_entries[kMaxEntries] = {};
    Matrix m_matrices[kMaxMatrices] = {};
    SortKey* m_keys;
    SortKey** m_sorted;
    SortKey** m_buckets;
    int32_t m_frameDepth = 0;
    int32_t m_frameLevel = 0;
    int32_t m_frameStartCount[2] = {0, 0};
    int32_t m_frameStartMatrix[2] = {0, 0};
    int32_t m_sortedCount = 0;
};
