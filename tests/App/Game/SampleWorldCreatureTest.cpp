// The creature of the Meadow in the running game, on the creature's pad
// script, frame by frame: it walks its ping-pong path out of the player's
// view, hears the director's noises at the player (alert 1, then 3), sees
// and targets the player, hunts it along the Meadow's graph, bites it, dies
// of the director's blow, fades, sinks and leaves the level.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "tools/SampleCreatures.h"

namespace {

using Tools::SampleCreature;

// What the creature was at one frame.
struct Seen {
    // Time, player health and alert changes are filled on each recorded frame. The rest keep these
    // defaults while the creature is not in the level, so a check must read `present` before
    // trusting them.
    float time = 0.0f;
    bool present = false;
    Vec3 position{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    int32_t state = 0;
    int32_t behaviour = 0;
    int32_t alert = 0;
    float heard = 0.0f;
    bool targetsThePlayer = false;
    int32_t navNode = -1;
    uint32_t category = 0;
    float alpha = 1.0f;
    int32_t shotsFired = 0;
    float playerHealth = 0.0f;
    float alertChanges = 0.0f;  // the creature's "AlertChange" link counts in M8
};

// The creature's scene, recorded once: every frame of the Meadow until the
// corpse has gone, and what the Meadow's graph says.
struct Scene {
    std::vector<Seen> frames;
    // Stays 0, and the node below -1, when the Meadow has no graph.
    int32_t graphNodes = 0;
    int32_t gateEastNode = -1;
};

// Records the scene through Run. The pad script is installed by pointer, so it is a member and
// lasts as long as the fixture does.
class SampleWorldCreature : public GameFixture {
protected:
    void Customise() override
    {
        std::string error;
        ASSERT_TRUE(script.LoadFile(dir.Path() + "/Data/PadScripts/MeadowCreature.txt", &error)) << error;
        InstallPadScript(&script);
        CalibrateTimeStampClock();
    }

    // Starts the game and records the Meadow's frames until its time
    // reaches `seconds`; false when the Meadow never ran that long.
    bool Run(float seconds, Scene* scene)
    {
        Start();
        // A fatal assertion in a called function only returns from that function, so the failure
        // has to be asked for here and after each frame.
        if (::testing::Test::HasFatalFailure())
            return false;
        Level* meadow = nullptr;
        // The cap ends the loop with false if the Meadow never comes up or its time stops
        // advancing.
        for (int frame = 0; frame < 20000; ++frame) {
            Frame();
            if (::testing::Test::HasFatalFailure())
                return false;
            Level* top = g_game->GetTopLevel();
            // Frames before the Meadow is on top are skipped. Once it has been seen, any other top
            // level, or none, ends the run as a failure, so the recorded frames are one unbroken
            // stretch.
            if (top && PadScript::NamesLevel("Meadow", top->GetName()))
                meadow = top;
            else if (meadow)
                return false;
            if (!meadow)
                continue;
            if (NavData* graph = meadow->GetNavData()) {
                scene->graphNodes = graph->GetNodeCount();
                scene->gateEastNode = graph->FindNearestNode(Vec3{4, 0, 8});
            }
            Seen seen;
            seen.time = meadow->time;
            Player* player = Player::FindFirstInLevel(meadow);
            seen.playerHealth = player ? player->GetHealth() : 0.0f;
            seen.alertChanges = meadow->expressionVariables[8];
            // When the creature is not found the frame is still recorded with `present` false,
            // which is how TheCreatureDiesAndSinks learns the time it went.
            if (EnemyAI* ai = AsEnemyAI(meadow->FindActorByName(SampleCreature::kName))) {
                seen.present = true;
                seen.position = ai->position;
                seen.yaw = ai->orientation.PeekEulerAngles().y;
                seen.state = ai->GetStateId();
                seen.behaviour = ai->m_behaviour.currentId;
                seen.alert = ai->GetAlertLevel();
                seen.heard = ai->m_heardLevel;
                seen.targetsThePlayer = player && ai->GetTarget() == player;
                seen.navNode = ai->m_navNode;
                seen.category = ai->category;
                seen.alpha = ai->GetAlpha();
                seen.shotsFired = ai->m_shotsFired;
            }
            scene->frames.push_back(seen);
            // Tested after the frame is stored, so the last recorded frame is the first one at or
            // past `seconds`.
            if (meadow->time >= seconds)
                return true;
        }
        return false;
    }

