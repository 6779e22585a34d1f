// Meshes stuck into a game actor: the attach from a projectile particle at
// the level's contact, the pickup that arrows leave, the limit of 30, the
// mine that goes off after 2 s, following the host, the severed limb, and
// the pickups a destroyed host drops.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Attached/StickyMesh.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Events/Kinds/Weapons/CreateStickyMeshEvent.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "MovementTestSupport.h"
#include "Shared/Particle/Runtime/RuntimeTestSupport.h"
#include "../GameActorTestSupport.h"

using GameTest::World;

namespace {

Tools::StaticGeometryWriter Floor()
{
    Tools::StaticGeometryWriter w;
    // The floor lies at height 0, so the pickups' expected y of 0.5 is purely their gap above the
    // ground.
    MovementTest::AddFloor(w, 0.0f, 50.0f);
    return w;
}

// A host that notes the kind of every hit it takes.
struct KindRecorder : GameActor {
    using GameActor::GameActor;
    void TakeDamage(const DamageInfo& damage, bool notify) override
    {
        // Noted before the base class applies the damage, one entry per call, so repeated hits can
        // be told from a single large one.
        kinds.push_back(damage.kind);
        GameActor::TakeDamage(damage, notify);
    }
    std::vector<int32_t> kinds;
};

class StickyMeshes : public ::testing::Test {
protected:
    StickyMeshes() : geometry(Floor()), world(&geometry)
    {
        // Types 0 to 2 are the arrows that have a pickup. Their type files must exist in the
        // test's data folder before a pickup can be created from them.
        for (int type = 0; type < 3; ++type) {
            std::string file = StickyMesh::PickupFile(type);
            // "Y:\Data\..." resolves under the data folder, in lower case.
            std::string relative = file.substr(3);
            // The cast matters: std::tolower is undefined for a negative char.
            for (char& c : relative)
                c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
            world.WriteType(relative, "KavanPickup");
        }
        particles.AddParticle("dart", 100.0f);
        particles.AddEffect("dart_effect", {{"dart", nullptr}});
        // The darts fly in the game's level.
        particles.manager.m_world = &world.level;
    }

    // A living game actor with one sphere whose part is `part`.
    template <class T = GameActor>
    T* Host(const Vec3& at, int16_t part = 10, float health = 300.0f)
    {
        auto* host = new T("host", "Thing", "");
        World::GiveHealth(host, health);  // before the set-up, which takes the budget from it
        world.Add(host, at);
        world.GiveSphere(host, 0.5f, 1);
        // The part id that a mesh later reports as m_hitPart comes from here. Passing -1 gives a
        // host whose part has no id.
        host->collisionShapes->Get(0)->m_part.bone = part;
        return host;
    }

    // A dart that hit the host at the point.
    Particle* Hit(Actor* host, const Vec3& at)
    {
        // The dart does not say what it hit; AttachTo learns that from the level's current
        // contact. The record is a fixture member because the level keeps a pointer to it after
        // this function returns, until the caller clears it.
        Particle* dart = particles.Spawn("dart_effect", at);
        contact = ContactRecord();
        contact.m_other = host;
        contact.m_otherPrimitive = 0;
        contact.GetPoint() = at;
        world.level.currentContact = &contact;
        return dart;
    }

    int32_t Attach(Actor* host, const Vec3& at, int32_t type, StickyMesh** out = nullptr)
    {
        // A result of 1 does not prove that the host holds the mesh, since unknown types answer 1
        // too. IsHeldByHost settles ownership: a mesh that is held is left to the host, and one
        // that is not is unlinked and deleted here.
        auto* mesh = new StickyMesh;
        const int32_t owned = mesh->AttachTo(Hit(host, at), type);
        // Cleared at once, so that a later attach without a hit of its own does not find this one.
        world.level.currentContact = nullptr;
        const bool held = owned && mesh->IsHeldByHost();
        if (!held) {
            mesh->Unlink();
            delete mesh;
        }
        // A deleted mesh is reported as null, so the caller is not left with a dangling pointer.
        if (out)
            *out = held ? mesh : nullptr;
        return owned;
    }

    std::vector<Actor*> Pickups(const char* name) const
    {
        // Names are compared whole, so asking for "ArrowPickup" does not also count
        // "PoisonArrowPickup" or "ExplosiveArrowPickup".
        std::vector<Actor*> found;
        for (Actor* a = world.level.directory.GetHead(); a; a = a->siblingNext)
            if (std::strcmp(a->GetName(), name) == 0)
                found.push_back(a);
        return found;
    }

