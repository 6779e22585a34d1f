// The weapons' script events: "DecrementAmmo" spends through the weapon
// that fires it; "WarclubHitFront" and "WarclubHitBack" mark the war club
// that owns the particle, and nothing else.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Events/Kinds/Weapons/DecrementAmmoEvent.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/World/Events/Script/Event.h"
#include "../../../Weapons/WeaponTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

class WeaponEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        player->GetInventory().m_entries.clear();
        WeaponTest::AddEntry(player->GetInventory(), kWeaponWarClub, 0);
        club = new WarClubObject("Weapon", "WarClubObject", nullptr);
        club->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, club, nullptr);
    }

    WeaponTest::FilledRecords records {2};
    PlayerWorld world;
    Player* player = nullptr;
    WarClubObject* club = nullptr;
};

TEST_F(WeaponEvents, DecrementAmmoSpendsOnlyThroughAWeapon)
{
    WeaponInventory& inventory = player->GetInventory();
    WeaponTest::AddEntry(inventory, kWeaponShotgun, 20);
    struct Shooter : WarClubObject {
        Shooter() : WarClubObject("Weapon", nullptr, nullptr) { m_type = kWeaponShotgun; }
    } shotgun;
    shotgun.SetOwner(player);
    std::unique_ptr<Event> event(GameEventFactory::Create("DecrementAmmo"));
    ASSERT_NE(event, nullptr);
    auto* decrement = static_cast<DecrementAmmoEvent*>(event.get());
    decrement->amount = 3;
    event->Execute(&shotgun, nullptr, nullptr);
    EXPECT_EQ(inventory.GetAmmo(kWeaponShotgun, 0), 17);
    decrement->amount = -1; // the shot's cost of the mode: 2
    event->Execute(&shotgun, nullptr, nullptr);
    EXPECT_EQ(inventory.GetAmmo(kWeaponShotgun, 0), 15);
    GamePlainActor plain("plain", "Actor", nullptr);
    event->Execute(&plain, &shotgun, &shotgun);
    event->Execute(nullptr, &shotgun, &shotgun);
    EXPECT_EQ(inventory.GetAmmo(kWeaponShotgun, 0), 15) << "only the instigator counts";
}

TEST_F(WeaponEvents, TheClubsHitsMarkOnlyAWarClub)
{
    std::unique_ptr<Event> front(GameEventFactory::Create("WarclubHitFront"));
    std::unique_ptr<Event> back(GameEventFactory::Create("WarclubHitBack"));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    ParticleEmitter particle;
    particle.m_attachment.SetActor(club);
    front->ExecuteAtPoint(&particle);
    EXPECT_EQ(club->m_hitFlags, 1);
    back->ExecuteAtPoint(&particle);
    EXPECT_EQ(club->m_hitFlags, 3);
    // Another owner, or none: no flags anywhere, no failure.
    GamePlainActor plain("plain", "Actor", nullptr);
    particle.m_attachment.SetActor(&plain);
    front->ExecuteAtPoint(&particle);
    particle.m_attachment.SetActor(nullptr);
    back->ExecuteAtPoint(&particle);
    front->ExecuteAtPoint(nullptr);
    EXPECT_EQ(club->m_hitFlags, 3);
}

} // namespace
