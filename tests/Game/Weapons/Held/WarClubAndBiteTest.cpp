// The war club's swings, combos, charged blow, relaxed idle and hit marks,
// and the bite's narrowed view. Animation ends are played by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/DinoBite.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "../WeaponTestSupport.h"
#include "BehaviourTestSupport.h"

using PlayerTest::PlayerWorld;
using WorldTest::FakeVisual;

namespace {

class WarClubAndBite : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        WeaponInventory& inventory = player->GetInventory();
        inventory.m_entries.clear();
        WeaponTest::AddEntry(inventory, kWeaponWarClub, 0);
        club = new WarClubObject("Weapon", "WarClubObject", nullptr);
        club->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, club, nullptr);
        inventory.SetWeaponActor(club);
    }
    std::string State(Weapon* weapon) const { return weapon->GetModeName(); }
    // The current animation played to its end.
    std::string End(Weapon* weapon)
    {
        weapon->OnAnimationEnd();
        return State(weapon);
    }

    WeaponTest::FilledRecords records {0};
    PlayerWorld world;
    Player* player = nullptr;
    WarClubObject* club = nullptr;
};

TEST_F(WarClubAndBite, TheClubEntersAndHidesTheCrosshair)
{
    EXPECT_EQ(club->GetType(), kWeaponWarClub);
    EXPECT_EQ(State(club), "Enter");
    EXPECT_FALSE(club->ShowsCrosshair());
    EXPECT_FALSE(player->GetHud()->GetDisplayMask() & Hud::kCrosshairAllowed);
    EXPECT_FALSE(club->CanFire()) << "not while entering";
    EXPECT_EQ(End(club), "Idle");
    EXPECT_TRUE(club->CanFire());
    EXPECT_EQ(club->GetStateIdCount(), 16);
}

TEST_F(WarClubAndBite, PressesDuringASwingChainTheCombos)
{
    End(club);
    club->Fire();
    EXPECT_EQ(State(club), "Fire");
    // Four presses in a row: Fire, Combo1, Combo2, Combo3, then Combo2 again.
    const char* const chain[] = {"Combo1", "Combo2", "Combo3", "Combo2", "Combo3"};
    for (const char* next : chain) {
        club->Fire();
        EXPECT_EQ(End(club), next);
    }
    EXPECT_EQ(End(club), "Combo3Return") << "no press: the swing returns";
    EXPECT_EQ(End(club), "Idle");
    // A press and release within one swing ask for a combo too.
    club->Fire();
    club->FireRelease();
    EXPECT_EQ(End(club), "Combo1");
    EXPECT_EQ(End(club), "Combo1Return");
}

TEST_F(WarClubAndBite, HoldingFireChargesAndAReleaseAfterTheBlowTimeStrikes)
{
    End(club);
    club->Fire();
    for (int frame = 0; frame < 60; ++frame) { // 1 s held in all
        club->AltFire();
        club->Update(1.0f / 60.0f);
    }
    EXPECT_EQ(State(club), "Fire");
    club->AltFire();
    club->Update(0.05f);
    EXPECT_EQ(State(club), "Charge");
    EXPECT_EQ(club->m_charging, 1);
    EXPECT_EQ(End(club), "Charge") << "the charge holds";
    club->Update(0.5f);
    club->FireRelease();
    EXPECT_EQ(State(club), "ChargeReturn");
    EXPECT_EQ(club->m_chargeTime, -1.0f);
    EXPECT_EQ(End(club), "Idle");
    // Released between 1 and 1.5 s: no blow, back to Idle.
    club->Fire();
    club->AltFire();
    club->Update(1.2f);
    EXPECT_EQ(State(club), "Charge");
    club->FireRelease();
    EXPECT_EQ(State(club), "Idle");
}

