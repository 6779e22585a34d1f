// The weapons' script events: "DecrementAmmo" spends through the weapon
// that fires it; "WarclubHitFront" and "WarclubHitBack" mark the war club
// that owns the particle, and nothing else; "KavanSpawnParticle" spawns at
// the weapon for its owner, at the contact, or at a particle; "LightFlash"
// lights the topmost level; "Stick" and "CreateStickyMesh" need the
// collision being handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Actors/Attached/AttachedLight.h"
#include "Game/Events/Kinds/Weapons/DecrementAmmoEvent.h"
#include "Game/Events/Kinds/Weapons/KavanSpawnParticleEvent.h"
#include "Game/Events/Kinds/Weapons/LightFlashEvent.h"
#include "Game/Events/Kinds/Weapons/StickEvent.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "tools/ActorTypeWriter.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Devices/SpikedMineObject.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Events/Script/Event.h"
#include "../../../Weapons/WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using WorldTest::FakeParticle;
using WorldTest::FakeParticles;

namespace {

// The world's particles replaced by a recording double for a test's life.
struct ParticleScope {
    // The members are built before this body runs, so saved already holds the services' own
    // particles when the pointer is turned to the double.
    ParticleScope() : saved(GetWorldServices().particles) { GetWorldServices().particles = &particles; }
    // The body runs before the members are destroyed, so the services get their old pointer back
    // while the double still exists and do not keep one to a dead object.
    ~ParticleScope() { GetWorldServices().particles = saved; }
    FakeParticles particles;
    ParticleServices* saved;
};

// An actor that notes the names its spawned effects are announced with.
struct Notified : GamePlainActor {
    Notified() : GamePlainActor("notified", "Actor", nullptr) {}
    // Each name is copied into a string, so the caller's text need not outlive the call.
    void OnParticleSpawned(Particle*, const char* name) override { names.push_back(name); }
    std::vector<std::string> names;
};

// The log's texts, one a call, while it lives.
struct LogLines {
    LogLines()
    {
        // The list is static and keeps its lines after an instance is gone, so each new instance
        // starts by emptying it.
        s_lines.clear();
        // The lambda captures nothing and can write only to what is static; that is why s_lines is
        // not an ordinary member. Because there is one list, two instances must not be alive at
        // once.
        SetTextOutput([](const char* text) { s_lines.push_back(text); }, nullptr);
    }
    ~LogLines() { ResetTextOutput(); }
    static inline std::vector<std::string> s_lines;
};

// Builds an expected log line with the engine's own FormatString, so a comparison with the log
// does not depend on how that function writes its digits. The text is cut from a buffer of 256
// characters, so formats must stay short.
std::string Formatted(const char* format, double x, double y, double z)
{
    char text[256];
    FormatString(text, sizeof text, format, x, y, z);
    return text;
}

// The common ground of the weapon tests: a world with one player at the origin who carries just a
// war club entry, and a club object in the level that the player owns. The tests use the club as
// the weapon that fires, as the owner of a particle or as its group actor.
class WeaponEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        // Whatever AddPlayer put in the inventory goes, so the entries are those a test adds
        // itself and the ammo it counts starts from a known number.
        player->GetInventory().m_entries.clear();
        WeaponTest::AddEntry(player->GetInventory(), kWeaponWarClub, 0);
        club = new WarClubObject("Weapon", "WarClubObject", nullptr);
        club->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, club, nullptr);
    }

    // A "Stick" event spawning an actor of `code`, its type written at
    // `file` (named "$/" + file).
    std::unique_ptr<Event> StickSpawning(const char* file, const char* code)
    {
        Tools::ActorTypeDescription type;
        type.name = std::string("$/") + file;
        type.code = code;
        // The file has to exist before the event is executed, because the event holds just the
        // type's name and the actor is made from what is written here.
        world.dir.Write(file, Tools::ActorTypeText({type}));
        std::unique_ptr<Event> event(GameEventFactory::Create("Stick"));
        // A null event is handed back as it is. The fatal ASSERT_ macros work only in functions
        // that return void, so the check is left to the calling test.
        if (event)
            static_cast<StickEvent*>(event.get())->actorSpawn = type.name.c_str();
        return event;
    }

    // Declared ahead of world, so the weapon records are set up before the world is built and are
    // torn down after it.
    WeaponTest::FilledRecords records {2};
    PlayerWorld world;
    Player* player = nullptr;
    // The club is handed to the level in SetUp and the fixture does not delete it. It outlives the
    // locals of a test, so a test that gives it effects or pointers to its own locals has to take
    // them back before it ends.
    WarClubObject* club = nullptr;
};

