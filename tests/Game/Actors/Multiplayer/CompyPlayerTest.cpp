// The compy: made from a dead player's fire in last man standing, it takes
// the player's pad and view, plays with 25 health and no pickups, swaps
// between its own and its free camera and blinks a notice on its view.
#include <gtest/gtest.h>

#include <string>

#include "DMPlayerTestSupport.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/CompyPlayer.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Game/Level.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "tools/ActorTypeWriter.h"
#include "tools/FontFileWriter.h"

using DMPlayerTest::Arena;

namespace {

// Looks for the very same camera object in the level's list. The tests use it to tell which of the
// compy's two cameras is in use.
bool HasCamera(Level* level, Actor* camera)
{
    for (size_t i = 0; i < level->cameras.Count(); ++i)
        if (level->cameras[i] == camera)
            return true;
    return false;
}

// A dead player in a running last-man-standing match, with the compy's type
// written (of the class given).
struct LastStand {
    // The type file and the texts are in place before the player dies, because the compy is made
    // later from them. Passing another class name writes a type that does not make a compy.
    explicit LastStand(const char* compyCode = "CompyPlayer")
    {
        Tools::ActorTypeDescription compy;
        compy.name = CompyPlayer::kTypeFile;
        compy.code = compyCode;
        // The path is spelt out here and has to agree with kTypeFile, the name the type is given
        // above.
        arena.match.dir.Write("Data/Actors/Multiplayer/Players/CompyPlayer/CompyPlayer.atr",
                              Tools::ActorTypeText({compy}));
        // The compy's notice is the fifth text; the first four only fill the places before it.
        arena.match.SetTexts({{"MultiLastManStanding.txm", {"a", "b", "c", "d", "You are a compy"}}});
        // The last argument puts the player in view 5, which decides where the notice test expects
        // the widget.
        ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 5);
        mode = arena.match.Install(new LastManStandingMode);
        mode->timerActive = 1;
        ash->SetMaxHealth(100.0f);
        ash->SetHealth(100.0f, false, false);
        // 1000 damage against 100 health kills in one blow, so each test starts with a dead
        // player.
        ash->TakeDamage(DamageInfo(1000.0f, 0), true);
    }
    // The compy the fire made, or null.
    CompyPlayer* Compy() const
    {
        // Found through the player's own camera, which the compy takes over. Before that the
        // camera's player is no compy and the answer is null, as it is without a camera.
        PlayerViewCamera* view = ash->GetViewCamera();
        return view ? AsCompyPlayer(view->GetPlayer()) : nullptr;
    }
    void Wait(float seconds)
    {
        // Steps of half a second, rounded up to a whole step: 1.5 gives three updates, 0.7 gives
        // two. The small margin keeps float error from adding one more. Only the player is
        // updated, not the level.
        for (float t = 0.0f; t < seconds - 1e-3f; t += 0.5f)
            ash->Update(0.5f);
    }

    Arena arena;
    DMPlayer* ash = nullptr;
    LastManStandingMode* mode = nullptr;
};

} // namespace

