// The soldier scene east of the Meadow's far wall in the running game, on
// the soldier's pad script, frame by frame: the director's door (refused
// while locked, then unlocked and opened, its navigation link with it), the
// soldier taking cover behind the marker and popping up to shoot the
// player, its death in the fall region, and the exit that takes the player
// to the Grotto.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/AI/Level/Door.h"
#include "Game/AI/Level/FallDeathRegion.h"
#include "Game/AI/Level/Sky.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "tools/SampleSoldiers.h"

namespace {

using Tools::SampleSoldier;

// What the scene was at one frame.
struct Seen {
    float time = 0.0f;
    // The door.
    std::string doorMode;
    int32_t doorStatus = -1;
    int32_t locked = -1;
    float doorX = 0.0f;
    bool linkAllowed = false;
    bool routeThrough = false;  // a route from the south node to the north one
    // The soldier.
    bool soldier = false;
    int32_t state = 0;
    int32_t behaviour = 0;
    int32_t alert = 0;
    bool targetsThePlayer = false;
    bool holdsTheMarker = false;
    int32_t shotsFired = 0;
    float yaw = 0.0f;
    // The player and the level.
    Vec3 player{0.0f, 0.0f, 0.0f};
    float playerHealth = 0.0f;
    bool grottoRequested = false;
    // The alarm box, the sentry, the turret and its dummy.
    float alarmChanges = 0.0f;  // the box's "AlarmboxChanged" link counts in M9
    int32_t sentryAlert = -1;
    int32_t sentryBehaviour = 0;
    std::string turretMode;
    bool turretOnTheDummy = false;
    float dummyHealth = 0.0f;
};

// The Grotto's frames: its generator's stones and its sky.
struct GrottoSeen {
    float time = 0.0f;
    int32_t stones[2] = {0, 0};  // of the generator's two slots
    bool hasSky = false;
    Vec3 sky{0.0f, 0.0f, 0.0f};
    Vec3 camera{0.0f, 0.0f, 0.0f};
    bool cameraFollows = false;
};

struct Scene {
    std::vector<Seen> frames;
    std::vector<GrottoSeen> grotto;
    float fallYaw = 0.0f;
    bool grottoRan = false;
    std::string markerState;
};

float Wrap(float angle)
{
    angle = std::fmod(angle, 2.0f * 3.14159265f);
    if (angle > 3.14159265f)
        angle -= 2.0f * 3.14159265f;
    if (angle < -3.14159265f)
        angle += 2.0f * 3.14159265f;
    return angle;
}

class SampleWorldSoldier : public GameFixture {
protected:
    void Customise() override
    {
        std::string error;
        ASSERT_TRUE(script.LoadFile(dir.Path() + "/Data/PadScripts/MeadowSoldier.txt", &error)) << error;
        InstallPadScript(&script);
        CalibrateTimeStampClock();
    }

