/*
 * Reads runs of "HotP" blocks through HotPointList::Read and checks the points, the lookups by
 * name and the keys turned down. The fixture sends the property log into g_rejected while a test
 * runs, so a rejected key can be counted next to the points that were kept. The test runs once per
 * Form with the same nodes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/HotPoint.h"
#include "Shared/World/Core/Actor/HotPointList.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;
using Tools::PropertyNode;

namespace {

std::vector<std::string> g_rejected;

void Collect(const char* line)
{
    g_rejected.emplace_back(line);
}

class HotPoints : public ::testing::TestWithParam<Form> {
protected:
    // The callback is a plain function pointer, so the lines pass through a global. The destructor
    // empties it, or the second form would still see the first form's line and the check for one
    // rejection would fail.
    HotPoints() { g_propertyLogCallback = &Collect; }
    ~HotPoints() override
    {
        g_propertyLogCallback = nullptr;
        g_rejected.clear();
    }
};

} // namespace

TEST_P(HotPoints, BlocksInARowUntilAnotherKey)
{
    PropertyNode muzzle = PropertyNode::Block("HotP", "Muzzle");
    muzzle.Add(PropertyNode::Int("Bone", 3));
    muzzle.Add(PropertyNode::Float("Colour", 1.0f));  // not a hot point key: reported, skipped
    muzzle.Add(PropertyNode::Vector("Pos", {0.0f, 0.5f, 1.0f}));
    PropertyNode grip = PropertyNode::Block("HotP", "Grip");
    PropertyNode tail = PropertyNode::Block("HotP", "Tail");
    tail.Add(PropertyNode::Int("Bone", 2));
    // "Late" stands behind "Other", so the read gives 3 points, not 4, and leaves the reader on
    // "Other" for its caller.
    EntryReader entry(GetParam(), {muzzle, grip, tail, PropertyNode::Int("Other", 1), PropertyNode::Block("HotP", "Late")});

    HotPointList list;
    EXPECT_EQ(list.Read(entry.Reader()), 3);
    EXPECT_TRUE(entry.Reader().IsKey("Other"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.Get(0)->name.CStr(), "Muzzle");
    EXPECT_EQ(list.Get(0)->bone, 3);
    EXPECT_EQ(list.Get(0)->position.y, 0.5f);
    EXPECT_EQ(list.Get(0)->position.z, 1.0f);
    EXPECT_EQ(list.Get(1)->bone, 0);  // a block without keys
    EXPECT_EQ(list.Get(1)->position.x, 0.0f);
    EXPECT_EQ(list.Get(2)->bone, 2);
    ASSERT_EQ(g_rejected.size(), 1u);
    std::string line = g_rejected[0];
    // Lowered before the search, so the check does not depend on the case in which the key is
    // reported.
    for (char& c : line)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(line.find("   hotpoint property ** error ** rejected: 'colour'"), std::string::npos) << g_rejected[0];

    EXPECT_EQ(list.Find("grip"), 1);
    EXPECT_EQ(list.Find("TAIL"), 2);
    EXPECT_EQ(list.Find("Nowhere"), -1);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Find("grip"), -1);

    // Not on a "HotP" key: nothing is read.
    EntryReader other(GetParam(), PropertyNode::Int("Bone", 1));
    EXPECT_EQ(list.Read(other.Reader()), 0);
    EXPECT_TRUE(other.Reader().IsKey("Bone"));
}

INSTANTIATE_TEST_SUITE_P(Forms, HotPoints, ::testing::Values(Form::Text, Form::Binary),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(info.param == Form::Text ? "Text" : "Binary");
                         });
