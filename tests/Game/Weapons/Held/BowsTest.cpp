// The bow's tap, draw, double shot and sway; the crossbow's cocking, bolt
// switches and zoom steps; the tech bow's draw, reload and sniping view.
// Animation ends are played by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/BowObject.h"
#include "Game/Weapons/Held/CrossBow.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "tools/ActorTypeWriter.h"
#include "../WeaponEffects.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// One fixture for the three bows. The tests work through the typed pointer Hold returns, while the
// helpers below go through held, which sees the weapon as a plain Weapon.
class Bows : public ::testing::Test {
protected:
    // The weapon of the class held, its entry first with the arrows of the
    // three modes, a war club second to switch to.
    template <class T>
    T* Hold(int32_t type, int32_t normal, int32_t explosive, int32_t poison = 0)
    {
        // The player is made once and kept for later calls. What a row leaves on it, such as a
        // movement flag or the idle time, is still there for the next row, so tables have to set
        // these anew.
        if (!player)
            player = world.AddPlayer({0, 0, 0});
        // A test that takes several weapons in turn drops the last one.
        if (held && held->IsAlive())
            held->Destroy();
        inventory = &player->GetInventory();
        // Emptied so that the weapon is entry 0 and the club entry 1. Ammo and SwitchingToTheClub
        // rely on these two places.
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, type, normal);
        WeaponEntry& entry = inventory->m_entries.back();
        // Every mode is owned, so in these tests only the arrow counts decide which types can be
        // loaded.
        entry.owned[1] = entry.owned[2] = 1;
        entry.ammo[1] = explosive;
        entry.ammo[2] = poison;
        // Adding an entry may move the ones before it, so the reference above is not used past
        // this point.
        WeaponTest::AddEntry(*inventory, kWeaponWarClub, 0);
        T* weapon = new T("Weapon", nullptr, nullptr);
        weapon->SetOwner(player);
        // The entry begins here: the weapon is in "Enter" and has chosen its arrow type when Hold
        // returns. Anything the entry reads, such as the arrows or m_switchMode, has to be set
        // earlier.
        Level::AddAndInitialiseActor(world.level, weapon, nullptr);
        inventory->SetWeaponActor(weapon);
        held = weapon;
        return weapon;
    }

public:
    // Public: a case's table names it by a pointer to member.
    template <class T, int32_t type>
    Weapon* HoldAs()
    {
        // Five arrows of the normal type. Returning Weapon* gives the three versions one
        // signature, so that one table can hold them.
        return Hold<T>(type, 5, 0);
    }

protected:
    std::string State() const { return held->GetModeName(); }
    // Plays the end of the current animation and returns the state that follows. Two calls in a
    // row play two ends.
    std::string End()
    {
        held->OnAnimationEnd();
        return State();
    }
    int32_t Ammo(int32_t mode) const { return inventory->m_entries[0].ammo[mode]; }
    // Asks for the pending entry, not the weapon in hand: the change is only requested at this
    // point and the bow still exists.
    bool SwitchingToTheClub() const { return inventory->GetPendingIndex() == 1; }

    // The records are declared before the world and so outlast it on destruction.
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Weapon* held = nullptr;
};

// ---- The bow ----

TEST_F(Bows, TheBowAimsItsArrowsAndLoadsTheChosenType)
{
    auto* bow = Hold<BowObject>(kWeaponBow, 5, 3);
    EXPECT_EQ(bow->GetType(), kWeaponBow);
    EXPECT_EQ(bow->GetStateIdCount(), 19);
    EXPECT_STREQ(bow->GetShotName(), "Arrow");
    EXPECT_EQ(bow->m_aimScale, -1.0f);
    EXPECT_EQ(bow->m_aimPitchScale, -1.0f);
    EXPECT_EQ(bow->m_autoAim, 1);
    EXPECT_EQ(bow->m_snipeFieldOfView, 90.0f) << "the default without \"SnipeFOV\"";
    EXPECT_EQ(State(), "Enter");
    EXPECT_TRUE(player->GetHud()->GetDisplayMask() & Hud::kCrosshairAllowed);
    EXPECT_EQ(End(), "DefaultIdle");
    EXPECT_EQ(bow->GetArrowType(), 0);
    // A switch that chose the explosive mode: the end of the entry loads it.
    inventory->m_switchMode = 1;
    // The entry itself picks the arrow type: it is 1 here before any animation end is played.
    bow->GoEnter();
    EXPECT_EQ(bow->GetArrowType(), 1) << "the chosen mode has arrows";
    inventory->m_entries[0].ammo[1] = 0;
    bow->GoEnter();
    EXPECT_EQ(bow->GetArrowType(), 0) << "no explosive arrows: the normal one";
    // m_switchMode is still 1, so the end of the entry goes on to the explosive mode although the
    // entry had to fall back to the normal arrow.
    EXPECT_EQ(End(), "SwitchToExplosive") << "the entry's end still honours the chosen mode";
    EXPECT_EQ(bow->GetMode(), 1);
}