// Follows one ammo count through the calls: 20 less 3 is 17, less the mode's 2 is 15, and the last
// two calls leave it there.
TEST_F(WeaponEvents, DecrementAmmoSpendsOnlyThroughAWeapon)
{
    WeaponInventory& inventory = player->GetInventory();
    WeaponTest::AddEntry(inventory, kWeaponShotgun, 20);
    struct Shooter : WarClubObject {
        // The type is switched to the shotgun so that the ammo is taken from the shotgun entry
        // with its 20 rounds, not from the club's entry, which has 0.
        Shooter() : WarClubObject("Weapon", nullptr, nullptr) { m_type = kWeaponShotgun; }
    } shotgun;
    shotgun.SetOwner(player);
    std::unique_ptr<Event> event(GameEventFactory::Create("DecrementAmmo"));
    ASSERT_NE(event, nullptr);
    auto* decrement = static_cast<DecrementAmmoEvent*>(event.get());
    decrement->amount = 3;
    event->Execute(&shotgun, nullptr, nullptr);
    EXPECT_EQ(inventory.GetAmmo(kWeaponShotgun, 0), 17);
    // With -1 the event does not spend its own amount but lets the weapon say what a shot costs,
    // so 17 falls to 15 and does not rise to 18.
    decrement->amount = -1; // the shot's cost of the mode: 2
    event->Execute(&shotgun, nullptr, nullptr);
    EXPECT_EQ(inventory.GetAmmo(kWeaponShotgun, 0), 15);
    GamePlainActor plain("plain", "Actor", nullptr);
    // The shotgun is passed in both other places, so an event that looked there for a weapon would
    // spend ammo and change the 15.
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
    // The front sets bit 0 and the back adds bit 1 without clearing what is there: 1, then 1 | 2 =
    // 3.
    EXPECT_EQ(club->m_hitFlags, 3);
    // Another owner, or none: no flags anywhere, no failure.
    GamePlainActor plain("plain", "Actor", nullptr);
    // The flags stand at 3 from here on, so these calls mainly show that a foreign owner, no owner
    // and no particle at all are each accepted without a crash.
    particle.m_attachment.SetActor(&plain);
    front->ExecuteAtPoint(&particle);
    particle.m_attachment.SetActor(nullptr);
    back->ExecuteAtPoint(&particle);
    front->ExecuteAtPoint(nullptr);
    EXPECT_EQ(club->m_hitFlags, 3);
}

// A swing particle that has lost its owner marks the club it was spawned
// for, while that club lives.
TEST_F(WeaponEvents, TheClubsHitsFallBackOnTheGroupActor)
{
    std::unique_ptr<Event> front(GameEventFactory::Create("WarclubHitFront"));
    ASSERT_NE(front, nullptr);
    ParticleManager manager;
    ParticleEmitter particle;
    // The group actor is kept by the manager, so the particle needs one before SetGroupActor can
    // have an effect.
    particle.m_manager = &manager;
    particle.SetGroupActor(club);
    front->ExecuteAtPoint(&particle);
    EXPECT_EQ(club->m_hitFlags, 1);
    // An owner comes first.
    GamePlainActor plain("plain", "Actor", nullptr);
    particle.m_attachment.SetActor(&plain);
    // Cleared first, so that a mark made through the group actor would show as 1. It stays 0: an
    // owner that is not a war club ends the search, and the group actor is not tried.
    club->m_hitFlags = 0;
    front->ExecuteAtPoint(&particle);
    EXPECT_EQ(club->m_hitFlags, 0);
    // The owner is taken away again, otherwise the plain actor would stop the next call before it
    // got to the group actor that is gone.
    particle.m_attachment.SetActor(nullptr);
    // A club that is gone is not touched.
    auto* gone = new WarClubObject("Weapon", "WarClubObject", nullptr);
    Level::AddAndInitialiseActor(world.level, gone, nullptr);
    particle.SetGroupActor(gone);
    // The actor leaves the level before it is deleted. The particle still had it as group actor,
    // and the null read back below shows that the reference is dropped with the actor and does not
    // dangle.
    world.level->RemoveActor(gone);
    delete gone;
    EXPECT_EQ(particle.GetGroupActor(), nullptr);
    front->ExecuteAtPoint(&particle);
    // The emitter lives on the stack and was not made by the manager, so it is taken out of the
    // references and cut off from the manager by hand before both go out of scope.
    ParticleRef::ForgetParticle(&particle);
    particle.m_manager = nullptr;
}

