// The game's pickup: its keys and texts, taking and refusing with their
// popups, the respawn cycle, rocking, the timed removal, the carrier and the
// upgrade it grants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "App/GameSettings.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "Shared/World/Core/Game/Game.h"
#include "tools/ActorTypeWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using Goods = ::KavanPickup;

namespace {

// Drives single pickups through a test world, calling them directly or stepping frames, and then
// reads back their mode, fields and popups. Every test gets a fresh world with two numbered text
// tables loaded, so an expected string such as "Taken 4" shows which entry was looked up. Popups
// are counted by kind across the whole level, which is why they are cleared around each test and
// between takings that would mix. The fixture bears the same name as the game class, so the tests
// reach that class through the alias Goods.
class KavanPickup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The index and both tables have to be on disk before the text database reads them further
        // down. The index names the tables, and LoadAll can only load what ReadIndex has found.
        world.dir.Write("Data/Text/TextIndex.txt", Tools::NameListWriter()
                                                       .Add("$\\Data\\Text\\Pickups.txm")
                                                       .Add("$\\Data\\Text\\FailedPickup.txm")
                                                       .Str());
        Tools::KeyValueTableWriter taken, refused;
        // Entries run from 1 to 58 and each text carries its own number. Entry 58 has to exist,
        // because one refusal below uses it whatever the kind of game, and nothing lies beyond it.
        for (int i = 1; i <= 58; ++i) {
            taken.Pair(i, "Taken " + std::to_string(i));
            refused.Pair(i, "Refused " + std::to_string(i));
        }
        world.dir.Write("Data/Text/Pickups.txm", taken.Str());
        world.dir.Write("Data/Text/FailedPickup.txm", refused.Str());
        world.game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic("$/Data/Text/TextIndex.txt"));
        world.game->GetTextDatabase()->LoadAll();
        player = world.AddPlayer({0, 0, 0});
        ClearAllTextPopups();
    }
    void TearDown() override { ClearAllTextPopups(); }
    // Type and position are set before the actor is handed to the level, so they are already in
    // place when the level initialises it. The level then deletes it after Destroy; the tests must
    // not delete what they get from here.
    Goods* Make(int32_t type, const Vec3& at = {10, 1, 0})
    {
        auto* pickup = new Goods("pickup", "KavanPickup", nullptr);
        pickup->pickupType = type;
        pickup->SetPosition(at);
        Level::AddAndInitialiseActor(world.level, pickup, nullptr);
        return pickup;
    }

    PlayerWorld world;
    // Null until SetUp has added the player to the world; nothing in the fixture deletes it.
    Player* player = nullptr;
};

TEST_F(KavanPickup, ANewPickupIsTakeableInIdleWithTheTextsOfItsType)
{
    Goods* pickup = Make(3);
    EXPECT_TRUE(pickup->GetCategory() & Actor::kCategoryTakeable);
    EXPECT_EQ(pickup->touchMask, 9u);
    EXPECT_STREQ(pickup->GetModeName(), "Idle");
    // The table counts from 1 and the types from 0, so type 3 reads entry 3 + 1 = 4.
    EXPECT_STREQ(pickup->GetPickupText(), "Taken 4");
    EXPECT_STREQ(pickup->GetRefusedText(), "Refused 4");
    EXPECT_EQ(Goods::GetFirst(), pickup);
    // Type 80 would need entry 81, past the last one at 58. The text is then empty, not null, so
    // it can still be compared as a string.
    Goods* beyond = Make(80);
    EXPECT_STREQ(beyond->GetPickupText(), "") << "an entry beyond the table";
    EXPECT_EQ(Goods::GetFirst(), beyond);
    // New pickups go to the front of the list: the later one comes first and links on to the
    // earlier one.
    EXPECT_EQ(beyond->GetNext(), pickup);
    beyond->Destroy();
    world.Step(); // deleted at the end of the frame, unlinked by its destructor
    EXPECT_EQ(Goods::GetFirst(), pickup);
}

