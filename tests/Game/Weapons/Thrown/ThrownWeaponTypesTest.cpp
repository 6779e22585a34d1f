// The type files the tools write for the thrown and heavy weapons and their
// objects: every state of each class has its mode, in id order, and the
// class made by the type's code reads every key the file gives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/Shell/GameActorFactory.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Devices/DarkMatterObject.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Devices/SpikedMineObject.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/SampleThrownWeapons.h"
#include "tools/WeaponTypeWriter.h"
#include "../WeaponTestSupport.h"

namespace {

TEST(ThrownWeaponTypes, EveryStateOfEachClassHasItsModeAndEveryKeyIsRead)
{
    WeaponTest::FilledRecords records;
    // These are the spiked mine, flamethrower, guided device, gravity disrupter and dark matter
    // cube, by their type numbers.
    for (int32_t type : {4, 10, 11, 12, 13}) {
        const Tools::ActorTypeDescription description = Tools::ThrownWeaponType(type, "$/weapons/w.atr");
        // The class name in the description doubles as the factory's key, so a type file naming a
        // class the factory lacks stops the test here.
        const GameActorFactoryRow* row = GameActorFactory::Find(description.code.c_str());
        ASSERT_TRUE(row && row->create) << description.code;
        std::unique_ptr<Actor> made(row->create("Weapon", description.code.c_str(), nullptr));
        // The cast gives null for an actor that is no weapon, which must be ruled out before any
        // weapon call.
        Weapon* weapon = KindCast<Weapon>(made.get());
        ASSERT_NE(weapon, nullptr) << description.code;
        EXPECT_EQ(weapon->GetType(), type);
        // Ids run from 1 and the list from 0, so id 1 belongs to modes[0]. The counts must agree
        // before the loop, or the index could run past the list.
        ASSERT_EQ(int32_t(description.modes.size()), weapon->GetStateIdCount()) << description.code;
        for (int32_t id = 1; id <= weapon->GetStateIdCount(); ++id) {
            weapon->EnterState(id);
            EXPECT_EQ(std::string(weapon->GetModeName()), description.modes[size_t(id - 1)].name)
                << description.code << " " << id;
        }
        // The record's keys first, then the class's own.
        const size_t recordKeys =
            Tools::WeaponTypeWriter::Keys(Tools::WeaponTypeWriter::Sample(type, "$/weapons/w.atr")).size();
        // The record's keys are skipped by their number, which holds only while they stand first
        // in the description; the loop below offers the rest to the weapon.
        ASSERT_GE(description.variables.size(), recordKeys);
        for (size_t i = recordKeys; i < description.variables.size(); ++i) {
            const Tools::PropertyNode& key = description.variables[i];
            WorldTest::EntryReader entry(WorldTest::Form::Text, key);
            EXPECT_TRUE(weapon->ReadProperty(entry.Reader())) << description.code << " " << key.Key();
        }
    }
}

TEST(ThrownWeaponTypes, TheObjectsReadTheirKeysAndHaveTheirModes)
{
    for (const char* code : {"SpikedMineObject", "DarkMatterObject", "NapalmGelObject", "GuidedDeviceObject"}) {
        const Tools::ActorTypeDescription description = Tools::WeaponObjectType(code);
        EXPECT_FALSE(description.variables.empty()) << code;
        std::unique_ptr<Actor> made(GameActorFactory::Find(code)->create("object", code, nullptr));
        // For the objects it is enough that each mode is known by name; an id above 0 means found,
        // and the order is not compared.
        for (const Tools::TypeMode& mode : description.modes)
            EXPECT_GT(made->FindModeId(mode.name.c_str()), 0) << code << " " << mode.name;
    }
    // The at call throws on an empty list, so a missing hot point fails the test instead of
    // reading past the end.
    EXPECT_EQ(Tools::WeaponObjectType("GuidedDeviceObject").hotPoints.at(0).name, "Camera");
}

// The classes set no defaults: every key starts at 0 until data give it.
TEST(ThrownWeaponTypes, TheObjectsKeysStartAtZero)
{
    // Made directly, with no level and no data read, so the values are what the constructors
    // leave.
    SpikedMineObject mine("mine", "SpikedMineObject", nullptr);
    DarkMatterObject matter("matter", "DarkMatterObject", nullptr);
    GuidedDeviceObject device("device", "GuidedDeviceObject", nullptr);
    for (float value : {mine.m_armTime, mine.m_boomTime, mine.m_distance, matter.m_fuse, matter.m_explodeOuter,
             matter.m_explodeInner, matter.m_implodeOuter, matter.m_implodeInner, matter.m_implodeTime,
             matter.m_implodeTimeOut, device.m_turnSpeed, device.m_walkSpeed, device.m_jumpSpeed,
             device.m_fieldOfView, device.m_pitchUp, device.m_pitchDown, device.m_minStaticDist, device.m_cutoff})
        EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(mine.m_explosionName.IsEmpty());
    EXPECT_TRUE(device.m_bombName.IsEmpty());
}

} // namespace