// Every bow names its shots "Arrow", aims them unscaled with auto-aim on
// and looses them from its type's "Muzzle" hot point.
TEST_F(Bows, EveryBowAimsItsArrowsFromItsMuzzle)
{
    Tools::ActorTypeDescription description;
    description.name = "$/types/bow.atr";
    description.code = "Actor";
    // "Grip" comes first so that "Muzzle" has index 1. A weapon that merely kept index 0 would
    // fail the check below.
    description.hotPoints = {Tools::TypeHotPoint {"Grip", 0, {0.0f, 0.0f, 0.0f}},
        Tools::TypeHotPoint {"Muzzle", 0, {0.0f, 0.1f, -0.5f}}};
    const std::string text = Tools::ActorTypeText({description});
    ActorType* type = world.game->GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    ASSERT_NE(type, nullptr);
    const struct {
        const char* what;
        Weapon* (Bows::*hold)();
    } bows[] = {
        {"bow", &Bows::HoldAs<BowObject, kWeaponBow>},
        {"crossbow", &Bows::HoldAs<CrossBow, kWeaponCrossBow>},
        {"tech bow", &Bows::HoldAs<TechBow, kWeaponTechBow>},
    };
    for (const auto& b : bows) {
        Weapon* bow = (this->*b.hold)();
        // Two values are spoilt on purpose, so that the checks show Initialise setting them and
        // not what was left from Hold.
        bow->m_autoAim = 0;
        bow->m_aimScale = 1.0f;
        // The type has to be in place before Initialise, which takes the hot point's index from
        // it.
        static_cast<Actor*>(bow)->SetType(type);
        bow->Initialise();
        EXPECT_STREQ(bow->GetShotName(), "Arrow") << b.what;
        EXPECT_EQ(bow->m_aimScale, -1.0f) << b.what;
        EXPECT_EQ(bow->m_aimPitchScale, -1.0f) << b.what;
        EXPECT_EQ(bow->m_autoAim, 1) << b.what;
        EXPECT_EQ(bow->m_muzzleHotPoint, 1) << b.what;
        // Taken off again, so that no weapon carries the type into the next Hold or the teardown.
        static_cast<Actor*>(bow)->SetType(nullptr);
    }
}

TEST_F(Bows, ATapLoosesAQuickShotAndTheLastArrowAsADrawnOne)
{
    auto* bow = Hold<BowObject>(kWeaponBow, 2, 0);
    End();
    bow->Fire();
    // 0.1 s is shorter than the time after which a press becomes a draw, so the release still
    // counts as a tap.
    bow->Update(0.1f);
    bow->FireRelease();
    EXPECT_EQ(State(), "ShortFire");
    EXPECT_EQ(bow->GetDrawState(), BowObject::kFired);
    EXPECT_EQ(Ammo(0), 1);
    EXPECT_EQ(End(), "DefaultIdle");
    bow->Fire();
    // With no Update between press and release this is a tap too, yet the last arrow plays the
    // drawn bow's shot that ends empty.
    bow->FireRelease();
    EXPECT_EQ(State(), "FireToEmpty") << "one arrow left";
    EXPECT_EQ(Ammo(0), 0);
    EXPECT_FALSE(SwitchingToTheClub());
    // The change of weapon waits for the shot's animation to end: none is pending before this call
    // and the club is pending after it.
    End();
    EXPECT_TRUE(SwitchingToTheClub()) << "no arrows of either type";
}

TEST_F(Bows, HoldingDrawsTheBowAndTheReleaseTimeChoosesTheShot)
{
    struct Case {
        // The value the sparkle timer should have at the release. The rows put the double shot
        // between 3.0 and 3.5 s; at those two values, and later, a single arrow is loosed.
        float sparkle;
        int32_t arrowType;
        const char* shot;
    };
    const Case cases[] = {
        {3.2f, 0, "ReleaseDbl"},
        {3.0f, 0, "FireToEmpty"},
        {3.5f, 0, "FireToEmpty"},
        {4.0f, 0, "FireToEmpty"},
        {3.2f, 1, "FireToEmpty"}, // explosive arrows never sparkle
    };
    for (const Case& c : cases) {
        auto* bow = Hold<BowObject>(kWeaponBow, 9, 9);
        End();
        // Loading starts the switch animation, and its end has to be played before a press can
        // count.
        if (c.arrowType == 1)
            bow->LoadArrow(1), End();
        bow->Fire();
        // The press turns into a draw after more than 0.2 s and by 0.3 s: the first step leaves it
        // a tap, the second starts "PullBack".
        bow->Update(0.2f);
        EXPECT_EQ(State(), "DefaultIdle") << "still a tap";
        bow->Update(0.1f);
        EXPECT_EQ(State(), "PullBack");
        EXPECT_EQ(bow->GetDrawState(), BowObject::kDrawing);
        // The sparkle counts from the frame the draw began (explosive: never).
        EXPECT_FLOAT_EQ(bow->m_sparkleTimer, c.arrowType == 0 ? 0.1f : 0.0f);
        EXPECT_EQ(End(), "Hold");
        EXPECT_EQ(bow->GetDrawState(), BowObject::kDrawn);
        // t starts at the 0.1 s the timer already has. For 3.2 the loop makes twelve steps of 0.25
        // and a last one of 0.1. The margin of 0.05 keeps rounding from adding one more tiny step.
        for (float t = 0.1f; t + 0.05f < c.sparkle;) {
            const float step = std::min(0.25f, c.sparkle - t);
            bow->Update(step);
            t += step;
        }
        if (c.arrowType == 0)
            EXPECT_NEAR(bow->m_sparkleTimer, c.sparkle, 1e-4f) << c.sparkle;
        else
            EXPECT_EQ(bow->m_sparkleTimer, 0.0f);
        bow->FireRelease();
        EXPECT_EQ(State(), c.shot) << c.sparkle << " type " << c.arrowType;
        // One arrow of nine is gone in every row, so the double shot costs no more than the single
        // one.
        EXPECT_EQ(Ammo(c.arrowType), 8);
        // -1 means that nothing is being counted; 0 is a running draw that has not begun to count,
        // as with the explosive arrows.
        EXPECT_EQ(bow->m_sparkleTimer, -1.0f);
    }
}

TEST_F(Bows, AReleaseWhileDrawingFiresNothing)
{
    auto* bow = Hold<BowObject>(kWeaponBow, 4, 0);
    End();
    bow->Fire();
    // A single step of 0.3 s is enough to pass from the tap to the draw; the animation's end is
    // left out, so the bow is not yet drawn.
    bow->Update(0.3f);
    EXPECT_EQ(State(), "PullBack");
    bow->FireRelease();
    EXPECT_EQ(State(), "DefaultIdle");
    EXPECT_EQ(bow->GetDrawState(), BowObject::kDrawIdle);
    EXPECT_EQ(Ammo(0), 4);
    // Under water the press does nothing and a release lowers the bow.
    player->m_movementFlags |= 0x200u;
    bow->Fire();
    // The press timer stays at -1, its value when no press is being timed, so a later Update has
    // nothing to turn into a draw.
    EXPECT_EQ(bow->m_pressTimer, -1.0f);
}