// The impact of a club's hit: with nothing between the particle and the
// contact point, the front strikes at the contact point and the back not at all.
TEST_F(WeaponEvents, TheClubsHitsSpawnTheImpactAtAnOpenContact)
{
    struct PlacedParticles : FakeParticles {
        // The initialiser of saved runs before this body, so it reads the old services' pointer
        // and not this object. The same swap is done by ParticleScope, but here the double itself
        // has to be a derived one.
        PlacedParticles() { GetWorldServices().particles = this; }
        ~PlacedParticles() override { GetWorldServices().particles = saved; }
        Vec3 GetPosition(Particle* particle) override
        {
            // The stack emitter is given the place {0, 1, 0}, so the line to the contact at {3, 1,
            // 0} runs level above the floor and meets nothing. Other particles are answered for by
            // the base double.
            return particle == source ? Vec3 {0, 1, 0} : FakeParticles::GetPosition(particle);
        }
        ParticleServices* saved = GetWorldServices().particles;
        Particle* source = nullptr;
    } particles;
    // The line test is made in the topmost level: an empty one here.
    world.game->PushLevel(new Level("top"), 0, 0);
    ParticleManager manager;
    // Ties the emitter to the lower level, which is also the one whose current contact is set
    // below, while the line test looks in the level on top.
    manager.m_world = world.level;
    ParticleEmitter particle;
    particle.m_manager = &manager;
    particle.m_attachment.SetActor(club);
    particles.source = &particle;
    ContactRecord contact;
    contact.m_hit.point = Vec3 {3, 1, 0};  // above the floor, in the open
    // The level gets the address of a local, so the pointer has to be cleared again before the
    // test returns.
    world.level->currentContact = &contact;

    std::unique_ptr<Event> back(GameEventFactory::Create("WarclubHitBack"));
    // The back goes first, so that the empty list can be put down to it alone. It still marks the
    // club: the flags end at 3 although one effect was spawned.
    back->ExecuteAtPoint(&particle);
    EXPECT_TRUE(particles.spawned.empty());
    std::unique_ptr<Event> front(GameEventFactory::Create("WarclubHitFront"));
    front->ExecuteAtPoint(&particle);
    world.level->currentContact = nullptr;
    ASSERT_EQ(particles.spawned.size(), 1u);
    // Only part of the name is compared, so the path in front of the file name is left open.
    EXPECT_NE(particles.spawned[0]->name.find("CLUB_HIT01.eff"), std::string::npos);
    const Vec3 at = particles.spawned[0]->request.position;
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
    EXPECT_EQ(club->m_hitFlags, 3);

    // The club outlives the double, which dies with this test, so it must let go of the impact
    // effect while the double is still there to be asked.
    club->StopAttachedEffects();
    particle.m_manager = nullptr;
}

TEST_F(WeaponEvents, KavanSpawnParticleSpawnsAtTheWeaponForItsOwner)
{
    ParticleScope scope;
    scope.particles.level = world.level;
    std::unique_ptr<Event> event(GameEventFactory::Create("KavanSpawnParticle"));
    ASSERT_NE(event, nullptr);
    // This is a reference into the event, so each later change of keys alters what the same event
    // does at its next call.
    auto& keys = static_cast<KavanSpawnParticleEvent*>(event.get())->GetKindData();
    keys.effect = "flash.eff";
    keys.useAlternate = 1; // a single-player game: still "Name"
    keys.alternate = "mp.eff";
    keys.playerIsParent = 1;
    keys.hotPoint = "NoSuchPoint";
    // The second argument is the source, the weapon that spawns; the third, the target, is null
    // here, so no name filter is asked.
    event->Execute(nullptr, club, nullptr);
    ASSERT_EQ(scope.particles.spawned.size(), 1u);
    EXPECT_EQ(scope.particles.spawned[0]->name, "flash.eff");
    EXPECT_EQ(scope.particles.spawned[0]->request.other, player) << "the owner is the group actor";
    // A hot point that is not found leaves the index at -1, and the effect is spawned all the
    // same.
    EXPECT_EQ(event->GetData().hotPointIndex, -1) << "looked up again next time";
    // A target whose name filter refuses the effect gets nothing.
    keys.effect = "<hidden.eff";
    // Now the club is the target as well, and its filter turns the name down. The count staying at
    // 1 shows that nothing was spawned.
    event->Execute(nullptr, club, club);
    EXPECT_EQ(scope.particles.spawned.size(), 1u);

    // At the contact only while a collision is handled; the source is told.
    Notified source;
    // The actor is not added to the level, it is only pointed at it, so that the event can find
    // the level's contact through its source. The pointer is taken back before the actor dies.
    source.level = world.level;
    keys.effect = "spark.eff";
    keys.flags = 1;
    keys.notifyName = "shot";
    // With bit 0 set and no contact the event gives up; it does not fall back on the place of the
    // source.
    event->Execute(nullptr, &source, nullptr);
    EXPECT_EQ(scope.particles.spawned.size(), 1u) << "no collision now";
    ContactRecord contact;
    contact.m_hit.point = Vec3 {1, 2, 3};
    world.level->currentContact = &contact;
    event->Execute(nullptr, &source, nullptr);
    world.level->currentContact = nullptr;
    ASSERT_EQ(scope.particles.spawned.size(), 2u);
    EXPECT_EQ(scope.particles.spawned[1]->request.position.z, 3.0f);
    EXPECT_TRUE(source.names.empty()) << "the contact spawn announces nothing";
    // Without bit 0 the effect is spawned at the source, and this is the path that announces it:
    // the name passed on is the event's notifyName, not the name of the effect.
    keys.flags = 0;
    event->Execute(nullptr, &source, nullptr);
    ASSERT_EQ(scope.particles.spawned.size(), 3u);
    EXPECT_EQ(source.names, std::vector<std::string> {"shot"});
    // PlayerIsParent is still 1 here, but this source has no owning player to put in its place.
    EXPECT_EQ(scope.particles.spawned[2]->request.other, &source) << "no owning player: the source";
    source.StopAttachedEffects();
    source.level = nullptr;
    // The club does have an owner, so the result now depends on this key alone: with 1 the first
    // call gave the player, with 0 it gives the club.
    keys.playerIsParent = 0;
    keys.notifyName = "";
    event->Execute(nullptr, club, nullptr);
    ASSERT_EQ(scope.particles.spawned.size(), 4u);
    EXPECT_EQ(scope.particles.spawned[3]->request.other, club) << "without \"PlayerIsParent\": the weapon, owned or not";
    club->StopAttachedEffects();
    // The player holds the first effect: let it go while the double lives.
    player->StopAttachedEffects();
}

