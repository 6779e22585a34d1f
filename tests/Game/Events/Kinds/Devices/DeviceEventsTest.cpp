// The device events read from their keys and fired at their targets: the
// doors' opening, closing, locking and unlocking, the alarm box sounding and
// standing down in any state, the turret types, the stack hand-over both
// ways, the teleport, and targets of other kinds left alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/AI/Devices/AlarmBox.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/AI/Level/Door.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Stacks/StackManager.h"
#include "Game/Weapons/Stacks/Stackable.h"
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

// Creates an event by its script name and feeds it the keys one at a time. The checks are EXPECT
// rather than ASSERT because a fatal gtest assertion cannot be used in a function that returns a
// value; an unknown name therefore gives a null pointer back, which callers must check before
// firing.
std::unique_ptr<Event> Make(const char* name, const std::vector<PropertyNode>& keys, Form form = Form::Text)
{
    std::unique_ptr<Event> event(GameEventFactory::Create(name));
    EXPECT_NE(event, nullptr) << name;
    if (!event)
        return event;
    // Keys are read in the order of the vector, and a zero from ReadProperty means the key was
    // refused. The name and key go into the message so that a failure shows which of the two was
    // at fault.
    for (const PropertyNode& key : keys) {
        EntryReader entry(form, key);
        EXPECT_NE(event->ReadProperty(entry.Reader()), 0) << name << " " << key.Key();
    }
    return event;
}

// The parameter is the form in which keys are encoded, so each test body has to pass it on to Make
// through GetParam(); a test that left it out would read text keys in both runs.
class DeviceEvents : public ::testing::TestWithParam<Form> {
protected:
    World world;
};

// Walks one door through both status events. The numbers used are "DoorStatus" 0 for opened and 3
// for closed, and "LockedStatus" 0 for unlocked and 1 for locked.
TEST_P(DeviceEvents, ALockedDoorOpensOnlyOnceItIsUnlocked)
{
    auto* door = new Door("door", "Door", "");
    // Both states are set by hand because a new door is otherwise opened and unlocked, as the next
    // test finds it, and the first firing needs something to be refused.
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

    // The same open event is fired twice: here the lock stops it, and after the unlock it goes
    // through, so the lock is the only thing that differs between the two.
    open->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->doorStatus, Door::kClosed);
    unlock->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->lockedStatus, Door::kUnlocked);
    open->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->doorStatus, Door::kOpened);
    lock->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->lockedStatus, Door::kLocked);
    // The door is locked again at this point and still closes: the lock holds back opening, not
    // closing.
    close->Execute(nullptr, nullptr, door);
    EXPECT_EQ(door->doorStatus, Door::kClosed);
}

// Execute takes the instigator, the acting actor and the target in that order. The door stands in
// the first two places, so an event that acted on anything but its target would reach it; the
// probe and then null are the targets.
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

TEST_P(DeviceEvents, AlarmBoxSetSoundsOrStandsDownFromAnyState)
{
    auto* box = world.Add(new AlarmBox("box", "AlarmBox", ""), Vec3{0.0f, 0.0f, 0.0f});
    // Starting from "Inactive" lets the first firing show that the box sounds even when turned
    // off; the second then takes it from "Alerted" to "Idle".
    box->TurnOff();
    ASSERT_STREQ(box->GetModeName(), "Inactive");
    auto sound = Make("AlarmBoxSet", {PropertyNode::Int("ABStatus", 0)}, GetParam());
    auto standDown = Make("AlarmBoxSet", {PropertyNode::Int("ABStatus", 2)}, GetParam());
    ASSERT_TRUE(sound && standDown);
    EXPECT_EQ(sound->GetKindId(), 99);
    sound->Execute(nullptr, nullptr, box);
    EXPECT_STREQ(box->GetModeName(), "Alerted");
    standDown->Execute(nullptr, nullptr, box);
    EXPECT_STREQ(box->GetModeName(), "Idle");
    Probe* probe = world.Add(new Probe, Vec3{0.0f, 0.0f, 0.0f});
    // The box was left in "Idle", so a sounding event that reached it by any route other than the
    // target would show up as "Alerted".
    sound->Execute(nullptr, nullptr, probe);
    EXPECT_STREQ(box->GetModeName(), "Idle");
}