TEST_F(Bows, TheDrawnBowSwaysMoreTheLongerItIsHeldUntilFiveSeconds)
{
    auto* bow = Hold<BowObject>(kWeaponBow, 4, 0);
    // Large values for both, so that the turn of the owner is plain and does not get lost in
    // rounding.
    bow->m_holdMod = 10.0f;
    bow->m_randWobble = 100.0f;
    End();
    bow->Fire();
    bow->Update(0.3f);
    End();
    Vec3 before;
    player->GetRotationEuler(before);
    // 70 steps of 0.1 s are 7 s, well past the limit. The exact comparison below holds because the
    // time is cut off at kMaxHoldTime and not merely near it.
    for (int frame = 0; frame < 70; ++frame)
        bow->Update(0.1f);
    EXPECT_EQ(bow->m_holdTime, BowObject::kMaxHoldTime);
    Vec3 after;
    player->GetRotationEuler(after);
    EXPECT_NE(after.y, before.y) << "the sway turns the owner";
    EXPECT_NE(bow->m_sway.x, 0.0f);
}

TEST_F(Bows, CyclingTheBowsArrowsNeedsArrowsOfTheOtherType)
{
    auto* bow = Hold<BowObject>(kWeaponBow, 4, 0);
    End();
    bow->CycleMode();
    EXPECT_EQ(State(), "DefaultIdle") << "no explosive arrows: the normal one stays";
    EXPECT_EQ(bow->GetArrowType(), 0);
    // The same press is made again with only the count changed, so the arrows alone explain the
    // different outcome.
    inventory->m_entries[0].ammo[1] = 2;
    bow->CycleMode();
    EXPECT_EQ(State(), "SwitchToExplosive");
    EXPECT_EQ(bow->GetArrowType(), 1);
    EXPECT_EQ(bow->GetMode(), 1);
    EXPECT_EQ(End(), "DefaultIdle");
    bow->Fire(); // pressed during the switch: ignored above, here a tap
    // A tap with the explosive arrow has its own state and takes its arrow from the explosive
    // count.
    bow->FireRelease();
    EXPECT_EQ(State(), "ShortExplodeFire");
    EXPECT_EQ(Ammo(1), 1);
}

TEST_F(Bows, ASparkleAnnouncesTheDoubleShotOnceAndOnlyForANormalArrow)
{
    // leaving puts the bow into its exit state while the arrow is drawn, before the sparkle is
    // due.
    struct Case {
        int32_t arrowType;
        bool leaving;
        int32_t sparkles;
    };
    for (const Case& c : {Case{0, false, 1}, Case{1, false, 0}, Case{0, true, 0}}) {
        // Made anew for each row, so that the count of sparkles starts at zero.
        WeaponTest::EffectScope scope;
        auto* bow = Hold<BowObject>(kWeaponBow, 9, 9);
        bow->m_sparkleParticle = "Sparkle";
        End();
        if (c.arrowType == 1)
            bow->LoadArrow(1), End();
        bow->Fire();
        // One step makes the press a draw and counts in full, so the sparkle timer stands at 0.3
        // from here.
        bow->Update(0.3f);
        End();
        if (c.leaving)
            bow->EnterState(BowObject::kExit);
        // 13 steps of 0.25 s add 3.25 s and take the timer through the whole time of the double
        // shot. A sparkle made again on a later frame would show as a count above one.
        for (int frame = 0; frame < 13; ++frame) // from 0.3 s of the draw to 3.55 s
            bow->Update(0.25f);
        EXPECT_EQ(scope.effects.Count("Sparkle"), c.sparkles) << c.arrowType << " leaving " << c.leaving;
        if (c.sparkles == 1) {
            EXPECT_EQ(scope.effects.others.back(), player) << "the owner is the instigator";
            EXPECT_NE(bow->m_sparkle, nullptr);
        }
        if (c.leaving) {
            // Still the 0.3 s of the first step: none of the thirteen later ones was added.
            EXPECT_FLOAT_EQ(bow->m_sparkleTimer, 0.3f) << "the count stops while leaving";
        }
    }
}

TEST_F(Bows, TheBowsReleaseOutsideADrawOrTapLowersItOrLeavesItBe)
{
    // The state before the release, whether the bow is under water, the press timer and the state
    // expected after it. No row looses an arrow.
    struct Case {
        int32_t state;
        bool underWater;
        float pressTimer;
        const char* after;
    };
    const Case cases[] = {
        {BowObject::kHold, true, -1.0f, "DefaultIdle"}, // under water even the drawn arrow is dropped
        {BowObject::kSwitchToNormal, false, -1.0f, "SwitchToNormal"},
        {BowObject::kSwitchToExplosive, false, -1.0f, "SwitchToExplosive"},
        {BowObject::kExit, false, -1.0f, "Exit"},
        {BowObject::kExitEmpty, false, -1.0f, "ExitEmpty"},
        {BowObject::kShortFire, false, 0.1f, "ShortFire"}, // a tap during a quick shot
        {BowObject::kShortExplodeFire, false, 0.1f, "ShortExplodeFire"},
        {BowObject::kIdle, false, -1.0f, "DefaultIdle"},
        {BowObject::kPullBack, false, -1.0f, "DefaultIdle"},
    };
    for (const Case& c : cases) {
        auto* bow = Hold<BowObject>(kWeaponBow, 9, 9);
        bow->EnterState(c.state);
        // EnterState does not go through a press, so the draw state that belongs to the row's
        // state is set by hand: drawn for the hold, drawing for the pull and idle for the rest.
        bow->m_drawState = c.state == BowObject::kHold ? BowObject::kDrawn
            : c.state == BowObject::kPullBack         ? BowObject::kDrawing
                                                      : BowObject::kDrawIdle;
        bow->m_pressTimer = c.pressTimer;
        // A time at which a drawn bow would loose its double shot. The arrow count shows that the
        // release under water does not do so, and the timer must be cleared in every row.
        bow->m_sparkleTimer = 3.2f;
        if (c.underWater)
            player->m_movementFlags |= 0x200u;
        else
            player->m_movementFlags &= ~0x200u;
        // The player is shared by the rows, which is why the flag was cleared above as well as
        // set; otherwise the first row's water would reach the others.
        bow->FireRelease();
        EXPECT_EQ(State(), c.after) << c.state;
        EXPECT_EQ(Ammo(0), 9) << c.state << ": nothing loosed";
        EXPECT_EQ(bow->m_sparkleTimer, -1.0f) << c.state;
        if (std::string(c.after) == "DefaultIdle") {
            EXPECT_EQ(bow->GetDrawState(), BowObject::kDrawIdle) << c.state;
        }
        // The quick shot in progress is not disturbed, but the press that came during it is
        // forgotten and cannot become a shot later.
        if (c.pressTimer >= 0.0f) {
            EXPECT_EQ(bow->m_pressTimer, -1.0f) << c.state;
        }
    }
}

