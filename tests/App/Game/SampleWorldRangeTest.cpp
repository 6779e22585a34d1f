// The range's weapons in the running game: the Range, requested from the
// Meadow, walked by its pad script. One run serves the checks of every
// weapon: walking onto its pickup takes it (the pickup goes, the weapon
// comes to the hand), holding fire spends its rounds and sends its shot or
// effect, and the shots hurt the target by what they carry; the flame
// reaches the target, the thrown mine and cube lie where they struck until
// they go off (the mine set off by the creature beside the target), the
// thrown guided device shows its overlay and its stand-in while it is
// steered to the target and set off as a bomb, and a second one lets out
// its gas and ends in its cloud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/DrawStats.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "GameFixture.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleArms.h"
#include "tools/SampleRange.h"
#include "tools/SampleThrownWeapons.h"

namespace {

using Tools::SampleArms;
using Tools::SampleRange;
using Tools::ThrownWeaponData;

// What a thrown weapon left lying: the frames it was there, how far it
// moved meanwhile, how far from the target it lay, and the target's health
// while it lay and the frame (counted from its first) it was hurt.
struct Lying {
    int32_t first = -1;
    int32_t last = -1;
    Vec3 at { 0.0f, 0.0f, 0.0f };
    float moved = 0.0f;
    float fromTarget = 0.0f;
    float healthWhileLying = 0.0f;
    int32_t hurtAfter = -1;
    // Listed among the thrower's placed objects while it lay, and still at
    // the turn's end (a slot is emptied, not taken out).
    bool listed = false;
    bool listedAtEnd = false;
    // How far across the ground the loitering creature was on its last
    // frame, and its health before and after.
    float striderNear = -1.0f;
    float striderBefore = 0.0f;
    float striderAfter = 0.0f;
};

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
    Lying lying;
};

// The name the thrown weapon's object takes, or none.
const char* LyingName(int32_t weapon)
{
    return weapon == kWeaponSpikedMine    ? ThrownWeaponData::kMineName
        : weapon == kWeaponDarkMatterCube ? ThrownWeaponData::kCubeName
                                          : nullptr;
}