TEST_F(WarClubAndBite, StandingIdleRelaxesTheClubUntilFire)
{
    End(club);
    club->m_relaxDelay = 1.0f;
    // Frames of a sixtieth: one long step would land the standing player
    // with a whole step's gravity, hard enough to hurt.
    auto seconds = [&](int tenths) {
        for (int i = 0; i < tenths * 6; ++i)
            world.Step(1.0f / 60.0f);
    };
    seconds(6);
    EXPECT_EQ(State(club), "Idle");
    seconds(6);
    EXPECT_EQ(State(club), "IdleRelaxEnter");
    EXPECT_EQ(End(club), "IdleRelax");
    EXPECT_EQ(End(club), "IdleRelax");
    club->Fire();
    EXPECT_EQ(State(club), "IdleRelaxExit");
    EXPECT_EQ(End(club), "Fire");
}

TEST_F(WarClubAndBite, HitsMarkTheClubAndDivingClearsThem)
{
    club->SetHitFlags(1, 0);
    club->SetHitFlags(0, 1);
    EXPECT_EQ(club->m_hitFlags, 3);
    player->m_movementFlags |= 0x200u; // the head under water
    club->Draw();
    EXPECT_EQ(club->m_hitFlags, 0);
}

// The model arrives after the set-up: the marks go on its texture channel,
// and the club enters again without the charge it had.
TEST_F(WarClubAndBite, TheModelArrivingFindsTheTextureAndEntersAgain)
{
    EXPECT_EQ(End(club), "Idle");
    club->AltFire();
    ASSERT_EQ(club->m_chargeTime, 0.0f);
    EXPECT_EQ(club->m_textureChannel, -1) << "no model yet";
    {
        WorldTest::BehaviourScope behaviour;
        WorldTest::MeshScope meshes; // the geometry pool
        meshes.geometry.animationNames = {"idle", "club_texture"};
        const std::string file = world.dir.Write("club.geo", TestDoubles::GeometryFile(true));
        club->LoadMesh(file.c_str(), true);
        auto* mesh = FakeVisual::Mesh(club->GetAnimator());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(club->m_textureChannel, 1);
        EXPECT_EQ(State(club), "Enter");
        EXPECT_EQ(club->m_chargeTime, -1.0f);
        club->SetHitFlags(1, 0);
        club->SetHitFlags(0, 1);
        EXPECT_EQ(mesh->calls.back(), "Frame 1 3 0");
        player->m_movementFlags |= 0x200u; // diving clears the marks on the texture
        const size_t before = mesh->calls.size();
        club->Draw();
        EXPECT_NE(std::find(mesh->calls.begin() + std::ptrdiff_t(before), mesh->calls.end(), "Frame 1 0 0"),
            mesh->calls.end());
        player->m_movementFlags &= ~0x200u;
        club->ReleaseVisual();
    }
}

TEST_F(WarClubAndBite, TheClubsExitEndsTheSwitch)
{
    End(club);
    club->GoExit();
    EXPECT_EQ(State(club), "Exit");
    club->OnAnimationEnd();
    EXPECT_FALSE(club->IsAlive());
}

TEST_F(WarClubAndBite, TheBiteNarrowsTheViewWhileItLasts)
{
    auto* bite = new DinoBite("Weapon", "DinoBite", nullptr);
    bite->SetOwner(player);
    Level::AddAndInitialiseActor(world.level, bite, nullptr);
    EXPECT_EQ(bite->GetClassInfo(), &Weapon::s_classInfo);
    EXPECT_EQ(bite->GetType(), kWeaponNone);
    EXPECT_EQ(State(bite), "Enter");
    EXPECT_EQ(End(bite), "DefaultIdle");
    bite->Fire();
    EXPECT_EQ(State(bite), "Fire");
    EXPECT_EQ(player->GetFieldOfView(), 45.0f);
    bite->Fire(); // under way: ignored
    EXPECT_EQ(player->GetFieldOfView(), 45.0f);
    EXPECT_EQ(End(bite), "DefaultIdle");
    EXPECT_EQ(player->GetFieldOfView(), 90.0f);
    player->m_idleTime = 31.0f;
    EXPECT_EQ(End(bite), "Idle");
    bite->GoExit();
    bite->OnAnimationEnd();
    EXPECT_FALSE(bite->IsAlive());
}

} // namespace
