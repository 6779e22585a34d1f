/*
 * Builds small plane files in memory, loads them with SplitPlanes::Load and checks names,
 * coefficients, the two lists of each plane, log lines, refusal reasons and the fatal exit. Most
 * tests describe a file with the writer and pass it to the Load helper, which enters FILE and then
 * SPLN before the loader runs. The layout test builds its bytes by hand, loads them, and then
 * holds the writer's chunks against the same bytes, so reader and writer cannot share one mistake
 * unseen.
 */
#include "Shared/World/Simulation/Collision/SplitPlanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"
#include "tools/IffWriter.h"
#include "tools/SplitPlanesWriter.h"
#include "Support/LayoutBytes.h"

namespace {

using SimulationTest::LogCapture;
using Tools::SplitPlanesWriter;

// The file image dies when this returns, while callers go on to read names and lists, so the
// loaded planes must not point into it. The result is null when the loader refuses the file.
std::unique_ptr<SplitPlanes> Load(const SplitPlanesWriter& writer)
{
    std::vector<uint8_t> bytes = writer.BuildFile();
    Iff file;
    file.openMemory("planes.geo", bytes.data(), bytes.size());
    file.seekForm("FILE");
    file.seekForm("SPLN");
    return std::unique_ptr<SplitPlanes>(SplitPlanes::Load(file));
}

TEST(SplitPlanes, ReadsPlanesWithTheirLists)
{
    SplitPlanesWriter w;
    // The last three fields are left empty here, so the record's name length and two list counts
    // match the data. Other tests fill them to write a length or count that does not.
    w.Add({"door", {0, 1, 0, -2.5f}, {1, 2}, {7, 8, 9}, {}, {}, {}});
    w.Add({"half", {1, 0, 0, 0}, {}, {3, 4, 5}, {}, {}, {}});
    w.SetUnused(77);
    LogCapture log;
    std::unique_ptr<SplitPlanes> planes = Load(w);
    ASSERT_NE(planes, nullptr);
    ASSERT_EQ(planes->GetCount(), 2);
    const SplitPlane& door = planes->GetPlane(0);
    EXPECT_STREQ(door.name.CStr(), "door");
    EXPECT_EQ(door.plane[1], 1.0f);
    EXPECT_EQ(door.plane[3], -2.5f);
    ASSERT_EQ(door.firstCount, 2);
    ASSERT_EQ(door.secondCount, 3);
    EXPECT_EQ(door.firstList[1], 2u);
    EXPECT_EQ(door.secondList[2], 9u);
    // Counts 0 and 3: the name line, then the warning; no first list.
    const SplitPlane& half = planes->GetPlane(1);
    EXPECT_EQ(half.firstList, nullptr);
    ASSERT_EQ(half.secondCount, 3);
    EXPECT_EQ(half.secondList[0], 3u);
    const std::vector<std::string> expected = {
        "PLANE: 'door'\n",
        "PLANE: 'half'\n",
        "PLANE: WARNING! Actor has broken splitting planes, recompile it\n",
    };
    // The whole log is compared, so the order counts and an extra line fails. The warning follows
    // 'half' with counts 0 and 3; 'door' with counts 2 and 3 gets none.
    EXPECT_EQ(log.Lines(), expected);
}

// Bytes put together from the layout, not by the writer: "INFO" {unused,
// count}, "PLAN" {name length with its zero, name, four coefficients, the
// two counts, the two lists}. The writer must make the same bytes.
TEST(SplitPlanes, TheLayoutFieldByField)
{
    using TestSupport::Bytes;
    constexpr auto& u32 = TestSupport::PutU32;
    constexpr auto& f32 = TestSupport::PutF32;
    Bytes info;
    u32(info, 0x55);
    u32(info, 1);
    Bytes plan;
    // Four letters and the terminating zero: the stored length is 5, while the loaded name reports
    // a length of 4.
    u32(plan, 5);
    for (char c : std::string("gate"))
        plan.push_back(uint8_t(c));
    plan.push_back(0);
    for (float c : {0.25f, -1.0f, 2.0f, -8.5f})
        f32(plan, c);
    u32(plan, 2);
    u32(plan, 1);
    // Two of the values are above 0x7FFFFFFF, so an entry that passed through a signed or narrower
    // type could not come back the same.
    for (uint32_t v : {0xDEADBEEFu, 7u, 0x80000001u})
        u32(plan, v);

    Tools::IffWriter iff;
    iff.BeginForm("FILE");
    iff.BeginForm("SPLN");
    iff.Chunk("INFO", info);
    iff.Chunk("PLAN", plan);
    iff.EndForm();
    iff.EndForm();
    std::vector<uint8_t> bytes = iff.Build();
    Iff file;
    file.openMemory("planes.geo", bytes.data(), bytes.size());
    file.seekForm("FILE");
    file.seekForm("SPLN");
    std::unique_ptr<SplitPlanes> planes(SplitPlanes::Load(file));
    ASSERT_NE(planes, nullptr);
    ASSERT_EQ(planes->GetCount(), 1);
    const SplitPlane& p = planes->GetPlane(0);
    EXPECT_STREQ(p.name.CStr(), "gate");
    EXPECT_EQ(p.name.Length(), 4);
    const float coefficients[4] = {0.25f, -1.0f, 2.0f, -8.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.plane[i], coefficients[i]) << i;
    ASSERT_EQ(p.firstCount, 2);
    ASSERT_EQ(p.secondCount, 1);
    EXPECT_EQ(p.firstList[0], 0xDEADBEEFu);
    EXPECT_EQ(p.firstList[1], 7u);
    EXPECT_EQ(p.secondList[0], 0x80000001u);

    SplitPlanesWriter w;
    w.SetUnused(0x55);
    w.Add({"gate", {0.25f, -1.0f, 2.0f, -8.5f}, {0xDEADBEEFu, 7u}, {0x80000001u}, {}, {}, {}});
    std::vector<uint8_t> written = w.BuildFile();
    Iff check;
    check.openMemory("written.geo", written.data(), written.size());
    check.seekForm("FILE");
    check.seekForm("SPLN");
    for (const auto& [tag, want] : {std::pair<const char*, const Bytes&>{"INFO", info}, {"PLAN", plan}}) {
        ASSERT_TRUE(check.seekChunk(tag, 0)) << tag;
        // Sized from the chunk's own length, so a chunk that is too long or too short fails the
        // comparison as well as one with wrong bytes.
        Bytes got(size_t(check.chunkLength()));
        check.readBytes(got.data(), int32_t(got.size()));
        check.exitChunk();
        EXPECT_EQ(got, want) << tag;
    }
}

TEST(SplitPlanes, NoPlanes)
{
    SplitPlanesWriter w;
    w.AddRaw({1, 2, 3});  // never read
    // The count in INFO decides, not the chunks present. An empty set is a valid load and comes
    // back as an object with count 0, not as null.
    w.SetCount(0);
    std::unique_ptr<SplitPlanes> planes = Load(w);
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(planes->GetCount(), 0);
}

TEST(SplitPlanes, LongNamesAreCutAndTerminated)
{
    SplitPlanesWriter w;
    w.Add({std::string(2000, 'n'), {1, 2, 3, 4}, {5}, {6}, {}, {}, {}});
    // A name without its terminating zero inside its length.
    SplitPlanesWriter::Plane open{"abcdef", {0, 0, 0, 9}, {1}, {2}, 3, {}, {}};
    // The length field takes bytes 0 to 3 and the seven name bytes 4 to 10. Erasing 7 up to 11
    // leaves three letters, as the written length of 3 says, with the coefficients right behind
    // them.
    std::vector<uint8_t> chunk = SplitPlanesWriter::PlanChunk(open);
    chunk.erase(chunk.begin() + 4 + 3, chunk.begin() + 4 + 7);  // keeps "abc", drops "def\0"
    w.AddRaw(chunk);
    std::unique_ptr<SplitPlanes> planes = Load(w);
    ASSERT_NE(planes, nullptr);
    const SplitPlane& first = planes->GetPlane(0);
    EXPECT_EQ(first.name.Length(), SplitPlanes::kMaxNameBytes - 1);
    // The fields after the long name still line up.
    EXPECT_EQ(first.plane[3], 4.0f);
    EXPECT_EQ(first.secondList[0], 6u);
    EXPECT_STREQ(planes->GetPlane(1).name.CStr(), "abc");
    EXPECT_EQ(planes->GetPlane(1).plane[3], 9.0f);
}

TEST(SplitPlanes, BadCountsAreRefused)
{
    const struct {
        const char* name;
        SplitPlanesWriter writer;
        const char* reason;
    } cases[] = {
        {"negative count", [] { SplitPlanesWriter w; w.SetCount(-1); return w; }(),
         "plane count does not fit the file"},
        {"huge count", [] { SplitPlanesWriter w; w.SetCount(1000000); return w; }(),
         "plane count does not fit the file"},
        {"name length", [] {
             SplitPlanesWriter w;
             w.Add({"x", {}, {}, {}, 5000, {}, {}});
             return w;
         }(), "plane name does not fit its chunk"},
        {"negative name length", [] {
             SplitPlanesWriter w;
             w.Add({"x", {}, {}, {}, -3, {}, {}});
             return w;
         }(), "plane name does not fit its chunk"},
        {"list count", [] {
             SplitPlanesWriter w;
             // A billion entries of four bytes are 4,000,000,000 bytes, more than a signed 32-bit
             // size holds, so the bounds check has to reject the count without wrapping.
             w.Add({"x", {}, {1}, {1}, {}, {}, 1000000000});
             return w;
         }(), "plane lists do not fit their chunk"},
        {"cut plane", [] {
             SplitPlanesWriter w;
             // A name of length 2 ("a" and its zero) and then two bytes, where four coefficients
             // and two counts need 24.
             w.AddRaw({2, 0, 0, 0, 'a', 0, 1, 2});
             return w;
         }(), "plane shorter than its coefficients and counts"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Load(c.writer), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(std::string("SplitPlanes: 'planes.geo' refused: ") + c.reason)) << c.name;
    }
}

TEST(SplitPlanes, NegativeListCountsReadNothing)
{
    SplitPlanesWriter w;
    // The first count is written as -2 with no entries behind it. The load succeeds, the count is
    // kept as read, and the second list starts where the first would have.
    w.Add({"odd", {}, {}, {4}, {}, -2, {}});
    std::unique_ptr<SplitPlanes> planes = Load(w);
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(planes->GetPlane(0).firstCount, -2);
    EXPECT_EQ(planes->GetPlane(0).firstList, nullptr);
    EXPECT_EQ(planes->GetPlane(0).secondList[0], 4u);
}

TEST(SplitPlanes, MissingPlanChunkIsFatal)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    SplitPlanesWriter w;
    w.SetCount(1);
    // Stays in place if no exit is thrown, so the check at the end then fails and prints it.
    std::string text = "<no fatal>";
    try {
        Load(w);
    } catch (const Platform::HeadlessExit&) {
        text = headless.MessageBoxes().back().text;
    }
    EXPECT_NE(text.find("PLAN"), std::string::npos) << text;
}

} // namespace