    // Must stay declared before world, which receives its address. Members are built in
    // declaration order and destroyed in reverse, so the geometry is there for the whole life of
    // the world.
    Tools::StaticGeometryWriter geometry;
    World world;
    RuntimeTest::World particles;
    ContactRecord contact;
};

} // namespace

TEST_F(StickyMeshes, AnArrowIsOwnedByItsHostAndLeavesAPickupBelowTheHit)
{
    GameActor* host = Host(Vec3{0, 2, 0});
    StickyMesh* arrow = nullptr;
    ASSERT_EQ(Attach(host, Vec3{1, 2.5f, 0}, StickyMesh::kArrow, &arrow), 1);
    ASSERT_EQ(host->GetStuckMeshCount(), 1);
    EXPECT_EQ(host->GetStuckMesh(0), arrow);
    EXPECT_EQ(arrow->GetHost(), host);
    EXPECT_EQ(arrow->m_active, 1);
    EXPECT_EQ(arrow->m_hitPart, 10);
    EXPECT_TRUE(arrow->HasMesh());
    const std::vector<Actor*> carried = Pickups("CarriedPickup");
    ASSERT_EQ(carried.size(), 1u);
    // The hit was at (1, 2.5, 0). The pickup keeps its x, but its y comes from the floor at 0 plus
    // 0.5.
    EXPECT_NEAR(carried[0]->position.y, 0.5f, 1e-3f) << "half a unit above the floor";
    EXPECT_NEAR(carried[0]->position.x, 1.0f, 1e-3f);
    EXPECT_FALSE(carried[0]->IsAlive()) << "while its dart still flies";
}

TEST_F(StickyMeshes, TheThirtyFirstIsRefusedAndSoAreOtherHosts)
{
    GameActor* host = Host(Vec3{0, 2, 0});
    // Mines fill the host because they leave no pickup. The one pickup counted further down must
    // then come from the arrow that was refused.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(Attach(host, Vec3{0, 2, 0}, StickyMesh::kSpikedMine), 1);
    EXPECT_EQ(Attach(host, Vec3{0, 2, 0}, StickyMesh::kSpikedMine), 0);
    EXPECT_EQ(host->GetStuckMeshCount(), 30);
    EXPECT_EQ(Attach(host, Vec3{0, 2, 0}, StickyMesh::kArrow), 0);
    EXPECT_EQ(Pickups("CarriedPickup").size(), 1u) << "made even when refused";

    auto* plain = world.Add(new Actor("plain", "", ""), Vec3{9, 2, 0});
    world.GiveSphere(plain, 0.5f, 1);
    EXPECT_EQ(Attach(plain, Vec3{9, 2, 0}, StickyMesh::kSpikedMine), 0) << "not a game actor";
    auto* mesh = new StickyMesh;
    // Attach has cleared the level's contact, so this dart has no host to offer and the answer is
    // 0.
    EXPECT_EQ(mesh->AttachTo(particles.Spawn("dart_effect"), StickyMesh::kArrow), 0) << "no contact";
    delete mesh;
}

TEST_F(StickyMeshes, AnotherTypeAnswersOneButNothingIsMadeOrHeld)
{
    GameActor* host = Host(Vec3{0, 2, 0});
    // Types 0 to 3 attach in the other tests. 4 is the first one past them, and -1 tries the other
    // side of the range.
    for (int32_t type : {4, 7, -1}) {
        auto* mesh = new StickyMesh;
        EXPECT_EQ(mesh->AttachTo(Hit(host, Vec3{0, 2, 0}), type), 1) << type;
        world.level.currentContact = nullptr;
        EXPECT_FALSE(mesh->HasMesh()) << type;
        EXPECT_FALSE(mesh->IsHeldByHost()) << type;
        EXPECT_EQ(host->GetStuckMeshCount(), 0) << type;
        mesh->Unlink();
        delete mesh;
    }
    // The event lets go of a mesh that no host holds (no leak).
    std::unique_ptr<Event> event(GameEventFactory::Create("CreateStickyMesh"));
    ASSERT_NE(event, nullptr);
    // The cast is unchecked and relies on the factory making this class for the name given above;
    // the null check covers just a name that it does not know.
    static_cast<CreateStickyMeshEvent*>(event.get())->type = 7;
    event->ExecuteAtPoint(Hit(host, Vec3{0, 2, 0}));
    world.level.currentContact = nullptr;
    EXPECT_EQ(host->GetStuckMeshCount(), 0);
    EXPECT_TRUE(Pickups("CarriedPickup").empty()) << "only arrows leave one";
}

