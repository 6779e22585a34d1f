/*
 * Checks what a player sees in its own view of a shared match. The pattern is BeginView with the
 * player's camera, a look at what is hidden, then EndView, which must put everything back before
 * the next player's view begins. The later tests cover the filters and the chameleon effect that
 * all players share, including their release. Particles and teams are locals that the arena's
 * players point to, so the tests detach them before they go out of scope.
 */
#include <gtest/gtest.h>

#include "DMPlayerTestSupport.h"
#include "Engine/Core/Managers/ManagerFilter.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/Team.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/System/Effects/ChameleonEffect.h"

using DMPlayerTest::Arena;

namespace {

// Not drawn in the view being drawn.
bool Hidden(Particle* particle)
{
    return particle->IsHiddenNow();
}

} // namespace

TEST(MultiplayerViews, EachViewHidesItsOwnBodyShotsAndWeaponModel)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 1);
    DMPlayer* birch = arena.Spawn("Birch", Vec3 {5.0f, 0.0f, 0.0f}, 2);
    ASSERT_TRUE(ash && birch);
    arena.Run();
    // These are declared after the arena and are destroyed before its players, so each one must be
    // forgotten before the test ends.
    Particle shot, birchShot;
    shot.SetAlive(true);
    birchShot.SetAlive(true);
    ash->TrackEffect(&shot);
    birch->TrackEffect(&birchShot);

    // Between BeginView and EndView only the viewer's own things are hidden: its body, its weapon
    // model and its tracked shot. The other player's stay visible throughout.
    ash->BeginView(ash->GetViewCamera());
    EXPECT_FALSE(ash->IsVisible()) << "its own body";
    EXPECT_FALSE(ash->GetWeaponModel()->IsVisible());
    EXPECT_TRUE(Hidden(&shot)) << "its own muzzle effects";
    EXPECT_FALSE(Hidden(&birchShot)) << "the others' shots stay";
    EXPECT_TRUE(birch->IsVisible()) << "the others' bodies stay";
    EXPECT_TRUE(birch->GetWeaponModel()->IsVisible());
    ash->EndView(ash->GetViewCamera());
    EXPECT_TRUE(ash->IsVisible());
    EXPECT_TRUE(ash->GetWeaponModel()->IsVisible());
    EXPECT_FALSE(Hidden(&shot));
    birch->BeginView(birch->GetViewCamera());
    EXPECT_TRUE(Hidden(&birchShot));
    EXPECT_FALSE(Hidden(&shot));
    birch->EndView(birch->GetViewCamera());
    EXPECT_FALSE(Hidden(&birchShot));
    ParticleRef::ForgetParticle(&birchShot);

    // A freed shot is never touched again.
    ParticleRef::ForgetParticle(&shot);
    // Forgetting the particle dropped the player's link to it, so this view finds nothing to hide
    // and the live particle stays shown.
    ash->BeginView(ash->GetViewCamera());
    EXPECT_FALSE(Hidden(&shot));
    ash->EndView(ash->GetViewCamera());

    // Before the match runs the models are hidden and nothing else changes.
    arena.Run(0, false);
    ash->BeginView(ash->GetViewCamera());
    EXPECT_FALSE(ash->GetWeaponModel()->IsVisible());
    EXPECT_TRUE(ash->IsVisible());
}

