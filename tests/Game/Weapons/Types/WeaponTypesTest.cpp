// The weapon types: names and ammunition limits by type, the records that
// the weapons' own files fill once per run, and the keys of the weapon
// classes and their events.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Game/Events/Kinds/Weapons/CreateStickyMeshEvent.h"
#include "Game/Events/Kinds/Weapons/DecrementAmmoEvent.h"
#include "Game/Events/Kinds/Weapons/StickEvent.h"
#include "Game/Events/Kinds/Weapons/TechWeaponCollideEvent.h"
#include "Game/Weapons/Held/BowObject.h"
#include "Game/Weapons/Held/CrossBow.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Missiles/EmpathyBlast.h"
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
        // The first three are the ammunition limits of modes 0 to 2; the fourth is the highest
        // mode the type has.
        int32_t limits[4];
        const char* file;
    };
    // The order is the type number itself, so a new type has to go in at its own index. Type 0 has
    // no file of its own and shares the war club's.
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
    // The records are shared by the whole program, so they are cleared first; otherwise a weapon
    // number left by another test would fail the check for 0.
    WeaponTypeRecord::ResetAll();
    for (int32_t type = 0; type < kWeaponTypeCount; ++type) {
        const Row& r = rows[type];
        EXPECT_STREQ(GetWeaponTypeName(type), r.name) << type;
        // Strictly less than 32, so that the terminating zero fits as well.
        EXPECT_LT(std::strlen(r.name), 32u) << "fits the log's 32-byte fields";
        const WeaponAmmoLimits& limits = WeaponAmmoLimits::Get(type);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(WeaponAmmoLimits::GetAmmoLimit(type, mode), r.limits[mode]) << type << " mode " << mode;
        EXPECT_EQ(limits.highestMode, r.limits[3]) << type;
        // The record holds the full path, the common folder followed by the type's own part from
        // the table.
        EXPECT_EQ(std::string(WeaponTypeRecord::Get(type).actorFile),
                  std::string("y:\\Data\\Actors\\Weapons\\") + r.file)
            << type;
        EXPECT_EQ(WeaponTypeRecord::Get(type).weapon, 0) << "only the file until the records are filled";
    }
    EXPECT_EQ(WeaponAmmoLimits::GetAmmoLimit(kWeaponGuidedDevice, 1), 0) << "a mode above the highest has no ammunition";
    // Mode 3 lies past the three modes a type can have and must give 0, although the shotgun's
    // last table number is 1.
    EXPECT_EQ(WeaponAmmoLimits::GetAmmoLimit(kWeaponShotgun, 3), 0);
    // One past the last type, 14, gives an empty name and not a null pointer, so callers can print
    // it as it is.
    EXPECT_STREQ(GetWeaponTypeName(15), "");
    // The addresses are compared: a negative type falls back to the record of type 0 itself, not
    // to a copy.
    EXPECT_EQ(&WeaponTypeRecord::Get(-1), &WeaponTypeRecord::Get(0));
}

TEST(WeaponTypes, TheRecordsTableHasTheWeaponKeyThenThreeSections)
{
    // The table ends with a row whose key is null, which is how its length is found here.
    const PropertyTableRow* rows = WeaponTypeRecord::PropertyTable();
    int32_t count = 0;
    while (rows[count].key)
        ++count;
    ASSERT_EQ(count, WeaponTypeRecord::kPropertyCount);
    EXPECT_STREQ(rows[0].key, "Weapon");
    EXPECT_STREQ(rows[1].key, "WeaponNameBase");
    EXPECT_STREQ(rows[13].key, "MuzzleRidingYFactorBase");
    // The base section fills rows 1 to 13 and has no IsUpgrade key. The two upgrades have one
    // each, so they take 14 rows, 14 to 27 and 28 to 41, which with the Weapon row makes 42.
    EXPECT_STREQ(rows[14].key, "IsUpgrade1");
    EXPECT_STREQ(rows[28].key, "IsUpgrade2");
    EXPECT_STREQ(rows[41].key, "MuzzleRidingYFactorUpgrade2");
}