TEST_F(Bows, TheBowsAnimationEndsLoadRelaxAndEmptyByTheirTable)
{
    // The state whose animation ends, the arrows left, the owner's idle time, and the state and
    // arrow type that should follow. The two rows around one minute show where the waiting bow
    // starts its idle animation.
    struct Case {
        int32_t ended;
        int32_t normal, explosive;
        float idleTime;
        const char* next;
        int32_t arrowType;
    };
    const Case cases[] = {
        {BowObject::kDefaultIdle, 5, 0, 59.0f, "DefaultIdle", 0}, // the bow waits a minute
        {BowObject::kDefaultIdle, 5, 0, 61.0f, "Idle", 0},
        {BowObject::kIdle, 5, 0, 61.0f, "Idle", 0},
        {BowObject::kIdleEmpty, 0, 0, 0.0f, "IdleEmpty", 0},
        {BowObject::kReload, 5, 0, 0.0f, "DefaultIdle", 0},
        {BowObject::kEmptyToLoaded, 5, 0, 0.0f, "DefaultIdle", 0},
        {BowObject::kRelease, 5, 0, 0.0f, "DefaultIdle", 0},
        {BowObject::kReleaseDbl, 0, 4, 0.0f, "SwitchToExplosive", 1}, // the normal arrows are gone
        {BowObject::kShortFire, 5, 0, 0.0f, "DefaultIdle", 0},
        {BowObject::kShortFire, 0, 4, 0.0f, "IdleEmpty", 0}, // none of the weapon's mode left
        {BowObject::kFireToEmpty, 0, 4, 0.0f, "EmptyToLoaded", 1},
        {BowObject::kFireToEmpty, 5, 4, 0.0f, "EmptyToLoaded", 0},
        {BowObject::kHold, 5, 0, 0.0f, "Hold", 0},
        {BowObject::kSnipeEnter, 5, 0, 0.0f, "SnipeEnter", 0},
    };
    for (const Case& c : cases) {
        auto* bow = Hold<BowObject>(kWeaponBow, c.normal, c.explosive);
        // The normal arrow was the loaded one.
        bow->m_arrowType = 0;
        // With no normal arrows the entry may load another type. Arrow type and mode are both put
        // back to 0, so that a row's change comes from the ended state alone.
        bow->SetMode(0);
        bow->EnterState(c.ended);
        // The idle time belongs to the player and outlives the weapon, so it is set for each row
        // and not only where it matters.
        player->m_idleTime = c.idleTime;
        EXPECT_EQ(End(), c.next) << c.ended << " idle " << c.idleTime;
        EXPECT_EQ(bow->GetArrowType(), c.arrowType) << c.ended;
        // The mode follows the arrow type: after "SwitchToExplosive" both are 1, while "IdleEmpty"
        // leaves both at 0 even with explosive arrows to spare.
        EXPECT_EQ(bow->GetMode(), c.arrowType) << c.ended;
    }
}

TEST_F(Bows, APressWithoutArrowsOfTheModeLoadsTheOtherAndAnEmptyBowLeavesByItsOwnExit)
{
    auto* bow = Hold<BowObject>(kWeaponBow, 0, 3);
    // Puts the bow into a state its entry avoids: the normal type is chosen, but only explosive
    // arrows are left.
    bow->SetMode(0);
    bow->m_arrowType = 0;
    bow->EnterState(BowObject::kDefaultIdle);
    bow->Fire();
    EXPECT_EQ(State(), "EmptyToLoaded");
    EXPECT_EQ(bow->GetArrowType(), 1);
    EXPECT_EQ(bow->m_pressTimer, -1.0f) << "no tap begins";
    struct Case {
        int32_t state;
        const char* exit;
    };
    // A bow that is drawn or has just loosed its last arrow leaves by "ExitEmpty", the others by
    // "Exit". The plain release counts as loaded here, unlike the tech bow's.
    for (const Case& c : {Case{BowObject::kDefaultIdle, "Exit"}, Case{BowObject::kIdle, "Exit"},
             Case{BowObject::kRelease, "Exit"}, Case{BowObject::kHold, "ExitEmpty"},
             Case{BowObject::kFireToEmpty, "ExitEmpty"}}) {
        bow->EnterState(c.state);
        bow->GoExit();
        EXPECT_EQ(State(), c.exit) << c.state;
    }
}