// A weapon's and a turret's spawns start alike: a name the target's filter
// refuses spawns nothing, and "F" bit 0 spawns at the contact being handled.
TEST_F(WeaponEvents, KavanSpawnParticleFromAWeaponOrATurretIsFilteredOrGoesToTheContact)
{
    ParticleScope scope;
    scope.particles.level = world.level;
    auto* turret = new TurretObject("turret", "TurretObject", nullptr);
    Level::AddAndInitialiseActor(world.level, turret, nullptr);
    // The casts give both elements one type, which a braced list in a range-based for needs.
    for (Actor* source : {static_cast<Actor*>(club), static_cast<Actor*>(turret)}) {
        SCOPED_TRACE(source->GetName());
        // Emptied for each source, so the counts of 0 and 1 below hold in both rounds.
        scope.particles.spawned.clear();
        // A new event for each source, so that no key or hot point index is carried over from the
        // round before.
        std::unique_ptr<Event> event(GameEventFactory::Create("KavanSpawnParticle"));
        auto& keys = static_cast<KavanSpawnParticleEvent*>(event.get())->GetKindData();
        keys.effect = "<hidden.eff";
        event->Execute(nullptr, source, source);
        EXPECT_TRUE(scope.particles.spawned.empty()) << "refused by the target";
        keys.effect = "spark.eff";
        keys.flags = 1;
        ContactRecord contact;
        contact.m_hit.point = Vec3 {1, 2, 3};
        world.level->currentContact = &contact;
        event->Execute(nullptr, source, nullptr);
        world.level->currentContact = nullptr;
        ASSERT_EQ(scope.particles.spawned.size(), 1u);
        EXPECT_EQ(scope.particles.spawned[0]->request.position.z, 3.0f) << "at the contact";
        // The source gives up its effect before the next round empties the double's records or the
        // double itself goes.
        source->StopAttachedEffects();
    }
}

