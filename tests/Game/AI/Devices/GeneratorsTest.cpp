// Generators: the slot choice (sequential, weighted, quotas and the
// refusals of unusable slots), the spawn clock with its intervals and
// limits, where and how spawns stand, and the states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math/Random.h"
#include "Game/AI/Devices/GeneratorObject.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::World;

namespace {

// Shared ground for the generator tests: a world, two small types to spawn, and helpers that
// choose slots without spawning or count spawns by name.
class Generators : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed, so that the weighted choices fall the same way on each run.
        SeedRandom(7);
        stone = world.WriteType("Data/Stone.atr", "Actor");
        pebble = world.WriteType("Data/Pebble.atr", "Actor");
    }
    GeneratorObject* Add(GeneratorObject* generator, bool on = true)
    {
        world.Add(generator, Vec3{0.0f, 0.0f, 0.0f});
        if (on)
            generator->TurnOn();
        return generator;
    }
    // Lifts both limits, so that a test meets only those it sets itself. The generator is not in
    // the level yet, which leaves room to fill its slots before Add turns it on.
    GeneratorObject* MakeGenerator()
    {
        auto* generator = new GeneratorObject("gen", "GeneratorObject", "");
        generator->totalSpawns = GeneratorObject::kUnlimited;
        generator->activeSpawns = GeneratorObject::kUnlimited;
        return generator;
    }
    // Asks for slots without spawning from them. The choice alone already uses up a slot's
    // quantity, which the quota test relies on.
    std::vector<int32_t> Choices(GeneratorObject* generator, int count)
    {
        std::vector<int32_t> slots;
        for (int i = 0; i < count; ++i)
            slots.push_back(generator->ChooseSlot());
        return slots;
    }
    int32_t CountNamed(const char* name)
    {
        int32_t n = 0;
        // Walks the level's own list and leaves out actors that are no longer alive, so a
        // destroyed one does not count even while it is still linked.
        for (Actor* actor = world.level.directory.GetHead(); actor; actor = actor->siblingNext)
            n += actor->alive && std::string(actor->GetName()) == name;
        return n;
    }

    World world;
    std::string stone;
    std::string pebble;
};

// Here a quantity is the length of a turn and not a total: 2 and 1 give 0, 0, 1, and then the
// round starts again.
TEST_F(Generators, SequentialSlotsTakeTurnsByTheirQuantities)
{
    GeneratorObject* generator = MakeGenerator();
    generator->sequential = 1;
    generator->actorFiles[0] = stone.c_str();
    generator->actorFiles[1] = pebble.c_str();
    generator->actorQuantities[0] = 2;
    generator->actorQuantities[1] = 1;
    Add(generator);
    EXPECT_EQ(Choices(generator, 7), (std::vector<int32_t>{0, 0, 1, 0, 0, 1, 0}));
}

TEST_F(Generators, UnusableSlotsAreNeverChosen)
{
    GeneratorObject* generator = Add(MakeGenerator());
    // No type file at all: slot 0, which spawns nothing.
    EXPECT_EQ(generator->ChooseSlot(), 0);
    // A generator without any type file still answers slot 0 and not kNoSlot, so callers must be
    // ready for a spawn that comes back null.
    EXPECT_EQ(generator->SpawnFromSlot(0), nullptr);

    // Sequential with every quantity 0: none, and the search ends.
    generator->sequential = 1;
    generator->actorFiles[2] = stone.c_str();
    generator->actorFiles[4] = pebble.c_str();
    EXPECT_EQ(Choices(generator, 3), (std::vector<int32_t>(3, GeneratorObject::kNoSlot)));

    // Weighted with no positive chance: none, without a draw from an empty range.
    generator->sequential = 0;
    generator->actorQuantities[2] = GeneratorObject::kUnlimited;
    // Added up as it stands, -5 beside the 3 given to slot 4 further down would make a total of -2
    // and leave nothing to draw from.
    generator->actorChances[2] = -5;
    generator->actorChances[4] = 0;
    EXPECT_EQ(generator->ChooseSlot(), GeneratorObject::kNoSlot);
    // A negative chance counts 0 beside a positive one.
    generator->actorChances[4] = 3;
    generator->actorQuantities[4] = GeneratorObject::kUnlimited;
    // Round brackets on purpose: they make six copies of 4, where braces would make the two values
    // 6 and 4.
    EXPECT_EQ(Choices(generator, 6), (std::vector<int32_t>(6, 4)));
}