TEST_F(KavanPickup, TakenItGoesOrComesBackByItsRespawnTime)
{
    // The respawn time is left at its start value, so taking the pickup ends it for good and
    // leaves one popup behind.
    Goods* once = Make(1);
    once->OnTaken(player);
    EXPECT_STREQ(once->GetModeName(), "Exit");
    EXPECT_FALSE(once->IsAlive()) << "RSpwnt -1: removed";
    EXPECT_EQ(CountTextPopups(Goods::kPopupKind), 1);

    // With consumedWhenTaken at 0 the pickup is neither removed nor sent into its respawn wait,
    // and can be taken again.
    Goods* stays = Make(2);
    stays->consumedWhenTaken = 0;
    stays->OnTaken(player);
    EXPECT_STREQ(stays->GetModeName(), "Idle");
    EXPECT_TRUE(stays->IsAlive());

    Goods* back = Make(5);
    back->respawnTime = 10.0f;
    back->SetCollidable(true);
    // Collidability is read back here so that the check after the respawn compares with the state
    // the pickup really had before it was taken.
    const bool collidable = back->IsCollidable();
    back->OnTaken(player);
    EXPECT_STREQ(back->GetModeName(), "WaitToSpawn");
    EXPECT_FALSE(back->IsVisible());
    EXPECT_FALSE(back->IsCollidable());
    back->OnTaken(player); // while gone: nothing
    // 99 steps of 0.1 s make 9.9 s, just short of the 10 s respawn time. The step of 0.2 s then
    // takes the total to 10.1 s, and one more frame passes before the pickup has to be visible,
    // collidable and idle again.
    for (int i = 0; i < 99; ++i)
        world.Step(0.1f);
    EXPECT_FALSE(back->IsVisible()) << back->respawnCountdown;
    world.Step(0.2f);
    world.Step(0.1f);
    EXPECT_TRUE(back->IsVisible()) << back->respawnCountdown << " " << back->GetModeName();
    EXPECT_EQ(back->IsCollidable(), collidable);
    EXPECT_STREQ(back->GetModeName(), "Idle");

    // The takings above left popups of the same kind, so without this the count for the silent
    // type could not be 0.
    ClearAllTextPopups();
    Make(Goods::kSilentType)->OnTaken(player);
    EXPECT_EQ(CountTextPopups(Goods::kPopupKind), 0) << "type 53 shows no text";
}

TEST_F(KavanPickup, ARefusalShowsAtMostOnceInThreeSeconds)
{
    Goods* pickup = Make(4);
    TextPopup* first = pickup->ShowRefusedMessage(player);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pickup->ShowRefusedMessage(player), nullptr);
    // One second in, the cooldown still blocks a second message. The first popup lives 2 s, so it
    // is still there and the count of 1 shows that no other was added.
    world.Step(1.0f);
    EXPECT_EQ(pickup->ShowRefusedMessage(player), nullptr);
    EXPECT_EQ(CountTextPopups(Goods::kPopupKind), 1);
    // 21 steps of 0.1 s on top of the 1 s make 3.1 s, just past the three seconds.
    for (int i = 0; i < 21; ++i)
        world.Step(0.1f);
    EXPECT_NE(pickup->ShowRefusedMessage(player), nullptr);
}

TEST_F(KavanPickup, ARaptorIsNeverShownARefusalAndOtherMultiplayerPlayersGetTheirTexts)
{
    DMPlayer* raptor = world.AddPlayer<DMPlayer>({5, 0, 0});
    raptor->SetRaptor(true);
    Goods* pickup = Make(4);
    EXPECT_EQ(pickup->ShowRefusedMessage(raptor), nullptr);
    EXPECT_EQ(pickup->messageCooldown, 0.0f) << "the cooldown is not touched";
    EXPECT_EQ(CountTextPopups(Goods::kPopupKind), 0);
    // The same pickup answers at once when the player is no longer a raptor. Had the refused call
    // started the cooldown, this one would return null.
    raptor->SetRaptor(false);
    TextPopup* shown = pickup->ShowRefusedMessage(raptor);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pickup->messageCooldown, Goods::kRefusalCooldown);
}

// A refusal normally uses entry type + 1, so type 4 alone gives 5. Type 14 gives 58 in both kinds
// of game. In a match type 4 gives 11, and types 11 and 16 share 7, while 5 and 10 keep their own
// entries 6 and 11.
TEST_F(KavanPickup, ARefusalTellsOfTheWeaponByTypeAndByKindOfGame)
{
    DMPlayer* rival = world.AddPlayer<DMPlayer>({5, 0, 0});
    struct Case {
        int32_t type;
        bool multiplayer;
        const char* text;
    };
    const Case cases[] = {
        {14, false, "Refused 58"}, {14, true, "Refused 58"}, {4, false, "Refused 5"}, {4, true, "Refused 11"},
        {11, false, "Refused 12"}, {11, true, "Refused 7"}, {16, false, "Refused 17"}, {16, true, "Refused 7"},
        {5, true, "Refused 6"}, {10, true, "Refused 11"},
    };
    for (const Case& c : cases) {
        // Each case needs a new pickup, since the cooldown is kept per pickup and a reused one
        // would return null for the next case.
        Goods* pickup = Make(c.type);
        TextPopup* shown = pickup->ShowRefusedMessage(c.multiplayer ? static_cast<Player*>(rival) : player);
        ASSERT_NE(shown, nullptr) << c.type;
        EXPECT_STREQ(shown->GetText(), c.text) << c.type << (c.multiplayer ? " in a match" : "");
        EXPECT_EQ(shown->GetLifetime(), 2.0f);
        EXPECT_EQ(shown->GetKind(), 4);
        // The replacement text goes only to the popup; the pickup still answers with entry type +
        // 1.
        EXPECT_STREQ(pickup->GetRefusedText(), ("Refused " + std::to_string(c.type + 1)).c_str())
            << "the pickup's own text stays";
    }
}

