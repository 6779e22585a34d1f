// The actor factory: the game's 76 keys in their order, matched ignoring
// case, then the engine's kinds, then the plain game actor; and the rows
// still waiting for their classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Identity/ClassInfo.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/GameActorFactory.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/GameScreenServices.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Missiles/Rocket3Actor.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/EngineActors/Deity.h"
#include "Shared/World/Core/EngineActors/EngineActorKind.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// Position matters here: entry i must match row i of the factory's table. "Actor" and "Camera"
// must stay the first two, because the test of waiting rows removes them by position.
const std::vector<std::string> kKeys = {
    "Actor", "Camera", "SpawnPoint", "FlagSpawnPoint", "MPPickup", "DMPlayer", "CompyPlayer", "BagActor", "Player",
    "DeadPlayer", "EnemyAI", "TestEnemyAI", "HumanAI", "RiderAI", "AnimalAI", "GroupAnimalAI", "MountAI",
    "IndigenousAI", "AquaticAI", "AquaticIndigenousAI", "FlyingIndigenousAI", "PlesiosaurAI", "Steracosaur",
    "TRexAI", "DeviceAI", "BulletAI", "CoverObject", "LevelExitObject", "GeneratorObject", "AlarmBox",
    "TurretObject", "AITarget", "RCDevice", "EnemyWeapon", "EnemyAccessory", "AIMarker", "FallDeathRegion",
    "WarClubObject", "BowObject", "Weapon Wheel", "Flag", "Door", "Shotgun", "SuperShotgun", "DarkMatterCube",
    "RocketLauncher", "MiniGun", "TechBow", "CrossBow", "DinoBite", "GuidedDevice", "SpikedMine", "SniperPistol",
    "FlyingEnemyAI", "SwayingTreeAI", "StackManager", "Stackable", "FlameThrower", "KavanPickup",
    "SpikedMineObject", "DarkMatterObject", "GuidedDeviceObject", "NapalmGelObject", "Rocket3Actor",
    "SmartBullet", "RocketPteranadon", "Sky", "Lock2D", "TechWeapon", "GravityDisrupter", "SwarmBore",
    "GameModeInfo", "CinemaCameraAttractor", "EmpathyBlast", "RidingRaptorAI", "MPGeneratorObject",
};