// All three slots have the same chance, but slot 0 may be chosen once and slot 1 not at all. Draws
// that would fall to them later go to slot 2, so the 40 choices split into 1, 0 and 39, and none
// comes back as kNoSlot.
TEST_F(Generators, AWeightedSlotWhoseQuotaIsUsedUpPassesItsShareOn)
{
    GeneratorObject* generator = MakeGenerator();
    generator->actorFiles[0] = stone.c_str();
    generator->actorFiles[1] = pebble.c_str();
    generator->actorFiles[2] = stone.c_str();
    generator->actorChances[0] = 5;
    generator->actorChances[1] = 5;
    generator->actorChances[2] = 5;
    generator->actorQuantities[0] = 1;
    generator->actorQuantities[1] = 0;
    generator->actorQuantities[2] = GeneratorObject::kUnlimited;
    Add(generator);
    std::vector<int32_t> slots = Choices(generator, 40);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 0), 1);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 1), 0);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 2), 39);
}

TEST_F(Generators, TheFirstSpawnWaitsTheWaitIntervalAndTheOthersTheSpawnInterval)
{
    GeneratorObject* generator = MakeGenerator();
    generator->actorFiles[0] = stone.c_str();
    generator->actorNames[0] = "stone";
    generator->actorChances[0] = 1;
    generator->actorQuantities[0] = GeneratorObject::kUnlimited;
    generator->waitInterval = 1.0f;
    generator->spawnInterval = 0.5f;
    Add(generator);
    std::vector<int32_t> counts;
    for (int frame = 0; frame < 25; ++frame) {
        world.Frame(0.1f);
        // Taken after the frame, so counts[9] belongs to the tenth frame and counts[10] to the
        // eleventh.
        counts.push_back(CountNamed("stone"));
    }
    // The clock passes 1 s in frame 10; "Generate" spawns in the next frame,
    // and every 0.5 s of "Idle" after that brings another.
    EXPECT_EQ(counts[9], 0);
    EXPECT_EQ(counts[10], 1);
    // Each further spawn takes about six frames, five of waiting and one to spawn. The third
    // therefore falls by frame 25 even if rounding costs a frame each time, and the fourth only
    // after it.
    EXPECT_EQ(counts[24], 3);
    EXPECT_EQ(generator->spawned, 3);
}

TEST_F(Generators, TheTotalLimitsAllSpawnsAndActiveSpawnsThoseAlive)
{
    GeneratorObject* none = MakeGenerator();
    none->actorFiles[0] = stone.c_str();
    none->actorNames[0] = "never";
    none->actorChances[0] = 1;
    none->actorQuantities[0] = GeneratorObject::kUnlimited;
    // A total of 0 means no spawns at all; having no limit is the separate value kUnlimited.
    none->totalSpawns = 0;
    Add(none);

    GeneratorObject* generator = MakeGenerator();
    generator->actorFiles[0] = stone.c_str();
    generator->actorNames[0] = "stone";
    generator->actorChances[0] = 1;
    generator->actorQuantities[0] = GeneratorObject::kUnlimited;
    generator->activeSpawns = 2;
    generator->spawnInterval = 0.2f;
    Add(generator);
    // Three seconds at an interval of 0.2 s leave time for many more than two, so the count of 2
    // is the work of the limit.
    for (int frame = 0; frame < 30; ++frame)
        world.Frame(0.1f);
    EXPECT_EQ(CountNamed("never"), 0);
    EXPECT_EQ(CountNamed("stone"), 2) << "two living spawns stop the clock";
    EXPECT_EQ(generator->CountLiveSpawns(), 2);

    for (Actor* actor = world.level.directory.GetHead(); actor; actor = actor->siblingNext)
        if (std::string(actor->GetName()) == "stone") {
            // The walk ends right after the destruction, so it does not go on through a list that
            // may just have changed.
            actor->Destroy();
            break;
        }
    world.Frame(0.1f);
    EXPECT_EQ(CountNamed("stone"), 1);
    for (int frame = 0; frame < 5; ++frame)
        world.Frame(0.1f);
    EXPECT_EQ(CountNamed("stone"), 2) << "the dead one is replaced once the interval has passed";
    // Counts everything ever spawned, the destroyed one included, while two are alive.
    EXPECT_EQ(generator->spawned, 3);
}

