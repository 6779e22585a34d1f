// The device events read from their keys and fired at their targets: the
// doors' opening, closing, locking and unlocking, and targets of other
// kinds left alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/AI/Level/Door.h"
#include "Game/Events/GameEventFactory.h"
#include "Shared/World/Events/Script/Event.h"
#include "tools/PropertyNode.h"
#include "../../../Actors/GameActorTestSupport.h"

using GameTest::Probe;
using GameTest::World;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

std::unique_ptr<Event> Make(const char* name, const std::vector<PropertyNode>& keys, Form form = Form::Text)
{
    std::unique_ptr<Event> event(GameEventFactory::Create(name));
    EXPECT_NE(event, nullptr) << name;
    if (!event)
        return event;
    for (const PropertyNode& key : keys) {
        EntryReader entry(form, key);
        EXPECT_NE(event->ReadProperty(entry.Reader()), 0) << name << " " << key.Key();
    }
    return event;
}

class DeviceEvents : public ::testing::TestWithParam<Form> {
protected:
    World world;
};

TEST_P(DeviceEvents, ALockedDoorOpensOnlyOnceItIsUnlocked)
{
    auto* door = new Door("door", "Door", "");
    door->doorStatus = Door::kClosed;
    door->lockedStatus = Door::kLocked;
    world.Add(door, Vec3{0.0f, 0.0f, 0.0f});
    auto open = Make("OpenCloseDoor", {PropertyNode::Int("DoorStatus", 0)}, GetParam());
    auto close = Make("OpenCloseDoor", {PropertyNode::Int("DoorStatus", 3)}, GetParam());
    auto unlock = Make("LockUnlockDoor", {PropertyNode::Int("LockedStatus", 0)}, GetParam());
    auto lock = Make("LockUnlockDoor", {PropertyNode::Int("LockedStatus", 1)}, GetParam());
    ASSERT_TRUE(open && close && unlock && lock);
    EXPECT_EQ(open->GetKindId(), 85);
    EXPECT_EQ(unlock->GetKindId(), 86);

    open->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->doorStatus, Door::kClosed);
    unlock->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->lockedStatus, Door::kUnlocked);
    open->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->doorStatus, Door::kOpened);
    lock->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->lockedStatus, Door::kLocked);
    close->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->doorStatus, Door::kClosed);
}

TEST_P(DeviceEvents, DoorEventsLeaveOtherTargetsAlone)
{
    Probe* probe = world.Add(new Probe, Vec3{0.0f, 0.0f, 0.0f});
    auto* door = world.Add(new Door("door", "Door", ""), Vec3{0.0f, 0.0f, 0.0f});
    for (const char* name : {"OpenCloseDoor", "LockUnlockDoor"}) {
        auto event = Make(name, {}, GetParam());
        ASSERT_NE(event, nullptr);
        event->Execute(door, door, probe);
        event->Execute(door, door, nullptr);
    }
    EXPECT_EQ(door->doorStatus, Door::kOpened);
    EXPECT_EQ(door->lockedStatus, Door::kUnlocked);
}

INSTANTIATE_TEST_SUITE_P(DeviceEvents, DeviceEvents, ::testing::Values(Form::Text, Form::Binary));

} // namespace
