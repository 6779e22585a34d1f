// The flying player's frame and the follow camera's look-ahead.
//
// FollowCameraLookAhead: a follow camera circling an actor on the rolling
// terrain of bench_CollisionSweep (100,352 triangles), its steered camera
// collidable, so that every frame casts its five look-ahead probes and the
// ray that keeps it out of the ground (six casts); beside it one ray of the
// same length through the terrain's tree, from the same followed point to
// the camera's places of the same frames.
//
// FollowCameraProbes: the five look-ahead probes of a frame alone, cast one
// by one (0) and together (1), which walks the terrain's tree once for all.
//
// FlightFrame: `Player::UpdateFlight` of a pteranodon rider at rest over a
// floor among eight flight paths of 32 nodes; beside it the eight searches
// for the closest time on those paths from the same point, which the frame
// makes to find its corridor.
//
// The ...Beside benchmarks time the frame and its peer in turns within each
// iteration and report the ratio of their median times ("ratio"): both
// halves see the same load, so the ratio holds steady on a busy machine
// where the two separate benchmarks above drift apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/RollingTerrain.h"
#include "benchmarks/WalledLevel.h"

#include "App/Input/PadState.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Player/FlightPath.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Game/CastRaysTogether.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathList.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

// Times of the two halves of each iteration, and the ratio of their medians.
struct Halves {
    std::vector<double> first;
    std::vector<double> second;