TEST_F(Bows, TheLoweredBowIdlesAndForgetsItsSparkleWhenRaised)
{
    auto* bow = Hold<BowObject>(kWeaponBow, 5, 0);
    End();
    bow->Fire();
    bow->Update(0.3f);
    End();
    ASSERT_EQ(bow->GetDrawState(), BowObject::kDrawn);
    player->m_movementFlags |= 0x200u;
    // Draw is what notices the flag: it lowers the bow and gives up the drawn arrow.
    bow->Draw();
    EXPECT_EQ(State(), "DefaultIdle");
    EXPECT_EQ(bow->GetDrawState(), BowObject::kDrawIdle);
    // Set by hand while the bow is lowered, so that the next Draw, which raises it, has something
    // to clear.
    bow->m_sparkleTimer = 1.0f;
    player->m_movementFlags &= ~0x200u;
    bow->Draw();
    EXPECT_EQ(State(), "DefaultIdle");
    EXPECT_EQ(bow->m_sparkleTimer, -1.0f);
    // Lowered while leaving, the exit plays on.
    bow->GoExit();
    ASSERT_EQ(State(), "Exit");
    // A running cinema lowers the bow as the movement flag does. The exit has to survive it:
    // falling back to the idle would keep the weapon from ever finishing its exit.
    world.game->cinemaRunning = 1;
    bow->Draw();
    EXPECT_EQ(State(), "Exit");
    world.game->cinemaRunning = 0;
}

// ---- The crossbow ----

TEST_F(Bows, TheCrossbowCocksOnHoldAndFiresOnRelease)
{
    auto* crossBow = Hold<CrossBow>(kWeaponCrossBow, 3, 0);
    EXPECT_EQ(crossBow->GetStateIdCount(), 18);
    EXPECT_EQ(End(), "IdleA");
    crossBow->AltFire();
    EXPECT_EQ(State(), "PullBack");
    // Cocking needs the animation's end. Released before it, the bolt is kept and the crossbow
    // goes back to the uncocked idle.
    crossBow->FireRelease();
    EXPECT_EQ(State(), "IdleA") << "a release while cocking gives it up";
    EXPECT_EQ(Ammo(0), 3);
    crossBow->AltFire();
    // "IdleB" is the idle of the cocked crossbow and "IdleA" that of the uncocked one; the draw
    // state goes along with them.
    EXPECT_EQ(End(), "IdleB");
    EXPECT_EQ(crossBow->GetDrawState(), CrossBow::kLoaded);
    crossBow->AltFire(); // loaded: holding does nothing more
    EXPECT_EQ(State(), "IdleB");
    crossBow->FireRelease();
    EXPECT_EQ(State(), "Release");
    EXPECT_EQ(Ammo(0), 2);
    EXPECT_EQ(End(), "IdleA");
    crossBow->GoExit();
    EXPECT_EQ(State(), "ExitA");
    EXPECT_EQ(player->GetHud()->m_crosshair->currentFrame, 0) << "the full target";
}

TEST_F(Bows, TheCrossbowsLastBoltGivesWayToTheNextTypeAndThenToTheNextWeapon)
{
    // One normal bolt, no explosive and one poison bolt, so the search for the next type has to
    // pass over an empty one.
    auto* crossBow = Hold<CrossBow>(kWeaponCrossBow, 1, 0, 1);
    End();
    crossBow->AltFire();
    End();
    crossBow->FireRelease();
    // The switch starts with the release itself, in place of the "Release" state seen while bolts
    // of the type remain.
    EXPECT_EQ(State(), "SwitchToPoison") << "the explosive type has none";
    EXPECT_EQ(crossBow->GetArrowType(), 2);
    EXPECT_EQ(crossBow->GetMode(), 2);
    End();
    crossBow->AltFire();
    End();
    crossBow->FireRelease();
    // Unlike the bow, whose change waits for the end of the shot, the crossbow asks for the next
    // weapon at once; no End is played here.
    EXPECT_TRUE(SwitchingToTheClub());
}

TEST_F(Bows, TheCrossbowsZoomStepsApplyTheLastPressAfterADelay)
{
    auto* crossBow = Hold<CrossBow>(kWeaponCrossBow, 3, 0);
    // The closest step shows a fifth of this angle: 40 becomes 8 below.
    crossBow->m_snipeFieldOfView = 40.0f;
    End();
    Hud* hud = player->GetHud();
    const int32_t sprites = hud->GetSpriteCount();
    // Three presses within the delay come back to the applied step.
    for (int press = 0; press < 3; ++press)
        crossBow->Zoom();
    // 15 frames of 1/60 s are 0.25 s, past the delay. The presses went from step 0 to 1, to 2 and
    // back to 0, so there is nothing to apply.
    for (int frame = 0; frame < 15; ++frame)
        crossBow->Update(1.0f / 60.0f);
    EXPECT_FALSE(crossBow->IsSniping());
    EXPECT_EQ(State(), "IdleA");
    // Two presses: straight to the closest step.
    crossBow->Zoom();
    crossBow->Zoom();
    crossBow->Update(0.1f);
    EXPECT_FALSE(crossBow->IsSniping()) << "not before the delay";
    // 0.1 and 0.15 make 0.25 s since the last press. The delay thus ends after 0.1 s and no later
    // than 0.25 s.
    crossBow->Update(0.15f);
    EXPECT_TRUE(crossBow->IsSniping());
    EXPECT_EQ(crossBow->m_zoomStep, 2);
    EXPECT_EQ(State(), "SnipeEnterA");
    EXPECT_EQ(crossBow->m_autoAim, 0);
    EXPECT_EQ(hud->m_crosshair->currentFrame, 1) << "the dot";
    // The view is checked after this end: the entering animation has to finish before the narrower
    // field of view is expected.
    EXPECT_EQ(End(), "IdleA");
    EXPECT_FLOAT_EQ(player->GetFieldOfView(), 8.0f);
    EXPECT_EQ(hud->GetSpriteCount(), sprites + 1) << "the overlay is lent to the HUD";
    // Cocking ignores the zoom button.
    crossBow->AltFire();
    crossBow->Zoom();
    // Zero means that no request is waiting, so nothing can be applied once the cocking ends.
    EXPECT_EQ(crossBow->m_zoomTimer, 0.0f);
    End();
    crossBow->Zoom();
    crossBow->Update(0.25f);
    EXPECT_FALSE(crossBow->IsSniping());
    // From step 2 a single press returns to step 0. The exit is the B one because the crossbow was
    // cocked in between.
    EXPECT_EQ(State(), "SnipeExitB");
    EXPECT_EQ(player->GetFieldOfView(), 90.0f);
    // The overlay is taken back from the HUD, which has its former number of sprites again.
    EXPECT_EQ(hud->GetSpriteCount(), sprites);
    EXPECT_EQ(crossBow->m_overlay, nullptr);
    EXPECT_EQ(crossBow->m_autoAim, 1);
}

