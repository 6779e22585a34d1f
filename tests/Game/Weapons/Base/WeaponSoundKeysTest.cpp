// The weapons' sound keys: each key fills its own sound, and a key of
// another sound leaves it be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Weapons/Heavy/FlameThrower.h"
#include "Game/Weapons/Heavy/GravityDisrupter.h"
#include "Game/Weapons/Heavy/MiniGun.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Heavy/TechWeapon.h"
#include "Game/Weapons/Held/Shotgun.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/PropertyNode.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Each key in turn, alone, offered to a fresh weapon: the key is taken and
// the sound ids of the weapon's sounds, in the table's order, are
// the expected ones (only the key's own sound changes).
template <class T>
void ExpectSoundKeys(const char* what, const std::vector<std::pair<const char*, SoundRef T::*>>& sounds)
{
    for (size_t i = 0; i < sounds.size(); ++i) {
        T weapon("Weapon", what, nullptr);
        EntryReader entry(Form::Text, PropertyNode::Text(sounds[i].first, "S=" + std::to_string(7 + i)));
        EXPECT_TRUE(weapon.ReadProperty(entry.Reader())) << what << " " << sounds[i].first;
        for (size_t j = 0; j < sounds.size(); ++j)
            EXPECT_EQ((weapon.*sounds[j].second).soundId, i == j ? int16_t(7 + i) : int16_t(-1))
                << what << " " << sounds[i].first << ": " << sounds[j].first;
    }
}

TEST(WeaponSoundKeys, EachKeyFillsItsOwnSound)
{
    Platform::UseHeadless();
    ExpectSoundKeys<FlameThrower>("FlameThrower", {{"DryClick", &FlameThrower::m_dryClick}});
    ExpectSoundKeys<TechWeapon>("TechWeapon", {{"DryClick", &TechWeapon::m_dryClick}});
    ExpectSoundKeys<Shotgun>("Shotgun", {{"DryClick", &Shotgun::m_dryClick}});
    ExpectSoundKeys<SniperPistol>("SniperPistol", {{"DryClick", &SniperPistol::m_dryClick}});
    ExpectSoundKeys<MiniGun>(
        "MiniGun", {{"DryClick", &MiniGun::m_dryClick}, {"SpinSound", &MiniGun::m_spinSound}});
    ExpectSoundKeys<RocketLauncher>("RocketLauncher",
        {{"DryClick", &RocketLauncher::m_dryClick}, {"LockOnSound", &RocketLauncher::m_lockOnSound}});
    ExpectSoundKeys<GravityDisrupter>("GravityDisrupter",
        {{"DryClick", &GravityDisrupter::m_dryClick},
            {"ChargeWaveSound", &GravityDisrupter::m_chargeWaveSound},
            {"GrappleIdleSound", &GravityDisrupter::m_grappleIdleSound},
            {"ChargeFullSound", &GravityDisrupter::m_chargeFullSound}});
}

} // namespace
