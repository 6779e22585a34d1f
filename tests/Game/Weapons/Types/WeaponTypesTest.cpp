// The weapon types: names and ammunition limits by type, and the records
// that the weapons' own files fill once per run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/Weapons/Types/WeaponAmmoLimits.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/WeaponTypeWriter.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

TEST(WeaponTypes, EachTypeHasItsNameLimitsAndFile)
{
    struct Row {
        const char* name;
        int32_t limits[4];
        const char* file;
    };
    const Row rows[kWeaponTypeCount] = {
        {"NONE", {0, 0, 0, 0}, "WarClub\\WarClub.atr"},
        {"WARCLUB", {0, 0, 0, 0}, "WarClub\\WarClub.atr"},
        {"BOW", {40, 15, 0, 1}, "Bow\\BOW.atr"},
        {"TECHBOW", {40, 15, 10, 2}, "TECHBOW\\TECHBOW.atr"},
        {"SPIKED MINE", {10, 10, 0, 1}, "SPIKEDMINE\\SPIKEDMINE.atr"},
        {"SNIPER PISTOL", {100, 100, 0, 1}, "SNIPERPISTOL\\SNIPERPISTOL.atr"},
        {"SHOTGUN", {50, 50, 0, 1}, "Shotgun\\Shotgun.atr"},
        {"MINIGUN", {100, 200, 0, 1}, "MiniGun\\MiniGun.atr"},
        {"ROCKET LAUNCHER", {5, 10, 1, 2}, "ROCKETLAUNCHER\\ROCKETLAUNCHER.atr"},
        {"TECH WEAPON PULSE", {100, 100, 100, 2}, "TechWeapon\\TechWeapon.atr"},
        {"FLAMETHROWER", {120, 120, 0, 1}, "Flamethrower\\Flamethrower.atr"},
        {"GUIDED DEVICE", {1, 0, 0, 0}, "GUIDEDDEVICE\\GUIDEDDEVICE.atr"},
        {"GRAVITY DISRUPTER", {150, 0, 0, 2}, "GravityDisrupter\\GravityDisrupter.atr"},
        {"DARK MATTER CUBE", {5, 5, 0, 1}, "DARKMATTERCUBE\\DARKMATTERCUBE.atr"},
        {"CROSSBOW", {40, 15, 10, 2}, "CROSSBOW\\CROSSBOW.atr"},
    };
    WeaponTypeRecord::ResetAll();
    for (int32_t type = 0; type < kWeaponTypeCount; ++type) {
        const Row& r = rows[type];
        EXPECT_STREQ(GetWeaponTypeName(type), r.name) << type;
        EXPECT_LT(std::strlen(r.name), 32u) << "fits the log's 32-byte fields";
        const WeaponAmmoLimits& limits = WeaponAmmoLimits::Get(type);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(WeaponAmmoLimits::GetAmmoLimit(type, mode), r.limits[mode]) << type << " mode " << mode;
        EXPECT_EQ(limits.highestMode, r.limits[3]) << type;
        EXPECT_EQ(std::string(WeaponTypeRecord::Get(type).actorFile),
                  std::string("y:\\Data\\Actors\\Weapons\\") + r.file)
            << type;
        EXPECT_EQ(WeaponTypeRecord::Get(type).weapon, 0) << "only the file until the records are filled";
    }
    EXPECT_EQ(WeaponAmmoLimits::GetAmmoLimit(kWeaponGuidedDevice, 1), 0) << "a mode above the highest has no ammunition";
    EXPECT_EQ(WeaponAmmoLimits::GetAmmoLimit(kWeaponShotgun, 3), 0);
    EXPECT_STREQ(GetWeaponTypeName(15), "");
    EXPECT_EQ(&WeaponTypeRecord::Get(-1), &WeaponTypeRecord::Get(0));
}

TEST(WeaponTypes, TheRecordsTableHasTheWeaponKeyThenThreeSections)
{
    const PropertyTableRow* rows = WeaponTypeRecord::PropertyTable();
    int32_t count = 0;
    while (rows[count].key)
        ++count;
    ASSERT_EQ(count, WeaponTypeRecord::kPropertyCount);
    EXPECT_STREQ(rows[0].key, "Weapon");
    EXPECT_STREQ(rows[1].key, "WeaponNameBase");
    EXPECT_STREQ(rows[13].key, "MuzzleRidingYFactorBase");
    EXPECT_STREQ(rows[14].key, "IsUpgrade1");
    EXPECT_STREQ(rows[28].key, "IsUpgrade2");
    EXPECT_STREQ(rows[41].key, "MuzzleRidingYFactorUpgrade2");
}

class WeaponTypesRead : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        WeaponTypeRecord::ResetAll();
    }
    void TearDown() override { WeaponTypeRecord::ResetAll(); }

    // The keys offered to the record one by one; how many it took.
    int Read(WeaponTypeRecord& record, const std::vector<PropertyNode>& keys)
    {
        EntryReader entry(GetParam(), keys);
        int taken = 0;
        do
            taken += record.ReadProperty(entry.Reader()) ? 1 : 0;
        while (entry.Reader().Next());
        return taken;
    }
};

