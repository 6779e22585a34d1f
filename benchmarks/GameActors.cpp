// Game actors in a frame, beside the same actors without what the game
// actor base adds.
//
// GameActors/Frame: 1,000 balls with bodies rolling over the walled
// 400 x 400 floor of bench_ActorMoves, colliding with it and with each
// other. As game actors (a test class) each runs a behaviour of a two-row
// table with a three-step think ring, a tenth of them are poisoned, and all
// keep pace along a path behind one leader of AI type 2; as engine actors
// they only roll (bench_ActorMoves' ActorMovesPerFrame). Goal: at most 1.3x.
//
// GameActors/Routes: 100 game actors on the 100 x 100 lattice of
// bench_NavSearch (10 apart, a wall after every tenth column with a gap
// every twenty rows) walk to seeded random goal nodes: every frame they
// track their node, follow their route and steer to the move target, and
// the think ring plans the route. Beside them the same actors steer
// straight at their goals (IgnoreNav). Goal: at most 2x. The route
// searches made are counted per second of the frames' time.
//
// GameActors/Routes/Creatures: 100 creatures (EnemyAI) hunting one target
// on the same lattice, beside GameActors/Routes/Routes in the same run:
// the Hunt behaviour's think ring (route planning, the sight pass,
// the range band, the combat review), the route followed to the target and
// the head tracking it. The target (a creature doing nothing) moves to a
// seeded random node every 5 s, so the hunters plan again. The creatures
// ignore the player (no target gathering: the one target is given). The
// headless frames have no animations and no meshes: the benchmark moves a
// creature in a moving state forward 8 a second as its run would, and calls
// the head's bone hook once a frame as its skeleton would. Goal: at most 2x
// the route walkers.
//
// Figures are microseconds per actor per frame of the thread's CPU time
// (the machine is shared), the median of the rounds.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchFigures.h"
#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/BoneHooks.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Game/Shell/World/GameNavLink.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