TEST(CompyPlayer, TheDeadPlayerBecomesACompyByFireAfterItsWait)
{
    LastStand stand;
    ASSERT_TRUE(stand.ash->IsDeadFlagSet());
    stand.Wait(1.5f);
    // Refused after 1.5 s. The next press, at 1.5 + 1.0 = 2.5 s, works, so an early press does not
    // spoil a later one.
    stand.ash->OnFirePressed(0.0f, 1.0f);
    EXPECT_EQ(stand.Compy(), nullptr) << "too early";

    stand.Wait(1.0f);
    stand.ash->OnFirePressed(0.0f, 1.0f);
    CompyPlayer* compy = stand.Compy();
    ASSERT_NE(compy, nullptr);
    EXPECT_EQ(compy->GetOrigin(), stand.ash);
    EXPECT_EQ(compy->GetCamera(), stand.ash->GetCamera()) << "it plays in the player's view";
    EXPECT_EQ(compy->GetPadIndex(), stand.ash->GetPadIndex());
    EXPECT_FLOAT_EQ(compy->GetHealth(), 25.0f);
    EXPECT_FLOAT_EQ(compy->GetMaxHealth(), 25.0f);
    EXPECT_STREQ(compy->GetPlayerName(), "Ash");
    // The player is no longer marked dead, yet stands without control and with its HUD hidden
    // while the compy plays.
    EXPECT_FALSE(stand.ash->IsDeadFlagSet());
    EXPECT_EQ(stand.ash->GetCurrentStateIdOrZero(), Player::kIdleNoControl) << "held after state 141";
    EXPECT_FALSE(stand.ash->GetHud()->IsVisible());

    // Its free camera shows first; secondary fire swaps, one camera listed at a time.
    Level* level = stand.arena.match.level;
    Actor* free = compy->GetFreeCamera();
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(HasCamera(level, free));
    EXPECT_FALSE(HasCamera(level, compy->GetCamera()));
    // Each press must take one camera off the list and put the other on, so the second press leads
    // back to the free camera.
    compy->OnSecondaryFirePressed(0.0f, 1.0f);
    EXPECT_FALSE(HasCamera(level, free));
    EXPECT_TRUE(HasCamera(level, compy->GetCamera()));
    compy->OnSecondaryFirePressed(0.0f, 1.0f);
    EXPECT_TRUE(HasCamera(level, free));

    // A compy takes nothing and never turns into one again.
    EXPECT_FALSE(compy->CanTake(stand.ash));
    // 10 of 25 health, so a health pickup cannot be refused merely because the compy is full.
    compy->SetHealth(10.0f, false, false);
    for (int32_t type : {22, 5, 32}) {
        KavanPickup pickup("pickup", "KavanPickup", nullptr);
        pickup.pickupType = type;
        // Ammo and health are both filled in, so no type is turned down for being empty.
        pickup.ammoAmount = 5;
        pickup.healthAmount = 10.0f;
        EXPECT_FALSE(compy->CanTake(&pickup)) << "pickup " << type;
    }
    // Back to full health, so the remaining refusals do not depend on the wound.
    compy->SetHealth(25.0f, false, false);
    EXPECT_EQ(compy->TryStartClimb(nullptr), 0);
    compy->OnCrouchPressed(0.0f, 1.0f);
    EXPECT_EQ(compy->GetMovementFlags() & Player::kCrouched, 0u) << "crouch does nothing";
    EXPECT_FALSE(compy->BecomeCompy(level));
}

TEST(CompyPlayer, ADestroyedCompyHandsThePlayerItsViewWithoutTheDeathCamera)
{
    LastStand stand;
    // Long enough for the fire to be accepted, as the first test shows.
    stand.Wait(2.5f);
    stand.ash->OnFirePressed(0.0f, 1.0f);
    CompyPlayer* compy = stand.Compy();
    ASSERT_NE(compy, nullptr);
    PlayerViewCamera* view = stand.ash->GetViewCamera();
    ASSERT_NE(view, nullptr);
    // Death alone sets the override on the shared view. The view goes back to the player, and the
    // override is cleared, by the Destroy that follows.
    compy->TakeDamage(DamageInfo(1000.0f, 0), true);
    ASSERT_NE(view->GetOverrideAttractor(), nullptr) << "the compy's death camera";
    compy->Destroy();
    EXPECT_EQ(view->GetPlayer(), stand.ash);
    EXPECT_EQ(view->GetOverrideAttractor(), nullptr);
}

TEST(CompyPlayer, ItsEndLeavesTheBorrowedCameraOnTheFullScreenEffects)
{
    // The registry is global: the test makes one only if there is none, and at the end takes down
    // only what it made.
    const bool ownRegistry = !GetManagerRegistry();
    if (ownRegistry)
        CreateManagerRegistry();
    auto* warp = new FullscreenEffect("WaterWarpFullscreenEffect");
    GetManagerRegistry()->AddEffect(warp);
    // Lives on the stack and belongs to the test, so the compy must not delete it.
    Camera borrowed;
    warp->AddObject(&borrowed);
    auto* compy = new CompyPlayer("compy", "CompyPlayer", nullptr);
    compy->m_camera = &borrowed;  // the origin player's, as a compy plays in it
    delete compy;
    // The one object left is the borrowed camera; a compy that cleaned up after it as its own
    // would leave 0.
    EXPECT_EQ(warp->GetObjects().Count(), 1u) << "the origin player's view keeps its effect";
    delete warp;
    if (ownRegistry)
        DestroyManagerRegistry();
}

