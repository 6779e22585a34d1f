/*
 * Checks the multiplayer player as a whole actor: what it owns after spawning, how its weapon
 * model, cameras, message queue and HUD follow the game, and how it reacts to fire, contacts,
 * pause, round reset and match end. The tests build their own arena, spawn players into it and
 * then drive them through direct calls and hand-stepped frames. Starting the match is a separate
 * step, and several behaviours depend on it, so some tests look at the player both before and
 * after. Spawned effects are recorded by name in order, which lets a test compare the count before
 * and after an action.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DMPlayerTestSupport.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Actors/Cameras/FreeFollowCamera.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Events/Kinds/Weapons/KavanSpawnParticleEvent.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/World/Core/EngineActors/Microphone.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Session/PlayerProfile.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

using DMPlayerTest::Arena;
using Tools::PropertyNode;

namespace {

// Compares addresses in the level's camera list; an empty list gives false. It tells whether the
// level itself uses the camera, which the player's active camera pointer alone would not show.
bool HasCamera(Level* level, Actor* camera)
{
    for (size_t i = 0; i < level->cameras.Count(); ++i)
        if (level->cameras[i] == camera)
            return true;
    return false;
}

// Whether the player's own view shows its held weapon.
bool ShowsItsWeapon(DMPlayer* player)
{
    // The weapon's visibility has to be read between the two view calls, since it is the player's
    // own view that is in question. BeginView is paired with EndView so the next check starts
    // outside a view. The player must hold a weapon, because the weapon actor is used without a
    // null check.
    player->BeginView(player->GetViewCamera());
    const bool shown = player->GetInventory().GetWeaponActor()->IsVisible();
    player->EndView(player->GetViewCamera());
    return shown;
}

} // namespace

TEST(MultiplayerPlayer, TheLevelStartGivesItsHudMicrophoneTeamMarkersAndClubModel)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ash, nullptr);
    EXPECT_NE(AsMultiplayerHud(ash->GetHud()), nullptr);
    EXPECT_NE(ash->category & Actor::kCategoryPlayer, 0u);
    EXPECT_FLOAT_EQ(ash->GetProperties().eyeHeight, 2.5f);
    EXPECT_TRUE(ash->IsVisible());

    auto* microphone = KindCast<Microphone>(ash->GetMicrophone());
    ASSERT_NE(microphone, nullptr);
    EXPECT_STREQ(microphone->GetName(), "virtMic");
    EXPECT_NE(microphone->disabled, 0u) << "the player places it";

    EnemyWeapon* club = AsEnemyWeapon(ash->GetWeaponModel());
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(club->GetOwner(), ash);
    EXPECT_EQ(club->GetHandBone(), Arena::HotPoint(ash, "WeaponPoint"));
    EXPECT_EQ(club->GetHolsterBone(), Arena::HotPoint(ash, "HolsterPoint"));

    // Exactly two effects, in the order of the file table: any further effect spawned at the start
    // would break this count.
    ASSERT_EQ(arena.effects.effects.names.size(), 2u);
    EXPECT_EQ(arena.effects.effects.names[0], DMPlayer::kTeamMarkerFiles[0]);
    EXPECT_EQ(arena.effects.effects.names[1], DMPlayer::kTeamMarkerFiles[1]);
    EXPECT_NE(ash->GetTeamMarker(0), nullptr);
    EXPECT_NE(ash->GetTeamMarker(1), nullptr);

    // A frame places the markers 2.75 above where it starts and the
    // microphone at its eye after its move.
    ash->SetPosition(Vec3 {3.0f, 1.0f, -2.0f});
    ash->Update(1.0f / 60.0f);
    // The marker is compared with the place set before the frame, 1 + 2.75 = 3.75, while the
    // microphone is compared with the player's position after it. The two are placed at different
    // moments of the same update.
    const Vec3 marker = ash->GetTeamMarker(1)->GetPosition();
    EXPECT_FLOAT_EQ(marker.x, 3.0f);
    EXPECT_FLOAT_EQ(marker.y, 3.75f);
    EXPECT_FLOAT_EQ(microphone->position.x, ash->position.x);
    EXPECT_GT(microphone->position.y, ash->position.y);
}

TEST(MultiplayerPlayer, RaptorsAndTheirKeysGoWithoutAModel)
{
    Arena arena;
    DMPlayer* raptor = arena.Spawn("Rex", Vec3 {0.0f, 0.0f, 0.0f}, 0,
                                   {PropertyNode::Int("IsRaptor", 1), PropertyNode::Text("Snapshot", "rex.tga")});
    ASSERT_NE(raptor, nullptr);
    EXPECT_TRUE(raptor->IsRaptor());
    EXPECT_STREQ(raptor->GetSnapshot(), "rex.tga");
    EXPECT_EQ(raptor->GetWeaponModel(), nullptr);
    EXPECT_NE(raptor->GetProperties().eyeHeight, 2.5f) << "its own eye height";
    // Its first frame makes the free camera that follows it.
    raptor->Update(1.0f / 60.0f);
    auto* free = KindCast<FreeFollowCamera>(raptor->GetFreeCamera());
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetTarget(), raptor);
    EXPECT_EQ(raptor->GetActiveCamera(), raptor->GetCamera());
    // Its reset takes it back from the free camera to its own.
    arena.Run();
    // The toggle is tried in idle and with the match running, so both are set up before the first
    // press.
    raptor->SetMode0(Player::kIdle);
    raptor->OnSecondaryFirePressed(0.0f, 1.0f);
    ASSERT_EQ(raptor->GetActiveCamera(), free);
    raptor->OnSecondaryFirePressed(0.0f, 1.0f);
    EXPECT_EQ(raptor->GetActiveCamera(), raptor->GetCamera()) << "a second press toggles back";
    // A third press goes back to the free camera, so that the reset below has something to undo.
    raptor->OnSecondaryFirePressed(0.0f, 1.0f);
    ASSERT_EQ(raptor->GetActiveCamera(), free);
    raptor->Reset();
    EXPECT_EQ(raptor->GetActiveCamera(), raptor->GetCamera());
    // The level's list has to follow the switch too: after the reset it holds the player's own
    // camera and no longer the free one.
    EXPECT_TRUE(HasCamera(raptor->GetLevel(), raptor->GetCamera()));
    EXPECT_FALSE(HasCamera(raptor->GetLevel(), free));
}

TEST(MultiplayerPlayer, TheWeaponModelFollowsTheWeaponTypeWhileTheMatchRuns)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ash, nullptr);
    Actor* club = ash->GetWeaponModel();
    // Tried in two situations that must both leave the club alone: first with no mode at all, then
    // with a mode that exists but is not running.
    ash->OnWeaponChanged(1, 6);
    EXPECT_EQ(ash->GetWeaponModel(), club) << "no multiplayer mode: the match does not run";
    arena.Run(0, false);
    ash->OnWeaponChanged(1, 6);
    EXPECT_EQ(ash->GetWeaponModel(), club) << "no switch while the match does not run";

    arena.Run();
    struct Case {
        int32_t type;
        const char* hand;  // null: no model
    };
    // The rows run on one player, so each starts with the model the row before left. The null rows
    // show that a change to a type without a model still removes the old one, and the row after
    // such a one starts with none.
    const Case cases[] = {{4, "RightFingerTip"}, {6, "WeaponPoint"}, {1, "RightFingerTip"}, {0, nullptr}, {15, nullptr},
                          {7, nullptr}};  // the minigun's file is not written
    for (const Case& c : cases) {
        // Kept from before the change, because the player forgets the old model. It can still be
        // read afterwards since it is only marked for deletion at that point.
        Actor* old = ash->GetWeaponModel();
        ash->OnWeaponChanged(0, c.type);
        if (old) {
            EXPECT_TRUE(old->deletePending) << "type " << c.type;
        }
        EnemyWeapon* model = AsEnemyWeapon(ash->GetWeaponModel());
        if (!c.hand) {
            EXPECT_EQ(model, nullptr) << "type " << c.type;
            continue;
        }
        ASSERT_NE(model, nullptr) << "type " << c.type;
        EXPECT_EQ(model->GetHandBone(), Arena::HotPoint(ash, c.hand)) << "type " << c.type;
        EXPECT_EQ(model->GetHolsterBone(), Arena::HotPoint(ash, "HolsterPoint"));
    }
    EXPECT_STREQ(DMPlayer::WeaponModelFile(3), DMPlayer::WeaponModelFile(14)) << "the bows share the crossbow";
    EXPECT_STREQ(DMPlayer::WeaponModelFile(2), DMPlayer::WeaponModelFile(14));
}

TEST(MultiplayerPlayer, TheMessageQueueSitsInsideItsView)
{
    Arena arena;
    struct Case {
        int32_t view;
        float x, y;  // pixels of 640 x 480
    };
    // The queue stores its place as a fraction of the screen. View 5 expects 64 / 640 = 0.1 across
    // and 408 / 480 = 0.85 down; view 4 expects 384 / 640 = 0.6 and 72 / 480 = 0.15.
    const Case cases[] = {{5, 64.0f, 408.0f}, {1, 64.0f, 72.0f}, {2, 64.0f, 408.0f}, {4, 384.0f, 72.0f},
                          {6, 384.0f, 408.0f}};
    for (const Case& c : cases) {
        DMPlayer* player = arena.Spawn("P", Vec3 {0.0f, 0.0f, 0.0f}, c.view);
        ASSERT_NE(player, nullptr);
        player->Update(1.0f / 60.0f);
        EXPECT_NEAR(player->GetMessageQueue().GetScreenX() * 640.0f, c.x, 1e-3f) << "view " << c.view;
        EXPECT_NEAR(player->GetMessageQueue().GetScreenY() * 480.0f, c.y, 1e-3f) << "view " << c.view;
    }
    DMPlayer* single = arena.Spawn("Solo", Vec3 {0.0f, 0.0f, 0.0f}, 0);
    single->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(single->GetMessageQueue().GetScreenX(), 0.0f) << "a full-screen view leaves it alone";
}

TEST(MultiplayerPlayer, AWalkIntoAPlayerTurretMansItUnlessCelebratingOrARaptor)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    DMPlayer* rex = arena.Spawn("Rex", Vec3 {50.0f, 0.0f, 0.0f}, 0, {PropertyNode::Int("IsRaptor", 1)});
    ASSERT_TRUE(ash && rex);
    arena.Run();
    // Linking to the turret and entering its state are separate results. A celebrating player is
    // linked but goes on celebrating; a raptor gets neither.
    const struct {
        DMPlayer* player;
        int32_t state;
        bool linked;
        int32_t stateAfter;
    } cases[] = {
        {ash, Player::kIdle, true, Player::kUsingTurret},
        {ash, DMPlayer::kCelebrateState, true, DMPlayer::kCelebrateState},
        {rex, Player::kIdle, false, Player::kIdle},
    };
    for (const auto& c : cases) {
        // The turret lives only for this pass of the loop, so the player's link to it is cleared
        // at the end of the pass, before the turret is destroyed.
        TurretObject turret("turret", "TurretObject", nullptr);
        turret.turretType = TurretObject::kPlayerTurret;
        c.player->m_turret.Clear();
        c.player->SetMode0(c.state);
        // Makes sure the starting state was really entered; otherwise an unchanged state after the
        // contact would prove nothing.
        ASSERT_EQ(c.player->GetCurrentStateIdOrZero(), c.state);
        // The body walks into it (this figure has no body spheres: the
        // contact names none of them).
        ContactRecord contact;
        contact.m_self = c.player;
        contact.m_other = &turret;
        contact.m_ownPrimitive = -1;
        contact.m_hit.normal = Vec3 {1, 0, 0};
        contact.m_hit.point = c.player->position;
        SweepState state;
        state.keepGoing = 0;
        c.player->OnCollision(&turret, &contact, &state);
        EXPECT_EQ(c.player->GetCurrentStateIdOrZero(), c.stateAfter) << c.player->GetName() << " " << c.state;
        EXPECT_EQ(c.player->m_turret.Get() == &turret, c.linked) << c.player->GetName() << " " << c.state;
        c.player->m_turret.Clear();
        c.player->SetMode0(Player::kIdle);
    }
}

TEST(MultiplayerPlayer, ItsOwnWarClubsParticlesPassThroughIt)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    DMPlayer* birch = arena.Spawn("Birch", Vec3 {5.0f, 0.0f, 0.0f});
    ASSERT_TRUE(ash && birch);
    arena.Run();
    Weapon* club = arena.Hold(ash, 1, "WarClubObject");
    ASSERT_NE(club, nullptr);
    // The particle is traced back through its owner, the club, to the player who holds it. It
    // passes through Ash, while the same particle still hits Birch, so the exemption is for the
    // holder alone.
    const struct {
        DMPlayer* hit;
        bool collides;
    } cases[] = {{ash, false}, {birch, true}};
    for (const auto& c : cases) {
        ParticleEmitter particle;
        particle.m_attachment.m_owner = club;
        ContactRecord contact;
        EXPECT_EQ(c.hit->OnParticleCollision(&particle, &contact), c.collides) << c.hit->GetName();
    }
}

TEST(MultiplayerPlayer, FireRaisesTheAlertForFiveSecondsAndARaptorOnlyBites)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    DMPlayer* rex = arena.Spawn("Rex", Vec3 {50.0f, 0.0f, 0.0f}, 0, {PropertyNode::Int("IsRaptor", 1)});
    ASSERT_TRUE(ash && rex);
    // The match is not running here, and firing raises the alert all the same.
    arena.Run(0, false);
    ash->OnFirePressed(0.0f, 1.0f);
    EXPECT_TRUE(ash->IsFirePressed());
    EXPECT_TRUE(ash->IsAlerted());
    EXPECT_TRUE(ash->GetAlertCountdown().IsRunning());

    // The countdown runs out after 5 s and clears the alert.
    for (int i = 0; i < 4; ++i)
        ash->Update(1.0f);
    EXPECT_TRUE(ash->IsAlerted());
    ash->Update(1.01f);
    EXPECT_FALSE(ash->IsAlerted());

    arena.Run();
    const size_t before = arena.effects.effects.names.size();
    rex->OnFirePressed(0.0f, 1.0f);
    // One press yields exactly one new effect, the bite, so no weapon effect comes with it.
    ASSERT_EQ(arena.effects.effects.names.size(), before + 1);
    EXPECT_EQ(arena.effects.effects.names.back(), DMPlayer::kRaptorBiteEffect);
    EXPECT_TRUE(rex->IsAlerted());

    // The held call turns the press into a hold: pressed goes off as held goes on. The release
    // then clears held.
    ash->OnFireHeld(0.1f, 1.0f);
    EXPECT_FALSE(ash->IsFirePressed());
    EXPECT_TRUE(ash->IsFireHeld());
    ash->OnFireReleased(0.2f);
    EXPECT_FALSE(ash->IsFireHeld());
}

TEST(MultiplayerPlayer, ASeenPlayerIsAlertedOnlyWhileTheMatchRuns)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    DMPlayer* birch = arena.Spawn("Birch", Vec3 {0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(ash && birch);
    // The stopped match comes first on purpose. An alert lasts 5 s and the five frames take less
    // than 0.1 s, so in the other order it would still be on in the second pass.
    for (bool running : {false, true}) {
        arena.Run(0, running);
        for (int i = 0; i < 5; ++i) {
            birch->Update(1.0f / 60.0f);
            ash->Update(1.0f / 60.0f);
        }
        EXPECT_EQ(ash->IsAlerted(), running) << "Birch looks at Ash from 10 units";
    }
}

TEST(MultiplayerPlayer, ShotsAtTheShootPointAreTrackedWhileTheyLive)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ash, nullptr);
    arena.Run();
    const size_t before = arena.effects.effects.names.size();
    // Without a shoot point the call still returns the weapon model, so its result does not tell
    // whether a shot was made. The effect count and the fired flag do, and both stay unchanged.
    EXPECT_EQ(ash->SpawnAtShootPoint("shot.par"), ash->GetWeaponModel()) << "the club has no shoot point";
    EXPECT_EQ(arena.effects.effects.names.size(), before);
    EXPECT_FALSE(ash->FiredThisFrame());

    ash->OnWeaponChanged(1, 6);
    Actor* shotgun = ash->GetWeaponModel();
    ASSERT_NE(shotgun, nullptr);
    EXPECT_EQ(ash->SpawnAtShootPoint("shot.par"), shotgun);
    ASSERT_EQ(arena.effects.effects.names.size(), before + 1);
    EXPECT_TRUE(ash->FiredThisFrame());
    EXPECT_TRUE(ash->IsAlerted());
    EXPECT_EQ(ash->GetTrackedEffectCount(), 1);
    arena.ExpectLastEffectAhead(shotgun);

    // Three shots; the middle one dies, the first is freed: only the last stays.
    ash->TrackEffect(arena.effects.effects.made.back().get());
    Particle* first = arena.effects.effects.made[before].get();
    // Everything is marked alive first, so that an effect can leave the list only through the two
    // endings set up below.
    for (auto& made : arena.effects.effects.made)
        made->SetAlive(true);
    // This effect belongs to the test and not to the recorder, and it is destroyed at the end of
    // the test while the player still exists.
    auto extra = std::make_unique<Particle>();
    extra->SetAlive(true);
    ash->TrackEffect(extra.get());
    first->SetAlive(false);
    ParticleRef::ForgetParticle(arena.effects.effects.made.back().get());
    // The update is what prunes the list: effects that have died and references that were
    // forgotten are dropped there, and the living one is kept.
    ash->Update(1.0f / 60.0f);
    EXPECT_FALSE(ash->FiredThisFrame()) << "cleared each frame";
    EXPECT_EQ(ash->GetTrackedEffectCount(), 1);
    // Forgetting it clears the player's reference before the effect is destroyed. The null tracked
    // next must not count either, so the following frame ends at 0.
    ParticleRef::ForgetParticle(extra.get());
    ash->TrackEffect(nullptr);
    ash->Update(1.0f / 60.0f);
    EXPECT_EQ(ash->GetTrackedEffectCount(), 0);
}

TEST(MultiplayerPlayer, DistanceSquaredAddsTheThreeAxes)
{
    // The differences are 3, 4 and 0, so the sum is 9 + 16 + 0 = 25. No root is taken, so limits
    // compared with this value have to be squared as well.
    EXPECT_FLOAT_EQ(DistanceSquared(Vec3 {1.0f, 2.0f, 3.0f}, Vec3 {4.0f, 6.0f, 3.0f}), 25.0f);
    EXPECT_FLOAT_EQ(DistanceSquared(Vec3 {-1.0f, 0.0f, 2.0f}, Vec3 {-1.0f, 0.0f, -1.0f}), 9.0f);
}

TEST(MultiplayerPlayer, TheWeaponsSpawnEventSharesItsEffectWithThePlayers)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    DMPlayer* birch = arena.Spawn("Birch", Vec3 {6.0f, 0.0f, 0.0f});
    ASSERT_TRUE(ash && birch);
    auto* club = new WarClubObject("Weapon", "WarClubObject", nullptr);
    // The owner is what ties the event to a player: the event runs on the club, and from there Ash
    // counts as the player and Birch as one of the others.
    club->SetOwner(ash);
    Level::AddAndInitialiseActor(arena.match.level, club, nullptr);
    std::unique_ptr<Event> event(GameEventFactory::Create("KavanSpawnParticle"));
    ASSERT_NE(event, nullptr);
    // The cast is unchecked and relies on the factory making this kind of event for the name given
    // above.
    auto& keys = static_cast<KavanSpawnParticleEvent*>(event.get())->GetKindData();
    keys.effect = "flash.eff";
    keys.suppressForPlayer = 1;
    keys.spawnFromHeldWeapon = 1;

    // Outside a multiplayer match nobody tracks anything.
    event->Execute(nullptr, club, nullptr);
    EXPECT_EQ(ash->GetTrackedEffectCount(), 0);

    arena.Run();
    // Gives Ash the model of type 6, which has a shoot point. The club's model has none, so no
    // muzzle copy could appear there.
    ash->OnWeaponChanged(1, 6);
    const size_t before = arena.effects.effects.names.size();
    event->Execute(nullptr, club, nullptr);
    ASSERT_EQ(arena.effects.effects.names.size(), before + 2) << "the effect and the model's muzzle copy";
    EXPECT_EQ(arena.effects.effects.names.back(), "flash.eff");
    // Ash tracks both the effect and the muzzle copy, and Birch neither, because the suppression
    // was asked for the player alone.
    EXPECT_EQ(ash->GetTrackedEffectCount(), 2);
    EXPECT_EQ(birch->GetTrackedEffectCount(), 0);

    keys.suppressForPlayer = 0;
    keys.spawnFromHeldWeapon = 0;
    keys.suppressForOthers = 1;
    // The same event object runs again with changed keys. Now the others track the effect: Birch
    // goes from 0 to 1, and Ash stays at the 2 from before. With the held weapon switched off
    // there is no muzzle copy to add.
    event->Execute(nullptr, club, nullptr);
    EXPECT_EQ(ash->GetTrackedEffectCount(), 2);
    EXPECT_EQ(birch->GetTrackedEffectCount(), 1);
    ash->StopAttachedEffects();
    club->StopAttachedEffects();
}

TEST(MultiplayerPlayer, PausingUnplugsThePadAndHidesTheHudAndTheOwnWeapon)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 1);
    ASSERT_NE(ash, nullptr);
    arena.Run();
    ASSERT_NE(arena.Hold(ash, 1, "WarClubObject"), nullptr);
    ASSERT_TRUE(ShowsItsWeapon(ash));
    // Remembered before the pause, which replaces the index; unpausing has to bring back this very
    // one.
    const int32_t pad = ash->GetPadIndex();

    // A movement input is left pressed so that the pause has something to clear. Otherwise the
    // player could keep walking on its last reading.
    ash->m_moveInput[Player::kMoveForward] = 1.0f;
    ash->SetPaused(true);
    EXPECT_TRUE(ash->IsPaused());
    EXPECT_NE(ash->GetActionMap().PadIndex(), pad) << "its pad reads as unplugged";
    EXPECT_FLOAT_EQ(ash->m_moveInput[Player::kMoveForward], 0.0f);
    // A frame runs while paused, because hiding the HUD once would not be enough if the update
    // showed it again.
    ash->Update(1.0f / 60.0f);
    EXPECT_FALSE(ash->GetHud()->IsVisible()) << "its frame keeps the HUD hidden";
    EXPECT_FALSE(ShowsItsWeapon(ash));

    ash->SetPaused(false);
    EXPECT_EQ(ash->GetActionMap().PadIndex(), pad);
    EXPECT_TRUE(ash->GetHud()->IsVisible());
    EXPECT_TRUE(ShowsItsWeapon(ash));
}

TEST(MultiplayerPlayer, TheOwnViewShowsTheWeaponOnlyWithViewModelAndHands)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 1);
    ASSERT_NE(ash, nullptr);
    arena.Run();
    ASSERT_NE(arena.Hold(ash, 1, "WarClubObject"), nullptr);
    // The inventory's flag follows the view model alone. In the third row it is 1 and the weapon
    // is still not shown, since the hands are off; both have to be on.
    const struct {
        bool viewModel, hands, shown;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& c : cases) {
        ash->SetViewModelVisible(c.viewModel);
        ash->SetHandsVisible(c.hands);
        EXPECT_EQ(ash->GetInventory().GetWeaponVisible(), c.viewModel ? 1 : 0);
        EXPECT_EQ(ShowsItsWeapon(ash), c.shown) << "view model " << c.viewModel << ", hands " << c.hands;
    }
}

TEST(MultiplayerPlayer, ARoundResetBringsTheDeadBackWhereTheyLie)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {4.0f, 0.0f, 2.0f}, 1);
    ASSERT_NE(ash, nullptr);
    arena.Run();
    // The speed level and the maximum of 140 are moved off their starting values so the reset can
    // be seen to restore them. The 1000 damage is well above that maximum and kills for certain.
    ash->SetPowerUpLevel(DMPlayer::kSpeedLevel, 2);
    ash->SetMaxHealth(140.0f);
    ash->TakeDamage(DamageInfo(1000.0f, 0), true);
    // A step of zero time is enough to carry the player into the dead state, which the next line
    // requires before the reset is tried.
    ash->DeathUpdate(0.0f);
    ASSERT_EQ(ash->GetCurrentStateIdOrZero(), DMPlayer::kDeadState);
    ASSERT_TRUE(ash->IsDeadFlagSet());
    const Vec3 lies = ash->position;

    ash->ResetRound();
    EXPECT_EQ(ash->GetCurrentStateIdOrZero(), Player::kIdleNoControl);
    EXPECT_FALSE(ash->IsDeadFlagSet());
    EXPECT_FLOAT_EQ(ash->GetMaxHealth(), 100.0f);
    EXPECT_FLOAT_EQ(ash->GetHealth(), 100.0f);
    EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kSpeedLevel), 0);
    EXPECT_TRUE(ash->IsVisible());
    EXPECT_NE(ash->stateFlags & Actor::kStateCollides, 0u);
    EXPECT_FLOAT_EQ(ash->GetRespawnWait(), 0.0f);
    EXPECT_EQ(ash->GetInventory().GetCurrentType(), 1) << "the arsenal's club in hand";
    ASSERT_NE(ash->GetWeaponModel(), nullptr);
    EXPECT_TRUE(ash->GetWeaponModel()->IsVisible());
    // The position is exactly the one from before the reset: it revives the player on the spot and
    // does not move it to a start point.
    EXPECT_FLOAT_EQ((ash->position - lies).Length(), 0.0f);
}

TEST(MultiplayerPlayer, TheEndOfTheMatchFreezesThePlayerOutOfSightWithTheWalkingGravity)
{
    Arena arena;
    // Spawned 5 units up and later given a downward speed, so a player that was not held would
    // visibly fall in the frames at the end.
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 5.0f, 0.0f}, 1);
    ASSERT_NE(ash, nullptr);
    arena.Run();
    Weapon* club = arena.Hold(ash, 1, "WarClubObject");
    ASSERT_NE(club, nullptr);
    // Taken before the match ends, because the player gives up its pointer then; the model itself
    // is only marked for deletion and can still be read.
    Actor* model = ash->GetWeaponModel();
    ASSERT_NE(model, nullptr);
    ash->GetMessageQueue().Add(ash->GetLevel(), "hello", 3.0f);
    ash->SetVelocity(Vec3 {1.0f, -4.0f, 0.0f});
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    mode->EndOfMatch();

    EXPECT_TRUE(model->deletePending) << "the weapon model goes";
    EXPECT_EQ(ash->GetWeaponModel(), nullptr);
    EXPECT_EQ(ash->GetInventory().GetWeaponVisible(), 0);
    EXPECT_FALSE(ash->IsVisible());
    EXPECT_EQ(ash->stateFlags & Actor::kStateCollides, 0u);
    EXPECT_TRUE(ash->IsHeld());
    EXPECT_FLOAT_EQ(ash->GetGravity(), Player::kWalkingGravity) << "its reset comes after the gravity's 0";
    EXPECT_FLOAT_EQ(ash->GetVelocity().Length(), 0.0f);
    EXPECT_EQ(ash->GetMessageQueue().GetCount(), 0);
    // Held: the gravity moves it nowhere.
    const Vec3 at = ash->position;
    // Half a second of frames. The gravity is back at its walking value, so it is the hold, not a
    // lack of gravity, that keeps the player in place.
    for (int i = 0; i < 30; ++i)
        arena.match.Frame(1.0f / 60.0f);
    EXPECT_LT((ash->position - at).Length(), 1e-4f);
}

TEST(MultiplayerPlayer, ItsProfileCarriesItsNameTypeFileAndCorpseType)
{
    Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f}, 1,
                                {PropertyNode::Text("DeadPlayerActor", "$/Data/Arena/AshCorpse.atr")});
    ASSERT_NE(ash, nullptr);
    // Set after the spawn, so the profile has to read the player's current file when it is made.
    ash->SetActorFile("$/Data/Arena/Player0.atr");
    // The caller owns the new profile, hence the unique_ptr. The name is stored in it twice, as an
    // attribute and as a field, and both have to agree.
    std::unique_ptr<PlayerProfile> profile(ash->CreatePlayerProfile());
    ASSERT_NE(profile, nullptr);
    EXPECT_STREQ(profile->GetAttribute(PlayerProfile::kNameKey), "Ash");
    EXPECT_STREQ(profile->name.CStr(), "Ash");
    EXPECT_STREQ(profile->actorFile.CStr(), "$/Data/Arena/Player0.atr");
    EXPECT_STREQ(profile->corpseType.CStr(), "$/Data/Arena/AshCorpse.atr");
}
