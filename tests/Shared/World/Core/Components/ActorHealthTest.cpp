// Actor health and damage, taking, controller bindings, timed controllers,
// actor links and the switches of the extras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Core/Components/AxisSpin.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Channels/ChannelLink.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/EngineActors/Pickup.h"
#include "Shared/World/Core/Actor/TimedController.h"
#include "Shared/World/Core/Actor/TimedControllerList.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;

namespace {

// One cause as it reached the actor. The partner pointer is borrowed, and the tests compare it by
// address.
struct Fired {
    int32_t id;
    Actor* other;
};

// Logs a cause before handing it to Actor::FireCause, so the order of the log is the order of
// firing and the base class still does its own work with the cause.
class HealthActor : public Actor {
public:
    using Actor::Actor;
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        fired.push_back({id, other});
        // The entry was pushed one line above, so a size of 1 means this is the very first cause
        // in the log. Clearing alive here happens while TakeDamage is still running, which is how
        // a link that switches its actor off in mid-damage is imitated.
        if (id == CauseId::Damaged && killOnFirstDamage && fired.size() == 1)
            alive = 0;
        Actor::FireCause(id, other, argument);
    }
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const Fired& f : fired)
            ids.push_back(f.id);
        return ids;
    }
    // Grows until a test clears it. A test with several phases clears it between them, or the
    // earlier causes would show up in the next comparison.
    std::vector<Fired> fired;
    bool killOnFirstDamage = false;
};

// Members are built from top to bottom and destroyed in reverse, so the services are up before the
// game is made and outlast it.
class ActorHealth : public ::testing::Test {
protected:
    ServicesScope services;
    BehaviourScope behaviour;
    TestGame game;
};

// A null source stands for damage that nobody dealt. The record keeps the bare pointer, so the
// source actor has to outlive the call that uses the damage.
DamageInfo Hit(float amount, int32_t kind, Actor* source)
{
    DamageInfo damage(amount, kind);
    damage.source = source;
    return damage;
}

} // namespace

