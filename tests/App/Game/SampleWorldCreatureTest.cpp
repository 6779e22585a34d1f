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

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "tools/SampleCreatures.h"

namespace {

using Tools::SampleCreature;

// What the creature was at one frame.
struct Seen {
    float time = 0.0f;
    bool present = false;
    Vec3 position{0.0f, 0.0f, 0.0f};
    int32_t state = 0;
    int32_t behaviour = 0;
    int32_t alert = 0;
    float heard = 0.0f;
    bool targetsThePlayer = false;
    int32_t navNode = -1;
    uint32_t category = 0;
    float alpha = 1.0f;
    float playerHealth = 0.0f;
    float alertChanges = 0.0f;  // the creature's "AlertChange" link counts in M8
};

class SampleWorldCreature : public GameFixture {
protected:
    void Customise() override
    {
        std::string error;
        ASSERT_TRUE(script.LoadFile(dir.Path() + "/Data/PadScripts/MeadowCreature.txt", &error)) << error;
        InstallPadScript(&script);
        // A sixtieth of a second of the game's time a frame.
        CalibrateTimeStampClock();
    }

    void TearDown() override
    {
        GameFixture::TearDown();
        InstallPadScript(nullptr);
    }

    // Starts the game and runs frames until the Meadow's time reaches
    // `seconds`, telling `each` what the creature is after every frame of
    // the Meadow; false when the Meadow never ran that long.
    bool Run(float seconds, const std::function<void(const Seen&)>& each)
    {
        Start();
        if (::testing::Test::HasFatalFailure())
            return false;
        Level* meadow = nullptr;
        for (int frame = 0; frame < 20000; ++frame) {
            Frame();
            if (::testing::Test::HasFatalFailure())
                return false;
            Level* top = g_game->GetTopLevel();
            if (top && PadScript::NamesLevel("Meadow", top->GetName()))
                meadow = top;
            else if (meadow)
                return false;
            if (!meadow)
                continue;
            Seen seen;
            seen.time = meadow->time;
            Player* player = Player::FindFirstInLevel(meadow);
            seen.playerHealth = player ? player->GetHealth() : 0.0f;
            seen.alertChanges = meadow->expressionVariables[8];
            if (EnemyAI* ai = AsEnemyAI(meadow->FindActorByName(SampleCreature::kName))) {
                seen.present = true;
                seen.position = ai->position;
                seen.state = ai->GetStateId();
                seen.behaviour = ai->m_behaviour.currentId;
                seen.alert = ai->GetAlertLevel();
                seen.heard = ai->m_heardLevel;
                seen.targetsThePlayer = player && ai->GetTarget() == player;
                seen.navNode = ai->m_navNode;
                seen.category = ai->category;
                seen.alpha = ai->GetAlpha();
                creature = ai;
            }
            this->meadow = meadow;
            each(seen);
            if (meadow->time >= seconds)
                return true;
        }
        return false;
    }

    PadScript script;
    Level* meadow = nullptr;
    EnemyAI* creature = nullptr;
};

float YawOff(const Seen& s, float x, float z, float facing)
{
    // The creature's front is -z turned by its yaw.
    const float toward = std::atan2(x - s.position.x, z - s.position.z);
    float off = std::fmod(std::fabs(toward - (facing + 3.14159265f)), 2.0f * 3.14159265f);
    return off > 3.14159265f ? 2.0f * 3.14159265f - off : off;
}

} // namespace