TEST_F(Bows, LeavingTheWeaponLeavesTheSnipingView)
{
    // Two ways out: the exit animation played to its end, and the weapon destroyed in the middle
    // of its sniping.
    for (bool destroy : {false, true}) {
        auto* crossBow = Hold<CrossBow>(kWeaponCrossBow, 3, 0);
        End();
        crossBow->Zoom();
        crossBow->Update(0.25f);
        End();
        ASSERT_TRUE(crossBow->IsSniping());
        if (destroy) {
            crossBow->Destroy();
        } else {
            crossBow->GoExit();
            End();
        }
        // The end of the exit animation removes the weapon just as Destroy does. Either way the
        // owner's field of view and the overlay must not be left behind.
        EXPECT_FALSE(crossBow->IsAlive());
        EXPECT_EQ(player->GetFieldOfView(), 90.0f);
        EXPECT_EQ(crossBow->m_overlay, nullptr);
    }
}

TEST_F(Bows, TheCrossbowCyclesItsBoltsInTurnAndEntersWithTheChosenOne)
{
    auto* crossBow = Hold<CrossBow>(kWeaponCrossBow, 2, 2, 2);
    End();
    // From type 0 to 1, to 2 and back to 0, whose switch is named "SwitchToBroadHead".
    for (const char* next : {"SwitchToExplosive", "SwitchToPoison", "SwitchToBroadHead"}) {
        crossBow->CycleMode();
        EXPECT_EQ(State(), next);
        EXPECT_EQ(crossBow->GetMode(), crossBow->GetArrowType());
        EXPECT_EQ(End(), "IdleA");
    }
    struct Case {
        uint8_t chosen;
        int32_t normal, explosive, poison;
        int32_t arrowType;
    };
    const Case cases[] = {
        {2, 1, 1, 1, 2},
        {2, 0, 1, 0, 1}, // the chosen mode is empty: the first type with bolts
        {1, 1, 0, 0, 0},
        {0, 0, 0, 3, 2},
    };
    for (const Case& c : cases) {
        // Set before Hold, because the crossbow chooses its bolt during the entry that Hold
        // starts.
        inventory->m_switchMode = c.chosen;
        auto* entered = Hold<CrossBow>(kWeaponCrossBow, c.normal, c.explosive, c.poison);
        EXPECT_EQ(State(), "Enter");
        EXPECT_EQ(entered->IsReady(), 1);
        EXPECT_EQ(entered->GetArrowType(), c.arrowType) << int(c.chosen);
        // The mode has to follow the loaded type and not the chosen one: in the second row mode 2
        // was asked for and 1 is the result.
        EXPECT_EQ(entered->GetMode(), c.arrowType) << int(c.chosen);
    }
}

TEST_F(Bows, TheCrossbowShootsFromTheSnipingViewAndIdlesWhenLowered)
{
    auto* crossBow = Hold<CrossBow>(kWeaponCrossBow, 5, 0);
    crossBow->m_snipeFieldOfView = 30.0f;
    End();
    crossBow->Zoom();
    // One press and the delay lead to step 1, which shows the full 30 degrees; the second step
    // below shows a fifth of it, 6.
    crossBow->Update(0.25f);
    ASSERT_EQ(crossBow->m_overlay != nullptr, true);
    EXPECT_EQ(crossBow->m_overlay->x, 0.0f);
    EXPECT_EQ(crossBow->m_overlay->y, 0.0f);
    EXPECT_EQ(crossBow->m_overlay->currentFrame, 0);
    EXPECT_EQ(End(), "IdleA");
    EXPECT_FLOAT_EQ(player->GetFieldOfView(), 30.0f);
    crossBow->Zoom();
    crossBow->Update(0.25f);
    EXPECT_EQ(crossBow->m_zoomStep, 2);
    EXPECT_FLOAT_EQ(player->GetFieldOfView(), 6.0f) << "from step 1 the closer view at once";
    crossBow->AltFire();
    // Cocking works in the sniping view as it does outside; only the shot has a state of its own,
    // "SnipeFire" in place of "Release".
    EXPECT_EQ(End(), "IdleB");
    crossBow->FireRelease();
    EXPECT_EQ(State(), "SnipeFire");
    EXPECT_EQ(Ammo(0), 4);
    EXPECT_EQ(End(), "IdleA");
    EXPECT_EQ(crossBow->GetDrawState(), CrossBow::kUnloaded);
    // Lowered and raised: the default idle both times.
    for (bool underWater : {true, false}) {
        // Starts from another idle, so that "DefaultIdle" can only be the work of Draw.
        crossBow->EnterState(CrossBow::kIdleA);
        if (underWater)
            player->m_movementFlags |= 0x200u;
        else
            player->m_movementFlags &= ~0x200u;
        crossBow->Draw();
        EXPECT_EQ(State(), "DefaultIdle") << underWater;
    }
    EXPECT_EQ(End(), "IdleA") << "any other end idles";
}

