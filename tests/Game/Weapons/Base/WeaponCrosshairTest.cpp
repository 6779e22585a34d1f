// The draw of every weapon that has a crosshair shows it on the owner's HUD,
// centred, whatever the HUD showed before.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/GameActorFactory.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// Builds each weapon from its factory key, gives it to one shared player and runs GoEnter against
// a HUD put in the wrong state beforehand, so the mask bit and the position checked can only come
// from that draw.
TEST(WeaponCrosshair, EveryDrawWithACrosshairShowsItCentred)
{
    // Declared before the world, so the records are destroyed after it.
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = world.AddPlayer({0, 0, 0});
    Hud* hud = player->GetHud();
    ASSERT_TRUE(hud && hud->m_crosshair);
    for (const char* key : {"SpikedMine", "BowObject", "CrossBow", "TechBow", "Shotgun", "MiniGun",
             "GravityDisrupter", "FlameThrower", "TechWeapon", "RocketLauncher"}) {
        SCOPED_TRACE(key);
        const GameActorFactoryRow* made = GameActorFactory::Find(key);
        // A failed ASSERT leaves the whole test, so the keys after it go untried.
        ASSERT_TRUE(made && made->create);
        Weapon* weapon = AsWeapon(made->create("Weapon", key, nullptr));
        ASSERT_NE(weapon, nullptr);
        weapon->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, weapon, nullptr);
        player->GetInventory().SetWeaponActor(weapon);
        // Undoes the previous weapon's result; without this reset, a later weapon that did nothing
        // would still pass.
        hud->SetDisplayMask(hud->GetDisplayMask() & ~Hud::kCrosshairAllowed);
        hud->SetCrosshairPosition(0.1f, 0.9f);
        weapon->GoEnter();
        EXPECT_NE(hud->GetDisplayMask() & Hud::kCrosshairAllowed, 0u);
        EXPECT_EQ(hud->m_crosshair->x, 0.5f);
        EXPECT_EQ(hud->m_crosshair->y, 0.5f);
        // Cleared before Destroy so the inventory does not keep the old weapon into the next
        // round.
        player->GetInventory().SetWeaponActor(nullptr);
        weapon->Destroy();
    }
}

} // namespace