// Returns the key wholly in upper or lower case. The cast to unsigned char is needed because the
// character functions are undefined for negative values, which a plain char may hold.
std::string Cased(std::string key, bool upper)
{
    for (char& c : key)
        c = char(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Owns one game for the length of a test. Members are initialised in the order they are declared,
// so the headless platform is in place before CreateGame runs. The tests declare this object
// first, so their levels and actors are destroyed before the game is.
class Game1 {
public:
    Game1() : backend(Platform::UseHeadless()), game(static_cast<KavanGame*>(CreateGame(nullptr))) {}
    ~Game1() { delete game; }
    Platform::HeadlessBackend& backend;
    // Owned, and deleted in the destructor. The static cast is unchecked and relies on CreateGame
    // making a KavanGame.
    KavanGame* game;
};

TEST(GameActorFactory, HoldsTheGamesKeysInTheirOrder)
{
    // This has to stop the test on a mismatch, because the loop below indexes the table by the
    // length of kKeys.
    ASSERT_EQ(size_t(GameActorFactory::kRowCount), kKeys.size());
    const GameActorFactoryRow* rows = GameActorFactory::Table();
    // Rows are reported counting from 1, so a failure at index 0 reads "row 1".
    for (size_t i = 0; i < kKeys.size(); ++i)
        EXPECT_STREQ(rows[i].key, kKeys[i].c_str()) << "row " << i + 1;
    // Folding to lower case makes keys that differ only in case collapse into one entry, so a
    // smaller set reveals a clash. Lookup ignores case, and such a pair could not be told apart.
    std::set<std::string> folded;
    for (const std::string& key : kKeys)
        folded.insert(Cased(key, false));
    EXPECT_EQ(folded.size(), kKeys.size()) << "no two keys are equal ignoring case";
    // A row not built yet makes the plain actor at once: that is what the
    // engine would make of it too.
    for (const std::string& key : kKeys) {
        // Looks the game's key up among the engine's kinds. "Actor" is the one key that both
        // tables may hold.
        const EngineActorKindRow* engine =
            FindEngineActorKind(key.c_str(), EngineActorKind::Table(), EngineActorKind::kRowCount);
        EXPECT_TRUE(!engine || key == "Actor") << key << " is an engine kind too";
    }
}

TEST(GameActorFactory, FindsEveryKeyInAnyCase)
{
    const GameActorFactoryRow* rows = GameActorFactory::Table();
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // Tries each key as written, in lower case and in upper case. Comparing addresses proves
        // that the very row at index i was found, not merely one that looks like it.
        for (const std::string& key : {kKeys[i], Cased(kKeys[i], false), Cased(kKeys[i], true)})
            EXPECT_EQ(GameActorFactory::Find(key.c_str()), &rows[i]) << key;
    }
    // Near misses: nothing, one letter too many, two spaces instead of one, and names such as
    // "BoxRegion" that the engine knows but this table does not.
    for (const char* unknown : {"", "Actorr", "Weapon  Wheel", "Portal", "BoxRegion"})
        EXPECT_EQ(GameActorFactory::Find(unknown), nullptr) << unknown;
    // A null key is accepted and simply finds nothing.
    EXPECT_EQ(GameActorFactory::Find(nullptr), nullptr);
}

// The rows whose classes are not built yet: they have no maker, and a
// class built since must be taken off this list.
TEST(GameActorFactory, RowsWaitingForTheirClasses)
{
    // Collected in table order. The expected list keeps that order as well, since entries are only
    // erased from it, so the two vectors can be compared directly.
    std::vector<std::string> waiting;
    for (int32_t i = 0; i < GameActorFactory::kRowCount; ++i)
        if (!GameActorFactory::Table()[i].create)
            waiting.push_back(GameActorFactory::Table()[i].key);
    // Starts from all the keys and takes out the built ones group by group. Each name below must
    // still be in the list when its turn comes, because erase needs a real element: name a key
    // once only, spelt exactly as in kKeys.
    std::vector<std::string> expected(kKeys.begin(), kKeys.end());
    // "Actor": the plain game actor; "Camera": the engine's camera.
    expected.erase(expected.begin(), expected.begin() + 2);
    // The player, the creatures and what they carry.
    for (const char* built : {"Player", "EnemyAI", "TestEnemyAI", "HumanAI", "EnemyWeapon", "EnemyAccessory"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    // The devices and level actors.
    for (const char* built :
         {"DeviceAI", "BulletAI", "CoverObject", "LevelExitObject", "RCDevice", "GeneratorObject", "MPGeneratorObject",
          "AlarmBox", "TurretObject", "AITarget", "AIMarker", "FallDeathRegion", "Door", "Sky", "Lock2D", "GameModeInfo"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    // The thrown weapons, the flamethrower, the gravity disrupter and the objects they leave.
    for (const char* built : {"SpikedMine", "SpikedMineObject", "DarkMatterCube", "DarkMatterObject", "FlameThrower",
                              "NapalmGelObject", "GravityDisrupter", "GuidedDevice", "GuidedDeviceObject"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    // The player's cinema camera and its corpse.
    for (const char* built : {"CinemaCameraAttractor", "DeadPlayer"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    // These are compared with the list's strings directly, so no temporary string is needed.
    for (const char* weapons : {"Weapon Wheel", "WarClubObject", "SniperPistol", "DinoBite", "Shotgun", "SuperShotgun", "KavanPickup"})
        expected.erase(std::find(expected.begin(), expected.end(), weapons));
    // The missiles and the heavy weapons.
    for (const char* built : {"Rocket3Actor", "SwarmBore", "SmartBullet", "RocketLauncher", "MiniGun", "TechWeapon"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    for (const char* bows : {"BowObject", "TechBow", "CrossBow"})
        expected.erase(std::find(expected.begin(), expected.end(), bows));
    // The multiplayer rules' actors.
    for (const char* built : {"SpawnPoint", "FlagSpawnPoint", "DMPlayer", "Flag", "MPPickup", "BagActor", "CompyPlayer", "EmpathyBlast", "RocketPteranadon"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    // The wildlife, the swaying tree and the piles.
    for (const char* built : {"AnimalAI", "GroupAnimalAI", "IndigenousAI", "AquaticAI", "AquaticIndigenousAI",
                              "FlyingIndigenousAI", "SwayingTreeAI", "StackManager", "Stackable"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    // The armed flyer and the bosses.
    for (const char* built : {"FlyingEnemyAI", "TRexAI", "Steracosaur", "PlesiosaurAI", "RiderAI", "MountAI"})
        expected.erase(std::find(expected.begin(), expected.end(), std::string(built)));
    // The player's raptor.
    expected.erase(std::find(expected.begin(), expected.end(), std::string("RidingRaptorAI")));
    // The groups above remove 2 + 6 + 16 + 9 + 2 + 7 + 6 + 3 + 9 + 9 + 6 + 1 = 76 keys, which is
    // the whole list. The expected vector is therefore empty, and any row without a maker fails
    // here by name.
    EXPECT_EQ(waiting, expected);
}

TEST(GameActorFactory, CameraIsTheGamesRowAndNotTheEnginesKind)
{
    Game1 g;
    Level level("test");
    // The actor is not added to the level, so the test owns it and deletes it.
    std::unique_ptr<Actor> camera(g.game->CreateActor(&level, "view", "CAMERA", "cam.msh"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetClassInfo(), &Camera::s_classInfo);
    EXPECT_STREQ(camera->GetName(), "view");
    // The actor keeps the key as the caller spelt it, not the table's "Camera".
    EXPECT_STREQ(camera->typeKey.CStr(), "CAMERA");
    // Asking the engine alone gives null, which proves that the camera above came from the game's
    // own row.
    EXPECT_EQ(g.game->CreateEngineActor(&level, "view", "Camera", nullptr), nullptr) << "no engine kind of that name";
}

TEST(GameActorFactory, FlagSpawnPointMakesTheSpawnPointsClass)
{
    Game1 g;
    Level level("test");
    std::unique_ptr<Actor> point(g.game->CreateActor(&level, "a", "SpawnPoint", nullptr));
    std::unique_ptr<Actor> flagPoint(g.game->CreateActor(&level, "b", "FlagSpawnPoint", nullptr));
    ASSERT_NE(point, nullptr);
    ASSERT_NE(flagPoint, nullptr);
    // The two keys share one class, so only the stored key tells the actors apart.
    EXPECT_EQ(flagPoint->GetClassInfo(), point->GetClassInfo());
    // Without this check the test would also pass if both keys had fallen through to the plain
    // actor.
    EXPECT_NE(flagPoint->GetClassInfo(), &GamePlainActor::s_classInfo);
    EXPECT_STREQ(flagPoint->typeKey.CStr(), "FlagSpawnPoint");
}

TEST(GameActorFactory, EmptyRowsUnknownAndNullKeysMakeThePlainActorWithTheirKey)
{
    Game1 g;
    Level level("test");
    // A row still waiting for its class, while one is left.
    std::vector<std::string> keys = {"Actor", "actor", "Misspelt", ""};
    // Adds the first row that has no maker and stops there. When every row has one, nothing is
    // added and the four fixed keys are tested alone.
    for (int32_t i = 0; i < GameActorFactory::kRowCount; ++i)
        if (!GameActorFactory::Table()[i].create) {
            keys.push_back(GameActorFactory::Table()[i].key);
            break;
        }
    for (const std::string& name : keys) {
        const char* key = name.c_str();
        std::unique_ptr<Actor> actor(g.game->CreateActor(&level, "thing", key, nullptr));
        ASSERT_NE(actor, nullptr) << key;
        EXPECT_EQ(actor->GetClassInfo(), &GamePlainActor::s_classInfo) << key;
        // The plain actor remembers the key it was asked for, even a misspelt or empty one.
        EXPECT_STREQ(actor->typeKey.CStr(), key) << key;
    }
    // Null is tested apart from the loop because a std::string cannot hold it.
    std::unique_ptr<Actor> none(g.game->CreateActor(&level, "thing", nullptr, nullptr));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetClassInfo(), &GamePlainActor::s_classInfo);
}

TEST(GameActorFactory, AKeyOnlyTheEngineKnowsMakesTheEnginesKind)
{
    Game1 g;
    Level level("test");
    // The engine's row "Widget" asks the screen services the program installs.
    GameScreenServices screen;
    // The world services are global while the screen services live on this test's stack, so the
    // pointer must be taken out again before the test returns.
    GetWorldServices().screen = &screen;
    for (const char* key : {"BoxRegion", "Static Light Point", "Widget"}) {
        // The engine's own product serves as the reference: the game's route must give the same
        // class for the same key.
        std::unique_ptr<Actor> engine(g.game->CreateEngineActor(&level, "a", key, nullptr));
        std::unique_ptr<Actor> made(g.game->CreateActor(&level, "a", key, nullptr));
        ASSERT_NE(made, nullptr) << key;
        EXPECT_EQ(made->GetClassInfo(), engine->GetClassInfo()) << key;
        // Rules out the fallback, in case the engine's route had itself ended in a plain actor.
        EXPECT_NE(made->GetClassInfo(), &GamePlainActor::s_classInfo) << key;
    }
    // Cleared while the object still exists, so later tests do not reach a dead one.
    GetWorldServices().screen = nullptr;
}

TEST(GameActorFactory, AFailedAllocationInAMatchedRowGivesNull)
{
    Game1 g;
    Level level("test");
    // Starts from a copy of the current hooks, so only allocation is replaced and the other hooks
    // go on working.
    MemoryHooks failing = CurrentMemoryHooks();
    failing.Alloc = [](size_t) -> void* { return nullptr; };
    MemoryHooks previous;
    SetMemoryHooks(&previous, &failing);
    // The game and the level were built before the swap, so only this call runs without memory.
    Actor* camera = g.game->CreateActor(&level, "view", "Camera", nullptr);
    MemoryHooks restored;
    // The working hooks go back in before anything is checked; the failing set ends up in a
    // variable that is not read.
    SetMemoryHooks(&restored, &previous);
    EXPECT_EQ(camera, nullptr);
}

// The classes with a cast helper of their own are actors, not the other way
// round; and every helper takes a null actor to null.
TEST(GameActorFactory, CastHelpersClassesAreActorsAndNullStaysNull)
{
    // The helpers return different pointer types, so each null test is evaluated while the table
    // is built and only its result is stored.
    struct Case {
        const char* name;
        const ClassInfo* record;
        bool nullGivesNull;
    };
    const Case cases[] = {
        {"Widget", &Widget::s_classInfo, AsWidget(nullptr) == nullptr},
        {"Deity", &Deity::s_classInfo, AsDeity(nullptr) == nullptr},
        {"RocketLauncher", &RocketLauncher::s_classInfo, AsRocketLauncher(nullptr) == nullptr},
        {"Rocket3Actor", &Rocket3Actor::s_classInfo, AsRocket3Actor(nullptr) == nullptr},
        {"EnemyAI", &EnemyAI::s_classInfo, AsEnemyAI(nullptr) == nullptr},
        {"HumanAI", &HumanAI::s_classInfo, AsHumanAI(nullptr) == nullptr},
        {"TurretObject", &TurretObject::s_classInfo, AsTurretObject(nullptr) == nullptr},
        {"GuidedDeviceObject", &GuidedDeviceObject::s_classInfo, AsGuidedDeviceObject(nullptr) == nullptr},
    };
    for (const Case& c : cases) {
        // The first argument is the class asked about and the second the class being tested, so
        // this reads "is this class an Actor?".
        EXPECT_TRUE(IsKindOf(&Actor::s_classInfo, c.record)) << c.name;
        // The reverse must fail, which also catches a helper class that carries Actor's own
        // record.
        EXPECT_FALSE(IsKindOf(c.record, &Actor::s_classInfo)) << c.name;
        EXPECT_TRUE(c.nullGivesNull) << c.name;
    }
}

} // namespace