TEST_F(SampleWorldCreature, TheCreaturePatrolsItsPath)
{
    float lowestZ = 100.0f, highestX = -100.0f, lowestX = 100.0f;
    float arrivedAt = -1.0f, leftAt = -1.0f;
    std::set<int32_t> states;
    bool facedThePlayer = false;
    ASSERT_TRUE(Run(SampleCreature::kFirstNoise - 0.1f, [&](const Seen& s) {
        ASSERT_TRUE(s.present);
        EXPECT_EQ(s.behaviour, EnemyAI::kPatrol) << s.time;
        EXPECT_EQ(s.alert, 0) << s.time;
        states.insert(s.state);
        lowestZ = std::min(lowestZ, s.position.z);
        lowestX = std::min(lowestX, s.position.x);
        highestX = std::max(highestX, s.position.x);
        const bool atSouth = s.position.z < SampleCreature::kSouthZ + 0.6f;
        if (atSouth && arrivedAt < 0.0f)
            arrivedAt = s.time;
        if (arrivedAt >= 0.0f && leftAt < 0.0f && s.position.z > SampleCreature::kSouthZ + 0.8f)
            leftAt = s.time;
        if (atSouth && s.state == EnemyAI::kIdle &&
            YawOff(s, Tools::kMeadowPlayerStartX, Tools::kMeadowPlayerStartZ, creature->orientation.PeekEulerAngles().y) <
                0.3f)
            facedThePlayer = true;
    }));
    EXPECT_GT(lowestX, SampleCreature::kPathX - 0.5f) << "on its path, out of the player's view";
    EXPECT_LT(highestX, SampleCreature::kPathX + 0.5f);
    EXPECT_TRUE(states.count(EnemyAI::kWalk)) << "it walks";
    ASSERT_GE(arrivedAt, 0.0f) << "it reached the south end, lowest z " << lowestZ;
    EXPECT_TRUE(facedThePlayer) << "waiting, it faces the path node's look-at actor";
    if (leftAt >= 0.0f) {
        EXPECT_GE(leftAt - arrivedAt, SampleCreature::kStopTime) << "it waits its stop time, then turns back";
    }
}

TEST_F(SampleWorldCreature, TheCreatureHearsThePlayer)
{
    Seen afterFirst, afterSecond;
    float targetAt = -1.0f;
    ASSERT_TRUE(Run(SampleCreature::kSecondNoise + 2.0f, [&](const Seen& s) {
        if (s.time < SampleCreature::kFirstNoise) {
            EXPECT_EQ(s.alert, 0);
            EXPECT_EQ(s.alertChanges, 0.0f);
        }
        if (s.time >= SampleCreature::kFirstNoise && s.time < SampleCreature::kSecondNoise && !afterFirst.present)
            afterFirst = s;
        if (s.time >= SampleCreature::kSecondNoise && !afterSecond.present)
            afterSecond = s;
        if (s.targetsThePlayer && targetAt < 0.0f)
            targetAt = s.time;
    }));
    ASSERT_TRUE(afterFirst.present);
    EXPECT_EQ(afterFirst.heard, 30.0f) << "the noise of 30 heard at level 30";
    EXPECT_EQ(afterFirst.alert, 1);
    EXPECT_EQ(afterFirst.alertChanges, 1.0f) << "cause 47 once";
    EXPECT_FALSE(afterFirst.targetsThePlayer) << "too far to see without alert 3";
    ASSERT_TRUE(afterSecond.present);
    EXPECT_EQ(afterSecond.alert, 3) << "heard again";
    EXPECT_EQ(afterSecond.alertChanges, 2.0f);
    ASSERT_GE(targetAt, SampleCreature::kSecondNoise) << "then it sees the player and targets it";
}

TEST_F(SampleWorldCreature, TheCreatureHuntsRoundTheGate)
{
    std::set<int32_t> huntNodes;
    float huntAt = -1.0f;
    float nearest = 1e9f;
    ASSERT_TRUE(Run(SampleCreature::kBlowTime - 0.5f, [&](const Seen& s) {
        if (!s.present || s.behaviour != EnemyAI::kHunt)
            return;
        if (huntAt < 0.0f)
            huntAt = s.time;
        if (s.navNode >= 0)
            huntNodes.insert(s.navNode);
        const float dx = s.position.x - Tools::kMeadowPlayerStartX, dz = s.position.z - Tools::kMeadowPlayerStartZ;
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }));
    ASSERT_GE(huntAt, SampleCreature::kSecondNoise) << "it hunts once it has its target";
    NavData* graph = meadow->GetNavData();
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(huntNodes.empty()) << "along the Meadow's graph";
    for (int32_t node : huntNodes)
        EXPECT_LT(node, graph->GetNodeCount());
    // The east side of the gate is its way to the player.
    EXPECT_TRUE(huntNodes.count(graph->FindNearestNode(Vec3{4, 0, 8})));
    EXPECT_LT(nearest, SampleCreature::kCloseRange + 1.0f) << "it came within biting range";
}

