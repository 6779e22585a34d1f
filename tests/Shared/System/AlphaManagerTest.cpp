#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX9_States.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/AlphaManager.h"
#include "Support/CapturingDevice.h"

namespace {

std::vector<std::string> g_lines;
void KeepLine(const char* text)
{
    g_lines.emplace_back(text);
}

// Records as static mesh files hold them: one triangle in the z = 0 plane
// around its sort point, every field but the sort point given by `tag`.
std::vector<uint8_t> Records(const std::vector<Vec3>& sortPoints, float tag = 0.0f)
{
    std::vector<uint8_t> bytes(sortPoints.size() * AlphaManager::kRecordBytes, 0);
    for (size_t i = 0; i < sortPoints.size(); ++i) {
        uint8_t* r = bytes.data() + i * AlphaManager::kRecordBytes;
        const Vec3& p = sortPoints[i];
        const float positions[9] = {p.x, p.y, p.z, p.x + 1, p.y, p.z, p.x, p.y + 1, p.z};
        std::memcpy(r + AlphaManager::kPositions, positions, sizeof positions);
        const uint8_t colours[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        std::memcpy(r + AlphaManager::kColours, colours, sizeof colours);
        const float uv[6] = {tag, 0, 1, 0, 0, 1};
        std::memcpy(r + AlphaManager::kUv0, uv, sizeof uv);
        const float normals[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
        std::memcpy(r + AlphaManager::kNormals, normals, sizeof normals);
        std::memcpy(r + AlphaManager::kSortPoint, &p, sizeof p);
    }
    return bytes;
}

// Keeps the order Draw is given.
struct RecordingAlpha : AlphaManager {
    void Draw(const Matrix&) override
    {
        drawn.clear();
        for (int32_t i = 0; i < SortedCount(); ++i)
            drawn.push_back(SortedEntry(i).record);
    }
    std::vector<const uint8_t*> drawn;
};

Matrix Identity()
{
    Matrix m;
    m.SetIdentity();
    return m;
}

class AlphaManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lines.clear();
        SetTextOutput(KeepLine, nullptr);
        FrameScratch::Init(0x28000);
    }
    void TearDown() override
    {
        FrameScratch::Shutdown();
        ResetTextOutput();
    }
    size_t Warnings() const
    {
        size_t n = 0;
        for (const std::string& line : g_lines)
            n += line == AlphaManager::kDroppedWarning;
        return n;
    }
    RecordingAlpha alpha;
};

} // namespace

TEST_F(AlphaManagerTest, FullQueuesDropWholeCallsWithOneWarning)
{
    EXPECT_EQ(AlphaManager::Get(), &alpha);
    const std::vector<uint8_t> many = Records(std::vector<Vec3>(4095, Vec3{0, 0, 5}));
    const int32_t matrix = alpha.AddMatrix(Identity());
    alpha.AddTriangles(many.data(), matrix, 4094, 3, 0.5f);
    alpha.AddTriangles(many.data(), matrix, 2, 3, 0.5f);
    EXPECT_EQ(alpha.Count(), 4094);
    EXPECT_EQ(Warnings(), 1u);
    alpha.AddTriangles(many.data(), matrix, 1, 3, 0.5f);
    EXPECT_EQ(alpha.Count(), 4095);
    EXPECT_EQ(alpha.EntryAt(4094).material, 3);

    EXPECT_EQ(alpha.BeginFrame(Identity()), 0);
    EXPECT_EQ(alpha.drawn.size(), 4095u);
    EXPECT_EQ(alpha.Count(), 0);
    EXPECT_EQ(alpha.MatrixCount(), 0);
    EXPECT_EQ(alpha.PeakCount(), 4095);

    // A full matrix table refuses the 513th; triangles naming it are dropped.
    for (int32_t i = 0; i < AlphaManager::kMaxMatrices; ++i)
        ASSERT_EQ(alpha.AddMatrix(Identity()), i);
    const int32_t refused = alpha.AddMatrix(Identity());
    EXPECT_EQ(refused, -1);
    alpha.AddTriangles(many.data(), refused, 1, 3, 0.5f);
    alpha.AddTriangles(many.data(), AlphaManager::kMaxMatrices, 1, 3, 0.5f);
    EXPECT_EQ(alpha.Count(), 0);
    EXPECT_EQ(Warnings(), 3u);
}