// Spawns directly from slot 1 of a generator that was never turned on, so neither the clock nor
// the choice of slots plays a part.
TEST_F(Generators, SpawnsStandAtTheOffsetInTheGeneratorsFrameAndFaceItsYaw)
{
    GeneratorObject* generator = MakeGenerator();
    generator->actorFiles[1] = stone.c_str();
    generator->actorNames[1] = "placed";
    generator->offsetX = 0.0f;
    generator->offsetY = 1.0f;
    generator->offsetZ = -2.0f;
    generator->setReg = 1;
    generator->SetRotationEuler(Vec3{0.0f, 1.5707963f, 0.0f});
    world.Add(generator, Vec3{10.0f, 0.0f, 5.0f});
    Actor* spawn = generator->SpawnFromSlot(1);
    ASSERT_NE(spawn, nullptr);
    EXPECT_STREQ(spawn->GetName(), "placed");
    // A quarter turn of yaw takes the offset (0, 1, -2) to (-2, 1, 0); added to the generator's
    // (10, 0, 5), that makes (8, 1, 5).
    EXPECT_NEAR(spawn->position.x, 8.0f, 1e-3f);
    EXPECT_NEAR(spawn->position.y, 1.0f, 1e-3f);
    EXPECT_NEAR(spawn->position.z, 5.0f, 1e-3f);
    EXPECT_NEAR(spawn->orientation.PeekEulerAngles().y, 1.5707963f, 1e-5f);
    EXPECT_NE(spawn->stateFlags & GeneratorObject::kSetRegBit, 0u);
}

// Two conditions are told apart: following the path decides whether the spawn gets the path at
// all, and its category whether it is told to run as well. The category 0x8 gets the path without
// the order to run.
TEST_F(Generators, SpawnsPutOnThePathAreToldToRunWhenTheirCategoryIsAnAIs)
{
    using Tools::PropertyNode;
    // The test keeps the path; the generator and the spawns are handed only a plain pointer to it.
    auto path = std::make_unique<Path>();
    for (int32_t i = 0; i < 2; ++i) {
        auto* node = new PathNode;
        node->position = Vec3{10.0f * float(i), 0.0f, 0.0f};
        path->GetSpline().AddNode(node);
    }
    struct Case {
        uint32_t category;
        int32_t followsPath;
        int32_t pending;
    };
    for (const Case& c : {Case{0x20u, 1, EnemyAI::kRun}, Case{0x10u, 1, EnemyAI::kRun}, Case{0x8u, 1, 0},
                          Case{0x20u, 0, 0}}) {
        // The category is part of the file name, so types of different categories do not overwrite
        // each other.
        const std::string soldier = world.WriteType("Data/Soldier" + std::to_string(c.category) + ".atr", "EnemyAI",
                                                    {PropertyNode::Int("Type", int32_t(c.category))});
        GeneratorObject* generator = MakeGenerator();
        generator->actorFiles[0] = soldier.c_str();
        generator->spawnsFollowPath = c.followsPath;
        world.Add(generator, Vec3{0.0f, 0.0f, 0.0f});
        generator->FollowPath(path.get());
        EnemyAI* spawn = AsEnemyAI(generator->SpawnFromSlot(0));
        ASSERT_NE(spawn, nullptr) << c.category;
        EXPECT_EQ(spawn->category, c.category);
        EXPECT_EQ(spawn->m_pendingState, c.pending) << c.category << " " << c.followsPath;
        EXPECT_EQ(spawn->extras && spawn->extras->path == path.get(), c.followsPath != 0);
    }
}