    PadScript script;
};

// The angle in radians, 0 to pi, between the creature's front and the direction to (x, z). At the
// origin with yaw 0, the point (0, -1) gives atan2(0, -1) = pi against 0 + pi, so 0: straight
// ahead. The point (0, 1) gives pi: right behind.
float YawOff(const Seen& s, float x, float z)
{
    // The creature's front is -z turned by its yaw.
    const float toward = std::atan2(x - s.position.x, z - s.position.z);
    float off = std::fmod(std::fabs(toward - (s.yaw + 3.14159265f)), 2.0f * 3.14159265f);
    // Takes the shorter way round: a difference of 1.5 pi is really 0.5 pi the other way.
    return off > 3.14159265f ? 2.0f * 3.14159265f - off : off;
}

// Looks only at frames before the first noise, while the creature should be undisturbed:
// patrolling, at alert 0, on a path that keeps x nearly constant and runs along z.
void TheCreaturePatrolsItsPath(const Scene& scene)
{
    float lowestZ = 100.0f, highestX = -100.0f, lowestX = 100.0f;
    float arrivedAt = -1.0f, leftAt = -1.0f;
    std::set<int32_t> states;
    bool facedThePlayer = false;
    for (const Seen& s : scene.frames) {
        if (s.time >= SampleCreature::kNoise)
            break;
        ASSERT_TRUE(s.present);
        EXPECT_EQ(s.behaviour, EnemyAI::kPatrol) << s.time;
        EXPECT_EQ(s.alert, 0) << s.time;
        states.insert(s.state);
        lowestZ = std::min(lowestZ, s.position.z);
        lowestX = std::min(lowestX, s.position.x);
        highestX = std::max(highestX, s.position.x);
        // It stops within its arrival radius of the node.
        const bool atSouth = s.position.z < SampleCreature::kSouthZ + 2.1f;
        if (atSouth && arrivedAt < 0.0f)
            arrivedAt = s.time;
        // Leaving is counted 0.2 further out than arriving, so a small wobble at the arrival
        // radius does not pass for a departure.
        if (arrivedAt >= 0.0f && leftAt < 0.0f && s.position.z > SampleCreature::kSouthZ + 2.3f)
            leftAt = s.time;
        // Facing counts only while it is idle at the south end, within 0.3 radians, about 17
        // degrees. One such frame is enough, since it may still be turning on the others.
        if (atSouth && s.state == EnemyAI::kIdle &&
            YawOff(s, Tools::kMeadowPlayerStartX, Tools::kMeadowPlayerStartZ) < 0.3f)
            facedThePlayer = true;
    }
    EXPECT_GT(lowestX, SampleCreature::kPathX - 0.5f) << "on its path, out of the player's view";
    EXPECT_LT(highestX, SampleCreature::kPathX + 0.5f);
    EXPECT_TRUE(states.count(EnemyAI::kWalk)) << "it walks";
    ASSERT_GE(arrivedAt, 0.0f) << "it reached the south end, lowest z " << lowestZ;
    EXPECT_TRUE(facedThePlayer) << "waiting, it faces the path node's look-at actor";
    // The noise may come before it sets off again. Then there is no departure to measure and the
    // wait goes unchecked.
    if (leftAt >= 0.0f) {
        EXPECT_GE(leftAt - arrivedAt, SampleCreature::kStopTime) << "it waits its stop time, then turns back";
    }
}

void TheCreatureHearsThePlayer(const Scene& scene)
{
    // `present` doubles as the mark that a frame has been caught: each copy is taken once, from
    // the first frame that fits and has the creature in it.
    Seen afterNoise, targeting;
    for (const Seen& s : scene.frames) {
        if (s.time < SampleCreature::kNoise) {
            EXPECT_EQ(s.alert, 0);
            EXPECT_EQ(s.alertChanges, 0.0f);
        } else if (!afterNoise.present) {
            afterNoise = s;
        }
        if (s.targetsThePlayer && !targeting.present)
            targeting = s;
    }
    ASSERT_TRUE(afterNoise.present);
    EXPECT_EQ(afterNoise.heard, 30.0f) << "the noise of 30 heard at level 30";
    EXPECT_EQ(afterNoise.alert, 1);
    EXPECT_EQ(afterNoise.alertChanges, 1.0f) << "cause 47 once";
    EXPECT_FALSE(afterNoise.targetsThePlayer) << "too far to see at alert 0";
    ASSERT_TRUE(targeting.present) << "alert, it sees twice as far: the player";
    EXPECT_GT(targeting.time, afterNoise.time);
    EXPECT_LT(targeting.time, SampleCreature::kNoise + 0.5f);
    EXPECT_EQ(targeting.alert, 3) << "a chosen target";
    // The count goes up once per change, not per level: 0 to 1, then 1 to 3, makes 2.
    EXPECT_EQ(targeting.alertChanges, 2.0f);
}

void TheCreatureHuntsRoundTheGate(const Scene& scene)
{
    std::set<int32_t> huntNodes;
    float huntAt = -1.0f;
    float nearest = 1e9f;
    for (const Seen& s : scene.frames) {
        if (s.time >= SampleCreature::kBlowTime)
            break;
        if (!s.present || s.behaviour != EnemyAI::kHunt)
            continue;
        if (huntAt < 0.0f)
            huntAt = s.time;
        // A negative node means it is on none, so it is left out. That also makes the gate check
        // below fail if the graph was missing and gateEastNode is still -1.
        if (s.navNode >= 0)
            huntNodes.insert(s.navNode);
        const float dx = s.position.x - Tools::kMeadowPlayerStartX, dz = s.position.z - Tools::kMeadowPlayerStartZ;
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }
    ASSERT_GE(huntAt, SampleCreature::kNoise) << "it hunts once it has its target";
    ASSERT_FALSE(huntNodes.empty()) << "along the Meadow's graph";
    for (int32_t node : huntNodes)
        EXPECT_LT(node, scene.graphNodes);
    EXPECT_TRUE(huntNodes.count(scene.gateEastNode)) << "by the east side of the gate";
}

void TheCreatureBitesThePlayer(const Scene& scene)
{
    float attackAt = -1.0f, hurtAt = -1.0f;
    float health = 0.0f;
    int32_t shots = 0;
    for (const Seen& s : scene.frames) {
        if (s.time >= SampleCreature::kBlowTime)
            break;
        if (s.present && s.state == EnemyAI::kAttack && attackAt < 0.0f)
            attackAt = s.time;
        if (s.playerHealth < 100.0f && hurtAt < 0.0f)
            hurtAt = s.time;
        // Overwritten each frame, so it ends as the health on the last frame before the blow, to
        // match the highest shot count.
        health = s.playerHealth;
        shots = std::max(shots, s.shotsFired);
    }
    ASSERT_GE(attackAt, 0.0f) << "the Attack state (48)";
    EXPECT_GT(shots, 0) << "its claw's bites";
    ASSERT_GE(hurtAt, attackAt) << "the bite hurts the player";
    // With bites of 5, three shots must leave exactly 85. A shot that missed, a bite that hurt
    // twice or any other damage breaks the equality.
    EXPECT_EQ(health, 100.0f - float(shots) * SampleCreature::kBiteDamage) << "by 5 a bite, once each";
}

void TheCreatureDiesAndSinks(const Scene& scene)
{
    float deathAt = -1.0f, fadeAt = -1.0f, goneAt = -1.0f;
    float deathY = 0.0f, lowest = 100.0f;
    uint32_t category = 0;
    for (const Seen& s : scene.frames) {
        if (!s.present) {
            // Absence counts as gone only after a death was seen, and only its first frame is
            // kept.
            if (deathAt >= 0.0f && goneAt < 0.0f)
                goneAt = s.time;
            continue;
        }
        if (s.state == EnemyAI::kDeath && deathAt < 0.0f) {
            deathAt = s.time;
            deathY = s.position.y;
        }
        if (deathAt >= 0.0f) {
            // Ends as the category on the corpse's last frame in the level.
            category = s.category;
            lowest = std::min(lowest, s.position.y);
            if (s.alpha < 1.0f && fadeAt < 0.0f)
                fadeAt = s.time;
        }
    }
    ASSERT_GE(deathAt, SampleCreature::kBlowTime) << "the director's blow kills it";
    EXPECT_LT(deathAt, SampleCreature::kBlowTime + 0.2f);
    EXPECT_EQ(category & 0x8000u, 0x8000u) << "a corpse";
    ASSERT_GE(fadeAt, 0.0f);
    // The 0.05 below 3.5 leaves room for times that are only sampled once a frame.
    EXPECT_GE(fadeAt - deathAt, 3.45f) << "it fades and sinks from 3.5 s after it settles";
    EXPECT_LT(lowest, deathY - 0.1f) << "it sank";
    ASSERT_GE(goneAt, 0.0f) << "Limbo, then gone from the level";
    EXPECT_GE(goneAt - deathAt, 5.0f);
    EXPECT_LT(goneAt - deathAt, 6.5f);
}

} // namespace

// One run of the scene serves every check (the run is long: its frames are
// most of this test's time).
TEST_F(SampleWorldCreature, TheCreatureScene)
{
    Scene scene;
    // The recording must reach past the corpse's removal, which therefore has to happen within 6.5
    // s of the blow to be seen at all.
    ASSERT_TRUE(Run(SampleCreature::kBlowTime + 6.5f, &scene));
    {
        // The checks share helpers' plain assertions, so the trace names the one that failed. A
        // fatal failure leaves only its own check, and the later ones still run.
        SCOPED_TRACE("TheCreaturePatrolsItsPath");
        TheCreaturePatrolsItsPath(scene);
    }
    {
        SCOPED_TRACE("TheCreatureHearsThePlayer");
        TheCreatureHearsThePlayer(scene);
    }
    {
        SCOPED_TRACE("TheCreatureHuntsRoundTheGate");
        TheCreatureHuntsRoundTheGate(scene);
    }
    {
        SCOPED_TRACE("TheCreatureBitesThePlayer");
        TheCreatureBitesThePlayer(scene);
    }
    {
        SCOPED_TRACE("TheCreatureDiesAndSinks");
        TheCreatureDiesAndSinks(scene);
    }
}