const ModeTableRow kStand[] = {{1, "Stand", nullptr, nullptr, nullptr, 0, 0, nullptr},
                               {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};

// ---- GameActors/Frame ----

int32_t Glance(GameActor* actor)
{
    return actor->m_targetVisible == 0 ? 1 : 0;
}

int32_t Count(GameActor* actor)
{
    actor->m_paceStep += 0.0f;
    return 1;
}

const ThinkStepFunction kRing[] = {Glance, Count, GameActor::ThinkCheckTargetVisible, nullptr};

void Roll(GameActor* actor, float)
{
    actor->m_avoidTimer = 0.0f;
}

const BehaviourRow kBehaviours[] = {
    {1, "Roll", nullptr, Roll, nullptr, 0, 0, kRing},
    {2, "Rest", nullptr, nullptr, nullptr, 0, 0, kRing},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

class Roller : public GameActor {
public:
    Roller() : GameActor("ball", "Roller", "") {}
    const BehaviourRow* GetBehaviourTable() override { return kBehaviours; }
};

// A path along x for every pace keeper: open, ten nodes a second apart.
std::unique_ptr<Path> PacePath()
{
    auto path = std::make_unique<Path>();
    path->spline.type = PathSpline::kOpen;
    for (int i = 0; i < 10; ++i) {
        auto* node = new PathNode;
        node->position = Vec3{float(i) * 10.0f, 0.0f, 0.0f};
        node->time = i == 0 ? 0.0f : 1.0f;
        path->spline.AddNode(node);
    }
    path->spline.ComputeTimes();
    path->spline.ComputeTangents();
    return path;
}

void Frame(benchmark::State& state, bool game)
{
    constexpr int kActors = 1000;
    constexpr float kHalf = WalledLevel::kHalf;
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    BenchGame benchGame(kFrame);
    WalledLevel arena;
    Level& level = arena.level;
    std::unique_ptr<Path> path = PacePath();
    std::vector<std::unique_ptr<ActorPathFollower>> followers;

    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-kHalf + 2.0f, kHalf - 2.0f);
    std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
    for (int i = 0; i < kActors; ++i) {
        Actor* ball = game ? static_cast<Actor*>(new Roller) : new Actor("ball", "", "");
        ball->category = 1;
        ball->collideMask = 1 | 2;
        ball->SetPosition(Vec3{place(random), 0.5f, place(random)});
        PhysicsBody* body = ball->GetPhysicsBody();
        body->SetMass(1.0f);
        body->gravity = 1.0f;
        body->velocity = Vec3{speed(random), 0.0f, speed(random)};
        if (game) {
            ball->SetMaxHealth(1e9f);
            ball->SetHealth(1e9f, false, false);
        }
        Level::AddAndInitialiseActor(&level, ball, nullptr);
        ball->SetBoundingRadius(0.5f, true);
        if (auto* roller = AsGameActor(ball)) {
            roller->EnterModeRow(&kStand[0]);
            roller->on = 1;
            roller->SetBehaviour(1 + i % 2, false);
            if (i == 0) {
                roller->SetKavanAIType(GameActor::kPaceLeader);
            } else {
                followers.push_back(std::make_unique<ActorPathFollower>());
                followers.back()->SetPath(path.get());
                followers.back()->time = 2.0f;
                roller->GetExtras()->pathFollower = followers.back().get();
                roller->m_psmOnOff = 1;
                roller->m_psmPos = 3.0f;
                roller->m_psmAccel = 0.001f;
                roller->m_psmDecel = 0.001f;
            }
            if (i % 10 == 5) {
                // Poisoned for the whole run.
                roller->TakeDamage(DamageInfo(0.0f, GameActor::kPoisoningHit), true);
                roller->m_poisonStartDelay = 0.0f;
                roller->m_poisonTimeLeft = 1e9f;
            }
        }
    }
    for (int i = 0; i < 10; ++i)
        level.Update(kFrame);
    if (!level.actorGrid || !level.actorGrid->IsEnabled()) {
        state.SkipWithError("the level's actor grid is not built");
        return;
    }
    const std::vector<Vec3> before = arena.Positions();
    std::vector<double> perActor;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        level.Update(kFrame);
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        perActor.push_back(seconds * 1e6 / kActors);
    }
    state.counters["moved"] = arena.MovedShare(before);
    state.counters["us/actor"] = Median(perActor);
    for (Actor* a = level.directory.GetHead(); a; a = a->siblingNext)
        if (a->extras)
            a->extras->pathFollower = nullptr;
    arena.Clear();
    ResetTextOutput();
}

void GameActorFrame(benchmark::State& state)
{
    Frame(state, true);
}

void EngineActorFrame(benchmark::State& state)
{
    Frame(state, false);
}

// ---- GameActors/Routes ----

constexpr int kSide = 100;

NavData* Lattice()
{
    auto* data = new NavData;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            auto* node = new NavNode;
            node->position = Vec3{float(x) * 10.0f, 0.0f, float(z) * 10.0f};
            data->AddNode(node);
        }
    auto link = [data](int32_t a, int32_t b) {
        auto* l = new GameNavLink;
        l->startNode = a;
        l->endNode = b;
        const int32_t index = data->AddLink(l) - 1;
        data->GetNode(a)->AddConnection(index);
        data->GetNode(b)->AddConnection(index);
    };
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            const int32_t here = z * kSide + x;
            const bool wall = x % 10 == 9 && z % 20 != 5;
            if (x + 1 < kSide && !wall)
                link(here, here + 1);
            if (z + 1 < kSide)
                link(here, here + kSide);
        }
    return data;
}

int64_t g_searches = 0;