TEST_F(AlphaManagerTest, ASlotOfTheTableNotYetFilledThisFrameIsStillQueued)
{
    // The queue takes any slot of the table; only one outside it (or a full
    // queue) drops the call.
    const std::vector<uint8_t> records = Records({{0, 0, 2}, {0, 0, 1}});
    alpha.AddTriangles(records.data(), 0, 1, -1, 1.0f);
    alpha.AddTriangles(records.data() + AlphaManager::kRecordBytes, 7, 1, -1, 1.0f);
    EXPECT_EQ(alpha.Count(), 2);
    EXPECT_EQ(alpha.EntryAt(1).matrix, 7);
    EXPECT_EQ(Warnings(), 0u);
    alpha.BeginFrame(Identity());
    EXPECT_EQ(alpha.drawn, (std::vector<const uint8_t*>{records.data(), records.data() + AlphaManager::kRecordBytes}));
    // A full queue warns even for a call without records.
    alpha.AddTriangles(nullptr, 0, AlphaManager::kMaxEntries, -1, 1.0f);
    EXPECT_EQ(Warnings(), 1u);
}

TEST_F(AlphaManagerTest, TrianglesAreDrawnFarToNearAndEqualDepthsInQueueOrder)
{
    struct Case {
        const char* name;
        std::vector<float> depths; // view z of each triangle, queued in this order
        std::vector<int> order;    // the queue positions in drawing order
    } cases[] = {
        {"near then far", {1.0f, 500.0f}, {1, 0}},
        {"equal depths", {7.0f, 7.0f, 7.0f, 2.0f}, {0, 1, 2, 3}},
        {"behind the camera last", {-3.0f, 0.5f, 0.25f}, {1, 2, 0}},
        // Past the 24 bits at either end: clamped, not wrapped.
        {"beyond the key range", {1.0f, 800.0f, 600.0f, 5000.0f, -1200.0f, -999.0f}, {1, 3, 2, 0, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A camera at z = -10 looking along +z; the matrix moves the mesh by
        // 10 so that the local z is the view depth.
        Matrix view = Identity();
        view.m[3][2] = 10.0f;
        Matrix mesh = Identity();
        mesh.m[3][2] = -10.0f;
        std::vector<Vec3> points;
        for (float z : c.depths)
            points.push_back(Vec3{0, 0, z});
        const std::vector<uint8_t> records = Records(points);
        const int32_t matrix = alpha.AddMatrix(mesh);
        for (size_t i = 0; i < points.size(); ++i)
            alpha.AddTriangles(records.data() + i * AlphaManager::kRecordBytes, matrix, 1, -1, 1.0f);
        alpha.BeginFrame(view);
        std::vector<int> order;
        for (const uint8_t* r : alpha.drawn)
            order.push_back(int((r - records.data()) / AlphaManager::kRecordBytes));
        EXPECT_EQ(order, c.order);
    }
    EXPECT_EQ(AlphaManager::DepthKey(0.0f), 10000000);
    EXPECT_EQ(AlphaManager::DepthKey(-0.00015f), 9999999);
    // Scaled in single precision: 0.0001f * 10000 rounds up to 1.0f.
    EXPECT_EQ(AlphaManager::DepthKey(0.0001f), 10000001);
    EXPECT_EQ(AlphaManager::DepthKey(0.0009f), 10000009);
    EXPECT_EQ(AlphaManager::DepthKey(1e30f), AlphaManager::kMaxKey);
    EXPECT_EQ(AlphaManager::DepthKey(-1e30f), 0);
}

TEST_F(AlphaManagerTest, AnInnerFrameDrawsAndDropsOnlyWhatItQueued)
{
    const std::vector<uint8_t> records = Records({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    const int32_t outer = alpha.AddMatrix(Identity());
    alpha.AddTriangles(records.data(), outer, 1, -1, 1.0f);

    alpha.PushFrame();
    EXPECT_EQ(alpha.FrameLevel(), 1);
    alpha.PushFrame(); // deeper pushes reuse level 1
    const int32_t inner = alpha.AddMatrix(Identity());
    alpha.AddTriangles(records.data() + AlphaManager::kRecordBytes, inner, 2, -1, 1.0f);
    EXPECT_EQ(alpha.BeginFrame(Identity()), 1);
    ASSERT_EQ(alpha.drawn.size(), 2u);
    EXPECT_EQ(alpha.drawn[0], records.data() + 2 * AlphaManager::kRecordBytes);
    EXPECT_EQ(alpha.Count(), 1);
    EXPECT_EQ(alpha.MatrixCount(), 1);
    alpha.PopFrame();
    alpha.PopFrame();
    alpha.PopFrame(); // at depth 0 nothing happens
    EXPECT_EQ(alpha.FrameDepth(), 0);
    EXPECT_EQ(alpha.FrameLevel(), 0);

    EXPECT_EQ(alpha.BeginFrame(Identity()), 0);
    ASSERT_EQ(alpha.drawn.size(), 1u);
    EXPECT_EQ(alpha.drawn[0], records.data());
    // An empty frame draws nothing and stays at the frame's start.
    EXPECT_EQ(alpha.BeginFrame(Identity()), 0);
    EXPECT_TRUE(alpha.drawn.empty());
    EXPECT_EQ(alpha.Count(), 0);
    EXPECT_EQ(alpha.MatrixCount(), 0);
}