    template <class First, class Second>
    void Time(First&& a, Second&& b)
    {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        a();
        const auto t1 = Clock::now();
        b();
        const auto t2 = Clock::now();
        first.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        second.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    static double Median(std::vector<double>& v)
    {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    void Report(benchmark::State& state, const char* firstName, const char* secondName)
    {
        const double a = Median(first);
        const double b = Median(second);
        state.counters[firstName] = a;
        state.counters[secondName] = b;
        state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
    }
};

// ---- The follow camera over the terrain ----

// The terrain lives to the end of the program: it comes from the engine's
// allocator, which is gone by the time static objects are destroyed.
RollingTerrain::Terrain& Ground()
{
    static auto* terrain = new RollingTerrain::Terrain();
    return *terrain;
}

struct TerrainScene {
    TerrainScene()
    {
        StartRunTime();
        RollingTerrain::Terrain& terrain = Ground();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        game->frameTime = kFrame;
        level = new Level("terrain");
        root = new Actor("[Level]", "", "");
        root->collisionShapes = new CollisionShapeList();
        auto* primitive = new CollisionStaticGeometry(terrain.geometry.get());
        primitive->ComputeBoundingRadius();
        root->collisionShapes->Add(primitive);
        root->category = 2;
        root->collideMask = 1;
        root->stateFlags |= Actor::kStateRideable | Actor::kStateCollides;
        root->GetPhysicsBody()->SetMass(1e30f);
        level->AddActor(root, nullptr);
        level->rootActor = root;
        level->InitialiseAllActors();

        const float x = 500.0f;
        const float z = 500.0f;
        followed = new Actor("followed", "", "");
        Level::AddAndInitialiseActor(level, followed, nullptr);
        followed->SetPosition(Vec3{x, RollingTerrain::Height(x, z) + 1.0f, z});
        camera = new BlendedCamera();
        Level::AddAndInitialiseActor(level, camera, nullptr);
        camera->collisionShapes = new CollisionShapeList();
        camera->collisionShapes->AddSphere(0.25f);
        camera->SetCollidable(true);
        follow = new FollowCamera();
        follow->Follow(followed, -1);
        follow->SetCamera(camera);
        Level::AddAndInitialiseActor(level, follow, nullptr);
        // Into its orbit, then a second of its places for the peer's rays.
        for (int i = 0; i < 120; ++i)
            follow->Update(kFrame);
        for (int i = 0; i < 60; ++i) {
            follow->Update(kFrame);
            places.push_back(follow->position);
        }
    }
    ~TerrainScene()
    {
        level->directory.DeleteAll();
        level->rootActor = nullptr;
        // The level goes before the game whose services it used.
        delete level;
        delete game;
        ResetTextOutput();
    }

    KavanGame* game = nullptr;
    Level* level = nullptr;
    Actor* root = nullptr;
    Actor* followed = nullptr;
    BlendedCamera* camera = nullptr;
    FollowCamera* follow = nullptr;
    std::vector<Vec3> places;
};

void FollowCameraLookAhead(benchmark::State& state)
{
    TerrainScene scene;
    const bool camera = state.range(0) == 1;
    const Vec3 from = scene.followed->position;
    if (scene.follow->m_distance < 20.0f) {
        state.SkipWithError("the follow camera does not keep its distance over the terrain");
        return;
    }
    const StaticGeometry& geometry = *Ground().geometry;
    size_t next = 0;
    CollisionStatistics::Reset();
    for (auto _ : state) {
        if (camera) {
            scene.follow->Update(kFrame);
            // What the steered camera's own update does once it has blended
            // the frame's targets: without it the list grows every frame.
            scene.camera->ClearPositionTargets();
        } else {
            ContactRecord contact;
            benchmark::DoNotOptimize(geometry.RayQuery(contact, from, scene.places[next++ % scene.places.size()] - from));
            benchmark::DoNotOptimize(contact);
        }
    }
    state.counters["us/frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["length"] = double((scene.places[0] - from).Length());
    const CollisionStatistics& counts = CollisionStatistics::Get();
    const double frames = double(state.iterations());
    state.counters["nodes"] = double(counts.nodesVisited) / frames;
    state.counters["faces"] = double(counts.faceSweeps + counts.faceRays) / frames;
}
// 1: the follow camera's frame (six casts); 0: one ray of the same length.
BENCHMARK(FollowCameraLookAhead)->ArgName("camera")->Arg(1)->Arg(0);

// The frame's five probes alone: 0 one by one, 1 together.
void FollowCameraProbes(benchmark::State& state)
{
    TerrainScene scene;
    const bool together = state.range(0) == 1;
    const Vec3 from = scene.followed->position;
    const float rate = FollowCamera::kOrbitRate;
    size_t next = 0;
    for (auto _ : state) {
        const Vec3& at = scene.places[next++ % scene.places.size()];
        Vec3 motions[5];
        for (int i = 0; i < 5; ++i)
            motions[i] = CameraAttractorBase::RotateAboutY(at, from, rate * (0.1f * float(i + 1))) - from;
        ContactRecord hits[5];
        bool found[5];
        if (together) {
            CastRaysTogether(*scene.level, hits, found, nullptr, FollowCamera::kProbeMask, from, motions, 5,
                             FollowCamera::kProbeRadius);
        } else {
            for (int i = 0; i < 5; ++i)
                found[i] = scene.level->CastRay(&hits[i], nullptr, FollowCamera::kProbeMask, from, motions[i],
                                                FollowCamera::kProbeRadius);
        }
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["us/frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FollowCameraProbes)->ArgName("together")->Arg(0)->Arg(1);

// The camera's frame and one ray of the same length in turns.
void FollowCameraBesideRay(benchmark::State& state)
{
    TerrainScene scene;
    const Vec3 from = scene.followed->position;
    const StaticGeometry& geometry = *Ground().geometry;
    size_t next = 0;
    Halves halves;
    for (auto _ : state) {
        halves.Time(
            [&] {
                scene.follow->Update(kFrame);
                scene.camera->ClearPositionTargets();
            },
            [&] {
                ContactRecord contact;
                benchmark::DoNotOptimize(
                    geometry.RayQuery(contact, from, scene.places[next++ % scene.places.size()] - from));
                benchmark::DoNotOptimize(contact);
            });
    }
    halves.Report(state, "camera_us", "ray_us");
}
BENCHMARK(FollowCameraBesideRay);

// ---- The flight frame ----

constexpr int kPaths = 8;
constexpr int kNodes = 32;

// A flight path of the bench: a gentle curve of 32 nodes, ten seconds a
// stretch, its cross values 20 and 10, neither turning nor splined.
class BenchFlightPath : public Path, public FlightPath {
public:
    explicit BenchFlightPath(int index)
    {
        spline.type = PathSpline::kOpen;
        for (int i = 0; i < kNodes; ++i) {
            auto* node = new PathNode();
            const float along = float(i) * 25.0f;
            node->position = Vec3 {float(index - kPaths / 2) * 40.0f + 10.0f * std::sin(along / 60.0f),
                                   30.0f + 3.0f * float(index), 150.0f - along};
            node->time = i ? 10.0f : 0.0f;
            node->crossX = 20.0f;
            node->crossY = 10.0f;
            spline.AddNode(node);
        }
        spline.ComputeTangents();
        spline.ComputeTimes();
    }
    bool IsFlightPath() const override { return true; }
    const PathSpline& GetFlightSpline() const override { return spline; }
    int32_t GetPtp180At(float) const override { return 0; }
    int32_t GetPtSplnAt(float) const override { return 0; }
};

struct FlightScene {
    FlightScene()
    {
        StartRunTime();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        game->frameTime = kFrame;
        arena = new WalledLevel();
        for (int i = 0; i < kPaths; ++i)
            arena->level.GetPaths().Add(new BenchFlightPath(i));
        player = new Player("player", "Player", nullptr);
        PlayerProperties& k = player->Properties();
        k.playerType = Player::kFlying;
        k.ptFrsdstart = 1.0f;
        k.ptFrsdmin = 0.5f;
        k.ptFrsdmax = 2.0f;
        k.ptFrsdacc = 1.0f;
        k.ptFrhacc = k.ptFruacc = 40.0f;
        k.ptFredhacc = k.ptFredvacc = 60.0f;
        k.ptFrhdmp = k.ptFrvdmp = 0.9f;
        k.ptLpwav = 30.0f;
        k.ptFrfgupspd = k.ptFrfgdnspd = k.ptFrfgupamnt = k.ptFrfgdnamnt = 1.0f;
        k.ptFrfgupbln = k.ptFrfgdnbln = 1.0f;
        player->collideMask = 2;
        arena->level.AddActor(player, nullptr);
        player->SetPosition(Vec3 {5.0f, 40.0f, -200.0f});
        player->Initialise();
        player->Setup();
        player->SetMaxHealth(100.0f);
        player->SetHealth(100.0f, false, false);
        ResetPadState();
        for (int i = 0; i < 60; ++i)
            player->UpdateFlight(kFrame);
    }
    ~FlightScene()
    {
        arena->Clear();
        delete arena;
        delete game;
        ResetTextOutput();
    }

    KavanGame* game = nullptr;
    WalledLevel* arena = nullptr;
    Player* player = nullptr;
};

void FlightFrame(benchmark::State& state)
{
    FlightScene scene;
    Player& player = *scene.player;
    if (player.m_flightPaths.size() != size_t(kPaths) || player.IsDead()) {
        char why[96];
        std::snprintf(why, sizeof why, "the flier sees %zu flight paths (dead: %d)", player.m_flightPaths.size(),
                      int(player.IsDead()));
        state.SkipWithError(why);
        return;
    }
    const bool frame = state.range(0) == 1;
    for (auto _ : state) {
        if (frame) {
            player.UpdateFlight(kFrame);
        } else {
            for (const FlightPath* path : player.m_flightPaths) {
                Vec3 at;
                benchmark::DoNotOptimize(path->GetFlightSpline().FindClosestTime(player.position, -1e7f, 1e7f, &at));
                benchmark::DoNotOptimize(at);
            }
        }
    }
    state.counters["us/frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 1: the flight frame; 0: its eight closest-time searches alone.
BENCHMARK(FlightFrame)->ArgName("frame")->Arg(1)->Arg(0);

// The flight frame and its eight searches in turns.
void FlightFrameBesideSearches(benchmark::State& state)
{
    FlightScene scene;
    Player& player = *scene.player;
    if (player.m_flightPaths.size() != size_t(kPaths) || player.IsDead()) {
        state.SkipWithError("the flier does not see its flight paths");
        return;
    }
    Halves halves;
    for (auto _ : state) {
        halves.Time([&] { player.UpdateFlight(kFrame); },
                    [&] {
                        for (const FlightPath* path : player.m_flightPaths) {
                            Vec3 at;
                            benchmark::DoNotOptimize(
                                path->GetFlightSpline().FindClosestTime(player.position, -1e7f, 1e7f, &at));
                            benchmark::DoNotOptimize(at);
                        }
                    });
    }
    halves.Report(state, "frame_us", "searches_us");
}
BENCHMARK(FlightFrameBesideSearches);

} // namespace
