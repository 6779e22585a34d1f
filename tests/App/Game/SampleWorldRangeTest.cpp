// The range's weapons in the running game: the Range, requested from the
// Meadow, walked by its pad script. One run serves the checks of every
// weapon: walking onto its pickup takes it (the pickup goes, the weapon
// comes to the hand), holding fire spends its rounds and sends its shot or
// effect, and the shots hurt the target by what they carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "GameFixture.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleArms.h"
#include "tools/SampleRange.h"

namespace {

using Tools::SampleArms;
using Tools::SampleRange;

// What one weapon's turn showed: from its walk to the next one's.
struct Turn {
    bool taken = false;
    bool held = false;
    bool icon = false;
    int32_t roundsGiven = 0;
    int32_t roundsLeft = 0;
    float healthBefore = 0.0f;
    float healthAfter = 0.0f;
    // Live particles at most, more than 2 units ahead of the eye (shots on
    // their way) and within 1.5 of the muzzle (a flame).
    int32_t inFlight = 0;
    int32_t atMuzzle = 0;
};

bool Names(const char* name)
{
    const Level* level = g_game ? g_game->GetTopLevel() : nullptr;
    return level && PadScript::NamesLevel(name, level->GetName());
}

class SampleWorldRange : public GameFixture {
protected:
    void Play()
    {
        std::string error;
        ASSERT_TRUE(script.LoadFile(dir.Path() + "/" + SampleRange::kPadScript, &error)) << error;
        CalibrateTimeStampClock();
        InstallPadScript(&script);
        Start();
        ASSERT_TRUE(RunUntil([] { return Names("Meadow"); }, 10.0f));
        g_game->UnloadAllLevels();
        g_game->RequestLevel(SampleRange::kLevel, 0, 0, nullptr);
        ASSERT_TRUE(RunUntil([&] { return Names("Range") && script.RunningSection() >= 0; }, 10.0f));
        Level* range = g_game->GetTopLevel();
        Player* player = Player::FindFirstInLevel(range);
        ASSERT_NE(player, nullptr);
        Actor* target = range->FindActorByName(SampleRange::kTargetName);
        ASSERT_NE(target, nullptr);
        WeaponInventory& inventory = player->GetInventory();
        ASSERT_EQ(inventory.GetCurrentType(), kWeaponWarClub) << "the club alone without a weapon wheel";
        for (int32_t frame = 0; frame < SampleRange::kScriptEnd; ++frame) {
            const int32_t i = std::min(
                (std::max(frame, SampleRange::kStart) - SampleRange::kStart) / SampleRange::kSegment,
                SampleArms::kPickupCount - 1);
            const SampleArms::Pickup& pickup = SampleArms::kPickups[i];
            Turn& turn = turns[i];
            if (frame == SampleRange::WalkFrom(i))
                turn.healthBefore = target->GetHealth();
            if (frame == SampleRange::FireFrom(i)) {
                Weapon* held = inventory.GetWeaponActor();
                turn.held = held && held->GetType() == pickup.weapon;
                Hud* hud = player->GetHud();
                turn.icon = hud && hud->m_ammoIcon && hud->m_ammoIcon->visible;
                turn.roundsGiven = inventory.GetAmmo(pickup.weapon, 0);
            }
            Frame();
            ASSERT_FALSE(HasFatalFailure());
            if (frame < SampleRange::kStart)
                continue;
            if (!range->FindActorByName(SampleRange::PickupName(i).c_str()))
                turn.taken = true;
            Weapon* held = inventory.GetWeaponActor();
            const bool firing = frame >= SampleRange::FireFrom(i);
            if (pickup.weapon == kWeaponGuidedDevice && firing
                && player->GetCurrentStateIdOrZero() == Player::kIdleNoControl)
                device.frozen = true;
            turn.roundsLeft = inventory.GetAmmo(pickup.weapon, 0);
            turn.healthAfter = target->GetHealth();
            const Vec3 eye = player->position + Vec3 { 0.0f, player->GetEyeHeight(), 0.0f };
            int32_t ahead = 0, near = 0;
            ParticleManager* manager = range->particles ? range->particles->GetManager() : nullptr;
            for (Particle* p = manager ? manager->GetFirstRoot() : nullptr; p; p = p->m_nextSibling) {
                if (!p->IsAlive())
                    continue;
                const Vec3 at = p->GetPosition();
                ahead += at.z - eye.z > 2.0f && std::fabs(at.x) < 1.0f;
                near += held && (at - held->MuzzlePoint()).Length() < 1.5f;
            }
            if (firing) {
                turn.inFlight = std::max(turn.inFlight, ahead);
                turn.atMuzzle = std::max(turn.atMuzzle, near);
            }
        }
        device.playerState = player->GetCurrentStateIdOrZero();
        device.heldAfter = inventory.GetWeaponActor() ? inventory.GetWeaponActor()->GetType() : 0;
        InstallPadScript(nullptr);
    }