// The zoom steps are the two bows' shared code; each enters and leaves the
// view by its own states and does its own part on leaving by zoom: the
// crossbow turns the radial blur off, the tech bow gives its draw up.
TEST_F(Bows, EachSnipingBowEntersAndLeavesTheViewByItsOwnStates)
{
    // A registry that is already there is used and left standing; only one made by this test is
    // destroyed at its end.
    const bool ownRegistry = !GetManagerRegistry();
    if (ownRegistry)
        CreateManagerRegistry();
    // The effect stays owned here and the registry is given a plain pointer to it. The crossbow
    // must be able to find it by this name.
    auto blur = std::make_unique<FullscreenEffect>("RadialBlurFullscreenEffect");
    GetManagerRegistry()->AddEffect(blur.get());
    struct Case {
        bool crossBow;
        bool loaded;
        const char* enter;
        const char* exit;
    };
    const Case cases[] = {
        {true, false, "SnipeEnterA", "SnipeExitA"},
        {true, true, "SnipeEnterB", "SnipeExitB"},
        {false, false, "SnipeEnter", "SnipeExit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enter);
        // The cast gives the two branches a common type; the rest of the loop treats both weapons
        // as a SnipingBow.
        SnipingBow* bow = c.crossBow ? static_cast<SnipingBow*>(Hold<CrossBow>(kWeaponCrossBow, 5, 0))
                                     : Hold<TechBow>(kWeaponTechBow, 5, 0);
        End();
        if (c.loaded) {
            // Cocks the crossbow before the zoom, which selects the B pair of states.
            bow->AltFire();
            End();
        }
        bow->Zoom();
        bow->Update(0.25f);
        EXPECT_EQ(State(), c.enter);
        End();
        ASSERT_TRUE(bow->IsSniping());
        // Switched on for each row, so that the crossbow turning it off and the tech bow leaving
        // it alone are both visible.
        blur->SetState(1);
        // Drawn by hand, so that the tech bow has a draw to give up on leaving.
        if (!c.crossBow)
            bow->m_drawState = TechBow::kDrawn;
        const uint8_t drawState = bow->GetDrawState();
        // Two presses from step 1 go to step 2 and back to 0. Made within the delay, they are
        // applied as one change straight out of the view.
        bow->Zoom();
        bow->Zoom();
        bow->Update(0.25f);
        EXPECT_EQ(State(), c.exit);
        EXPECT_FALSE(bow->IsSniping());
        EXPECT_EQ(bow->m_autoAim, 1);
        EXPECT_EQ(blur->GetState(), c.crossBow ? 0 : 1);
        EXPECT_EQ(bow->GetDrawState(), c.crossBow ? drawState : uint8_t(TechBow::kDrawIdle));
    }
    // The effect goes first, while the registry that holds its pointer still exists.
    blur.reset();
    if (ownRegistry)
        DestroyManagerRegistry();
}

// ---- The tech bow ----

TEST_F(Bows, TheTechBowDrawsLoosesAndReloadsTheNextTypeWithArrows)
{
    auto* bow = Hold<TechBow>(kWeaponTechBow, 0, 0, 2);
    EXPECT_EQ(bow->GetStateIdCount(), 20);
    EXPECT_EQ(bow->GetArrowType(), 2) << "only poison arrows";
    EXPECT_EQ(End(), "DefaultIdle");
    // Both poison arrows are loosed. After the first the bow reloads; the second leaves nothing to
    // load, and the end played after the loop asks for the club.
    for (int shot = 0; shot < 2; ++shot) {
        bow->AltFire();
        EXPECT_EQ(State(), "PullBack");
        EXPECT_EQ(End(), "Hold");
        // The end of the hold starts the hold again, so the arrow stays drawn until the release.
        EXPECT_EQ(End(), "Hold") << "the draw is held";
        bow->FireRelease();
        EXPECT_EQ(State(), "FireToEmpty");
        EXPECT_EQ(bow->GetDrawState(), TechBow::kDrawIdle);
        if (shot == 0) {
            EXPECT_EQ(End(), "EmptyToLoaded");
            EXPECT_EQ(bow->GetArrowType(), 2) << "poison again";
            EXPECT_EQ(End(), "DefaultIdle");
        }
    }
    EXPECT_EQ(Ammo(2), 0);
    End();
    EXPECT_TRUE(SwitchingToTheClub());
}

TEST_F(Bows, TheTechBowIgnoresFireUnderWaterAndStowingLeavesTheSnipingView)
{
    auto* bow = Hold<TechBow>(kWeaponTechBow, 5, 0);
    End();
    player->m_movementFlags |= 0x200u;
    bow->AltFire();
    EXPECT_EQ(State(), "DefaultIdle");
    player->m_movementFlags &= ~0x200u;
    bow->Zoom();
    bow->Update(0.25f);
    EXPECT_EQ(State(), "SnipeEnter");
    EXPECT_EQ(bow->m_zoomStep, 1);
    // The same press that starts a draw from the idle has no effect during the entering animation.
    bow->AltFire();
    EXPECT_EQ(State(), "SnipeEnter") << "no draw while zooming in";
    End();
    EXPECT_EQ(player->GetFieldOfView(), 90.0f) << "the default \"SnipeFOV\"";
    // Stowing leaves the view at once, with no zoom delay to wait for, and plays the same exit as
    // leaving by the button.
    inventory->StowWeapon();
    EXPECT_FALSE(bow->IsSniping());
    EXPECT_EQ(bow->m_zoomStep, 0);
    EXPECT_EQ(State(), "SnipeExit");
    EXPECT_EQ(bow->GetStowCount(), 1);
}

TEST_F(Bows, TheTechBowKeepsTheClosestViewAndDropsAZoomDuringASwitch)
{
    auto* bow = Hold<TechBow>(kWeaponTechBow, 5, 5);
    bow->m_snipeFieldOfView = 50.0f;
    End();
    // The switch is still playing when the delay of the zoom below ends, and that is the moment
    // the request is dropped.
    bow->CycleMode();
    EXPECT_EQ(State(), "SwitchToExplosive");
    bow->Zoom();
    bow->Update(0.25f);
    EXPECT_FALSE(bow->IsSniping()) << "dropped";
    EXPECT_EQ(bow->m_zoomTimer, 0.0f);
    End();
    bow->Zoom(); // the request goes on from the dropped step
    bow->Update(0.25f);
    // The dropped press had moved the request to step 1, so this one asks for step 2 although step
    // 1 was never shown.
    EXPECT_EQ(bow->m_zoomStep, 2);
    End();
    // A fifth of the 50 degrees set above.
    EXPECT_FLOAT_EQ(player->GetFieldOfView(), 10.0f);
    // Another value is forced on the player; a single frame must bring the closest view back.
    player->SetFieldOfView(70.0f);
    bow->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(player->GetFieldOfView(), 10.0f) << "kept every frame at step 2";
}

TEST_F(Bows, TheTechBowsReleaseOutsideADrawLowersItOrLeavesItBe)
{
    // As in the bow's table, no row looses an arrow: switches, exits and the entering zoom play
    // on, the other states return to the idle.
    struct Case {
        int32_t state;
        bool underWater;
        const char* after;
    };
    const Case cases[] = {
        {TechBow::kHold, true, "DefaultIdle"},
        {TechBow::kSwitchToExplosive, false, "SwitchToExplosive"},
        {TechBow::kSwitchToPoison, false, "SwitchToPoison"},
        {TechBow::kSwitchToBroadHead, false, "SwitchToBroadHead"},
        {TechBow::kSnipeEnter, false, "SnipeEnter"},
        {TechBow::kExit, false, "Exit"},
        {TechBow::kExitEmpty, false, "ExitEmpty"},
        {TechBow::kPullBack, false, "DefaultIdle"},
        {TechBow::kIdle, false, "DefaultIdle"},
    };
    for (const Case& c : cases) {
        auto* bow = Hold<TechBow>(kWeaponTechBow, 5, 0);
        bow->EnterState(c.state);
        // The state was entered directly, so the matching draw state has to be given by hand; the
        // hold under water is the one row with an arrow fully drawn.
        bow->m_drawState = c.state == TechBow::kHold ? TechBow::kDrawn
            : c.state == TechBow::kPullBack          ? TechBow::kDrawing
                                                     : TechBow::kDrawIdle;
        if (c.underWater)
            player->m_movementFlags |= 0x200u;
        else
            player->m_movementFlags &= ~0x200u;
        bow->FireRelease();
        EXPECT_EQ(State(), c.after) << c.state;
        EXPECT_EQ(Ammo(0), 5) << c.state << ": nothing loosed";
        if (std::string(c.after) == "DefaultIdle") {
            EXPECT_EQ(bow->GetDrawState(), TechBow::kDrawIdle) << c.state;
        }
    }
}

TEST_F(Bows, TheTechBowsAnimationEndsAndExitFollowTheirTable)
{
    // sniping is part of the table because it keeps the waiting bow from its idle animation. The
    // tech bow starts that after about 30 s, between the 29 and 31 of the rows, where the plain
    // bow waits a minute.
    struct Case {
        int32_t ended;
        int32_t normal, explosive;
        float idleTime;
        bool sniping;
        const char* next;
    };
    const Case cases[] = {
        {TechBow::kDefaultIdle, 5, 0, 29.0f, false, "DefaultIdle"},
        {TechBow::kDefaultIdle, 5, 0, 31.0f, false, "Idle"},
        {TechBow::kDefaultIdle, 5, 0, 31.0f, true, "DefaultIdle"}, // never while sniping
        {TechBow::kRelease, 5, 0, 0.0f, false, "DefaultIdle"},
        {TechBow::kRelease, 0, 3, 0.0f, false, "SwitchToExplosive"},
        {TechBow::kSnipeFire, 0, 3, 0.0f, true, "SwitchToExplosive"},
        {TechBow::kEnter, 5, 0, 0.0f, false, "DefaultIdle"},
        {TechBow::kReload, 5, 0, 0.0f, false, "DefaultIdle"},
        {TechBow::kSnipeExit, 5, 0, 0.0f, false, "DefaultIdle"},
        {TechBow::kSwitchToPoison, 5, 0, 0.0f, false, "DefaultIdle"},
        {TechBow::kIdle, 5, 0, 0.0f, false, "Idle"},
        {TechBow::kIdleEmpty, 0, 0, 0.0f, false, "IdleEmpty"},
    };
    for (const Case& c : cases) {
        auto* bow = Hold<TechBow>(kWeaponTechBow, c.normal, c.explosive);
        // The entry may have loaded the explosive type where the normal count is 0. Back at type
        // 0, the switch has to come from the end of the shot.
        bow->m_arrowType = 0;
        bow->SetMode(0);
        // Only the flag is set, with no zoom behind it: no overlay is shown and the field of view
        // is untouched.
        bow->m_snipeActive = c.sniping ? 1 : 0;
        bow->EnterState(c.ended);
        player->m_idleTime = c.idleTime;
        EXPECT_EQ(End(), c.next) << c.ended << " idle " << c.idleTime;
        // Cleared before the next Hold destroys this weapon, so that its removal does not count as
        // leaving a sniping view.
        bow->m_snipeActive = 0;
    }
    // Arrows of both types, so that only the state can be the reason for refusing the switch.
    auto* bow = Hold<TechBow>(kWeaponTechBow, 5, 5);
    bow->EnterState(TechBow::kSnipeEnter);
    bow->CycleMode();
    EXPECT_EQ(State(), "SnipeEnter") << "no switch while zooming in";
    // The release leaves by "ExitEmpty" here, while the plain bow's release leaves by "Exit".
    for (const auto& [state, exit] : {std::pair<int32_t, const char*> {TechBow::kDefaultIdle, "Exit"},
             {TechBow::kIdle, "Exit"}, {TechBow::kHold, "ExitEmpty"}, {TechBow::kRelease, "ExitEmpty"}}) {
        bow->EnterState(state);
        bow->GoExit();
        EXPECT_EQ(State(), exit) << state;
    }
}

} // namespace
