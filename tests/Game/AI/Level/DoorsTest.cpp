// Doors: opening, closing, locking and their refusals, the slide along the
// path between its ends, the navigation links it allows, the start at the
// end its status names, and a door without a path follower.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/AI/Level/Door.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "tools/PathDataWriter.h"
#include "tools/PropertyNode.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::World;

namespace {

// Nodes lie on the x axis, so a door's position.x alone tells how far along the path it is.
Tools::PathNodeDescription At(float x, float time)
{
    Tools::PathNodeDescription node;
    node.position = {x, 0.0f, 0.0f};
    node.time = time;
    return node;
}

// A two-node path: closed at x 0, open at x 4, a second apart.
std::unique_ptr<Path> MakeDoorPath()
{
    Tools::PathDescription d;
    d.name = "doorway";
    d.type = "Open";
    d.nodes = {At(0.0f, 0.0f), At(4.0f, 1.0f)};
    // The description is written out as text and read back through ReadPath, so the door follows a
    // path built by the real reader. The unique_ptr takes over the raw pointer that ReadPath
    // returns.
    WorldTest::EntryReader entry(WorldTest::Form::Text, Tools::PathObject(d));
    return std::unique_ptr<Path>(ReadPath(entry.Reader()));
}

class Doors : public ::testing::Test {
protected:
    // Status, lock and path are set before the door joins the world, so that it can start at the
    // end its status names. Doors added by one test share the fixture's path, and withPath false
    // leaves the door without a follower.
    Door* AddDoor(int32_t status, int32_t locked, bool withPath = true)
    {
        auto* door = new Door("door", "Door", "");
        door->doorStatus = status;
        door->lockedStatus = locked;
        if (withPath)
            door->FollowPath(path.get());
        return world.Add(door, Vec3{0.0f, 0.0f, 0.0f});
    }
    void Run(float seconds)
    {
        // Time passes in whole frames of 0.1 seconds, and rounding in t may add one more. That
        // does not matter to the tests, which look at the door after Run when it is already at
        // rest.
        for (float t = 0.0f; t < seconds; t += 0.1f)
            world.Frame(0.1f);
    }