// Each test of this suite runs once for every file form. The records are cleared before and after,
// as they outlive a single test and would carry values into the next.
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
    // FireRate is no key of the record. It is offered along with the others but not taken, so the
    // number taken must still be the size of the table.
    pistol.extra = {PropertyNode::Int("FireRate", 3)};
    EXPECT_EQ(Read(record, Tools::WeaponTypeWriter::Keys(pistol)), WeaponTypeRecord::kPropertyCount);
    // The file counts weapons from the war club as 0, while the types keep 0 for none, so the
    // stored type is the file's number plus one.
    EXPECT_EQ(record.weapon, kWeaponSniperPistol) << "\"Weapon\" 4 names type 5";
    for (int mode = 0; mode < 3; ++mode) {
        const WeaponTypeSection& s = record.sections[mode];
        const Tools::WeaponSectionValues& v = pistol.sections[size_t(mode)];
        // This holds for the base section too, although the file has no key for it; reading marks
        // the base by itself.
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
    // The unknown key is refused, yet the call still marks the base section, so the mark tells
    // that a read was tried, not that a key was found.
    EXPECT_EQ(Read(record, {PropertyNode::Int("FireRate", 3)}), 0);
    EXPECT_EQ(record.sections[0].isUpgrade, 1);
    // The mark goes to the base alone; the upgrade sections stay as they were.
    EXPECT_EQ(record.sections[1].isUpgrade, 0);
}

TEST_P(WeaponTypesRead, AWeaponNumberThatNamesNoTypeLeavesTheRecordsType)
{
    struct Case {
        int32_t data;
        int32_t type;
        int lines;
    };
    // The type is the number plus one: 0 gives 1 and 13 gives 14, the last type. 14 would give 15,
    // which does not exist, so it is refused like -1 and 1000, and the shotgun's own 6 stays.
    const Case cases[] = {{0, 1, 0}, {13, 14, 0}, {14, 6, 1}, {-1, 6, 1}, {1000, 6, 1}};
    for (const Case& c : cases) {
        WeaponTypeRecord& record = WeaponTypeRecord::Get(kWeaponShotgun);
        // Every case starts again from the shotgun's type, since an accepted number before it has
        // changed the record.
        record.weapon = kWeaponShotgun;
        // A new log for each case, so that its lines are counted alone.
        WorldTest::LogLines log;
        // A refused number still counts as a key that was taken; only the log line and the
        // unchanged type tell that it named nothing.
        EXPECT_EQ(Read(record, {PropertyNode::Int("Weapon", c.data)}), 1) << c.data;
        EXPECT_EQ(record.weapon, c.type) << c.data;
        EXPECT_EQ(log.Count("\"Weapon\" " + std::to_string(c.data) + " names no weapon"), c.lines) << c.data;
    }
}

// A weapon made once the records are loaded (in a later level) keeps its
// file's keys away from the record: the record stays as the run began.
TEST_P(WeaponTypesRead, AWeaponsKeysReachTheRecordOnlyUntilTheRecordsAreLoaded)
{
    for (const bool loaded : {false, true}) {
        WeaponTypeRecord::ResetAll();
        // Set after ResetAll, which clears this flag, and before the pistol is made and reads its
        // keys.
        WeaponTypeRecord::SetRecordsLoaded(loaded);
        SniperPistol pistol("Weapon", "SniperPistol", nullptr);
        // One key for the record as a whole, one for its base section and one for the first
        // upgrade, so each kind of target is tried.
        EntryReader entry(GetParam(),
            {PropertyNode::Int("Weapon", 4), PropertyNode::Int("AmmoUsedPerShotBase", 7),
                PropertyNode::Float("ScaleUpgrade1", 2.5f)});
        do
            pistol.ReadProperty(entry.Reader());
        while (entry.Reader().Next());
        const WeaponTypeRecord& record = WeaponTypeRecord::Get(kWeaponSniperPistol);
        // With the records loaded, the keys leave no trace and the cleared values remain. Before
        // that the file's 4 arrives as type 5, just as when the record is read directly.
        EXPECT_EQ(record.weapon, loaded ? 0 : kWeaponSniperPistol) << loaded;
        EXPECT_EQ(record.sections[0].ammoUsedPerShot, loaded ? 0 : 7) << loaded;
        EXPECT_EQ(record.sections[1].scale, loaded ? 0.0f : 2.5f) << loaded;
    }
}