TEST_F(SampleWorldCreature, TheCreatureBitesThePlayer)
{
    float attackAt = -1.0f, hurtAt = -1.0f;
    float health = 0.0f;
    ASSERT_TRUE(Run(SampleCreature::kBlowTime - 0.1f, [&](const Seen& s) {
        if (s.present && s.state == EnemyAI::kAttack && attackAt < 0.0f)
            attackAt = s.time;
        if (s.playerHealth < 100.0f && hurtAt < 0.0f)
            hurtAt = s.time;
        health = s.playerHealth;
    }));
    ASSERT_GE(attackAt, 0.0f) << "the Attack state (48)";
    EXPECT_GT(creature->m_shotsFired, 0) << "its claw's bites";
    ASSERT_GE(hurtAt, attackAt) << "the bite hurts the player";
    EXPECT_LT(health, 100.0f);
    EXPECT_EQ(std::fmod(100.0f - health, SampleCreature::kBiteDamage), 0.0f) << "by 5 a bite: " << health;
}

TEST_F(SampleWorldCreature, TheCreatureDiesAndSinks)
{
    float deathAt = -1.0f, fadeAt = -1.0f, goneAt = -1.0f;
    float deathY = 0.0f, lowest = 100.0f;
    uint32_t category = 0;
    ASSERT_TRUE(Run(SampleCreature::kBlowTime + 7.0f, [&](const Seen& s) {
        if (!s.present) {
            if (deathAt >= 0.0f && goneAt < 0.0f)
                goneAt = s.time;
            return;
        }
        if (s.state == EnemyAI::kDeath && deathAt < 0.0f) {
            deathAt = s.time;
            deathY = s.position.y;
        }
        if (deathAt >= 0.0f) {
            category = s.category;
            lowest = std::min(lowest, s.position.y);
            if (s.alpha < 1.0f && fadeAt < 0.0f)
                fadeAt = s.time;
        }
    }));
    ASSERT_GE(deathAt, SampleCreature::kBlowTime) << "the director's blow kills it";
    EXPECT_LT(deathAt, SampleCreature::kBlowTime + 0.2f);
    EXPECT_EQ(category & 0x8000u, 0x8000u) << "a corpse";
    ASSERT_GE(fadeAt, 0.0f);
    EXPECT_GE(fadeAt - deathAt, 3.5f) << "it fades and sinks from 3.5 s after it settles";
    EXPECT_LT(lowest, deathY - 0.1f) << "it sank";
    ASSERT_GE(goneAt, 0.0f) << "Limbo, then gone from the level";
    EXPECT_GE(goneAt - deathAt, 5.0f);
    EXPECT_LT(goneAt - deathAt, 6.5f);
}

TEST_F(SampleWorldCreature, DISABLED_Debug)
{
    int n = 0;
    Run(19.0f, [&](const Seen& s) {
        if (n++ % 15)
            return;
        if (Player* p = Player::FindFirstInLevel(meadow)) {
            std::printf("player cat=%x shapes=%p empty=%d ", p->category, (void*)p->collisionShapes,
                        p->collisionShapes ? int(p->collisionShapes->IsEmpty()) : -1);
            if (creature) {
                ContactRecord contact;
                const Vec3 eye = creature->GetEyePoint();
                bool hit = meadow->CastRay(&contact, creature, 0x40000003, eye, p->position - eye, 0.0f);
                std::printf("eye=(%.1f %.1f %.1f) hit=%d other=%s ", eye.x, eye.y, eye.z, int(hit),
                            hit && contact.m_other ? contact.m_other->GetName() : "-");
            }
        }
        std::printf("t=%.2f pos=(%.2f %.2f %.2f) yaw=%.2f state=%d beh=%d alert=%d heard=%.0f tgt=%d nav=%d cands=%d vis=%d hp=%.0f",
                    s.time, s.position.x, s.position.y, s.position.z,
                    creature ? creature->orientation.PeekEulerAngles().y : 0.0f, s.state, s.behaviour, s.alert, s.heard,
                    int(s.targetsThePlayer), s.navNode, creature ? int(creature->m_targetCandidates.size()) : -1,
                    creature ? int(creature->m_targetVisible) : -1, s.playerHealth), std::printf(" cat=%x alpha=%.2f\n", s.category, s.alpha);
    });
}