class RouteWalker : public GameActor {
public:
    explicit RouteWalker(std::mt19937* goals) : GameActor("walker", "Walker", ""), m_goals(goals) {}
    bool CanUseNavLink(NavLink*, int32_t) override { return true; }
    const BehaviourRow* GetBehaviourTable() override { return kWalk; }
    // A search sets the route's completeness: the mark left otherwise
    // counts the searches.
    int32_t PlanRoute() override
    {
        const uint8_t complete = m_routeComplete;
        m_routeComplete = 2;
        const int32_t result = GameActor::PlanRoute();
        if (m_routeComplete == 2)
            m_routeComplete = complete;
        else
            ++g_searches;
        return result;
    }
    void NewGoal()
    {
        std::uniform_int_distribution<int32_t> pick(0, kSide * kSide - 1);
        const int32_t node = pick(*m_goals);
        SetMoveGoal(Vec3{float(node % kSide) * 10.0f, 0.0f, float(node / kSide) * 10.0f});
    }

private:
    static void Walk(GameActor* actor, float dt)
    {
        auto* walker = static_cast<RouteWalker*>(actor);
        const float dx = walker->m_goalPoint.x - walker->position.x;
        const float dz = walker->m_goalPoint.z - walker->position.z;
        if (dx * dx + dz * dz < 4.0f)
            walker->NewGoal();
        walker->UpdateNavNode();
        walker->FollowRoute();
        walker->MoveTowardPoint(walker->m_moveTarget, dt);
    }
    static constexpr ThinkStepFunction kThink[] = {GameActor::ThinkPlanRoute, nullptr};
    static constexpr BehaviourRow kWalk[] = {{1, "Walk", nullptr, Walk, nullptr, 0, 0, kThink},
                                             {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
    std::mt19937* m_goals;
};

void Routes(benchmark::State& state, bool straight)
{
    constexpr int kWalkers = 100;
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    SeedRandom(3);
    BenchGame benchGame(kFrame);
    Level level("routes");
    level.navData = Lattice();
    std::mt19937 goals(17);
    std::uniform_int_distribution<int32_t> start(0, kSide * kSide - 1);
    std::vector<RouteWalker*> walkers;
    for (int i = 0; i < kWalkers; ++i) {
        auto* walker = new RouteWalker(&goals);
        const int32_t node = start(goals);
        walker->SetPosition(Vec3{float(node % kSide) * 10.0f, 0.0f, float(node / kSide) * 10.0f});
        walker->SetMaxHealth(100.0f);
        walker->SetHealth(100.0f, false, false);
        walker->m_ignoreNav = straight ? 1 : 0;
        walker->m_moveSpeed = 8.0f;
        walker->m_yawTurnRate = 6.0f;
        Level::AddAndInitialiseActor(&level, walker, nullptr);
        walker->EnterModeRow(&kStand[0]);
        walker->on = 1;
        walker->SetBehaviour(1, false);
        walker->NewGoal();
        walkers.push_back(walker);
    }
    for (int i = 0; i < 10; ++i)
        level.Update(kFrame);
    g_searches = 0;
    double total = 0.0;
    std::vector<double> perActor;
    for (auto _ : state) {
        const double begin = ThreadSeconds();
        level.Update(kFrame);
        const double seconds = ThreadSeconds() - begin;
        state.SetIterationTime(seconds);
        total += seconds;
        perActor.push_back(seconds * 1e6 / kWalkers);
    }
    state.counters["us/actor"] = Median(perActor);
    state.counters["searches/s"] = total > 0.0 ? double(g_searches) / total : 0.0;
    state.counters["searches/frame"] = double(g_searches) / double(state.iterations());
    level.directory.DeleteAll();
    ResetTextOutput();
}

void RouteWalk(benchmark::State& state)
{
    Routes(state, false);
}

void StraightWalk(benchmark::State& state)
{
    Routes(state, true);
}

// ---- GameActors/Routes/Creatures ----

void CreatureHunt(benchmark::State& state)
{
    constexpr int kHunters = 100;
    constexpr float kRun = 8.0f;
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    SeedRandom(3);
    BenchGame benchGame(kFrame);
    Level level("hunt");
    level.navData = Lattice();
    std::mt19937 nodes(17);
    std::uniform_int_distribution<int32_t> pick(0, kSide * kSide - 1);
    auto nodePoint = [&] {
        const int32_t node = pick(nodes);
        return Vec3{float(node % kSide) * 10.0f, 0.0f, float(node / kSide) * 10.0f};
    };
    auto* target = new EnemyAI("target", "EnemyAI", "");
    target->SetMaxHealth(1e9f);
    target->SetHealth(1e9f, false, false);
    target->SetPosition(nodePoint());
    Level::AddAndInitialiseActor(&level, target, nullptr);
    target->on = 1;
    target->m_ignorePlayer = 1;
    target->SetVisualAndBounds(nullptr);
    target->ForceBehaviour(EnemyAI::kDoNothing);
    std::vector<EnemyAI*> hunters;
    std::vector<int32_t> hooks;
    for (int i = 0; i < kHunters; ++i) {
        auto* hunter = new EnemyAI("creature", "EnemyAI", "");
        hunter->SetMaxHealth(1e9f);
        hunter->SetHealth(1e9f, false, false);
        hunter->SetPosition(nodePoint());
        hunter->m_yawTurnRate = 6.0f;
        Level::AddAndInitialiseActor(&level, hunter, nullptr);
        hunter->on = 1;
        hunter->m_ignorePlayer = 1;
        hunter->SetVisualAndBounds(nullptr);
        BoneControl& head = hunter->GetBoneControl(EnemyAI::kHeadBone);
        head.bone = 0;
        head.yawAxis = 3;
        head.pitchAxis = 1;
        head.yawMin = head.pitchMin = -0.8f;
        head.yawMax = head.pitchMax = 0.8f;
        hooks.push_back(BoneHooks::Register(hunter));
        hunter->SetTarget(target);
        hunter->ForceBehaviour(EnemyAI::kHunt);
        hunters.push_back(hunter);
    }
    Matrix identity;
    identity.SetIdentity();
    const Vec3 zero{0.0f, 0.0f, 0.0f};
    int frame = 0;
    int64_t moving = 0;
    int64_t hunting = 0;
    auto step = [&] {
        if (++frame % 300 == 0)
            target->SetPosition(nodePoint());
        level.Update(kFrame);
        for (size_t i = 0; i < hunters.size(); ++i) {
            EnemyAI* hunter = hunters[i];
            if (hunter->IsMovingState()) {
                hunter->SetPosition(hunter->position + hunter->GetFacingDirection() * (kRun * kFrame));
                ++moving;
            }
            hunting += hunter->m_behaviour.currentId == EnemyAI::kHunt;
            benchmark::DoNotOptimize(EnemyAI::HeadBoneCallback(identity, identity, zero, 0, hooks[i]));
        }
    };
    for (int i = 0; i < 10; ++i)
        step();
    moving = hunting = 0;
    g_searches = 0;
    std::vector<double> perActor;
    for (auto _ : state) {
        const double begin = ThreadSeconds();
        step();
        const double seconds = ThreadSeconds() - begin;
        state.SetIterationTime(seconds);
        perActor.push_back(seconds * 1e6 / kHunters);
    }
    const double samples = double(state.iterations()) * kHunters;
    state.counters["us/actor"] = Median(perActor);
    state.counters["moving"] = double(moving) / samples;
    state.counters["hunting"] = double(hunting) / samples;
    level.directory.DeleteAll();
    ResetTextOutput();
}

BENCHMARK(GameActorFrame)->Name("GameActors/Frame/GameActors")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(EngineActorFrame)->Name("GameActors/Frame/EngineActors")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(RouteWalk)->Name("GameActors/Routes/Routes")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StraightWalk)->Name("GameActors/Routes/Straight")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(CreatureHunt)->Name("GameActors/Routes/Creatures")->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