    // Records `seconds` of the Grotto's frames.
    void RunGrotto(float seconds, Scene* scene)
    {
        using G = Tools::SampleGrottoDevices;
        for (int frame = 0; frame < 1000; ++frame) {
            Level* grotto = g_game->GetTopLevel();
            if (!grotto || grotto->time >= seconds)
                return;
            GrottoSeen seen;
            seen.time = grotto->time;
            grotto->ForEachActor([&](Actor* actor) {
                if (!actor->alive || !actor->GetName())
                    return;
                if (std::string(actor->GetName()) == G::kFirstStone)
                    ++seen.stones[0];
                else if (std::string(actor->GetName()) == G::kSecondStone)
                    ++seen.stones[1];
            });
            if (Actor* sky = grotto->FindActorByName(G::kSkyName)) {
                seen.hasSky = true;
                seen.sky = sky->position;
            }
            if (grotto->GetCameraCount() > 0 && grotto->GetCamera(0)) {
                seen.camera = grotto->GetCamera(0)->position;
                // The Grotto's player's view: the sky goes a little lower.
                seen.cameraFollows = AsPlayerViewCamera(grotto->GetCamera(0)) != nullptr;
            }
            scene->grotto.push_back(seen);
            Frame();
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    // Starts the game and records the Meadow's frames until it has gone
    // and the Grotto runs; false when that never happens.
    bool Run(Scene* scene)
    {
        Start();
        if (::testing::Test::HasFatalFailure())
            return false;
        Level* meadow = nullptr;
        for (int frame = 0; frame < 4000; ++frame) {
            Frame();
            if (::testing::Test::HasFatalFailure())
                return false;
            Level* top = g_game->GetTopLevel();
            if (top && PadScript::NamesLevel("Meadow", top->GetName())) {
                meadow = top;
            } else if (meadow) {
                scene->grottoRan = top && PadScript::NamesLevel("Grotto", top->GetName());
                if (scene->grottoRan)
                    RunGrotto(3.0f, scene);
                return true;
            }
            if (!meadow)
                continue;
            Seen seen;
            seen.time = meadow->time;
            Player* player = Player::FindFirstInLevel(meadow);
            if (player) {
                seen.player = player->position;
                seen.playerHealth = player->GetHealth();
            }
            const LevelRequest& request = g_game->GetPendingRequest();
            seen.grottoRequested = request.IsPending() && PadScript::NamesLevel("Grotto", request.name.CStr());
            if (Door* door = AsDoor(meadow->FindActorByName(SampleSoldier::kDoorName))) {
                seen.doorMode = door->GetModeName() ? door->GetModeName() : "";
                seen.doorStatus = door->doorStatus;
                seen.locked = door->lockedStatus;
                seen.doorX = door->position.x;
            }
            if (NavData* graph = meadow->GetNavData()) {
                seen.linkAllowed =
                    graph->CanTraverse(SampleSoldier::kDoorLink, SampleSoldier::kSouthNode, SampleSoldier::kNorthNode);
                graph->ResetSearch();
                graph->AddGoalNode(SampleSoldier::kNorthNode);
                seen.routeThrough = graph->FindPath(SampleSoldier::kSouthNode, player) &&
                                    graph->GetReachedNode() == SampleSoldier::kNorthNode;
                graph->ResetSearch();
            }
            AIMarker* marker = AsAIMarker(meadow->FindActorByName(SampleSoldier::kMarkerName));
            if (HumanAI* soldier = AsHumanAI(meadow->FindActorByName(SampleSoldier::kName))) {
                seen.soldier = true;
                seen.state = soldier->GetStateId();
                seen.behaviour = soldier->m_behaviour.currentId;
                seen.alert = soldier->GetAlertLevel();
                seen.targetsThePlayer = player && soldier->GetTarget() == player;
                seen.holdsTheMarker = marker && soldier->GetCoverMarker() == marker && marker->GetOccupant() == soldier;
                seen.shotsFired = soldier->m_shotsFired;
                seen.yaw = soldier->orientation.PeekEulerAngles().y;
            }
            seen.alarmChanges = meadow->expressionVariables[9];
            if (HumanAI* sentry = AsHumanAI(meadow->FindActorByName(SampleSoldier::kSentryName))) {
                seen.sentryAlert = sentry->GetAlertLevel();
                seen.sentryBehaviour = sentry->m_behaviour.currentId;
            }
            Actor* dummy = meadow->FindActorByName(SampleSoldier::kDummyName);
            if (dummy)
                seen.dummyHealth = dummy->GetHealth();
            if (TurretObject* turret = AsTurretObject(meadow->FindActorByName(SampleSoldier::kTurretName))) {
                seen.turretMode = turret->GetModeName() ? turret->GetModeName() : "";
                seen.turretOnTheDummy = dummy && turret->GetUser() == dummy;
            }
            if (FallDeathRegion* region = FallDeathRegion::FindFirstInLevel(meadow))
                scene->fallYaw = region->GetFallYaw();
            scene->frames.push_back(seen);
        }
        return false;
    }

    PadScript script;
};

void TheDirectorOpensTheDoor(const Scene& scene)
{
    float openAt = -1.0f, restedAt = -1.0f;
    for (const Seen& s : scene.frames) {
        if (s.time < SampleSoldier::kUnlock) {
            EXPECT_EQ(s.doorStatus, Door::kClosed) << s.time << ": refused while locked";
            EXPECT_EQ(s.locked, Door::kLocked) << s.time;
            EXPECT_EQ(s.doorMode, "Idle") << s.time;
        } else if (s.time < SampleSoldier::kOpen) {
            EXPECT_EQ(s.locked, Door::kUnlocked) << s.time;
            EXPECT_EQ(s.doorStatus, Door::kClosed) << s.time;
        } else if (openAt < 0.0f) {
            openAt = s.time;
            EXPECT_EQ(s.doorMode, "Open");
            EXPECT_EQ(s.doorStatus, Door::kOpened);
        } else if (restedAt < 0.0f && s.doorMode == "Idle") {
            restedAt = s.time;
            EXPECT_NEAR(s.doorX, SampleSoldier::kDoorOpenX, 1e-3f) << "at the last node";
        }
        const bool open = s.doorStatus == Door::kOpened;
        EXPECT_EQ(s.linkAllowed, open) << s.time << ": the doorway's link follows the door";
        EXPECT_EQ(s.routeThrough, open) << s.time;
        if (!open) {
            EXPECT_NEAR(s.doorX, SampleSoldier::kDoorX, 1e-3f) << s.time;
        }
    }
    ASSERT_GE(openAt, 0.0f);
    EXPECT_LT(openAt, SampleSoldier::kOpen + 0.05f);
    ASSERT_GE(restedAt, 0.0f) << "it rests at the open end";
    EXPECT_NEAR(restedAt - openAt, SampleSoldier::kDoorSlide, 0.1f);
}

void TheSoldierTakesCoverAndShoots(const Scene& scene)
{
    const Seen* contact = nullptr;
    std::set<int32_t> states;
    int32_t shots = 0;
    bool hit = false;
    float health = -1.0f;
    for (const Seen& s : scene.frames) {
        if (!s.soldier || s.time >= SampleSoldier::kBlowTime)
            break;
        if (!contact && s.targetsThePlayer)
            contact = &s;
        if (contact) {
            EXPECT_EQ(s.alert, 3) << s.time;
            if (s.behaviour == HumanAI::kTakeCover && s.holdsTheMarker)
                states.insert(s.state);
        }
        // A shot's hit takes exactly its damage from the player.
        if (shots > 0 && health - s.playerHealth == SampleSoldier::kShotDamage)
            hit = true;
        shots = s.shotsFired;
        health = s.playerHealth;
    }
    ASSERT_NE(contact, nullptr) << "the soldier sees the player in the doorway";
    EXPECT_GE(contact->time, SampleSoldier::kOpen);
    for (int32_t state : {HumanAI::kCoverSquat, HumanAI::kSquatPopup, HumanAI::kSquatPopupShoot})
        EXPECT_TRUE(states.count(state)) << state << ": in cover behind the marker";
    EXPECT_GE(shots, 2) << "a pop-up and a shot";
    EXPECT_TRUE(hit) << "its shots hurt the player";
}

void TheAlarmBoxRaisesTheSentry(const Scene& scene)
{
    const Seen* sounded = nullptr;
    float alerted = -1.0f;
    for (const Seen& s : scene.frames) {
        if (alerted < 0.0f && s.alert == 3)
            alerted = s.time;
        if (!sounded && s.alarmChanges > 0.0f)
            sounded = &s;
        if (alerted < 0.0f) {
            EXPECT_EQ(s.sentryAlert, 0) << s.time;
        }
    }
    ASSERT_GE(alerted, 0.0f);
    ASSERT_NE(sounded, nullptr) << "cause 49";
    EXPECT_NEAR(sounded->time, alerted, 0.05f) << "as the soldier is fully alert";
    EXPECT_EQ(sounded->alarmChanges, 1.0f);
    EXPECT_EQ(sounded->sentryAlert, 1);
    EXPECT_EQ(sounded->sentryBehaviour, EnemyAI::kWander);
}

void TheTurretShootsTheDummy(const Scene& scene)
{
    float aimedAt = -1.0f, firedAt = -1.0f;
    float health = -1.0f, lowest = 1e9f;
    for (const Seen& s : scene.frames) {
        if (s.alarmChanges == 0.0f) {
            EXPECT_EQ(s.turretMode, "Inactive") << s.time << ": the alarm wakes it";
            health = s.dummyHealth;
            continue;
        }
        if (aimedAt < 0.0f && s.turretOnTheDummy)
            aimedAt = s.time;
        if (firedAt < 0.0f && s.turretMode == "Fire") {
            firedAt = s.time;
            EXPECT_TRUE(s.turretOnTheDummy);
        }
        lowest = std::min(lowest, s.dummyHealth);
    }
    ASSERT_GE(aimedAt, 0.0f) << "the dummy, of AI type 2, within its radius";
    ASSERT_GE(firedAt, aimedAt);
    EXPECT_LT(lowest, health) << "the shots hit the dummy";
}

void TheSoldierFallsForward(const Scene& scene)
{
    const Seen* death = nullptr;
    for (const Seen& s : scene.frames)
        if (s.soldier && s.state == HumanAI::kFallForwardDeath) {
            death = &s;
            break;
        }
    ASSERT_NE(death, nullptr) << "killed in the fall region";
    EXPECT_GE(death->time, SampleSoldier::kBlowTime);
    EXPECT_LT(death->time, SampleSoldier::kBlowTime + 0.1f);
    EXPECT_NEAR(Wrap(death->yaw - scene.fallYaw), 0.0f, 1e-3f) << "facing the region's fall yaw";
}

void TheLevelExitLoadsTheGrotto(const Scene& scene)
{
    const Seen* inside = nullptr;
    for (const Seen& s : scene.frames) {
        const float dx = s.player.x - SampleSoldier::kDoorX, dz = s.player.z - SampleSoldier::kExitZ;
        if (dx * dx + dz * dz < SampleSoldier::kExitRadius * SampleSoldier::kExitRadius) {
            inside = &s;
            break;
        }
        EXPECT_FALSE(s.grottoRequested) << s.time;
    }
    ASSERT_NE(inside, nullptr) << "the script walks the player into the exit";
    EXPECT_TRUE(inside->grottoRequested) << "in the frame it enters";
    EXPECT_LT(inside->time, 20.0f) << "before the director's own switch";
    EXPECT_TRUE(scene.grottoRan);
}

void TheGrottoGeneratorSpawnsInTurn(const Scene& scene)
{
    using G = Tools::SampleGrottoDevices;
    std::vector<int32_t> order;
    int32_t before[2] = {0, 0};
    float first = -1.0f;
    for (const GrottoSeen& s : scene.grotto) {
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_LE(s.stones[slot] - before[slot], 1) << s.time << ": one stone a spawn";
            for (int32_t n = before[slot]; n < s.stones[slot]; ++n)
                order.push_back(slot);
            before[slot] = s.stones[slot];
        }
        if (first < 0.0f && !order.empty())
            first = s.time;
    }
    ASSERT_GE(first, 0.0f);
    EXPECT_NEAR(first, G::kWait, 0.05f) << "after its wait";
    EXPECT_EQ(order, (std::vector<int32_t>{0, 0, 1, 0, 0, 1})) << "quantities 2 and 1 in turn, six in all";
}

void TheSkyFollowsTheCamera(const Scene& scene)
{
    using G = Tools::SampleGrottoDevices;
    ASSERT_GE(scene.grotto.size(), 2u);
    int32_t checked = 0;
    for (size_t i = 1; i < scene.grotto.size(); ++i) {
        const GrottoSeen& s = scene.grotto[i];
        ASSERT_TRUE(s.hasSky);
        // Placed as the last frame drew: at the camera, lowered by its Y
        // (and a little more under a player's view).
        EXPECT_NEAR(s.sky.x, s.camera.x, 1e-3f) << s.time;
        EXPECT_NEAR(s.sky.y, s.camera.y - G::kSkyDrop - (s.cameraFollows ? Sky::kFollowDrop : 0.0f), 1e-3f)
            << s.time;
        EXPECT_NEAR(s.sky.z, s.camera.z, 1e-3f) << s.time;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace

// One run of the scene serves every check.
TEST_F(SampleWorldSoldier, TheSoldierScene)
{
    Scene scene;
    ASSERT_TRUE(Run(&scene));
    const std::pair<const char*, void (*)(const Scene&)> checks[] = {
        {"TheDirectorOpensTheDoor", TheDirectorOpensTheDoor},
        {"TheSoldierTakesCoverAndShoots", TheSoldierTakesCoverAndShoots},
        {"TheAlarmBoxRaisesTheSentry", TheAlarmBoxRaisesTheSentry},
        {"TheTurretShootsTheDummy", TheTurretShootsTheDummy},
        {"TheSoldierFallsForward", TheSoldierFallsForward},
        {"TheLevelExitLoadsTheGrotto", TheLevelExitLoadsTheGrotto},
        {"TheGrottoGeneratorSpawnsInTurn", TheGrottoGeneratorSpawnsInTurn},
        {"TheSkyFollowsTheCamera", TheSkyFollowsTheCamera}};
    for (const auto& [name, check] : checks) {
        SCOPED_TRACE(name);
        check(scene);
    }
}