// Runs one blow per row against a fresh actor and compares the health left and the exact sequence
// of causes, so neither an extra cause nor a wrong order gets through.
TEST_F(ActorHealth, DamageRules)
{
    struct Case {
        const char* name;
        float health, maxHealth, minDamage;
        // A bit mask of accepted kinds, where 0 accepts kind 3 in the first row. With 0x8, which
        // is 1 << 3, kind 3 passes and kind 2 is refused.
        int32_t types;
        float shieldLeft;
        bool invulnerable;
        DamageInfo damage;
        float expected;
        std::vector<int32_t> causes;
    };
    Actor source("source", "", "");
    // Damage with a source fires Damaged twice, damage without one fires it once. Rows with a null
    // source therefore list a single entry.
    const std::vector<int32_t> damaged{CauseId::Damaged, CauseId::Damaged};
    // A blow equal to the minimum counts: 50 - 10 = 40, while 5 against a minimum of 10 does
    // nothing. Negative amounts heal and pass both the minimum and a running shield, 90 + 5 = 95,
    // but stop at the maximum, so 98 + 5 gives 100. Kind 40 has no bit in a 32-bit mask and is
    // refused. The killing blow, 10 - 25, ends at 0 and adds Died; a blow at health 0 fires
    // Damaged without a second Died.
    const Case cases[] = {
        {"plain", 50, 100, 0, 0, 0, false, Hit(20, 3, &source), 30, damaged},
        {"belowMinimum", 50, 100, 10, 0, 0, false, Hit(5, 0, nullptr), 50, {}},
        {"atMinimum", 50, 100, 10, 0, 0, false, Hit(10, 0, nullptr), 40, {CauseId::Damaged}},
        {"healsToTheMaximumThroughTheShield", 90, 100, 10, 0, 1.0f, false, Hit(-5, 0, nullptr), 95, {}},
        {"healCapped", 98, 100, 0, 0, 0, false, Hit(-5, 0, nullptr), 100, {}},
        {"shieldRunning", 50, 100, 0, 0, 0.5f, false, Hit(20, 0, nullptr), 50, {}},
        {"invulnerable", 50, 100, 0, 0, 0, true, Hit(20, 0, nullptr), 50, {}},
        {"kindAccepted", 50, 100, 0, 0x8, 0, false, Hit(20, 3, nullptr), 30, {CauseId::Damaged}},
        {"kindRefused", 50, 100, 0, 0x8, 0, false, Hit(20, 2, nullptr), 50, {}},
        {"kindOutOfRange", 50, 100, 0, 0x8, 0, false, Hit(20, 40, nullptr), 50, {}},
        {"killingBlow", 10, 100, 0, 0, 0, false, Hit(25, 0, &source), 0,
         {CauseId::Damaged, CauseId::Damaged, CauseId::Died}},
        {"alreadyDead", 0, 100, 0, 0, 0, false, Hit(25, 0, nullptr), 0, {CauseId::Damaged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HealthActor actor("hurt", "", "");
        // The record is made on request. An actor starts without one, as the plain actor in the
        // next test shows.
        HealthInfo* health = actor.GetHealthRecord();
        ASSERT_NE(health, nullptr);
        // The fields are written directly, not through SetHealth, so that no clamping or cause of
        // a setter mixes with what the blow does.
        health->health = c.health;
        health->maxHealth = c.maxHealth;
        health->minDamage = c.minDamage;
        health->a_tdk = c.types;
        health->hitShieldRemaining = c.shieldLeft;
        if (c.invulnerable)
            actor.stateFlags |= Actor::kStateInvulnerable;
        actor.TakeDamage(c.damage, true);
        EXPECT_EQ(actor.GetHealth(), c.expected);
        EXPECT_EQ(actor.Ids(), c.causes);
        // Rows without causes have no first entry to look at. Where there is one, it must name the
        // dealer of the damage, or null when there was none.
        if (!c.causes.empty()) {
            EXPECT_EQ(actor.fired[0].other, c.damage.source);
        }
    }
}

// Walks one actor through a sequence in which every step starts from the health, shield and log
// left by the step before, so the order of the blocks matters.
TEST_F(ActorHealth, ShieldsDeathAndNotification)
{
    HealthActor actor("shielded", "", "");
    actor.GetHealthRecord()->hitShieldTime = 1.0f;
    // The maximum goes first because SetHealth clamps to it, as the 500 further down shows.
    actor.SetMaxHealth(100.0f);
    actor.SetHealth(80.0f, true, true);
    actor.TakeDamage(Hit(10, 0, nullptr), true);
    actor.TakeDamage(Hit(10, 0, nullptr), true);  // within the shield: ignored
    // 80 - 10 = 70: the first hit counts and starts the shield at its full time of 1.0, which
    // swallows the second hit.
    EXPECT_EQ(actor.GetHealth(), 70.0f);
    EXPECT_EQ(actor.GetHitShieldRemaining(), 1.0f);
    // 1.0 - 0.6 - 0.6 would be -0.2, so the second update is the one that tests the stop at 0.
    actor.Update(0.6f);
    actor.Update(0.6f);  // the shield counts down to 0 and stops there
    EXPECT_EQ(actor.GetHitShieldRemaining(), 0.0f);
    actor.TakeDamage(Hit(10, 0, nullptr), true);
    EXPECT_EQ(actor.GetHealth(), 60.0f);

    // Without notify no cause, not even for a killing blow.
    actor.fired.clear();
    // The hit just before started the shield again. Without this line the next blow would be
    // swallowed and the actor would stay alive at 60.
    actor.SetHitShieldRemaining(0.0f);
    actor.TakeDamage(Hit(100, 0, nullptr), false);
    EXPECT_TRUE(actor.IsDead());
    EXPECT_TRUE(actor.fired.empty());

    // SetHealth: clamps, and notifies a death once.
    actor.SetHealth(500.0f, true, true);
    EXPECT_EQ(actor.GetHealth(), 100.0f);
    // -3 is clamped to 0 and fires Died. The following call finds the health at 0 already and adds
    // nothing, so the log holds one entry.
    actor.SetHealth(-3.0f, false, true);
    actor.SetHealth(0.0f, false, true);
    EXPECT_EQ(actor.GetHealth(), 0.0f);
    EXPECT_EQ(actor.Ids(), std::vector<int32_t>{CauseId::Died});
    // Brings the actor up and down once more with the last argument false: this second death
    // leaves the log at its one entry.
    actor.SetHealth(5.0f, false, false);
    actor.SetHealth(0.0f, false, false);
    EXPECT_EQ(actor.fired.size(), 1u);

    // AddHealth only for a live actor, positive amounts.
    actor.AddHealth(-5.0f, false, 0);
    // Health is 0 here, yet the amount is taken and capped at 100. A health of 0 does not by
    // itself stop AddHealth as long as alive is still set.
    actor.AddHealth(500.0f, true, 0);
    EXPECT_EQ(actor.GetHealth(), 100.0f);
    actor.alive = 0;
    actor.AddHealth(5.0f, false, 0);
    actor.TakeDamage(Hit(5, 0, nullptr), true);
    EXPECT_EQ(actor.GetHealth(), 100.0f);

    // Without a record: dead, but damage is ignored.
    Actor plain("plain", "", "");
    // TakeDamage must not create a record as a side effect, so the pointer is checked after the
    // blow. Having no record also means accepting no damage kind, not even kind 0.
    EXPECT_TRUE(plain.IsDead());
    plain.TakeDamage(Hit(5, 0, nullptr), true);
    EXPECT_EQ(plain.health, nullptr);
    EXPECT_FALSE(plain.AcceptsDamageType(0));
}

// The same kind of blow as in the killing row of DamageRules, which expects Damaged, Damaged,
// Died. Clearing alive during the first Damaged removes the second one, but Died is still fired.
TEST_F(ActorHealth, ASecondDamagedOnlyWhileStillAlive)
{
    Actor source("source", "", "");
    HealthActor actor("victim", "", "");
    // Set without notification, so the log is still empty when the blow lands and
    // killOnFirstDamage sees the first Damaged as entry number 1.
    actor.SetHealth(10.0f, false, false);
    actor.killOnFirstDamage = true;  // the first "Damaged" link makes it inactive
    actor.TakeDamage(Hit(20, 0, &source), true);
    EXPECT_EQ(actor.Ids(), (std::vector<int32_t>{CauseId::Damaged, CauseId::Died}));
}

// Taking is decided by categories: the pickup carries the takeable bits and its touch mask names
// players, so the actor without the player category is refused from both sides.
TEST_F(ActorHealth, PlayersTakePickups)
{
    Pickup pickup("medkit", "Pickup", "");
    HealthActor player("player", "", "");
    HealthActor other("other", "", "");
    player.category = Actor::kCategoryPlayer;
    // Compared with the whole constant instead of with zero, so that the check holds if the
    // category consists of several bits.
    EXPECT_EQ(pickup.category & Actor::kCategoryTakeable, Actor::kCategoryTakeable);
    EXPECT_EQ(pickup.touchMask, Actor::kCategoryPlayer);
    EXPECT_TRUE(pickup.CanBeTakenBy(&player));
    EXPECT_FALSE(pickup.CanBeTakenBy(&other));
    EXPECT_TRUE(player.CanTake(&pickup));
    EXPECT_FALSE(other.CanTake(&pickup));
    EXPECT_FALSE(player.CanTake(nullptr));
    player.Take(&pickup);
    // Take fires on the taker, with the pickup as the other actor.
    EXPECT_EQ(player.Ids(), std::vector<int32_t>{CauseId::TookActor});
    EXPECT_EQ(player.fired[0].other, &pickup);
    // Nothing is compared afterwards; the call merely has to get through for an actor that was
    // refused.
    pickup.OnNotTaken(&other);
}

// Follows one binding through active, masked, lost, released and reactivated. The level's frame
// count is moved by hand before each further update, because the cause depends on whether the
// binding was made in the current frame.
TEST_F(ActorHealth, ControllerBindingAndItsButtonCause)
{
    Level level("pads");
    HealthActor* actor = new HealthActor("driven", "", "");
    // The actor is handed over to the level and not deleted in this test.
    level.AddActor(actor, nullptr);
    EXPECT_FALSE(actor->IsControllerLost());
    EXPECT_FALSE(actor->IsControllerSuspendedSafe());
    // The argument counts from 1, so 1 selects port 0. An argument of 0 lets go of the binding, as
    // the end of the test shows.
    actor->SetControllerPort(1);  // port 0
    ASSERT_NE(actor->controller, nullptr);
    EXPECT_TRUE(actor->IsControllerActive());
    EXPECT_EQ(actor->GetControllerPort(), 0);

    // Bound in this update: no cause; every later update fires "CoBu".
    actor->Update(0.1f);
    EXPECT_TRUE(actor->fired.empty());
    level.frameCount = 1;
    actor->Update(0.1f);
    level.frameCount = 2;
    actor->Update(0.1f);
    EXPECT_EQ(actor->Ids(), (std::vector<int32_t>{CauseId::CoBu, CauseId::CoBu}));
    EXPECT_EQ(actor->fired[0].other, actor);
    // Masked in the controller state's second mask: an active binding is quiet.
    actor->fired.clear();
    // Bit 0 belongs to port 0, the port of this binding.
    game.GetControllers()->maskB = 1;
    level.frameCount = 3;
    actor->Update(0.1f);
    EXPECT_TRUE(actor->fired.empty());
    // A lost binding fires whatever the mask.
    actor->MarkControllerLost();
    EXPECT_FALSE(actor->IsControllerActive());
    EXPECT_TRUE(actor->HasLostController());
    EXPECT_TRUE(actor->IsControllerLost());
    level.frameCount = 4;
    actor->Update(0.1f);
    EXPECT_EQ(actor->Ids(), std::vector<int32_t>{CauseId::CoBu});
    // Released: nothing.
    actor->fired.clear();
    // Releasing keeps the binding object, which is why controller can still be read after the
    // calls below.
    actor->ReleaseController();
    level.frameCount = 5;
    actor->Update(0.1f);
    EXPECT_TRUE(actor->fired.empty());
    actor->ReactivateController();
    EXPECT_EQ(actor->controller->active, 1);
    // Port 0 in this numbering means no port: the binding turns inactive but stays allocated.
    actor->SetControllerPort(0);
    EXPECT_EQ(actor->controller->active, 0);
}

// Makes four requests, of which one may reach the log: the others fail for want of a binding,
// through the port mask and through suspension.
TEST_F(ActorHealth, RumbleRequestsOfAnActiveBindingOnly)
{
    LogLines log;
    Actor actor("rumbler", "", "");
    actor.RumbleController(1.0f, 0.5f);  // no binding
    // Counts ports from 0, unlike SetControllerPort, so this is the port that bit 0 of maskC
    // blocks.
    actor.AssignController(0);
    game.GetControllers()->rumbleScale = 0.5f;
    game.GetControllers()->maskC = 0;
    actor.RumbleController(0.8f, 0.25f);
    game.GetControllers()->maskC = 1;  // port 0 may not rumble
    actor.RumbleController(0.8f, 0.25f);
    game.GetControllers()->maskC = 0;
    // The mask is open again by now, so suspension alone has to stop this request.
    actor.controller->suspended = 1;
    actor.RumbleController(0.8f, 0.25f);
    EXPECT_EQ(log.Count("rumble: "), 1);
    // The strength is scaled, 0.8 x 0.5 = 0.4, while the duration of 0.25 passes unchanged.
    EXPECT_EQ(log.Count("rumble: 0.400000 for 0.250000 seconds"), 1);
}

// Adds one started and one idle controller to the same actor: the first must be deleted once it
// finishes, the second must stay untouched in the list.
TEST_F(ActorHealth, TimedControllersRunUntilFinished)
{
    class Counting : public TimedController {
    public:
        Counting(Actor* actor, int* deleted) : TimedController(actor, 0), deleted(deleted) {}
        // Counting in the destructor shows that the list really deletes a finished controller and
        // does not merely unlink it.
        ~Counting() override { ++*deleted; }
        void Update(float dt) override
        {
            TimedController::Update(dt);
            // The base class has already added dt to elapsed. With steps of 0.1 the limit is
            // passed in the third update, at about 0.3.
            if (elapsed >= 0.25f)
                Finish();
        }
        int* deleted;
    };
    // Declared before the actor, so the counter outlives a controller that is still in the list
    // when the actor is destroyed.
    int deleted = 0;
    Actor actor("controlled", "", "");
    // Made without an actor on purpose: adding it to the list has to fill that in.
    Counting* started = new Counting(nullptr, &deleted);
    Counting* idle = new Counting(&actor, &deleted);
    actor.AddTimedController(started, true);
    actor.AddTimedController(idle, false);
    EXPECT_EQ(started->actor, &actor);
    EXPECT_TRUE(started->IsRunning());
    TimedControllerList* list = actor.GetTimedControllers();
    // Three updates finish the started controller; the fourth runs over a list from which it has
    // gone.
    for (int i = 0; i < 4; ++i)
        actor.Update(0.1f);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(list->Count(), 1u);
    EXPECT_EQ(list->Get(0), idle);
    EXPECT_EQ(idle->elapsed, 0.0f);
}

// Both sides of a touch are logged: the pickup fires Collided before the outcome, and the toucher
// hears of it only when the taking succeeds.
TEST_F(ActorHealth, TouchingATakeablePickup)
{
    struct Case {
        const char* name;
        uint32_t toucherCategory;
        std::vector<int32_t> pickupCauses;
        std::vector<int32_t> toucherCauses;
        // The expected result of OnTouched: false once the pickup was taken, true when it was
        // refused.
        bool keepGoing;
    } cases[] = {
        {"player", Actor::kCategoryPlayer, {CauseId::Collided, CauseId::Taken}, {CauseId::TookActor}, false},
        {"other", 0x2, {CauseId::Collided, CauseId::NotTaken}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A logging actor with the takeable category stands in for a Pickup, so the causes can be
        // read. The category alone is enough for the taking.
        HealthActor pickup("pickup", "", "");
        HealthActor toucher(c.name, "", "");
        pickup.category = Actor::kCategoryTakeable;
        toucher.category = c.toucherCategory;
        EXPECT_EQ(pickup.OnTouched(&toucher, nullptr), c.keepGoing);
        EXPECT_EQ(pickup.Ids(), c.pickupCauses);
        for (const Fired& f : pickup.fired)
            EXPECT_EQ(f.other, &toucher);
        EXPECT_EQ(toucher.Ids(), c.toucherCauses);
        for (const Fired& f : toucher.fired)
            EXPECT_EQ(f.other, &pickup);
    }
}

// Uses fake links whose live count is kept by hand: raised here at each creation and expected back
// at 0 once the holder has dropped them.
TEST_F(ActorHealth, PositionalLinksAndBackReferences)
{
    Actor holder("holder", "", "");
    Actor* partner = new Actor("partner", "", "");
    FakeLink* link = new FakeLink{partner};
    ++services.simulation.liveLinks;
    holder.AddActorLink(reinterpret_cast<ActorLink*>(link));
    // A second link to the same partner separates counting links, which gives 2, from counting
    // holders, which gives 1.
    FakeLink* second = new FakeLink{partner};
    ++services.simulation.liveLinks;
    holder.AddActorLink(reinterpret_cast<ActorLink*>(second));
    EXPECT_EQ(holder.GetActorLinkCount(), 2);
    EXPECT_EQ(holder.GetLinkedActor(1), partner);
    EXPECT_EQ(holder.GetLinkedActor(2), nullptr);
    EXPECT_EQ(partner->CountBackReferences(), 1);  // once per holder
    EXPECT_EQ(partner->GetBackReferenceActor(0), &holder);
    // With two matches the link added first is found.
    EXPECT_EQ(holder.FindActorLinkWith(partner), reinterpret_cast<ActorLink*>(link));

    holder.UpdateActorLinks();
    EXPECT_EQ(link->updates, 1);
    // One call removes both links, so the repeated call has nothing left and returns false.
    EXPECT_TRUE(holder.RemoveLinksWith(partner));
    EXPECT_FALSE(holder.RemoveLinksWith(partner));
    EXPECT_EQ(holder.GetActorLinkCount(), 0);
    EXPECT_EQ(services.simulation.liveLinks, 0);

    // A link whose partner is gone is dropped by the update.
    FakeLink* orphan = new FakeLink{nullptr};
    ++services.simulation.liveLinks;
    holder.AddActorLink(reinterpret_cast<ActorLink*>(orphan));
    holder.UpdateActorLinks();
    EXPECT_EQ(holder.GetActorLinkCount(), 0);
    EXPECT_EQ(services.simulation.liveLinks, 0);

    // The anchor holds the actor still; the back-reference goes with the partner.
    holder.GetActorLinkList(partner);
    EXPECT_EQ(holder.GetLinkListOwner(), partner);
    // The partner lives on the heap so that it can go before the holder. The holder must then
    // forget it and not keep a dangling pointer.
    delete partner;
    EXPECT_EQ(holder.GetLinkListOwner(), nullptr);
}

TEST_F(ActorHealth, ChannelLinksAreDroppedWithTheirPartner)
{
    Actor owner("owner", "", "");
    Actor* target = new Actor("target", "", "");
    ChannelModifier modifier;
    ChannelLink* link = ChannelLink::Create(&owner, target, 0, modifier);
    ASSERT_NE(link, nullptr);
    owner.AddChannelLink(link);
    EXPECT_EQ(owner.CountChannelLinks(), 1);
    EXPECT_TRUE(owner.HasChannelLinkWith(target));
    EXPECT_EQ(owner.GetChannelLinkAt(0), link);
    EXPECT_EQ(owner.GetChannelLinkAt(1), nullptr);
    // The link still refers to the target when it dies. The update that follows has to drop the
    // link without touching the deleted actor.
    delete target;
    owner.UpdateActorLinks();
    EXPECT_EQ(owner.CountChannelLinks(), 0);

    Actor* again = new Actor("again", "", "");
    owner.AddChannelLink(ChannelLink::Create(&owner, again, 0, modifier));
    // Removal by position while the partner is alive, so that deleting the partner afterwards
    // meets no link.
    owner.RemoveChannelLinkAt(0);
    EXPECT_EQ(owner.CountChannelLinks(), 0);
    delete again;

    // The frame time given drives the links: a lifetime of 2 seconds lasts
    // four updates of 0.5.
    Actor timed("timed", "", "");
    modifier.lifetime = 2.0f;
    owner.AddChannelLink(ChannelLink::Create(&owner, &timed, 0, modifier));
    for (int i = 0; i < 3; ++i)
        owner.UpdateActorLinks(0.5f);
    EXPECT_EQ(owner.CountChannelLinks(), 1);
    owner.UpdateActorLinks(0.5f);
    EXPECT_EQ(owner.CountChannelLinks(), 0);
}

// A reset stores both actors' places in every channel link again, except
// in a link of kind 2.
TEST_F(ActorHealth, ResettingTheLinksStoresTheirReferencesAgain)
{
    Actor owner("owner", "", "");
    Actor target("target", "", "");
    ChannelModifier modifier;
    modifier.Clear();
    ChannelLink* plain = ChannelLink::Create(&owner, &target, 0, modifier);
    // Made from the same actors and modifier as the first link, so the kind is the one difference
    // between them.
    ChannelLink* kindTwo = ChannelLink::Create(&owner, &target, 2, modifier);
    ASSERT_TRUE(plain && kindTwo);
    owner.AddChannelLink(plain);
    owner.AddChannelLink(kindTwo);
    // Both actors move after the links were made. The new places can get into a link only through
    // the reset.
    owner.position = Vec3{1, 2, 3};
    owner.SetRotationEuler(Vec3{0.25f, 0.5f, 0.0f});
    target.position = Vec3{4, 5, 6};
    owner.ResetActorLinks();
    EXPECT_EQ(plain->sourcePosition.z, 3.0f);
    EXPECT_EQ(plain->sourceAngles.y, 0.5f);
    EXPECT_EQ(plain->targetPosition.x, 4.0f);
    // Still the zeros from before the move, which shows that the reset passed this link over.
    EXPECT_EQ(kindTwo->sourcePosition.z, 0.0f);
    EXPECT_EQ(kindTwo->sourceAngles.y, 0.0f);
    EXPECT_EQ(kindTwo->targetPosition.x, 0.0f);
}

// Extras are allocated on demand: switching off something that was not on must not create them,
// while the first real value must.
TEST_F(ActorHealth, ExtrasSwitches)
{
    Actor actor("switched", "", "");
    actor.SetGroundMovement(0);
    actor.SetOwner(nullptr);
    actor.SetExtrasWord16(0);
    EXPECT_EQ(actor.extras, nullptr);
    actor.SetGroundMovement(2);
    ASSERT_TRUE(actor.extras && actor.extras->groundMovement);
    EXPECT_EQ(actor.extras->groundMovement->mode, 2);
    // Once the component exists, 0 is written into it and the component stays.
    actor.SetGroundMovement(0);
    EXPECT_EQ(actor.extras->groundMovement->mode, 0);
    Actor owner("owner", "", "");
    actor.SetOwner(&owner);
    EXPECT_EQ(actor.extras->owner, &owner);
    actor.SetExtrasWord16(9);
    EXPECT_EQ(actor.extras->word16, 9);
    // One number carries two halves: the low 16 bits of 0x20003 give item 3, the high 16 bits give
    // table 2.
    actor.SetExtrasCounter(0x20003);
    EXPECT_EQ(actor.extras->history.item, 3);
    EXPECT_EQ(actor.extras->history.table, 2);
    Vec3* periods = actor.GetExtrasFirst();
    ASSERT_NE(periods, nullptr);
    // Points into the extras themselves, so writing through it changes the actor's spin periods.
    EXPECT_EQ(periods, actor.extras->spinPeriods);

    EXPECT_FALSE(actor.IsRecordingContactsSafe());
    actor.EnableContactRecording(true);
    EXPECT_TRUE(actor.IsRecordingContacts());
    actor.EnableContactRecording(false);
    EXPECT_FALSE(actor.IsRecordingContactsSafe());
    actor.EnsureSpinAxis();
    ASSERT_NE(actor.extras->axisSpin, nullptr);
    // A newly made axis spin points along X and stands still until a speed is set.
    EXPECT_EQ(actor.extras->axisSpin->axis.x, 1.0f);
    EXPECT_EQ(actor.extras->axisSpin->speed, 0.0f);
    actor.RemoveSpinComponent();  // none: nothing
    EXPECT_EQ(actor.extras->GetFirst(), periods);
}

TEST_F(ActorHealth, ComponentCooldownsCountDownToZero)
{
    Actor actor("cooling", "", "");
    // All three updates run on an actor without extras and must leave it that way.
    actor.UpdatePlatform(0.1f);  // no components: nothing
    actor.UpdateBounceCooldown(0.1f);
    actor.UpdateDamageCooldown(0.1f);
    EXPECT_EQ(actor.extras, nullptr);
    DamageComponent* damage = WorldNew<DamageComponent>();
    ASSERT_NE(damage, nullptr);
    damage->cooldown = 0.25f;
    // GetExtras creates the extras here; the bounce further down can then be stored through the
    // plain pointer.
    actor.GetExtras()->damage = damage;
    actor.UpdateDamageCooldown(0.1f);
    EXPECT_FLOAT_EQ(damage->cooldown, 0.15f);
    // 0.15 - 0.5 would be negative, so this step checks the stop at exactly 0.
    actor.UpdateDamageCooldown(0.5f);
    EXPECT_EQ(damage->cooldown, 0.0f);
    BounceComponent* bounce = new BounceComponent;
    bounce->countdown = 0.25f;
    actor.extras->bounce = bounce;
    actor.UpdateBounceCooldown(0.1f);
    EXPECT_FLOAT_EQ(bounce->countdown, 0.15f);
    actor.UpdateBounceCooldown(0.5f);
    EXPECT_EQ(bounce->countdown, 0.0f);
}
