// The screen and front-end events that act on a player: "FlashPlayerView"
// flashes its view, "WaterFog" saves its fog, flashes its view in the
// water's colour and moves the level's fog, "SurpressDeathcam" marks it,
// and "FE:InGame" reloads the carried player's controls as its link is read.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/Actors/Player/Player.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"
#include "../../../Actors/Player/PlayerTestSupport.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Holds a world with a player and a second actor that is no player. The other actor's position
// differs from the player's so that a test can tell which of the two an event used.
class PlayerViewEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The history must be in place before the player is added, because the player takes its
        // control settings from it; the two 5s are the look sensitivities that the last test
        // starts from.
        world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        player = world.AddPlayer(Vec3{0.0f, 0.0f, 0.0f});
        other = new Actor("other", "Actor", nullptr);
        other->position = Vec3{4.0f, 1.0f, 2.0f};
        Level::AddAndInitialiseActor(world.level, other, nullptr);
        // The fog is only supplied if the level has none, and the fixture then owns it while the
        // level merely points at it.
        if (!world.level->fog) {
            m_fog = std::make_unique<FogSettings>();
            world.level->fog = m_fog.get();
        }
    }
    void TearDown() override
    {
        // m_fog is declared after world and so is destroyed before it; without this the level
        // would point at freed fog while it is torn down. If the level had its own fog, m_fog is
        // null and the comparison leaves the level's pointer alone.
        if (world.level->fog == m_fog.get())
            world.level->fog = nullptr;
    }
    std::unique_ptr<Event> Make(const char* name, const std::vector<PropertyNode>& keys)
    {
        std::unique_ptr<Event> event(GameEventFactory::Create(name));
        EXPECT_NE(event, nullptr) << name;
        for (const PropertyNode& key : keys) {
            EntryReader entry(Form::Text, key);
            EXPECT_NE(event->ReadProperty(entry.Reader()), 0) << name << " " << key.Key();
        }
        return event;
    }
    // Collects the flashes now in the level. The pointers are borrowed, so a list should be taken
    // anew after each firing rather than kept.
    std::vector<ScreenFlash*> Flashes()
    {
        std::vector<ScreenFlash*> found;
        world.level->ForEachActor([&](Actor* a) {
            if (ScreenFlash* flash = KindCast<ScreenFlash>(a))
                found.push_back(flash);
        });
        return found;
    }

    PlayerTest::PlayerWorld world;
    Player* player = nullptr;
    Actor* other = nullptr;
    std::unique_ptr<FogSettings> m_fog;
};

TEST_F(PlayerViewEvents, AViewFlashIsBoundToThePlayersCameraAndStartsAtTheActingActor)
{
    ASSERT_NE(player->GetCamera(), nullptr);
    std::unique_ptr<Event> flash = Make("FlashPlayerView", {PropertyNode::Float("Red", 1.0f), PropertyNode::Float("Alpha", 0.5f),
                                                            PropertyNode::Float("Time", 0.4f)});
    // "Affect" is not given and defaults to 0, which picks the instigator, here the player. The
    // flash is bound to that player's camera but placed at the acting actor, at x 4 and z 2.
    flash->Execute(player, other, nullptr);
    std::vector<ScreenFlash*> made = Flashes();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetViewer(), player->GetCamera());
    EXPECT_EQ(made[0]->position.x, 4.0f);
    EXPECT_EQ(made[0]->position.z, 2.0f);
    EXPECT_EQ(made[0]->ColourFor(1.0f) & 0xFFFFFFu, 0x0000FFu) << "red, in the low byte";
    // "Affect" 1 takes the acting actor, which is no player here: nothing.
    Make("FlashPlayerView", {PropertyNode::Int("Affect", 1)})->Execute(player, other, nullptr);
    EXPECT_EQ(Flashes().size(), 1u);
}