// The flash starts at the muzzle's hot point unless something stands within
// a unit of the eye on the way there: then at the weapon's own origin.
TEST_F(WeaponEvents, KavanSpawnParticleWithAMuzzleBehindTheFloorStartsAtTheWeaponsOrigin)
{
    ParticleScope scope;
    scope.particles.level = world.level;
    ASSERT_NE(player->GetCamera(), nullptr);
    // The eye is half a unit up. The line from it to a muzzle at -2 meets the floor within the
    // first unit, while the line to a muzzle at 2 meets nothing.
    player->GetCamera()->position = Vec3 {0, 0.5f, 0};
    club->SetPosition(Vec3 {0, 0, 0});
    struct Case {
        float muzzleY;
        float spawnedY;
        const char* why;
    };
    const Case cases[] = {{2.0f, 2.0f, "in the open: at the muzzle"}, {-2.0f, 0.0f, "under the floor: at the origin"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        Tools::ActorTypeDescription gun;
        // The number keeps the two types apart by name in the type cache: gun0 has its muzzle at
        // 2, gun1 at -2.
        gun.name = "$/types/gun" + std::to_string(i) + ".atr";
        gun.code = "Actor";
        gun.hotPoints = {Tools::TypeHotPoint {"Muzzle", 0, {0.0f, cases[i].muzzleY, 0.0f}}};
        const std::string text = Tools::ActorTypeText({gun});
        ActorType* type = world.game->GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
        ASSERT_NE(type, nullptr);
        club->SetType(type);
        // The event remembers the index of its hot point, so each type gets a new event and with
        // it a new search.
        std::unique_ptr<Event> event(GameEventFactory::Create("KavanSpawnParticle"));
        auto& keys = static_cast<KavanSpawnParticleEvent*>(event.get())->GetKindData();
        keys.effect = "flash.eff";
        keys.hotPoint = "Muzzle";
        event->Execute(nullptr, club, nullptr);
        // The index is 0 in both rounds: the muzzle is found even when it lies under the floor, so
        // the start at the origin comes from the blocked line and not from a failed search.
        EXPECT_EQ(event->GetData().hotPointIndex, 0) << cases[i].why;
        // The double is not emptied between the rounds, so round i has i + 1 effects and its own
        // is at index i.
        ASSERT_EQ(scope.particles.spawned.size(), i + 1) << cases[i].why;
        EXPECT_NEAR(scope.particles.spawned[i]->request.position.y, cases[i].spawnedY, 1e-4f) << cases[i].why;
    }
    club->StopAttachedEffects();
    club->SetType(nullptr);
}

TEST_F(WeaponEvents, KavanSpawnParticleInAMultiplayerModeTakesTheAlternateName)
{
    ParticleScope scope;
    scope.particles.level = world.level;
    auto* mode = new ClassicDeathmatchMode;
    // With these rules installed the useAlternate key takes effect; in the single-player test the
    // same key changed nothing.
    world.game->InstallRules(mode);
    mode->level = world.level;
    std::unique_ptr<Event> event(GameEventFactory::Create("KavanSpawnParticle"));
    ASSERT_NE(event, nullptr);
    auto& keys = static_cast<KavanSpawnParticleEvent*>(event.get())->GetKindData();
    keys.effect = "flash.eff";
    keys.useAlternate = 1;
    event->Execute(nullptr, club, nullptr);
    // The empty alternate name is taken as the choice and is not replaced by flash.eff, so the
    // event spawns nothing until mp.eff is set.
    EXPECT_TRUE(scope.particles.spawned.empty()) << "an empty \"MPName\": nothing, not \"Name\"";
    keys.alternate = "mp.eff";
    event->Execute(nullptr, club, nullptr);
    ASSERT_EQ(scope.particles.spawned.size(), 1u);
    EXPECT_EQ(scope.particles.spawned[0]->name, "mp.eff");
    club->StopAttachedEffects();
}

TEST_F(WeaponEvents, KavanSpawnParticleAtAPointKillsItsSourceEvenWithoutAnEffect)
{
    ParticleScope scope;
    scope.particles.level = world.level;
    std::unique_ptr<Event> event(GameEventFactory::Create("KavanSpawnParticle"));
    auto& keys = static_cast<KavanSpawnParticleEvent*>(event.get())->GetKindData();
    keys.killSource = 1;
    EffectSpawnRequest request;
    GamePlainActor owner("owner", "Actor", nullptr);
    // The filter asked at a point is that of the source particle's owner, so the source needs one
    // for the first case.
    request.owner = &owner;
    // The source is made through the double, since FakeParticles::Of is used below to read whether
    // it is still alive.
    Particle* source = scope.particles.SpawnEffect(world.level, "arrow.eff", request);
    keys.effect = "<filtered.eff";
    // The refusal comes before the kill, so killSource has no effect when the filter stops the
    // event.
    event->ExecuteAtPoint(source);
    EXPECT_TRUE(FakeParticles::Of(source)->alive) << "the owner's filter refused it: nothing happens";
    keys.effect = "missing.eff"; // the double makes nothing at a point
    event->ExecuteAtPoint(source);
    // Past the filter the source is killed whether or not a new effect came of it.
    EXPECT_FALSE(FakeParticles::Of(source)->alive);
}

TEST_F(WeaponEvents, LightFlashLightsTheTopmostLevel)
{
    Level* top = world.game->PushLevel(new Level("top"), 0, 0);
    ASSERT_EQ(world.game->GetTopLevel(), top);
    std::unique_ptr<Event> event(GameEventFactory::Create("LightFlash"));
    ASSERT_NE(event, nullptr);
    auto& keys = static_cast<LightFlashEvent*>(event.get())->GetKindData();
    keys.time = 0.5f;
    keys.radius = 6.0f;
    keys.blinkCount = 3;
    keys.followsActor = 1;
    keys.lightColor = 0x0000ff;
    keys.intensity = 2.0f;
    club->SetPosition(Vec3 {4, 1, 2});
    // Only the target is given. The light takes its place from the club, hence the 4 checked for x
    // at the end.
    event->Execute(nullptr, nullptr, club);
    AttachedLight* light = nullptr;
    top->ForEachActor([&](Actor* actor) {
        if (!light)
            light = KindCast<AttachedLight>(actor);
    });
    ASSERT_NE(light, nullptr) << "fired in the level below, lit in the top one";
    EXPECT_EQ(light->lifetime, 0.5f);
    EXPECT_EQ(light->blinkCount, 3);
    EXPECT_EQ(light->GetRadiusSetting(), 6.0f);
    EXPECT_EQ(light->GetFollowedActor(), club);
    // The low byte of the colour is the first component: 0x0000ff gives 255 / 255 = 1, and the
    // intensity of 2 makes it 2.
    EXPECT_FLOAT_EQ(light->GetLightColour().x, 2.0f) << "the intensity scales the colour";
    EXPECT_FLOAT_EQ(light->position.x, 4.0f);
}

TEST_F(WeaponEvents, ALightFlashIsOnAndFollowsWhatFiredItOnlyWhenAskedTo)
{
    Level* top = world.game->PushLevel(new Level("top"), 0, 0);
    std::unique_ptr<Event> event(GameEventFactory::Create("LightFlash"));
    ASSERT_NE(event, nullptr);
    auto& keys = static_cast<LightFlashEvent*>(event.get())->GetKindData();
    keys.radius = 6.0f;
    for (int32_t follows : {0, 1}) {
        SCOPED_TRACE(follows);
        keys.followsActor = follows;
        club->SetPosition(Vec3 {4, 1, 2});
        event->Execute(nullptr, nullptr, club);
        AttachedLight* light = nullptr;
        top->ForEachActor([&](Actor* actor) {
            // The light of the first round is only marked by Destroy and may still be listed, so
            // lights waiting for deletion are passed over.
            if (AttachedLight* found = KindCast<AttachedLight>(actor); found && !found->deletePending)
                light = found;
        });
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->attached, follows);
        EXPECT_TRUE(light->IsOn());
        // The club moves after the flash was fired, and a single update must be enough to show the
        // difference: a light that follows is at 7, one that does not has stayed at 4.
        club->SetPosition(Vec3 {7, 1, 2});
        light->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(light->position.x, follows ? 7.0f : 4.0f);
        // Ends this round's light, so that the search in the next round cannot pick it up again.
        light->Destroy();
    }
}