TEST(CompyPlayer, TheCompyStateLabelsThePlayersView)
{
    Arena arena;
    // The label needs a loaded font, so one is written to the match's directory and loaded before
    // the player spawns.
    arena.match.dir.Write("Fonts/Label.fnt", Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "$/Fonts/Label.dds").Build());
    ASSERT_NE(arena.match.game->GetFontTable()->Load("$/Fonts/Label.fnt"), 0);
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 1);
    ASSERT_NE(ash, nullptr);
    arena.Run();
    // The labels a frame of the state queues (the player's own frame
    // chooses a body state over it).
    const ModeTableRow* row = ash->FindMode("Compy");
    ASSERT_TRUE(row && row->id == DMPlayer::kCompyState && row->update);
    auto labels = [ash, row] {
        // The queue is not emptied between calls, so only entries from this index on belong to
        // this update. Without it the second call would count the first label again.
        const int32_t before = TextQueue::GetCount();
        row->update(ash, 1.0f / 60.0f);
        int32_t found = 0;
        for (int32_t i = before; i < TextQueue::GetCount(); ++i) {
            int32_t length = 0;
            const char* text = TextQueue::GetEntryText(i, &length);
            // Built from the reported length, so the text need not end in a null.
            if (std::string(text, size_t(length)) != "CompyCam")
                continue;
            ++found;
            EXPECT_FLOAT_EQ(TextQueue::GetEntry(i).x, 40.0f);
            EXPECT_FLOAT_EQ(TextQueue::GetEntry(i).y, 40.0f);
        }
        return found;
    };
    // The queue is shared as well, so it is shut down only if this test started it.
    const bool ownQueue = !TextQueue::IsInitialised();
    if (ownQueue)
        TextQueue::Init();
    EXPECT_EQ(labels(), 1);
    EXPECT_EQ(labels(), 1) << "each frame";
    if (ownQueue)
        TextQueue::Shutdown();
}

TEST(CompyPlayer, ACompyTypeOfAnotherClassLeavesThePlayerDead)
{
    // The file loads under the compy's name but makes a DMPlayer, so the player is not replaced
    // and stays dead.
    LastStand stand("DMPlayer");
    stand.Wait(2.5f);
    stand.ash->OnFirePressed(0.0f, 1.0f);
    EXPECT_EQ(stand.Compy(), nullptr);
    EXPECT_TRUE(stand.ash->IsDeadFlagSet()) << "a later fire tries again";
}

TEST(CompyPlayer, TheNoticeSitsByTheViewAndBlinksWhileTheCompyLives)
{
    struct Case {
        int32_t view;
        float x, y;
    };
    // View 7 lies beyond the placed views and gives (0, 0).
    const Case cases[] = {{0, 0.5f, 0.3f}, {1, 0.5f, 0.3f}, {2, 0.5f, 0.8f}, {3, 0.25f, 0.3f},
                          {4, 0.75f, 0.3f}, {5, 0.25f, 0.8f}, {6, 0.75f, 0.8f}, {7, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so a position that was never written shows up, even
        // for view 7.
        float x = -1.0f;
        float y = -1.0f;
        CompyPlayer::NoticePosition(c.view, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << "view " << c.view;
        EXPECT_FLOAT_EQ(y, c.y) << "view " << c.view;
    }

    LastStand stand;
    stand.Wait(2.5f);
    stand.ash->OnFirePressed(0.0f, 1.0f);
    CompyPlayer* compy = stand.Compy();
    ASSERT_NE(compy, nullptr);
    Widget* notice = compy->GetNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_STREQ(compy->GetNoticeText(), "You are a compy");
    EXPECT_FLOAT_EQ(notice->positionX, 0.25f) << "view 5";
    EXPECT_FLOAT_EQ(notice->positionY, 0.8f);
    // The starting phase is taken as found. At 0.3 s it still holds, at 0.6 s it has passed 0.5
    // and flipped, and at 1.2 s it has passed 1.0 and flipped back.
    const bool shown = notice->IsVisible();
    compy->Update(0.3f);
    EXPECT_EQ(notice->IsVisible(), shown);
    compy->Update(0.3f);
    EXPECT_NE(notice->IsVisible(), shown) << "half a second on, half off";
    compy->Update(0.6f);
    EXPECT_EQ(notice->IsVisible(), shown);
    compy->SetHealth(0.0f, false, false);
    compy->Update(0.6f);
    EXPECT_FALSE(notice->IsVisible()) << "hidden once it is dead";
    // A second step of 0.6 s reaches the other half of the blink, so staying hidden both times
    // shows that the blinking has stopped and not just paused in its off phase.
    compy->Update(0.6f);
    EXPECT_FALSE(notice->IsVisible());
}

TEST(MultiplayerPlayer, TheCloakFadesFromFiveToOne)
{
    struct Case {
        float elapsed;
        int32_t level;
    };
    // Over 30 s the values fit a straight line from 5 to 1: 7.5 s is a quarter of the way, 5 - 4 *
    // 0.25 = 4. At 3.75 s the line stands at 4.5 and the level is still 5.
    const Case cases[] = {{0.0f, 5}, {3.75f, 5}, {7.5f, 4}, {15.0f, 3}, {30.0f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(DMPlayer::CloakLevelAt(c.elapsed, 30.0f), c.level) << c.elapsed << " s";
}