TEST_P(WeaponTypesRead, ALongNameIsCutToFitItsField)
{
    WeaponTypeRecord& record = WeaponTypeRecord::Get(kWeaponBow);
    std::string name(80, 'n');
    // The long name is accepted and cut, not refused: of 80 letters 51 are kept, followed by the
    // terminating zero.
    EXPECT_EQ(Read(record, {PropertyNode::Text("WeaponNameUpgrade1", name)}), 1);
    EXPECT_EQ(std::string(record.sections[1].weaponName), name.substr(0, 51));
}

// Every class key of the weapons, their shots and their events, read into a
// fresh object: a text file has the value on the key's own entry only.
TEST_P(WeaponTypesRead, TheClassesTakeTheirOwnKeysFromTheEntry)
{
    using Keys = std::vector<PropertyNode>;
    // The read function makes its own object, feeds it every entry and gives back the resulting
    // values as text, so classes with quite different fields fit in one table.
    struct Case {
        const char* what;
        Keys keys;
        std::function<std::string(PropertyReader&)> read;
        std::string expected;
    };
    // The values the object holds after all its keys, space-separated.
    auto text = [](auto&&... values) {
        // Each value is followed by a space, the last one too, which is why the expected texts end
        // in one. Floats print in their short form, so 30.0f reads as 30.
        std::ostringstream out;
        ((out << values << ' '), ...);
        return out.str();
    };
    // The results of ReadProperty are not looked at; a key that was refused shows up as a missing
    // value in the text. As the loop reads first, it needs at least one entry.
    auto readAll = [](auto& object, PropertyReader& reader) {
        do
            object.ReadProperty(reader);
        while (reader.Next());
    };
    // The crossbow and the tech bow take the same seven keys, so the list and the reading code are
    // shared by both rows.
    const Keys bowKeys = {PropertyNode::Float("SnipeFOV", 30.0f), PropertyNode::Float("BaseWobble", 0.5f),
        PropertyNode::Float("RandWobble", 0.25f), PropertyNode::Text("SPOlName", "Scope"),
        PropertyNode::Text("NormalArrow", "Plain"), PropertyNode::Text("ExplosiveArrow", "Boom"),
        PropertyNode::Text("PoisonArrow", "Venom")};
    // A lambda cannot be called with a bare type, so the weapon class is passed as an empty tag,
    // std::type_identity, and taken out of the tag's type.
    auto bow = [&](auto tag) {
        // The inner function is called after this one has returned. Its references stay good
        // because it uses only text and readAll, which live as long as the test; the tag is used
        // for its type and not its value.
        return [&](PropertyReader& reader) {
            typename decltype(tag)::type weapon("Weapon", "Bow", nullptr);
            readAll(weapon, reader);
            // The three arrow names are compared by position, so the normal, explosive and poison
            // keys must land in slots 0, 1 and 2.
            return text(weapon.m_snipeFieldOfView, weapon.m_baseWobble, weapon.m_randWobble,
                weapon.m_overlayName.CStr(), weapon.m_arrows[0].CStr(), weapon.m_arrows[1].CStr(),
                weapon.m_arrows[2].CStr());
        };
    };
    const Case cases[] = {
        {"SniperPistol",
            {PropertyNode::Float("SnipeFOV", 30.0f), PropertyNode::Text("SPOlName", "Scope"),
                PropertyNode::Float("SKTP", 1), PropertyNode::Float("SKTY", 2), PropertyNode::Float("RKTP", 3),
                PropertyNode::Float("RKTY", 4), PropertyNode::Float("SKBP", 5), PropertyNode::Float("SKBY", 6),
                PropertyNode::Float("RKBP", 7), PropertyNode::Float("RKBY", 8)},
            [&](PropertyReader& reader) {
                SniperPistol pistol("Weapon", "SniperPistol", nullptr);
                readAll(pistol, reader);
                std::string kicks;
                // The keys above carry 1 to 8 in their order, so the array must come out as 1 to
                // 8; two swapped slots would change the text.
                for (float k : pistol.m_kickParameters)
                    kicks += text(k);
                return text(pistol.m_scopeFieldOfView, pistol.m_overlayName.CStr()) + kicks;
            },
            "30 Scope 1 2 3 4 5 6 7 8 "},
        {"BowObject",
            {PropertyNode::Text("SparkleParticle", "Glint"), PropertyNode::Text("NormalArrow", "Plain"),
                PropertyNode::Text("ExplosiveArrow", "Boom"), PropertyNode::Float("SnipeFOV", 30.0f),
                PropertyNode::Float("HoldMod", 1.5f), PropertyNode::Float("BaseWobble", 0.5f),
                PropertyNode::Float("RandWobble", 0.25f)},
            [&](PropertyReader& reader) {
                BowObject weapon("Weapon", "BowObject", nullptr);
                readAll(weapon, reader);
                return text(weapon.m_sparkleParticle.CStr(), weapon.m_normalArrow.CStr(),
                    weapon.m_explosiveArrow.CStr(), weapon.m_snipeFieldOfView, weapon.m_holdMod,
                    weapon.m_baseWobble, weapon.m_randWobble);
            },
            "Glint Plain Boom 30 1.5 0.5 0.25 "},
        {"CrossBow", bowKeys, bow(std::type_identity<CrossBow>()), "30 0.5 0.25 Scope Plain Boom Venom "},
        {"TechBow", bowKeys, bow(std::type_identity<TechBow>()), "30 0.5 0.25 Scope Plain Boom Venom "},
        {"WarClubObject", {PropertyNode::Float("RelaxDelay", 2.5f)},
            [&](PropertyReader& reader) {
                WarClubObject club("Weapon", "WarClubObject", nullptr);
                readAll(club, reader);
                return text(club.m_relaxDelay);
            },
            "2.5 "},
        {"EmpathyBlast", {PropertyNode::Float("Speed", 12.0f)},
            [&](PropertyReader& reader) {
                // The speed is read from the object's own field after the read; the blast is never
                // added to a level, so nothing else can have set it.
                EmpathyBlast blast("EmpathyBlast", "EmpathyBlast", nullptr);
                readAll(blast, reader);
                return text(blast.speed);
            },
            "12 "},
        {"CreateStickyMesh", {PropertyNode::Int("Type", 7)},
            [&](PropertyReader& reader) {
                // The events are made without a name or level, and an entry is enough to fill
                // them.
                CreateStickyMeshEvent event;
                readAll(event, reader);
                return text(event.type);
            },
            "7 "},
        {"Stick", {PropertyNode::Text("ActorSpawn", "Mine")},
            [&](PropertyReader& reader) {
                StickEvent event;
                readAll(event, reader);
                return text(event.actorSpawn.CStr());
            },
            "Mine "},
        {"DecrementAmmo", {PropertyNode::Int("Amount", 3)},
            [&](PropertyReader& reader) {
                DecrementAmmoEvent event;
                readAll(event, reader);
                return text(event.amount);
            },
            "3 "},
        {"TechWeaponCollide", {PropertyNode::Int("Level", 2)},
            [&](PropertyReader& reader) {
                TechWeaponCollideEvent event;
                readAll(event, reader);
                return text(event.level);
            },
            "2 "},
    };
    for (const Case& c : cases) {
        // The entry is built anew for each case in the form under test, so one expected text must
        // hold for both forms.
        EntryReader entry(GetParam(), c.keys);
        EXPECT_EQ(c.read(entry.Reader()), c.expected) << c.what;
    }
}

// Runs the six tests of the suite in both forms, twelve runs in all; a further form would be added
// here.
INSTANTIATE_TEST_SUITE_P(Forms, WeaponTypesRead, ::testing::Values(Form::Text, Form::Binary));

TEST(WeaponTypes, TheRecordsLoadedFlagIsClearAtTheStartOfARun)
{
    // The flag is shared by the program, so it is cleared before the first check, whatever an
    // earlier test has left.
    WeaponTypeRecord::ResetAll();
    EXPECT_FALSE(WeaponTypeRecord::AreRecordsLoaded());
    WeaponTypeRecord::SetRecordsLoaded(true);
    EXPECT_TRUE(WeaponTypeRecord::AreRecordsLoaded());
    // ResetAll clears the flag along with the records, so weapons made afterwards can fill them
    // again. It also leaves the flag clear for the tests that follow.
    WeaponTypeRecord::ResetAll();
    EXPECT_FALSE(WeaponTypeRecord::AreRecordsLoaded());
}

} // namespace