TEST_F(WeaponEvents, StickHangsAPickupOnTheHitActorOnlyDuringACollision)
{
    Level* top = world.game->PushLevel(new Level("top"), 0, 0);
    std::unique_ptr<Event> event = StickSpawning("types/arrow.atr", "KavanPickup");
    ASSERT_NE(event, nullptr);
    ParticleEmitter particle;
    event->ExecuteAtPoint(&particle);
    EXPECT_EQ(top->FindActorByName("CarriedPickup"), nullptr) << "no collision";
    ContactRecord contact;
    contact.m_hit.point = Vec3 {1, 1, 1};
    // The contact is set on the topmost level, where the pickup is also looked for; the particle
    // has no manager that could name another level.
    top->currentContact = &contact;
    event->ExecuteAtPoint(&particle);
    EXPECT_EQ(top->FindActorByName("CarriedPickup"), nullptr) << "the contact names no actor";
    contact.m_other = player;
    // The same event fires a third time, and just the hit actor has been added since the last
    // call, so the pickup can be put down to that.
    event->ExecuteAtPoint(&particle);
    top->currentContact = nullptr;
    KavanPickup* pickup = AsKavanPickup(top->FindActorByName("CarriedPickup"));
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->GetCarrier(), player);
    EXPECT_EQ(pickup->removalCountdown, StickEvent::kPickupLifetime);
    // A sticky mesh that finds no host is dropped at once (no leak).
    std::unique_ptr<Event> sticky(GameEventFactory::Create("CreateStickyMesh"));
    ASSERT_NE(sticky, nullptr);
    // The contact is cleared by now, so there is no host to be found. Nothing is asserted after
    // the call; it only has to return.
    sticky->ExecuteAtPoint(&particle);
}