// Every live particle from `first` on, with the children of emitters.
template <typename Visit> void ForEachLive(Particle* first, const Visit& visit)
{
    for (Particle* p = first; p; p = p->m_nextSibling) {
        if (p->IsAlive())
            visit(p);
        if (p->IsEmitter())
            ForEachLive(static_cast<ParticleEmitter*>(p)->GetFirstChild(), visit);
    }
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
        ASSERT_TRUE(EnterFromMeadow(SampleRange::kLevel, "Range", &script));
        Level* range = g_game->GetTopLevel();
        Player* player = Player::FindFirstInLevel(range);
        ASSERT_NE(player, nullptr);
        Actor* target = range->FindActorByName(SampleRange::kTargetName);
        ASSERT_NE(target, nullptr);
        WeaponInventory& inventory = player->GetInventory();
        ASSERT_EQ(inventory.GetCurrentType(), kWeaponWarClub) << "the club alone without a weapon wheel";
        for (int32_t frame = 0; frame < SampleRange::kScriptEnd; ++frame) {
            if (frame >= SampleRange::kGasWalkFrom) {
                if (frame == SampleRange::kGasFireFrom) {
                    Weapon* held = inventory.GetWeaponActor();
                    gas.held = held && held->GetType() == kWeaponGuidedDevice;
                    gas.boardBefore = target->GetHealth();
                    gas.playerBefore = player->GetHealth();
                }
                Frame();
                ASSERT_FALSE(HasFatalFailure());
                WatchGas(range, player, target, frame);
                continue;
            }
            const int32_t i = std::min(
                (std::max(frame, SampleRange::kStart) - SampleRange::kStart) / SampleRange::kSegment,
                SampleArms::kPickupCount - 1);
            const SampleArms::Pickup& pickup = SampleArms::kPickups[i];
            Turn& turn = turns[i];
            Actor* strider = range->FindActorByName(SampleRange::kStriderName);
            const float striderHealth = strider && !strider->deletePending ? strider->GetHealth() : 0.0f;
            if (frame == SampleRange::WalkFrom(i)) {
                turn.healthBefore = target->GetHealth();
                turn.lying.striderBefore = striderHealth;
            }
            turn.lying.striderAfter = striderHealth;
            if (frame == SampleRange::FireFrom(i)) {
                Weapon* held = inventory.GetWeaponActor();
                turn.held = held && held->GetType() == pickup.weapon;
                Hud* hud = player->GetHud();
                turn.icon = hud && hud->m_ammoIcon && hud->m_ammoIcon->visible;
                turn.roundsGiven = inventory.GetAmmo(pickup.weapon, 0);
            }
            const int32_t drawnBefore = DrawStats::counters[DrawStats::kPrimitives];
            Frame();
            ASSERT_FALSE(HasFatalFailure());
            spritesDrawn = (DrawStats::counters[DrawStats::kPrimitives] - drawnBefore) / 2;
            if (frame < SampleRange::kStart)
                continue;
            if (!range->FindActorByName(SampleRange::PickupName(i).c_str()))
                turn.taken = true;
            Weapon* held = inventory.GetWeaponActor();
            const bool firing = frame >= SampleRange::FireFrom(i);
            if (pickup.weapon == kWeaponGuidedDevice && firing)
                WatchDevice(range, player, target, frame);
            turn.roundsLeft = inventory.GetAmmo(pickup.weapon, 0);
            if (turn.lying.first >= 0 && turn.lying.hurtAfter < 0 && target->GetHealth() != turn.healthAfter)
                turn.lying.hurtAfter = frame - turn.lying.first;
            turn.healthAfter = target->GetHealth();
            if (const char* name = LyingName(pickup.weapon)) {
                turn.lying.listedAtEnd = inventory.GetPlacedObject(0) != nullptr;
                Actor* lying = range->FindActorByName(name);
                if (lying && !lying->deletePending) {
                    Lying& l = turn.lying;
                    if (l.first < 0) {
                        l.first = frame;
                        l.at = lying->position;
                        l.healthWhileLying = target->GetHealth();
                        const Vec3 d = lying->position - target->position;
                        l.fromTarget = std::sqrt(d.x * d.x + d.z * d.z);
                    }
                    l.last = frame;
                    l.listed = l.listed
                        || (inventory.GetPlacedCount() == 1 && inventory.GetPlacedObject(0) == lying);
                    l.moved = std::max(l.moved, (lying->position - l.at).Length());
                    if (Actor* strider = range->FindActorByName(SampleRange::kStriderName)) {
                        const Vec3 d = strider->position - lying->position;
                        l.striderNear = std::sqrt(d.x * d.x + d.z * d.z);
                    }
                    if (l.hurtAfter < 0) {
                        EXPECT_EQ(target->GetHealth(), l.healthWhileLying) << "unhurt while it lies";
                    }
                }
            }
            const Vec3 eye = player->position + Vec3 { 0.0f, player->GetEyeHeight(), 0.0f };
            int32_t ahead = 0, near = 0;
            ParticleManager* manager = range->particles ? range->particles->GetManager() : nullptr;
            ForEachLive(manager ? manager->GetFirstRoot() : nullptr, [&](Particle* p) {
                const Vec3 at = p->GetPosition();
                ahead += at.z - eye.z > 2.0f && std::fabs(at.x) < 1.0f;
                near += held && (at - held->MuzzlePoint()).Length() < 1.5f;
            });
            if (firing) {
                turn.inFlight = std::max(turn.inFlight, ahead);
                turn.atMuzzle = std::max(turn.atMuzzle, near);
            }
        }
        device.playerState = player->GetCurrentStateIdOrZero();
        device.heldAfter = inventory.GetWeaponActor() ? inventory.GetWeaponActor()->GetType() : 0;
        InstallPadScript(nullptr);
    }

    // The guided device's turn, from its throw: the thrower frozen while it
    // flies; the device made, bound to its thrower and steered while the
    // player uses it, from where it took over to where it got; the target
    // hurt while the player still steered it; the player's state after.
    void WatchDevice(Level* range, Player* player, Actor* target, int32_t frame)
    {
        const int32_t state = player->GetCurrentStateIdOrZero();
        if (state == Player::kIdleNoControl && !device.made)
            device.frozen = true;
        Actor* made = range->FindActorByName(ThrownWeaponData::kDeviceName);
        if (!made || made->deletePending) {
            device.goneAfterBomb = device.bombed;
            return;
        }
        device.made = true;
        device.bound = device.bound || player->m_guidedDevice.Get() == made;
        if (state == Player::kIdleNoControl && !device.steered)
            device.spritesFrozen = spritesDrawn;
        if (state == Player::kUsingGuidedDevice) {
            if (frame == SampleRange::SteerFrom() + SampleRange::kSteer / 2)
                WatchOverlay(range, static_cast<GuidedDeviceObject*>(made));
            if (!device.steered)
                device.from = made->position;
            device.steered = true;
            device.to = made->position;
            device.healthSteered = target->GetHealth();
        } else if (device.steered && !device.bombed) {
            device.bombed = true;
            device.bombedAt = frame;
            device.stateAfterBomb = state;
        }
    }

    // Halfway through the steering: the overlay's pictures found (each
    // sprite with its texture's size) and drawn (the frame's screen
    // sprites beyond those of a frame while the throw flew: every sprite
    // but the hidden dirt and static); the stand-in at the thrower's body.
    void WatchOverlay(Level* range, GuidedDeviceObject* made)
    {
        for (int32_t i = 0; i < GuidedDeviceObject::kSpriteCount; ++i) {
            const CScreenSprite* sprite = made->GetSprite(i);
            const bool found = sprite && sprite->GetFrameCount() > 0 && sprite->GetFrame(0).width > 0
                && sprite->GetFrame(0).height > 0;
            device.spritesFound += found;
            device.spritesShown += found && sprite->visible;
        }
        device.spritesSteered = spritesDrawn;
        Actor* dummy = range->FindActorByName("DummyQuelor");
        const Actor* body = made->GetBody();
        if (dummy && body && !dummy->deletePending) {
            device.dummyShown = dummy->IsVisible();
            const Vec3 d = dummy->position - body->position;
            device.dummyFromBody = std::sqrt(d.x * d.x + d.z * d.z);
            device.dummyFeet = dummy->position.y + dummy->groundOffset;
        }
    }

    // The second device's turn: taken and thrown, steered in its gas mode
    // with the gas running (the gas left), then its cloud: when control
    // came back, and the target and the thrower hurt.
    void WatchGas(Level* range, Player* player, Actor* target, int32_t frame)
    {
        gas.taken = gas.taken || !range->FindActorByName(SampleRange::kGasPickupName);
        Actor* found = range->FindActorByName(ThrownWeaponData::kDeviceName);
        GuidedDeviceObject* made = found && !found->deletePending ? AsGuidedDeviceObject(found) : nullptr;
        if (!made) {
            gas.goneAfter = gas.endedAt >= 0;
            return;
        }
        gas.made = true;
        const int32_t state = player->GetCurrentStateIdOrZero();
        if (state == Player::kUsingGuidedDevice) {
            gas.steered = true;
            gas.mode = made->m_mode;
            gas.running = gas.running || made->m_gasOn;
            gas.left = made->m_gas;
            gas.boardSteered = target->GetHealth();
            gas.playerSteered = player->GetHealth();
        } else if (gas.steered && gas.endedAt < 0) {
            gas.endedAt = frame;
            gas.stateAfter = state;
        }
        gas.boardAfter = target->GetHealth();
        gas.playerAfter = player->GetHealth();
    }

    PadScript script;
    int32_t spritesDrawn = 0;
    Turn turns[SampleArms::kPickupCount];
    struct {
        bool frozen = false;
        bool made = false;
        bool bound = false;
        bool steered = false;
        Vec3 from { 0.0f, 0.0f, 0.0f };
        Vec3 to { 0.0f, 0.0f, 0.0f };
        float healthSteered = 0.0f;
        bool bombed = false;
        int32_t bombedAt = -1;
        int32_t stateAfterBomb = -1;
        bool goneAfterBomb = false;
        int32_t playerState = -1;
        int32_t heldAfter = -1;
        int32_t spritesFound = 0;
        int32_t spritesShown = 0;
        int32_t spritesFrozen = -1;
        int32_t spritesSteered = -1;
        bool dummyShown = false;
        float dummyFromBody = -1.0f;
        float dummyFeet = 0.0f;
    } device;
    struct {
        bool taken = false;
        bool held = false;
        bool made = false;
        bool steered = false;
        int32_t mode = -1;
        bool running = false;
        float left = 0.0f;
        float boardBefore = 0.0f;
        float playerBefore = 0.0f;
        float boardSteered = 0.0f;
        float playerSteered = 0.0f;
        int32_t endedAt = -1;
        int32_t stateAfter = -1;
        float boardAfter = 0.0f;
        float playerAfter = 0.0f;
        bool goneAfter = false;
    } gas;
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
            EXPECT_EQ(hurt, ThrownWeaponData::kBlastDamage) << "its blast at the target";
            break;
        case kWeaponFlameThrower:
            EXPECT_GT(hurt, 0.0f) << "the flame reaches the target";
            EXPECT_EQ(std::fmod(hurt, ThrownWeaponData::kFlameDamage), 0.0f) << "by what its tongues carry";
            EXPECT_GT(turn.atMuzzle, 0) << "the flame at the nozzle";
            break;
        default:
            EXPECT_EQ(hurt, ThrownWeaponData::kBlastDamage) << "the guided device's bomb";
            break;
        }
        EXPECT_GT(turn.inFlight, 0) << "its shot on the way";
        if (LyingName(pickup.weapon)) {
            const Lying& l = turn.lying;
            ASSERT_GE(l.first, 0) << "left lying where it struck";
            EXPECT_LT(l.fromTarget, 1.0f) << "at the target";
            EXPECT_LT(l.moved, 0.01f) << "and still";
            const float seconds = float(l.hurtAfter) / 60.0f;
            if (pickup.weapon == kWeaponSpikedMine) {
                // The creature loitering beside the target sets it off once
                // it is armed, before its time runs out.
                EXPECT_GE(seconds, ThrownWeaponData::kMineArmTime) << "not before it is armed";
                EXPECT_LT(seconds, ThrownWeaponData::kMineBoomTime - 0.1f)
                    << "by what it senses, not its time";
                EXPECT_GE(l.striderNear, 0.0f) << "the creature there";
                EXPECT_LT(l.striderNear, ThrownWeaponData::kMineDistance + 0.5f) << "within its reach";
                EXPECT_EQ(l.striderBefore, SampleRange::kStriderHealth)
                    << "the creature unhurt until the mine";
                EXPECT_EQ(l.striderAfter, 0.0f) << "and killed by its blast";
                EXPECT_EQ(l.last, l.first + l.hurtAfter - 1) << "gone as it goes off";
                EXPECT_TRUE(l.listed) << "listed among its thrower's mines";
                EXPECT_FALSE(l.listedAtEnd) << "and no longer once gone";
            } else {
                EXPECT_NEAR(seconds, ThrownWeaponData::kCubeFuse, 0.05f) << "gone off at the end of its fuse";
                EXPECT_GT(l.last, l.first + l.hurtAfter) << "lying on through its blast";
            }
        }
        if (pickup.weapon != kWeaponGuidedDevice) {
            EXPECT_TRUE(turn.icon) << "the count on the HUD";
        }
    }
    EXPECT_TRUE(device.frozen) << "the thrower waits on the guided device";
    EXPECT_TRUE(device.made) << "the throw became the device where it landed";
    EXPECT_TRUE(device.bound) << "bound to its thrower";
    ASSERT_TRUE(device.steered) << "which took the player's controls";
    const float walked = device.to.z - device.from.z;
    EXPECT_NEAR(walked, ThrownWeaponData::kDeviceSpeed * float(SampleRange::kSteer) / 60.0f, 0.5f)
        << "walked toward the target while forward was held";
    EXPECT_LT(std::fabs(device.to.x - device.from.x), 0.1f) << "straight ahead";
    EXPECT_EQ(device.healthSteered, turns[SampleRange::kDeviceTurn].healthBefore) << "unhurt until the bomb";
    EXPECT_EQ(device.spritesFound, GuidedDeviceObject::kSpriteCount) << "the overlay's pictures";
    EXPECT_EQ(device.spritesShown, GuidedDeviceObject::kSpriteCount - 2) << "all but the dirt and the static";
    EXPECT_EQ(device.spritesSteered - device.spritesFrozen, device.spritesShown)
        << "drawn over the device's view";
    EXPECT_TRUE(device.dummyShown) << "the stand-in shown at the body";
    EXPECT_LT(device.dummyFromBody, 0.01f);
    EXPECT_NEAR(device.dummyFeet, SampleRange::kFloor, 0.01f) << "drawn standing on the ground";
    EXPECT_TRUE(device.bombed) << "set off as a bomb";
    EXPECT_EQ(device.bombedAt, SampleRange::BombFrame()) << "by the fire button";
    EXPECT_EQ(device.stateAfterBomb, Player::kIdle) << "the controls back at once";
    EXPECT_TRUE(device.goneAfterBomb) << "the device gone after its bomb";
    EXPECT_EQ(device.playerState, Player::kIdle);
    EXPECT_TRUE(gas.taken) << "a second guided device taken";
    EXPECT_TRUE(gas.held) << "and in the hand";
    EXPECT_TRUE(gas.made) << "thrown, it became a device";
    ASSERT_TRUE(gas.steered) << "which took the player's controls";
    EXPECT_EQ(gas.mode, kGuidedGas) << "two presses of the mode button";
    EXPECT_TRUE(gas.running) << "the gas let out by the fire button";
    // Its first puff an eighth of a second in, then one every quarter.
    const int32_t puffs = 1 + int32_t((float(SampleRange::kGasRun) / 60.0f - 0.125f) / 0.25f);
    EXPECT_EQ(gas.left, GuidedDeviceObject::kStartGas - float(puffs)) << "one gas spent a puff";
    EXPECT_EQ(gas.boardSteered, gas.boardBefore) << "the gas stream hurts nothing";
    EXPECT_EQ(gas.playerSteered, gas.playerBefore);
    EXPECT_EQ(gas.endedAt, SampleRange::kGasOffFrame + 1) << "the cloud on the next release";
    EXPECT_EQ(gas.stateAfter, Player::kIdle) << "the controls back at once";
    EXPECT_EQ(gas.boardBefore - gas.boardAfter, ThrownWeaponData::kGasDamage)
        << "more than half left: the cloud";
    EXPECT_EQ(gas.playerBefore - gas.playerAfter, 1.0f) << "its thrower, near, hurt by it";
    EXPECT_TRUE(gas.goneAfter) << "the device gone after it";
    EXPECT_NE(device.heldAfter, kWeaponGuidedDevice) << "and the next weapon in the hand";
    // The devices' views are drawn through the radial blur's capture: no
    // Direct3D call of the run was refused.
    std::vector<std::string> refused;
    for (const std::string& line : h->DebugLines())
        if (line.find("D3DERR") != std::string::npos || line.find("refused") != std::string::npos)
            refused.push_back(line);
    EXPECT_EQ(refused.size(), 0u) << (refused.empty() ? std::string() : refused.front());
}

} // namespace