TEST(MultiplayerViews, PlayersPastTheFourthHideTheirShotsOneByOne)
{
    // Four view marks: a fifth living player (a compy beside four players)
    // hides and shows its shots itself.
    Arena arena;
    DMPlayer* players[5] = {};
    for (int32_t i = 0; i < 5; ++i) {
        // The positions run 1, 2, 3, 4, 1, so the fifth player shares a view position with the
        // first and its shot must still be told apart.
        players[i] = arena.Spawn(("P" + std::to_string(i)).c_str(), Vec3 {float(i) * 4.0f, 0.0f, 0.0f}, 1 + i % 4);
        ASSERT_NE(players[i], nullptr);
    }
    arena.Run();
    Particle shots[5];
    for (int32_t i = 0; i < 5; ++i) {
        shots[i].SetAlive(true);
        players[i]->TrackEffect(&shots[i]);
    }
    for (int32_t viewer = 0; viewer < 5; ++viewer) {
        players[viewer]->BeginView(players[viewer]->GetViewCamera());
        // Every shot is checked in every view and again after it, so a mark left behind by one
        // viewer would show up as a wrong result in the next.
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(Hidden(&shots[i]), i == viewer) << "view " << viewer << ", shot " << i;
        players[viewer]->EndView(players[viewer]->GetViewCamera());
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_FALSE(Hidden(&shots[i])) << "after view " << viewer << ", shot " << i;
    }
    for (Particle& shot : shots)
        ParticleRef::ForgetParticle(&shot);
}

TEST(MultiplayerViews, TeamMarkersAreColouredByTheViewer)
{
    Arena arena;
    DMPlayer* players[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        // Positions 3 to 6 are the four quarter screens.
        players[i] = arena.Spawn(("P" + std::to_string(i)).c_str(), Vec3 {float(i) * 4.0f, 0.0f, 0.0f}, 3 + i);
        ASSERT_NE(players[i], nullptr);
    }
    // The teams are destroyed before the arena's players, which is why every player's team is set
    // to null at the end.
    Team red;
    Team blue;
    players[0]->SetTeam(&red);
    players[1]->SetTeam(&red);
    players[2]->SetTeam(&blue);
    players[3]->SetTeam(&blue);
    // Player 3 is dead from here on and shows no marker in any row of the table.
    players[3]->SetHealth(0.0f, false, false);

    // kFirst means marker 0 is shown and kSecond marker 1.
    enum Shown { kNone, kFirst, kSecond };
    struct Case {
        uint32_t options;
        Shown seen[4];  // of players 0-3 in player 0's view
    };
    // Without team play player 1 shows the first marker like an opponent, although it shares
    // player 0's team. With team play the mate shows the second and player 2, on the other team,
    // keeps the first. The viewer never sees its own.
    const Case cases[] = {
        {0, {kNone, kNone, kNone, kNone}},
        {DMPlayer::kTeamMarkers, {kNone, kFirst, kFirst, kNone}},
        {DMPlayer::kTeamMarkers | MultiplayerMode::kTeamPlay, {kNone, kSecond, kFirst, kNone}},
    };
    for (const Case& c : cases) {
        arena.Run(c.options);
        players[0]->BeginView(players[0]->GetViewCamera());
        for (int32_t i = 0; i < 4; ++i) {
            // Marker 0 is looked at first, so this alone would miss a player showing both; the
            // check below covers that.
            const Shown shown = !Hidden(players[i]->GetTeamMarker(0)) ? kFirst
                                : !Hidden(players[i]->GetTeamMarker(1)) ? kSecond
                                                                         : kNone;
            EXPECT_EQ(shown, c.seen[i]) << "options " << c.options << ", player " << i;
            EXPECT_FALSE(!Hidden(players[i]->GetTeamMarker(0)) && !Hidden(players[i]->GetTeamMarker(1)));
        }
        players[0]->EndView(players[0]->GetViewCamera());
    }
    // A respawning opponent shows none either.
    arena.Run(DMPlayer::kTeamMarkers | MultiplayerMode::kTeamPlay);
    // In the last row of the table player 2 showed its first marker under these same options, so
    // only the respawn state can account for both being hidden now.
    players[2]->SetMode0(DMPlayer::kRespawnState);
    ASSERT_EQ(players[2]->GetCurrentStateIdOrZero(), DMPlayer::kRespawnState);
    players[0]->BeginView(players[0]->GetViewCamera());
    EXPECT_TRUE(Hidden(players[2]->GetTeamMarker(0)));
    EXPECT_TRUE(Hidden(players[2]->GetTeamMarker(1)));
    EXPECT_FALSE(Hidden(players[1]->GetTeamMarker(1))) << "the living mate still shows its own";
    players[0]->EndView(players[0]->GetViewCamera());
    for (DMPlayer* player : players)
        player->SetTeam(nullptr);
}