TEST_P(WeaponTypesRead, AWeaponFileFillsEverySectionOfItsRecord)
{
    WeaponTypeRecord& record = WeaponTypeRecord::Get(kWeaponSniperPistol);
    Tools::WeaponTypeDescription pistol = Tools::WeaponTypeWriter::Sample(kWeaponSniperPistol, record.actorFile);
    pistol.extra = {PropertyNode::Int("FireRate", 3)};
    EXPECT_EQ(Read(record, Tools::WeaponTypeWriter::Keys(pistol)), WeaponTypeRecord::kPropertyCount);
    EXPECT_EQ(record.weapon, kWeaponSniperPistol) << "\"Weapon\" 4 names type 5";
    for (int mode = 0; mode < 3; ++mode) {
        const WeaponTypeSection& s = record.sections[mode];
        const Tools::WeaponSectionValues& v = pistol.sections[size_t(mode)];
        EXPECT_EQ(s.isUpgrade, 1) << mode;
        EXPECT_EQ(std::string(s.weaponName), v.name) << mode;
        EXPECT_EQ(s.weaponType, v.type) << mode;
        EXPECT_EQ(s.usableUnderWater, v.usableUnderWater) << mode;
        EXPECT_EQ(s.twoHandedWeapon, v.twoHanded) << mode;
        EXPECT_EQ(s.usableWhenClimbing, v.usableWhenClimbing) << mode;
        EXPECT_EQ(s.positionX, v.position[0]) << mode;
        EXPECT_EQ(s.positionY, v.position[1]) << mode;
        EXPECT_EQ(s.positionZ, v.position[2]) << mode;
        EXPECT_EQ(s.scale, v.scale) << mode;
        EXPECT_EQ(s.ammoPerClip, v.ammoPerClip) << mode;
        EXPECT_EQ(s.ammoUsedPerShot, v.ammoPerShot) << mode;
        EXPECT_EQ(s.muzzleRidingXFactor, v.muzzleRiding[0]) << mode;
        EXPECT_EQ(s.muzzleRidingYFactor, v.muzzleRiding[1]) << mode;
    }
    EXPECT_EQ(WeaponTypeRecord::Get(kWeaponShotgun).weapon, 0) << "other records untouched";
}

TEST_P(WeaponTypesRead, EveryCallMarksTheBaseAsAnUpgradeAndUnknownKeysAreLeft)
{
    WeaponTypeRecord& record = WeaponTypeRecord::Get(kWeaponBow);
    EXPECT_EQ(record.sections[0].isUpgrade, 0);
    EXPECT_EQ(Read(record, {PropertyNode::Int("FireRate", 3)}), 0);
    EXPECT_EQ(record.sections[0].isUpgrade, 1);
    EXPECT_EQ(record.sections[1].isUpgrade, 0);
}

TEST_P(WeaponTypesRead, AWeaponNumberThatNamesNoTypeLeavesTheRecordsType)
{
    struct Case {
        int32_t data;
        int32_t type;
        int lines;
    };
    const Case cases[] = {{0, 1, 0}, {13, 14, 0}, {14, 6, 1}, {-1, 6, 1}, {1000, 6, 1}};
    for (const Case& c : cases) {
        WeaponTypeRecord& record = WeaponTypeRecord::Get(kWeaponShotgun);
        record.weapon = kWeaponShotgun;
        WorldTest::LogLines log;
        EXPECT_EQ(Read(record, {PropertyNode::Int("Weapon", c.data)}), 1) << c.data;
        EXPECT_EQ(record.weapon, c.type) << c.data;
        EXPECT_EQ(log.Count("\"Weapon\" " + std::to_string(c.data) + " names no weapon"), c.lines) << c.data;
    }
}

TEST_P(WeaponTypesRead, ALongNameIsCutToFitItsField)
{
    WeaponTypeRecord& record = WeaponTypeRecord::Get(kWeaponBow);
    std::string name(80, 'n');
    EXPECT_EQ(Read(record, {PropertyNode::Text("WeaponNameUpgrade1", name)}), 1);
    EXPECT_EQ(std::string(record.sections[1].weaponName), name.substr(0, 51));
}

INSTANTIATE_TEST_SUITE_P(Forms, WeaponTypesRead, ::testing::Values(Form::Text, Form::Binary));

TEST(WeaponTypes, TheRecordsLoadedFlagIsClearAtTheStartOfARun)
{
    WeaponTypeRecord::ResetAll();
    EXPECT_FALSE(WeaponTypeRecord::AreRecordsLoaded());
    WeaponTypeRecord::SetRecordsLoaded(true);
    EXPECT_TRUE(WeaponTypeRecord::AreRecordsLoaded());
    WeaponTypeRecord::ResetAll();
    EXPECT_FALSE(WeaponTypeRecord::AreRecordsLoaded());
}

} // namespace