TEST_F(PlayerViewEvents, WaterFogSavesTheFogFlashesInTheWatersColourAndMovesTheFogByItsBits)
{
    FogSettings& fog = *world.level->fog;
    // Sets the current fog, which is what the player's saved copy must match in every case below.
    // The targets are read back afterwards as the values that a case without the matching bit must
    // leave alone.
    fog.SetRangeNow(10.0f, 90.0f);
    fog.SetDensityNow(0.25f);
    fog.SetFlags(0x5);
    struct Case {
        int32_t bits;
        bool multiplayer;
        uint32_t flags;
        float targetBegin, targetEnd, targetDensity;
        uint32_t targetColour;
        const char* why;
    };
    const uint32_t colour = fog.GetTargetPackedColor();
    const float begin = fog.GetTargetBegin(), end = fog.GetTargetEnd(), density = fog.GetTargetDensity();
    // Each row gives the bits, the mode and the expected flags and targets. With flags 0x5 and the
    // key's 0x12, setting gives 0x12 and adding gives 0x17. The multiplayer row has to stay last,
    // because the rules it installs are not taken out again.
    const Case cases[] = {
        {0, false, 0x5, begin, end, density, colour, "no bits: only the save, the flash and the warp"},
        {1, false, 0x12, begin, end, density, colour, "bit 0 sets the flags"},
        {2, false, 0x17, begin, end, density, colour, "bit 1 adds them"},
        {4, false, 0x5 & ~0x12u, begin, end, density, colour, "bit 2 removes them"},
        {8 | 16, false, 0x5, 10.0f, 60.0f, density, colour, "bits 3 and 4: the begin stays the current one"},
        {32 | 64, false, 0x5, begin, end, 0.75f, 0x80686868u, "bit 5 the density, bit 6 the grey"},
        {127, true, 0x5, begin, end, density, colour, "a multiplayer mode keeps the level's fog"},
    };
    for (const Case& c : cases) {
        // Only the flags and targets are put back, since those are what a firing moves; the
        // current begin of 10 must stay as it is for the row with bits 3 and 4.
        fog.SetFlags(0x5);
        fog.SetTargetRange(begin, end);
        fog.SetTargetDensity(density);
        fog.SetTargetColor(colour);
        struct Match : GameRules {
            void Update(float) override {}
            const char* GetName() const override { return "match"; }
            int32_t IsMultiplayer() const override { return 1; }
        };
        if (c.multiplayer)
            world.game->InstallRules(new Match);
        std::unique_ptr<Event> water =
            Make("WaterFog", {PropertyNode::Int("A", c.bits), PropertyNode::Int("f_f", 0x12), PropertyNode::Float("f_t", 0.75f),
                              PropertyNode::Float("f_bd", 3.0f), PropertyNode::Float("f_ed", 60.0f),
                              PropertyNode::Int("f_c", 0x336699)});
        // Wiped before each firing, so that the saved begin of 10 and flags of 0x5 prove a fresh
        // save and not one left by the previous case.
        player->m_savedFog = FogSettings();
        // The player is the instigator here and the target is an ordinary actor: the view and the
        // saved fog belong to the instigator.
        water->Execute(player, nullptr, other);
        EXPECT_EQ(player->m_savedFog.GetBegin(), 10.0f) << c.why;
        EXPECT_EQ(player->m_savedFog.GetFlags(), 0x5u) << c.why;
        auto* flash = static_cast<ScreenFlash*>(player->m_screenFlash.Get());
        ASSERT_NE(flash, nullptr) << c.why;
        EXPECT_EQ(flash->GetViewer(), player->GetCamera()) << c.why;
        // The packed colour's low byte is red: 0x99 red, 0x66 green, 0x33
        // blue, which the flash keeps red first from its low byte.
        EXPECT_EQ(flash->ColourFor(1.0f) & 0xFFFFFFu, 0x336699u) << c.why;
        EXPECT_EQ(fog.GetFlags(), c.flags) << c.why;
        EXPECT_EQ(fog.GetTargetBegin(), c.targetBegin) << c.why;
        EXPECT_EQ(fog.GetTargetEnd(), c.targetEnd) << c.why;
        EXPECT_EQ(fog.GetTargetDensity(), c.targetDensity) << c.why;
        EXPECT_EQ(fog.GetTargetPackedColor(), c.targetColour) << c.why;
    }
    // An instigator that is not a player is not served.
    player->m_screenFlash.Clear();
    // The player's flash was cleared just before, so a null afterwards shows that no new one was
    // made for it.
    Make("WaterFog", {PropertyNode::Int("A", 1)})->Execute(other, nullptr, other);
    EXPECT_EQ(player->m_screenFlash.Get(), nullptr);
}

TEST_F(PlayerViewEvents, TheDeathCameraIsSuppressedOnAPlayerOnly)
{
    std::unique_ptr<Event> suppress = Make("SurpressDeathcam", {});
    // Here it is the target that counts. The first firing goes to an actor that is no player, and
    // the player's mark must still be 0 after it.
    suppress->Execute(nullptr, nullptr, other);
    EXPECT_EQ(player->m_deathCameraSuppressed, 0);
    suppress->Execute(nullptr, nullptr, player);
    EXPECT_EQ(player->m_deathCameraSuppressed, 1);
}

TEST_F(PlayerViewEvents, InGameReloadsTheCarriedPlayersControlsWhenItsLinkIsRead)
{
    // Replaces the stored settings after the player has already read the old ones, so the player
    // keeps sensitivity 5 until something makes it read again.
    world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 1, 0, 9, 8)}});
    EXPECT_EQ(player->GetWeaponState()->lookSensitivityHorizontal, 5) << "nothing read the new values yet";
    world.game->SetCurrentPlayer(nullptr);
    std::unique_ptr<Event> uncarried = Make("FE:InGame", {});
    EXPECT_EQ(player->GetWeaponState()->lookSensitivityHorizontal, 5) << "no carried player: nothing";
    // The player has to be set before the event is made, because the reload happens inside Make;
    // the event made earlier without a carried player does not catch up later.
    world.game->SetCurrentPlayer(player);
    // Made (its link read), never fired.
    std::unique_ptr<Event> inGame = Make("FE:InGame", {});
    EXPECT_EQ(player->GetWeaponState()->lookSensitivityHorizontal, 9);
    EXPECT_EQ(player->GetWeaponState()->lookSensitivityVertical, 8);
    EXPECT_EQ(player->GetWeaponState()->invertLook, 1);
    // Lets go of the player before the world that holds it is torn down.
    world.game->SetCurrentPlayer(nullptr);
}

} // namespace