TEST_F(StickyMeshes, BothLinksStartClearedByName)
{
    // A mesh made over memory full of old bytes: the two 64-bit links must
    // both read empty, not only the first six words.
    alignas(StickyMesh) unsigned char memory[sizeof(StickyMesh)];
    // A pattern of non-zero bytes exposes a field that the constructor leaves alone, which fresh
    // memory full of zeros could hide.
    std::memset(memory, 0xAB, sizeof memory);
    auto* mesh = new (memory) StickyMesh;
    EXPECT_EQ(mesh->GetShooter(), nullptr);
    EXPECT_EQ(mesh->GetHost(), nullptr);
    EXPECT_FALSE(mesh->HasMesh());
    mesh->Unlink();
    // The object lives in a local array, so its destructor is called by hand; delete would try to
    // free memory that did not come from the heap.
    mesh->~StickyMesh();
}

TEST_F(StickyMeshes, AMeshOnAPartWithoutAnIdIsKeptButNeitherFollowsNorDraws)
{
    GameActor* host = Host(Vec3{0, 2, 0}, -1);
    StickyMesh* mesh = nullptr;
    ASSERT_EQ(Attach(host, Vec3{0, 2, 0}, StickyMesh::kArrow, &mesh), 1);
    EXPECT_EQ(mesh->m_active, 0);
    // Half a second passes for the host, yet the mesh's age stays 0: with m_active at 0 it keeps
    // its place in the list but is not advanced.
    host->Update(0.5f);
    EXPECT_EQ(mesh->m_age, 0.0f);
}