TEST_F(WeaponEvents, StickTurnsWhatItHangsByTheParticlesOwnAngles)
{
    // The particle keeps its angles in [0, 2 pi); its transform says
    // something else, which must not be read back.
    struct Case {
        const char* file;
        const char* code;
    };
    const Case cases[] = {{"types/SpikedMineObject.atr", "SpikedMineObject"}, {"types/arrow.atr", "KavanPickup"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case gets its own topmost level, so a search by name cannot find what the case
        // before it left.
        Level* top = world.game->PushLevel(new Level(c.code), 0, 0);
        std::unique_ptr<Event> event = StickSpawning(c.file, c.code);
        ASSERT_NE(event, nullptr);
        ParticleEmitter particle;
        // Each angle has its own rule: pitch 0.25 is negated, yaw 4 gets half a turn more, and
        // roll 1 is dropped. Three different values keep a mix-up of the components from passing.
        particle.m_rotation = Vec3 {0.25f, 4.0f, 1.0f};
        // Angles read back from an identity transform would all be 0 and give a yaw of pi, about
        // 3.14, instead of 7.14.
        particle.m_transform.SetIdentity();
        ContactRecord contact;
        contact.m_hit.point = Vec3 {1, 1, 1};
        contact.m_other = player;
        top->currentContact = &contact;
        event->ExecuteAtPoint(&particle);
        top->currentContact = nullptr;
        // What the event hangs up goes by this name whichever type it was spawned from, so mine
        // and pickup are found alike.
        Actor* made = top->FindActorByName("CarriedPickup");
        ASSERT_NE(made, nullptr);
        const Vec3 turn = AsSpikedMineObject(made) ? AsSpikedMineObject(made)->m_stuckRotation
                                                   : AsKavanPickup(made)->carryRotation;
        EXPECT_NEAR(turn.x, -0.25f, 1e-5f);
        // The sum is about 7.14 and thus more than a full turn of 6.28: it is stored as it comes
        // and not brought back into the range the particle keeps.
        EXPECT_NEAR(turn.y, 4.0f + 3.14159265f, 1e-5f);
        EXPECT_NEAR(turn.z, 0.0f, 1e-5f);
        if (KavanPickup* pickup = AsKavanPickup(made)) {
            EXPECT_NEAR(pickup->GetEulerAngles().y, 4.0f + 3.14159265f, 1e-5f) << "the pickup itself turned too";
        }
    }
}

TEST_F(WeaponEvents, StickFastensASpikedMineWhereItHitAndTurnedAround)
{
    Level* top = world.game->PushLevel(new Level("top"), 0, 0);
    std::unique_ptr<Event> event = StickSpawning("types/SpikedMineObject.atr", "SpikedMineObject");
    ASSERT_NE(event, nullptr);
    // The group actor is kept by the particle's manager.
    ParticleManager manager;
    ParticleEmitter particle;
    particle.m_manager = &manager;
    // The thrower (its group actor) is credited with the throw.
    particle.SetGroup(player);
    // Placed away from the origin so that the offset differs from the contact point: {3, 1.5, 1}
    // less {2, 0, -1} is {1, 1.5, 2}.
    player->SetPosition(Vec3 {2.0f, 0.0f, -1.0f});
    ContactRecord contact;
    contact.m_hit.point = Vec3 {3.0f, 1.5f, 1.0f};
    // The player is thrower and hit actor at once, so the later checks of GetStuckTo and of the
    // placed list both name him.
    contact.m_other = player;
    top->currentContact = &contact;
    {
        // The block limits the capture to this one call, so the usual text output is back before
        // the rest of the test runs.
        LogLines log;
        event->ExecuteAtPoint(&particle);
        // The offset goes on the same line, after a tab.
        const std::vector<std::string> expected = {
            Formatted("Stuck a spikedmine to an actor at %f,%f,%f", 2.0, 0.0, -1.0),
            Formatted("\tCarry Offset of %f,%f,%f\n", 1.0, 1.5, 2.0)};
        std::vector<std::string> stuck;
        // Other lines may be logged during the call, so just the two of interest are kept. Their
        // order counts, because the whole lists are compared.
        for (const std::string& line : LogLines::s_lines)
            if (line.find("Stuck") != std::string::npos || line.find("Carry") != std::string::npos)
                stuck.push_back(line);
        EXPECT_EQ(stuck, expected);
    }
    SpikedMineObject* mine = AsSpikedMineObject(top->FindActorByName("CarriedPickup"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetStuckTo(), player);
    EXPECT_EQ(mine->m_stuck, 1);
    EXPECT_FLOAT_EQ(mine->m_stuckOffset.x, 1.0f) << "the contact point less the hit actor's position";
    EXPECT_FLOAT_EQ(mine->m_stuckOffset.y, 1.5f);
    EXPECT_FLOAT_EQ(mine->m_stuckOffset.z, 2.0f);
    EXPECT_NEAR(mine->m_stuckRotation.x, 0.0f, 1e-5f);
    EXPECT_NEAR(mine->m_stuckRotation.y, 3.14159265f, 1e-5f) << "the particle's yaw turned half round";
    EXPECT_NEAR(mine->m_stuckRotation.z, 0.0f, 1e-5f);
    EXPECT_TRUE(mine->IsAlive());
    ASSERT_EQ(player->GetInventory().GetPlacedCount(), 1) << "listed among the thrower's mines";
    EXPECT_EQ(player->GetInventory().GetPlacedObject(0), mine);

    // On a guided device the new mine goes off at once (its held effect).
    auto* device = new GuidedDeviceObject("device", "GuidedDeviceObject", nullptr);
    Level::AddAndInitialiseActor(top, device, nullptr);
    // The contact is still the level's current one, so changing the actor in it is enough to make
    // the next call hit the device.
    contact.m_other = device;
    event->ExecuteAtPoint(&particle);
    top->currentContact = nullptr;
    SpikedMineObject* second = nullptr;
    top->ForEachActor([&](Actor* actor) {
        // The first mine is still in the level under the same name, so the new one is found by its
        // kind and by not being the first.
        if (SpikedMineObject* other = AsSpikedMineObject(actor); other && other != mine)
            second = other;
    });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetStuckTo(), device);
    EXPECT_FALSE(second->IsAlive());
    ParticleRef::ForgetParticle(&particle);
    particle.m_manager = nullptr;
}

// The mine a stuck particle leaves is its group actor's: the thrower when
// the throw was spawned with "PlayerIsParent", else the weapon that spawned
// it (which lists no mines). Neither the owner record nor the particle's
// owner count, and a group actor gone meanwhile leaves the mine nobody's.
TEST_F(WeaponEvents, StickGivesTheMineToTheParticlesGroupActor)
{
    Level* top = world.game->PushLevel(new Level("top"), 0, 0);
    std::unique_ptr<Event> event = StickSpawning("types/SpikedMineObject.atr", "SpikedMineObject");
    ASSERT_NE(event, nullptr);
    // The target is neither the player nor the club, so an owner found on the mine cannot have
    // come from the actor it hit.
    GamePlainActor target("target", "Actor", nullptr);
    ContactRecord contact;
    contact.m_other = &target;
    enum class Group { Player, Weapon, None, Gone };
    struct Case {
        const char* what;
        Group group;
        bool listed;
    };
    const Case cases[] = {
        {"\"PlayerIsParent\": the thrower, who lists it", Group::Player, true},
        {"without it: the weapon", Group::Weapon, false},
        {"no group actor: nobody", Group::None, false},
        {"a group actor gone: nobody", Group::Gone, false},
    };
    // The mines of earlier cases stay in the level. They are noted here, and the one not yet noted
    // is the mine of the current case.
    std::vector<SpikedMineObject*> mines;
    for (const Case& c : cases) {
        ParticleManager manager;
        ParticleEmitter particle;
        particle.m_manager = &manager;
        // The throw hangs on the club and is credited to the player's owner
        // record whoever its group actor is.
        particle.m_attachment.SetActor(club);
        // The owner record names the player in all four cases. If the event read that, the mines
        // of the last three would be his too.
        particle.SetSourceActor(player);
        Actor* expected = nullptr;
        if (c.group == Group::Player)
            expected = player;
        else if (c.group == Group::Weapon)
            expected = club;
        // For Gone this sets null at first; the block below then puts in an actor and deletes it,
        // and expected stays null, as it does for None.
        particle.SetGroupActor(expected);
        if (c.group == Group::Gone) {
            auto* gone = new GamePlainActor("gone", "Actor", nullptr);
            Level::AddAndInitialiseActor(world.level, gone, nullptr);
            particle.SetGroupActor(gone);
            world.level->RemoveActor(gone);
            delete gone;
        }
        // The list grows over the cases, so the count is taken before each call and the check is
        // for the difference: 1 more for the player, 0 for the others.
        const int32_t placed = player->GetInventory().GetPlacedCount();
        top->currentContact = &contact;
        event->ExecuteAtPoint(&particle);
        top->currentContact = nullptr;
        SpikedMineObject* mine = nullptr;
        top->ForEachActor([&](Actor* actor) {
            SpikedMineObject* found = AsSpikedMineObject(actor);
            if (found && std::find(mines.begin(), mines.end(), found) == mines.end())
                mine = found;
        });
        ASSERT_NE(mine, nullptr) << c.what;
        mines.push_back(mine);
        EXPECT_EQ(mine->GetOwner(), expected) << c.what;
        ASSERT_EQ(player->GetInventory().GetPlacedCount(), placed + (c.listed ? 1 : 0)) << c.what;
        if (c.listed) {
            // Indices start at 0, so the old count is the index of the entry added last.
            EXPECT_EQ(player->GetInventory().GetPlacedObject(placed), mine) << c.what;
        }
        // Manager and emitter are made anew for each case and die at the end of the round, so the
        // emitter is detached here and not once after the loop.
        ParticleRef::ForgetParticle(&particle);
        particle.m_manager = nullptr;
    }
    club->StopAttachedEffects();
}

} // namespace