// German texts are longer: a refusal is always smaller, the pickup's own
// text only in a match.
TEST_F(KavanPickup, GermanTextsShrinkRefusalsAlwaysAndPickupTextsInMatches)
{
    DMPlayer* rival = world.AddPlayer<DMPlayer>({5, 0, 0});
    Platform::HeadlessBackend& backend = Platform::UseHeadless();
    struct Case {
        const char* language;
        bool multiplayer;
        float taken, refused;
    };
    const Case cases[] = {
        {"English", false, 0.5f, 0.5f},
        {"English", true, 0.5f, 0.5f},
        {"German", false, 0.5f, 0.4f},
        {"German", true, 0.4f, 0.4f},
    };
    // OnTaken hands back no popup, so it has to be found in the level by its text. If several
    // match, the last one visited wins; if none does, the result is null.
    auto newest = [&](const char* text) {
        TextPopup* found = nullptr;
        world.level->ForEachActor([&](Actor* actor) {
            if (auto* popup = dynamic_cast<TextPopup*>(actor); popup && std::string(popup->GetText()) == text)
                found = popup;
        });
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.multiplayer ? " match" : " alone"));
        backend.Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Language", c.language);
        // The language is cached once read, so a new registry value only takes effect after the
        // caches are dropped.
        GameSettings::ResetCaches();
        ClearAllTextPopups();
        Player* taker = c.multiplayer ? static_cast<Player*>(rival) : player;
        Goods* pickup = Make(2);
        pickup->OnTaken(taker);
        TextPopup* taken = newest("Taken 3");
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->fullScale, c.taken);
        // A second pickup of the same type is used because the first has just been taken and
        // removed.
        TextPopup* refused = Make(2)->ShowRefusedMessage(taker);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->fullScale, c.refused);
    }
    // TearDown clears only the popups, so the language is put back here and the cached one
    // dropped; otherwise German could carry over into later tests.
    backend.Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Language", "English");
    GameSettings::ResetCaches();
}