TEST_P(DeviceEvents, TurretEventsSetTheTypesAndZeroLeavesATypeAlone)
{
    auto* turret = world.Add(new TurretObject("turret", "TurretObject", ""), Vec3{0.0f, 0.0f, 0.0f});
    // "TT" 2 makes a player turret and 3 an enemy turret. "ET" 0 means leave the enemy type as it
    // is, while "ET" 2 sets burst fire. The second event gives its keys in the opposite order,
    // which must not matter.
    auto playerTurret = Make("Turret", {PropertyNode::Int("ET", 0), PropertyNode::Int("TT", 2)}, GetParam());
    auto enemyBursts = Make("Turret", {PropertyNode::Int("TT", 3), PropertyNode::Int("ET", 2)}, GetParam());
    auto random = Make("SetEnemyTurretType", {PropertyNode::Int("Type", 0)}, GetParam());
    ASSERT_TRUE(playerTurret && enemyBursts && random);
    EXPECT_EQ(playerTurret->GetKindId(), 105);
    EXPECT_EQ(random->GetKindId(), 81);
    // A value other than zero, so that a type left alone can be told from one overwritten with the
    // key's 0.
    turret->enemyTurretType = 1;
    playerTurret->Execute(nullptr, nullptr, turret);
    EXPECT_EQ(turret->turretType, TurretObject::kPlayerTurret);
    EXPECT_EQ(turret->enemyTurretType, 1);
    random->Execute(nullptr, nullptr, turret);
    EXPECT_EQ(turret->enemyTurretType, 1) << "only an enemy turret takes it";
    enemyBursts->Execute(nullptr, nullptr, turret);
    EXPECT_EQ(turret->turretType, TurretObject::kEnemyTurret);
    EXPECT_EQ(turret->enemyTurretType, TurretObject::kBurstFire);
    // Zero is a real value for this event, unlike for "ET": on an enemy turret "Type" 0 replaces
    // burst fire with random fire.
    random->Execute(nullptr, nullptr, turret);
    EXPECT_EQ(turret->enemyTurretType, TurretObject::kRandomFire);
}

TEST_P(DeviceEvents, AStackableJoinsItsManagerWhicheverFiresTheEvent)
{
    auto event = Make("StackMngr", {PropertyNode::Int("Index", 4)}, GetParam());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetKindId(), 100);
    // One event serves both rounds, each with a fresh pair. The roles swap between acting actor
    // and target, and the result must be the same: one piece in the manager, a link back from the
    // block, and index 4 from the key.
    for (bool managerFires : {false, true}) {
        auto* manager = world.Add(new StackManager("manager", "StackManager", ""), Vec3{0.0f, 0.0f, 0.0f});
        auto* block = world.Add(new Stackable("block", "Stackable", ""), Vec3{0.0f, 0.0f, 0.0f});
        if (managerFires)
            event->Execute(nullptr, manager, block);
        else
            event->Execute(nullptr, block, manager);
        EXPECT_EQ(manager->GetPieces(), std::vector<Stackable*>{block}) << managerFires;
        EXPECT_EQ(block->GetManager(), manager);
        EXPECT_EQ(block->index, 4);
    }
    // A manager as the target with an acting actor that is no stackable:
    // the other way round is not tried.
    auto* manager = world.Add(new StackManager("m2", "StackManager", ""), Vec3{0.0f, 0.0f, 0.0f});
    auto* other = world.Add(new StackManager("m3", "StackManager", ""), Vec3{0.0f, 0.0f, 0.0f});
    // Neither side is a stackable, so both managers must stay empty.
    event->Execute(nullptr, other, manager);
    EXPECT_TRUE(manager->GetPieces().empty());
    EXPECT_TRUE(other->GetPieces().empty());
}

TEST_P(DeviceEvents, TeleportPlacesTheMoverFromItsReference)
{
    Probe* self = world.Add(new Probe, Vec3{1.0f, 2.0f, 3.0f});
    Probe* target = world.Add(new Probe, Vec3{10.0f, 0.0f, -4.0f});
    // "M" 0 moves the acting actor and "D" 2 measures from the target: (10, 0, -4) plus the offset
    // (0, 5, 0) gives (10, 5, -4).
    auto above = Make("Teleport",
                      {PropertyNode::Int("M", 0), PropertyNode::Int("D", 2), PropertyNode::Int("K", 0),
                       PropertyNode::Float("X", 0.0f), PropertyNode::Float("Y", 5.0f), PropertyNode::Float("Z", 0.0f)},
                      GetParam());
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->GetKindId(), 134);
    above->Execute(nullptr, self, target);
    EXPECT_NEAR(self->position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(self->position.y, 5.0f, 1e-5f);
    EXPECT_NEAR(self->position.z, -4.0f, 1e-5f);

    // "M" 1 moves the target instead, and "D" 1 measures from the world's origin. No offset is
    // given, so the target lands on (0, 0, 0), although the acting actor is by now at (10, 5, -4).
    auto origin = Make("Teleport", {PropertyNode::Int("M", 1), PropertyNode::Int("D", 1), PropertyNode::Int("K", 5)},
                       GetParam());
    ASSERT_NE(origin, nullptr);
    origin->Execute(nullptr, self, target);
    EXPECT_EQ(target->position.x, 0.0f);
    EXPECT_EQ(target->position.y, 0.0f);
    EXPECT_EQ(target->position.z, 0.0f);

    // The event that has just moved a probe to the origin is reused, so the device staying at x 7
    // comes from what it is and not from the keys.
    auto* device = world.Add(new GuidedDeviceObject("device", "GuidedDeviceObject", ""), Vec3{7.0f, 0.0f, 0.0f});
    origin->Execute(nullptr, self, device);
    EXPECT_EQ(device->position.x, 7.0f) << "a guided device does not move";
}

// The TEST_P bodies are only patterns until they are instantiated; this line is what makes each of
// them run, once with text keys and once with binary ones.
INSTANTIATE_TEST_SUITE_P(DeviceEvents, DeviceEvents, ::testing::Values(Form::Text, Form::Binary));

} // namespace
