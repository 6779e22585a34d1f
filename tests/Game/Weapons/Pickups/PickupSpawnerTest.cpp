// The multiplayer pickup spawner: which pickup types the mode's arsenal
// allows, the first allowed preferred file placed on its spot, a spawner
// that stays free, the respawn after its time (never at time 0), the
// random start slot and the predator pickup's spawner.
#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "../../Shell/Rules/MatchTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/ActorTypeWriter.h"

namespace {

using MatchTest::Match;

// A pickup type file (binary) of the pickup type; answers its "$/" name.
std::string WritePickup(Match& match, int32_t pickupType)
{
    Tools::ActorTypeDescription type;
    const std::string relative = "Data/Actors/Pickups/P" + std::to_string(pickupType) + ".atr";
    type.name = "$/" + relative;
    type.code = "KavanPickup";
    type.hasVariables = true;
    type.variables = {Tools::PropertyNode::Int("PickupType", pickupType)};
    const std::vector<uint8_t> bytes = Tools::ActorTypeBinary({type});
    match.dir.Write(relative, std::string(bytes.begin(), bytes.end()));
    return type.name;
}

MPPickup* AddSpawner(Match& match, const std::vector<std::string>& files, float respawnTime, int32_t modeFlags = 0)
{
    auto* spawner = new MPPickup("Spawner", "MPPickup", nullptr);
    for (size_t i = 0; i < files.size() && i < 5; ++i)
        spawner->preferred[i] = files[i].c_str();
    spawner->respawnTime = respawnTime;
    spawner->modeFlags = modeFlags;
    spawner->SetPosition({3.0f, 1.0f, -2.0f});
    Level::AddAndInitialiseActor(match.level, spawner, nullptr);
    return spawner;
}

TEST(PickupSpawner, TheArsenalAllowsThePickupTypes)
{
    struct Case {
        uint32_t classes, arsenal, excluded;
        int32_t type;
        bool allowed;
    };
    const Case cases[] = {
        {3, 0x1fff, 0x1, 1, true}, {3, 0x1fff, 0x1, 4, true}, {3, 0x1fff, 0x1, 0, true},
        {3, 0x1fff, 0x1, 23, false}, {3, 0x3fff, 0x1, 4, false}, {3, 0x3fff, 0x1, 27, true},
        {2, 0x1fff, 0, 19, false}, {2, 0x1fff, 0, 44, true}, {0, 0, 0, 53, true}, {0, 0x100, 0x100, 1, false},
        {0, 0x8, 0, 34, true}, {0, 0x800, 0, 26, true}, {0, 0x1000, 0x1000, 33, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPPickup::IsPickupAllowed(c.type, c.classes, c.arsenal, c.excluded), c.allowed)
            << c.type << " " << std::hex << c.arsenal;
}

TEST(PickupSpawner, TheFirstAllowedFileIsPlacedOnceOnItsSpot)
{
    Match match;
    MultiplayerMode* mode = match.Install(new ClassicDeathmatchMode);
    mode->excludedArsenalMask = 0x1;
    const std::string refused = WritePickup(match, 23);
    const std::string allowed = WritePickup(match, 27);
    MPPickup* spawner = AddSpawner(match, {"", refused, allowed}, 5.0f);
    spawner->SetRotationEuler(Vec3 {0.0f, 1.25f, 0.0f});
    EXPECT_EQ(spawner->Respawn(), 1);
    KavanPickup* placed = spawner->GetPlaced();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetPickupType(), 27);
    EXPECT_STREQ(placed->GetName(), "Spawner(Spawned)");
    EXPECT_EQ(placed->GetLevel(), match.level);
    EXPECT_FLOAT_EQ(placed->position.x, 3.0f);
    EXPECT_FLOAT_EQ(placed->position.z, -2.0f);
    Vec3 angles;
    placed->GetRotationEuler(angles);
    EXPECT_FLOAT_EQ(angles.y, 1.25f) << "the spawner's orientation";
    EXPECT_EQ(placed->scale.x, 1.5f);
    EXPECT_EQ(placed->scale.y, 1.5f);
    EXPECT_EQ(placed->scale.z, 1.5f);
    EXPECT_EQ(placed->consumedWhenTaken, 1) << "player option 0";
    EXPECT_EQ(spawner->Respawn(), 0) << "its pickup still lies there";
    // Every file refused, or a spawner kept out of the mode: nothing, free.
    MPPickup* none = AddSpawner(match, {refused, refused}, 5.0f);
    EXPECT_EQ(none->Respawn(), 0);
    EXPECT_EQ(none->occupied, 0);
    MPPickup* outOfMode = AddSpawner(match, {allowed}, 5.0f, MultiplayerMode::kDeathmatch);
    EXPECT_EQ(outOfMode->Respawn(), 0);
}

TEST(PickupSpawner, ATakenPickupComesBackAfterTheRespawnTimeButNeverAtTimeZero)
{
    Match match;
    match.Install(new ClassicDeathmatchMode);
    const std::string file = WritePickup(match, 5);
    MPPickup* timed = AddSpawner(match, {file}, 2.0f);
    MPPickup* once = AddSpawner(match, {file}, 0.0f);
    EXPECT_EQ(once->IsEnabled(), 0);
    for (MPPickup* spawner : {timed, once}) {
        ASSERT_EQ(spawner->Respawn(), 1);
        spawner->GetPlaced()->Destroy();
    }
    match.Flush();
    for (int frame = 0; frame < 30; ++frame)
        match.Frame(0.1f);
    EXPECT_EQ(timed->occupied, 1) << "placed again after 2 s";
    ASSERT_NE(timed->GetPlaced(), nullptr);
    EXPECT_EQ(once->occupied, 0);
    EXPECT_EQ(once->GetPlaced(), nullptr);
}

// The spawner is a game actor by its identity, and is still told apart.
TEST(PickupSpawner, ItSharesTheGameActorsIdentity)
{
    Match match;
    MPPickup* spawner = AddSpawner(match, {}, 0.0f);
    EXPECT_EQ(spawner->GetClassInfo(), &GameActor::s_classInfo);
    EXPECT_EQ(AsGameActor(spawner), spawner);
    EXPECT_EQ(AsMPPickup(spawner), spawner);
    GamePlainActor plain("plain", "GamePlainActor", nullptr);
    EXPECT_EQ(AsMPPickup(&plain), nullptr);
}

TEST(PickupSpawner, ItsTwoStatesShareOnePriority)
{
    Match match;
    match.Install(new ClassicDeathmatchMode);
    MPPickup* spawner = AddSpawner(match, {WritePickup(match, 5)}, 2.0f);
    EXPECT_STREQ(spawner->GetModeName(), "Idle");
    // The countdown's call back leaves it in Respawn; a request that keeps
    // to the priorities may take it back to Idle.
    spawner->OnCountdownExpired(spawner->respawnCountdown);
    ASSERT_STREQ(spawner->GetModeName(), "Respawn");
    EXPECT_TRUE(spawner->SetModeByName("Idle", true));
    EXPECT_STREQ(spawner->GetModeName(), "Idle");
}

TEST(PickupSpawner, TheStartSlotPicksTheFirstNameAtOrAfterIt)
{
    Match match;
    match.Install(new ClassicDeathmatchMode);
    const std::string first = WritePickup(match, 5);
    const std::string fourth = WritePickup(match, 7);
    MPPickup* spawner = AddSpawner(match, {first, "", "", fourth}, 1.0f);
    const int32_t expected[5] = {5, 7, 7, 7, 5};
    for (int32_t start = 0; start < 5; ++start) {
        KavanPickup* made = spawner->ChooseAndCreate(start);
        ASSERT_NE(made, nullptr) << start;
        EXPECT_EQ(made->GetPickupType(), expected[start]) << start;
        delete made;
    }
    // Placed for real: the start is slot 0 without "Random", any of the five with it.
    for (const int32_t random : {0, 1}) {
        spawner->random = random;
        int32_t seen[8] = {};
        for (int32_t round = 0; round < 40; ++round) {
            ASSERT_EQ(spawner->Respawn(), 1);
            ++seen[spawner->GetPlaced()->GetPickupType()];
            spawner->GetPlaced()->Destroy();
            spawner->occupied = 0;
        }
        EXPECT_EQ(seen[5] + seen[7], 40);
        EXPECT_EQ(seen[7] > 0, random == 1) << "slots 1 to 3 lead to the fourth name";
        EXPECT_GT(seen[5], 0) << "slot 0 or 4 to the first";
    }
}

// With "weapons stay" (the mode's player option) a spawned weapon pickup,
// types 23 to 35 (the tech bow the last), stays where it lay when taken;
// the types beside them are used up.
TEST(PickupSpawner, WithWeaponsStayTheWeaponTypesStayWhenTaken)
{
    Match match;
    MultiplayerMode* mode = match.Install(new ClassicDeathmatchMode);
    mode->playerOption = 1;
    GamePlainActor taker("taker", "Actor", nullptr);
    const struct {
        int32_t type;
        bool stays;
    } cases[] = {{22, false}, {23, true}, {29, true}, {35, true}, {36, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        MPPickup* spawner = AddSpawner(match, {WritePickup(match, c.type)}, 1.0f);
        ASSERT_EQ(spawner->Respawn(), 1);
        KavanPickup* placed = spawner->GetPlaced();
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->consumedWhenTaken, c.stays ? 0 : 1);
        placed->OnTaken(&taker);
        EXPECT_EQ(std::string(placed->GetModeName() ? placed->GetModeName() : "") == "Exit", !c.stays);
    }
}

TEST(PickupSpawner, ThePredatorPickupsSpawnerIsTheModes)
{
    Match match;
    PredatorMode* mode = match.Install(new PredatorMode);
    mode->playerOption = 1;
    MPPickup* plain = AddSpawner(match, {WritePickup(match, 30)}, 1.0f);
    MPPickup* predator = AddSpawner(match, {WritePickup(match, 53)}, 1.0f);
    ASSERT_EQ(plain->Respawn(), 1);
    EXPECT_EQ(plain->GetPlaced()->consumedWhenTaken, 0) << "player option set";
    EXPECT_EQ(mode->predatorSpawner.Get(), nullptr);
    ASSERT_EQ(predator->Respawn(), 1);
    EXPECT_EQ(mode->predatorSpawner.Get(), predator);
    // The predator dies by a fall: its pickup comes back at that spawner.
    predator->GetPlaced()->Destroy();
    match.Flush();
    match.Frame(0.1f);
    mode->RespawnPredatorPickup();
    EXPECT_EQ(predator->occupied, 1);
}

} // namespace