    World world;
    std::unique_ptr<Path> path = MakeDoorPath();
};

// The calls return 1 when they change the door and 0 when they refuse, including when it is
// already in the state asked for. No frame runs in this test, so the mode names seen are the ones
// the calls set themselves.
TEST_F(Doors, OpeningALockedDoorIsRefusedUntilItIsUnlocked)
{
    Door* door = AddDoor(Door::kClosed, Door::kLocked);
    EXPECT_STREQ(door->GetModeName(), "Idle");
    EXPECT_EQ(door->Open(), 0);
    EXPECT_EQ(door->doorStatus, Door::kClosed);
    EXPECT_STREQ(door->GetModeName(), "Idle");
    EXPECT_EQ(door->Lock(), 0);
    EXPECT_EQ(door->Unlock(), 1);
    EXPECT_EQ(door->Unlock(), 0);
    EXPECT_EQ(door->Close(), 0);
    // OpenAgain obeys the same rule as Open: it succeeds here because the door is now unlocked and
    // still closed.
    EXPECT_EQ(door->OpenAgain(), 1);
    EXPECT_EQ(door->doorStatus, Door::kOpened);
    EXPECT_STREQ(door->GetModeName(), "Open");
    EXPECT_EQ(door->Open(), 0);
    // A locked door still closes.
    EXPECT_EQ(door->Lock(), 1);
    EXPECT_EQ(door->Close(), 1);
    EXPECT_EQ(door->doorStatus, Door::kClosed);
    EXPECT_STREQ(door->GetModeName(), "Close");
}

TEST_F(Doors, TheScriptsOpenNamingItsOpenerActsAsOpen)
{
    const struct {
        int32_t status;
        int32_t locked;
        int32_t result;
        int32_t after;
    } cases[] = {
        {Door::kClosed, Door::kUnlocked, 1, Door::kOpened},
        {Door::kClosed, Door::kLocked, 0, Door::kClosed},
        {Door::kOpened, Door::kUnlocked, 0, Door::kOpened},
    };
    auto* opener = world.Add(new Actor("opener", "", ""), Vec3{1.0f, 0.0f, 0.0f});
    for (const auto& c : cases) {
        Door* door = AddDoor(c.status, c.locked);
        EXPECT_EQ(door->Open(opener), c.result) << c.status << " " << c.locked;
        EXPECT_EQ(door->doorStatus, c.after);
        // A second door is needed because the first may have been opened by the call above, and a
        // repeated Open on it would return 0 whatever the opener.
        Door* alone = AddDoor(c.status, c.locked);
        EXPECT_EQ(alone->Open(nullptr), c.result) << "without an opener";
    }
}

TEST_F(Doors, ItSlidesToTheOpenEndAndBackThenRests)
{
    Door* door = AddDoor(Door::kClosed, Door::kUnlocked);
    world.Frame(0.1f);
    EXPECT_NEAR(door->position.x, 0.0f, 1e-4f);
    // Closed, it does not move by itself.
    Run(1.0f);
    EXPECT_NEAR(door->position.x, 0.0f, 1e-4f);

    ASSERT_EQ(door->Open(), 1);
    // Half a second into a path that lasts one, the door must be somewhere between the ends. The
    // loose bounds do not ask for an exact midpoint.
    world.Frame(0.5f);
    EXPECT_STREQ(door->GetModeName(), "Open");
    EXPECT_GT(door->position.x, 0.5f);
    EXPECT_LT(door->position.x, 3.5f);
    // Together with the half second above this makes about 1.5 seconds, longer than the path, so
    // the door has arrived and gone back to Idle.
    Run(1.0f);
    EXPECT_STREQ(door->GetModeName(), "Idle");
    EXPECT_NEAR(door->position.x, 4.0f, 1e-3f);
    Run(1.0f);
    EXPECT_NEAR(door->position.x, 4.0f, 1e-3f);

    ASSERT_EQ(door->Close(), 1);
    Run(1.5f);
    EXPECT_STREQ(door->GetModeName(), "Idle");
    EXPECT_NEAR(door->position.x, 0.0f, 1e-3f);
}

// The status decides, not the position: links are allowed right after Open, while the door still
// stands at x 0, and refused right after Close, while it still stands at x 4.
TEST_F(Doors, OnlyAnOpenOrOpeningDoorAllowsNavigationLinks)
{
    Door* door = AddDoor(Door::kClosed, Door::kUnlocked);
    EXPECT_FALSE(door->AllowsNavLink(nullptr, nullptr, 0));
    door->Open();
    EXPECT_TRUE(door->AllowsNavLink(nullptr, nullptr, 0));
    Run(2.0f);
    EXPECT_TRUE(door->AllowsNavLink(nullptr, nullptr, 0));
    door->Close();
    EXPECT_FALSE(door->AllowsNavLink(nullptr, nullptr, 0));
}

TEST_F(Doors, ADoorOpenInItsDataStartsAtTheOpenEnd)
{
    Door* door = AddDoor(Door::kOpened, Door::kUnlocked);
    // A tenth of a second is too short to slide the one second path, so being at x 4 in Idle now
    // means the door was placed there and did not travel.
    world.Frame(0.1f);
    EXPECT_NEAR(door->position.x, 4.0f, 1e-3f);
    EXPECT_STREQ(door->GetModeName(), "Idle");
    Run(1.0f);
    EXPECT_NEAR(door->position.x, 4.0f, 1e-3f);
}

// With nothing to slide along, Open and Close fall straight through to Idle without waiting for a
// frame, yet still return 1 and change doorStatus. The position stays untouched.
TEST_F(Doors, ADoorWithoutAPathFollowerChangesStatusAndRestsAtOnce)
{
    Door* door = AddDoor(Door::kClosed, Door::kUnlocked, false);
    EXPECT_EQ(door->Open(), 1);
    EXPECT_EQ(door->doorStatus, Door::kOpened);
    EXPECT_STREQ(door->GetModeName(), "Idle");
    EXPECT_EQ(door->Close(), 1);
    EXPECT_STREQ(door->GetModeName(), "Idle");
    world.Frame(0.1f);
    EXPECT_EQ(door->position.x, 0.0f);
}

class DoorKeys : public ::testing::TestWithParam<WorldTest::Form> {};

TEST_P(DoorKeys, AreReadBeforeTheActorsAndUnknownStatesFail)
{
    Door door("door", "Door", "");
    for (const Tools::PropertyNode& key :
         {Tools::PropertyNode::Int("DoorStatus", 1), Tools::PropertyNode::Int("LockedStatus", 1)}) {
        WorldTest::EntryReader entry(GetParam(), key);
        EXPECT_TRUE(door.ReadProperty(entry.Reader()));
    }
    EXPECT_EQ(door.doorStatus, 1);
    EXPECT_EQ(door.lockedStatus, 1);
    // A mode the door does not know gives null. The lookup ignores case, since "open" finds the
    // mode whose name reads "Open" elsewhere, and its id is the mode kOpen, a different constant
    // from the status kOpened.
    EXPECT_EQ(door.FindMode("Walk"), nullptr);
    ASSERT_NE(door.FindMode("open"), nullptr);
    EXPECT_EQ(door.FindMode("open")->id, Door::kOpen);
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorKeys, ::testing::Values(WorldTest::Form::Text, WorldTest::Form::Binary));

} // namespace