TEST_F(Generators, TheStatesFollowTurningOnAndOffAndMoveDoesNothing)
{
    GeneratorObject* generator = Add(MakeGenerator());
    EXPECT_STREQ(generator->GetModeName(), "Idle");
    EXPECT_EQ(generator->GetLastStateId(), 4);
    generator->TurnOff();
    EXPECT_STREQ(generator->GetModeName(), "Inactive");
    ASSERT_TRUE(generator->SetModeByName("Move", false));
    // A target 5 away and a speed of 3 would give a step of 1.5 in this frame if the state moved
    // anything.
    generator->SetMoveTarget(Vec3{5.0f, 0.0f, 0.0f});
    generator->m_moveSpeed = 3.0f;
    world.Frame(0.5f);
    EXPECT_EQ(generator->position.x, 0.0f);

    auto* mp = new MPGeneratorObject("mp", "MPGeneratorObject", "");
    Add(mp);
    // Add has turned it on like the other one, yet it stays Inactive, and it reports the class
    // info of GeneratorObject instead of one of its own.
    EXPECT_STREQ(mp->GetModeName(), "Inactive");
    EXPECT_EQ(mp->GetClassInfo(), &GeneratorObject::s_classInfo);

    // All four are set away from zero by hand, so that the checks after Reset show that it clears
    // each of them.
    generator->spawned = 4;
    generator->hasSpawned = 1;
    generator->slotCounts[2] = 3;
    generator->sequentialSlot = 2;
    generator->Reset();
    EXPECT_EQ(generator->spawned, 0);
    EXPECT_EQ(generator->hasSpawned, 0);
    EXPECT_EQ(generator->slotCounts[2], 0);
    EXPECT_EQ(generator->sequentialSlot, 0);
}

} // namespace

// A generator whose slot names its own type, turned on by its type: each
// spawn is a generator that spawns in turn. The generators of one line are
// bounded and the level runs on with those it may make, the slots of the
// rest emptied; one line names the type. Two types naming each other form
// one line the same way.
class GeneratorLines : public Generators {
protected:
    // The keys of a type that turns itself on and spawns the given type. With the limits at -1 and
    // the intervals at 0, nothing set here ends the spawning before the bound of the line does.
    static std::vector<Tools::PropertyNode> Keys(const std::string& spawns)
    {
        using Tools::PropertyNode;
        return {PropertyNode::Int("TurnOn", 1), PropertyNode::Text("Actor0", spawns),
                PropertyNode::Text("ActorName0", "gen"), PropertyNode::Int("ActorChance0", 1),
                PropertyNode::Int("ActorQuantity0", -1), PropertyNode::Int("TotalSpawns", -1),
                PropertyNode::Int("ActiveSpawns", -1), PropertyNode::Float("WaitInterval", 0.0f),
                PropertyNode::Float("SpawnInterval", 0.0f)};
    }
    // Goes through the generators' own list and not by name, so the placed one counts too.
    static int32_t CountGenerators()
    {
        int32_t n = 0;
        for (GeneratorObject* g = GeneratorObject::GetFirst(); g; g = g->GetNext())
            ++n;
        return n;
    }
    // Places one generator and runs 6 s, time enough for its line to fill up, then one more second
    // to see that no more are added.
    void RunAndCheck(const std::string& placedType)
    {
        // Set up before the generator is placed, so that the warning is caught whenever it comes.
        WorldTest::LogLines log;
        auto* placed = AsGeneratorObject(Level::CreateActorFromTypeFile(&world.level, "gen0", placedType.c_str()));
        ASSERT_NE(placed, nullptr);
        Add(placed);
        for (int frame = 0; frame < 60; ++frame)
            world.Frame(0.1f);
        const int32_t generators = CountGenerators();
        // The bound covers only generators made by generators, so the placed one comes on top: 16
        // + 1 = 17. The message below spells out the 16, so a change of the bound has to change
        // that text too.
        EXPECT_EQ(generators, GeneratorObject::kMaxLineGenerators + 1) << "the placed one and its line";
        EXPECT_EQ(log.Count("not spawned: generators made by generators from one placed generator number 16 "
                            "already (does a generator spawn itself?); the slot spawns no more"),
                  1);
        for (int frame = 0; frame < 10; ++frame)
            world.Frame(0.1f);
        EXPECT_EQ(CountGenerators(), generators) << "the level runs on without new ones";
    }
};

TEST_F(GeneratorLines, AGeneratorThatSpawnsItselfStopsAtTheBoundOfItsLineWithOneLine)
{
    const std::string self = world.WriteType("Data/Gen.atr", "GeneratorObject", Keys("$/Data/Gen.atr"));
    RunAndCheck(self);
}

// The bound belongs to the line and not to the type: two types taking turns still reach 17
// generators together, with a single warning.
TEST_F(GeneratorLines, TwoGeneratorsThatSpawnEachOtherShareOneLine)
{
    const std::string first = world.WriteType("Data/Gen.atr", "GeneratorObject", Keys("$/Data/Gen2.atr"));
    world.WriteType("Data/Gen2.atr", "GeneratorObject", Keys("$/Data/Gen.atr"));
    RunAndCheck(first);
}