TEST_F(StickyMeshes, AStuckMeshFollowsItsHost)
{
    GameActor* host = Host(Vec3{0, 2, 0});
    StickyMesh* mesh = nullptr;
    ASSERT_EQ(Attach(host, Vec3{0.5f, 2, 0}, StickyMesh::kArrow, &mesh), 1);
    host->SetPosition(Vec3{4, 2, -3});
    host->SetRotationEuler(Vec3{0, kHalfPi, 0});
    host->Update(0.1f);
    // Row 3 of the matrix holds the position. The host was moved after the attach, so these values
    // show that Update rebuilds the matrix from the current pose.
    EXPECT_NEAR(mesh->m_world.m[3][0], 4.0f, 1e-4f) << "at the host's origin";
    EXPECT_NEAR(mesh->m_world.m[3][2], -3.0f, 1e-4f);
    // Rows 0 to 2 are the axes. Length 1 means that an arrow is drawn unscaled, even after the
    // host has turned; a mine's axes have length 3.
    for (int row = 0; row < 3; ++row) {
        const Vec3 axis{mesh->m_world.m[row][0], mesh->m_world.m[row][1], mesh->m_world.m[row][2]};
        EXPECT_NEAR(axis.Length(), 1.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(mesh->m_age, 0.1f);
}

TEST_F(StickyMeshes, AMineGoesOffOnceAfterTwoSecondsAndIsNotDrawnAgain)
{
    KindRecorder* host = Host<KindRecorder>(Vec3{0, 2, 0});
    GameActor* shooter = Host(Vec3{10, 2, 0});
    StickyMesh* mine = nullptr;
    ASSERT_EQ(Attach(host, Vec3{0, 2, 0}, StickyMesh::kSpikedMine, &mine), 1);
    mine->m_shooter.Set(shooter);
    EXPECT_TRUE(Pickups("CarriedPickup").empty()) << "a mine leaves no pickup";
    // Four steps of 0.5 add up to exactly 2, with no rounding. Nothing happens at 2 itself, so the
    // time must be exceeded; the fifth step, to 2.5, sets the mine off and takes 150 of the 300
    // health.
    for (int i = 0; i < 4; ++i)
        host->Update(0.5f);
    EXPECT_EQ(host->GetHealth(), 300.0f) << "at exactly 2 s";
    const Vec3 row{mine->m_world.m[0][0], mine->m_world.m[0][1], mine->m_world.m[0][2]};
    EXPECT_NEAR(row.Length(), 3.0f, 1e-4f) << "drawn three times larger";
    host->Update(0.5f);
    EXPECT_EQ(host->GetHealth(), 150.0f);
    EXPECT_EQ(mine->m_active, 0);
    ASSERT_FALSE(world.behaviour.particles.spawned.empty());
    EXPECT_NE(world.behaviour.particles.spawned.back()->name.find("SPIKE_BOOM.eff"), std::string::npos);
    EXPECT_EQ(world.behaviour.particles.spawned.back()->request.other, shooter);
    // A second blast would take the remaining 150, so the unchanged health shows that the mine,
    // now inactive, stays quiet.
    host->Update(0.5f);
    host->Update(0.5f);
    EXPECT_EQ(host->GetHealth(), 150.0f) << "once";
    EXPECT_EQ(host->kinds, std::vector<int32_t>{10}) << "one hit, of kind 10";
}

TEST_F(StickyMeshes, ADestroyedHostDropsAPickupPerArrowOnTheGroundBelow)
{
    GameActor* host = Host(Vec3{0, 3, 0});
    // Two of type 0 and one each of 1, 2 and 3 give two plain pickups, one poisoned and one
    // explosive. Type 3 adds none.
    for (int type : {0, 1, 2, 0, 3})
        ASSERT_EQ(Attach(host, Vec3{0, 3, 0}, type), 1);
    host->Update(0.1f);
    // The pickups are made and the list of meshes emptied within this call, as no frame runs
    // before the checks.
    host->Destroy();
    EXPECT_EQ(host->GetStuckMeshCount(), 0);
    EXPECT_EQ(Pickups("ArrowPickup").size(), 2u);
    EXPECT_EQ(Pickups("PoisonArrowPickup").size(), 1u);
    ASSERT_EQ(Pickups("ExplosiveArrowPickup").size(), 1u);
    for (const char* name : {"ArrowPickup", "PoisonArrowPickup", "ExplosiveArrowPickup"}) {
        for (Actor* pickup : Pickups(name)) {
            EXPECT_NEAR(pickup->position.y, 0.5f, 1e-3f) << name;
            KavanPickup* timed = AsKavanPickup(pickup);
            ASSERT_NE(timed, nullptr);
            EXPECT_EQ(timed->timedRemoval, 1);
            // The countdown is still at its full 20 because the pickup has not been updated yet.
            EXPECT_EQ(timed->removalCountdown, 20.0f) << "removes itself after 20 s";
        }
    }
}

TEST_F(StickyMeshes, AnArrowInALimbTheSoldierLosesStopsBeingDrawn)
{
    struct Case {
        int16_t part;
        uint32_t lost;
        bool active;
    };
    // Each part answers to its own bit: 15 goes with 2 but stays with 4, 2 goes with 16 and 10
    // goes with 1. Part 12 stays active although all five bits of 0x1F are cleared, so it belongs
    // to none of those limbs.
    const Case cases[] = {{15, 2, false}, {15, 4, true}, {2, 16, false}, {10, 1, false}, {12, 0x1F, true}};
    for (const Case& c : cases) {
        HumanAI* soldier = Host<HumanAI>(Vec3{0, 2, 0}, c.part);
        StickyMesh* mesh = nullptr;
        ASSERT_EQ(Attach(soldier, Vec3{0, 2, 0}, StickyMesh::kArrow, &mesh), 1);
        // A cleared bit marks a limb as lost. The mesh is not told directly; its m_active is
        // checked after the host's next Update.
        soldier->bodyPartMask &= ~c.lost;
        soldier->Update(0.1f);
        EXPECT_EQ(mesh->m_active != 0, c.active) << c.part << " " << c.lost;
    }
}

TEST(HealthRecord, ClearZeroesAllSixWords)
{
    // Stops the build when a field changes the record's size, a reminder to look at Clear and at
    // this test.
    static_assert(sizeof(HealthInfo) == 6 * 4, "six 32-bit words");
    HealthInfo record;
    // Filled with non-zero bytes first, so that a byte Clear misses cannot pass as cleared.
    std::memset(static_cast<void*>(&record), 0xAB, sizeof record);
    HealthInfo::Clear(&record);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    record.health = 5.0f;
    record.a_tdk = 3;
    // Clear also takes a reference. The fields are set again beforehand, so this call has
    // something to clear.
    HealthInfo::Clear(record);
    EXPECT_EQ(record.health, 0.0f);
    EXPECT_EQ(record.a_tdk, 0);
    HealthInfo::Clear(nullptr);  // nothing
}