TEST_F(KavanPickup, MessagesSitInTheMiddleOfTheViewSevenTenthsDown)
{
    struct Case {
        int32_t l, t, r, b;
        float x, y;
    };
    // The place is a fraction of the 640 x 480 screen. For the lower half, y is (240 + 0.7 x 240)
    // / 480 = 0.85; for the upper right quarter, x is 480 / 640 = 0.75 and y is 168 / 480 = 0.35.
    // An empty view counts as the whole screen.
    for (const Case& c : {Case {0, 240, 640, 480, 0.5f, 0.85f}, Case {0, 0, 640, 480, 0.5f, 0.7f},
             Case {320, 0, 640, 240, 0.75f, 0.35f}, Case {0, 0, 0, 0, 0.5f, 0.7f}}) {
        float x = 0, y = 0;
        Goods::PopupPlace(c.l, c.t, c.r, c.b, 640, 480, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << c.l << "," << c.t;
        EXPECT_FLOAT_EQ(y, c.y) << c.l << "," << c.t;
    }
}

TEST_F(KavanPickup, ItRocksAndRemovesItselfTheFrameAfterItsTime)
{
    Goods* pickup = Make(1);
    pickup->dances = 1;
    pickup->danceSpeed = 2.0f;
    pickup->danceAmount = 0.25f;
    world.Step(0.5f);
    Vec3 angles;
    pickup->GetRotationEuler(angles);
    // The angle is amount x sin(speed x time): 2 x 0.5 s gives sin(1), so about 0.21 about X.
    EXPECT_NEAR(angles.x, 0.25f * std::sin(1.0f), 1e-4f);
    pickup->SetRemovalTime(0.2f);
    // This step uses up exactly the 0.2 s. Removal is only noticed in the next frame, so the
    // pickup has to outlive this one.
    world.Step(0.2f);
    EXPECT_TRUE(pickup->IsAlive()) << "the countdown ran out this frame";
    world.Step(0.1f);
    EXPECT_FALSE(pickup->IsAlive());
}

TEST_F(KavanPickup, ACarriedPickupFallsToTheGroundWhenItsCarrierGoes)
{
    Goods* pickup = Make(1, {0, 5, 3});
    auto* carrier = new Actor("carrier", "Actor", nullptr);
    Level::AddAndInitialiseActor(world.level, carrier, nullptr);
    carrier->SetPosition(Vec3 {2, 4, 3});
    pickup->SetCarrier(carrier, Vec3 {0, 1, 0}, Vec3 {0, 0.5f, 0});
    world.Step();
    // The carrier stands at (2, 4, 3) and the offset is (0, 1, 0), which puts the pickup at (2, 5,
    // 3), away from its own start at x = 0.
    EXPECT_EQ(pickup->position.x, 2.0f);
    EXPECT_EQ(pickup->position.y, 5.0f);
    carrier->Destroy();
    world.Step(); // the carrier is deleted at the end of this frame
    // The pickup can only find its carrier gone in the frame after the deletion, hence the second
    // step. It then drops straight down from where it was carried, so x stays 2.
    world.Step();
    EXPECT_EQ(pickup->carried, 0);
    EXPECT_EQ(pickup->GetCarrier(), nullptr);
    // 0.05 above the floor's contact point.
    EXPECT_NEAR(pickup->position.y, 0.05f, 0.02f);
    EXPECT_EQ(pickup->position.x, 2.0f);
}

TEST_F(KavanPickup, AnUpgradeIsGrantedOnlyForAUsableWeaponWithoutIt)
{
    WeaponInventory& inventory = player->GetInventory();
    // Emptying the inventory makes the shotgun entry number 0, which the checks below index
    // directly.
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, kWeaponShotgun, 5, false);
    Goods::GrantUpgrade(player, kWeaponShotgun, 1);
    EXPECT_EQ(inventory.m_entries[0].owned[1], 0) << "disabled";
    inventory.m_entries[0].enabled = 1;
    Goods::GrantUpgrade(player, kWeaponShotgun, 1);
    EXPECT_EQ(inventory.m_entries[0].owned[1], 1);
    Goods::GrantUpgrade(player, kWeaponSniperPistol, 1); // not held: nothing
    // Granting an upgrade for a weapon that is not held must not create an entry for it either.
    EXPECT_EQ(inventory.GetEntryCount(), 1);
}

TEST_F(KavanPickup, ItsKeysAreReadFromTextAndBinaryTypeFiles)
{
    for (bool binary : {false, true}) {
        Tools::ActorTypeDescription type;
        // Both files end in .atr and the loader is given nothing but the name. The letter B or T
        // keeps the two apart, so the second pass cannot read the first one's file.
        const std::string relative = std::string("Data/Actors/Pickups/Shells") + (binary ? "B" : "T") + ".atr";
        type.name = "$/" + relative;
        type.code = "KavanPickup";
        type.hasVariables = true;
        using N = Tools::PropertyNode;
        type.variables = {N::Int("PickupType", 32), N::Int("AmmoAmount", 12), N::Float("HealthAmount", 5.0f),
            N::Int("Dances", 1), N::Float("DanceSpeed", 2.0f), N::Float("DanceAmount", 0.25f), N::Float("RSpwnt", 4.0f)};
        if (binary) {
            const std::vector<uint8_t> bytes = Tools::ActorTypeBinary({type});
            world.dir.Write(relative, std::string(bytes.begin(), bytes.end()));
        } else {
            world.dir.Write(relative, Tools::ActorTypeText({type}));
        }
        Actor* actor = Level::CreateActorFromTypeFile(world.level, "pickup", type.name.c_str());
        Goods* pickup = AsKavanPickup(actor);
        ASSERT_NE(pickup, nullptr) << binary;
        EXPECT_EQ(pickup->GetPickupType(), 32) << binary;
        EXPECT_EQ(pickup->GetAmmoAmount(), 12) << binary;
        EXPECT_EQ(pickup->GetHealthAmount(), 5.0f) << binary;
        EXPECT_EQ(pickup->dances, 1) << binary;
        EXPECT_EQ(pickup->danceSpeed, 2.0f) << binary;
        EXPECT_EQ(pickup->danceAmount, 0.25f) << binary;
        EXPECT_EQ(pickup->respawnTime, 4.0f) << binary;
        // The actor was created but not added to the level, so the test still owns it and deletes
        // it itself.
        delete actor;
    }
}

} // namespace