    PadScript script;
    Turn turns[SampleArms::kPickupCount];
    // The guided device's throw: the thrower held while it flies; what the
    // player holds and does at the end.
    struct {
        bool frozen = false;
        int32_t playerState = -1;
        int32_t heldAfter = -1;
    } device;
};

TEST_F(SampleWorldRange, EachWeaponIsTakenDrawnAndFired)
{
    Play();
    ASSERT_FALSE(HasFatalFailure());
    for (int32_t i = 0; i < SampleArms::kPickupCount; ++i) {
        const SampleArms::Pickup& pickup = SampleArms::kPickups[i];
        const Turn& turn = turns[i];
        SCOPED_TRACE(pickup.name);
        EXPECT_TRUE(turn.taken) << "walking onto the pickup takes it";
        EXPECT_TRUE(turn.held) << "the weapon comes to the hand";
        EXPECT_GE(turn.roundsGiven, pickup.rounds) << "with the pickup's rounds";
        const int32_t spent = turn.roundsGiven - turn.roundsLeft;
        EXPECT_GT(spent, 0) << "holding fire spends rounds";
        const float hurt = turn.healthBefore - turn.healthAfter;
        switch (pickup.weapon) {
        case kWeaponBow:
        case kWeaponCrossBow:
        case kWeaponTechBow:
            EXPECT_EQ(hurt, float(spent) * SampleArms::kArrowDamage) << "every arrow struck";
            break;
        case kWeaponMiniGun:
            EXPECT_EQ(hurt, float(spent) * SampleArms::kFlechetteDamage) << "every flechette struck";
            break;
        case kWeaponTechWeapon:
            EXPECT_EQ(spent % SampleArms::kPulseRounds, 0);
            EXPECT_EQ(hurt, float(spent / SampleArms::kPulseRounds) * SampleArms::kPulseDamage)
                << "every pulse";
            break;
        case kWeaponGravityDisrupter:
            EXPECT_EQ(spent, SampleArms::kWaveRounds) << "one wave";
            EXPECT_EQ(hurt, SampleArms::kWaveDamage);
            break;
        case kWeaponSpikedMine:
        case kWeaponDarkMatterCube:
            EXPECT_EQ(spent, 1) << "one throw";
            EXPECT_EQ(hurt, SampleArms::kThrowDamage) << "its blast at the target";
            break;
        default:
            // The flame reaches no farther than the nozzle; the device flies on.
            EXPECT_EQ(hurt, 0.0f);
            break;
        }
        if (pickup.weapon == kWeaponFlameThrower) {
            EXPECT_GT(turn.atMuzzle, 0) << "the flame at the nozzle";
        } else {
            EXPECT_GT(turn.inFlight, 0) << "its shot on the way";
        }
        if (pickup.weapon != kWeaponGuidedDevice) {
            EXPECT_TRUE(turn.icon) << "the count on the HUD";
        }
    }
    EXPECT_TRUE(device.frozen) << "the thrower waits on the guided device";
    EXPECT_EQ(device.playerState, Player::kIdle) << "given up 20 units away: the controls back";
    EXPECT_NE(device.heldAfter, kWeaponGuidedDevice) << "and the next weapon in the hand";
}

} // namespace