TEST(MultiplayerViews, TheSharedFiltersDecidePerView)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 1);
    DMPlayer* birch = arena.Spawn("Birch", Vec3 {5.0f, 0.0f, 0.0f}, 2);
    ASSERT_TRUE(ash && birch);
    ManagerFilter* chameleon = DMPlayer::GetSharedFilter(0);
    ManagerFilter* water = DMPlayer::GetSharedFilter(1);
    ManagerFilter* blur = DMPlayer::GetSharedFilter(2);
    ASSERT_TRUE(chameleon && water && blur);
    PlayerViewCamera* view = ash->GetViewCamera();

    // The chameleon shimmer: not the viewer, nor anyone's weapon model.
    EXPECT_FALSE(chameleon->AcceptsPair(view, ash));
    // AcceptsPair judges one actor in one view, while Accepts judges the view alone; the chameleon
    // filter refuses the bare view and needs the pair.
    EXPECT_FALSE(chameleon->AcceptsPair(view, ash->GetWeaponModel()));
    EXPECT_FALSE(chameleon->AcceptsPair(view, birch->GetWeaponModel()));
    EXPECT_TRUE(chameleon->AcceptsPair(view, birch));
    EXPECT_FALSE(chameleon->Accepts(view));

    // Dry and without a scope or device: neither full-screen effect.
    EXPECT_FALSE(water->Accepts(view));
    EXPECT_FALSE(blur->Accepts(view));
    EXPECT_FALSE(water->AcceptsPair(view, ash));
    ash->SetMode0(Player::kUsingGuidedDevice);
    // The blur is checked only if the player really entered the state.
    if (ash->GetCurrentStateIdOrZero() == Player::kUsingGuidedDevice) {
        EXPECT_TRUE(blur->Accepts(view)) << "the guided device's view";
    }

    // After the release the getter returns null, and the filter pointers fetched above are not
    // used again.
    DMPlayer::ReleaseSharedEffects();
    EXPECT_EQ(DMPlayer::GetSharedFilter(0), nullptr);
    EXPECT_EQ(DMPlayer::GetSharedFilter(2), nullptr);
}

TEST(MultiplayerViews, TheChameleonEffectIsMadeOnceAndServesThePlayersLevelUntilTheMatchEnds)
{
    // A registry that already exists is left in place; only one made here is destroyed at the end.
    const bool ownRegistry = !GetManagerRegistry();
    if (ownRegistry)
        CreateManagerRegistry();
    {
        // The inner scope ends the arena and its level while the effect still lives, which works
        // because the release has already cleared the effect's level.
        Arena arena;
        DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 1);
        ASSERT_NE(ash, nullptr);
        ChameleonEffect* chameleon = DMPlayer::GetChameleonEffect();
        ASSERT_NE(chameleon, nullptr);
        EXPECT_EQ(GetManagerRegistry()->FindManager(ChameleonEffect::kClassName, -1), chameleon);
        EXPECT_TRUE(chameleon->IsOn());
        EXPECT_EQ(chameleon->GetLevel(), ash->GetLevel());
        DMPlayer* birch = arena.Spawn("Birch", Vec3 {5.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(birch, nullptr);
        EXPECT_EQ(DMPlayer::GetChameleonEffect(), chameleon) << "one for all players";
        DMPlayer::ReleaseSharedEffects();
        EXPECT_EQ(DMPlayer::GetChameleonEffect(), chameleon) << "it stays";
        EXPECT_EQ(chameleon->GetLevel(), nullptr) << "the level may go";
    }
    // The effect outlives the match and has to be deleted explicitly, while the registry that
    // lists it still exists.
    DMPlayer::DeleteSharedChameleon();
    if (ownRegistry)
        DestroyManagerRegistry();
}
