// The soldiers' cover and their frame, beside their peers.
//
// Soldiers/CoverSearch: one soldier (COVERRADIUS 10) among 1,000 cover
// markers of its level, 50 of them within the radius and half of those held
// by other soldiers, a target 40 ahead; each round gives up its cover and
// searches again (HumanAI::CoverSearch: the occupant, leash, kind and cover
// status tests). Beside it, Soldiers/PlainLoop walks the same markers with
// the same distance filter and keeps the nearest. Goal: at most 2x.
//
// Soldiers/TakeCoverFrame: 100 soldiers in TakeCover on the walled floor of
// bench_ActorMoves, each behind its own squat marker with a target ahead,
// popping up and squatting again (the headless run has no animations, so a
// pop-up's end is called every 0.5 s), with SwitchCollision on two sphere
// parts and a torso and head flinch running (no meshes either: the two
// flinch callbacks are called once a frame as a mesh would). Beside it,
// Soldiers/CreatureAttackFrame: 100 creatures (EnemyAI) in Attack on the
// same floor with their targets. Goal: at most 1.5x.
//
// Figures are microseconds of the thread's CPU time (the machine is shared),
// the median of the rounds: per search, and per actor per frame.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchFigures.h"
#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <cmath>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMarkers = 1000;
constexpr int kNear = 50;
constexpr float kRadius = 10.0f;

void DropLine(const char*) {}

AIMarker* AddMarker(Level& level, const Vec3& at)
{
    auto* marker = new AIMarker("cover", "AIMarker", "");
    marker->markerType = AIMarker::kCover;
    marker->stepOutDir = 3;
    marker->coverMinRange = 0.0f;
    marker->SetPosition(at);
    Level::AddAndInitialiseActor(&level, marker, nullptr);
    marker->on = 1;
    return marker;
}

HumanAI* AddSoldier(Level& level, const Vec3& at)
{
    auto* soldier = new HumanAI("soldier", "HumanAI", "");
    soldier->SetMaxHealth(100.0f);
    soldier->SetHealth(100.0f, false, false);
    soldier->SetPosition(at);
    Level::AddAndInitialiseActor(&level, soldier, nullptr);
    soldier->on = 1;
    return soldier;
}

// The soldier at the origin, its target 40 ahead, the markers around it.
struct CoverField {
    CoverField()
    {
        SetTextOutput(DropLine, nullptr);
        soldier = AddSoldier(level, Vec3{0.0f, 0.0f, 0.0f});
        soldier->m_coverRadius = kRadius;
        target = AddSoldier(level, Vec3{0.0f, 0.0f, -40.0f});
        soldier->SetTarget(target);
        soldier->m_coverActive = 1;
        std::vector<HumanAI*> holders;
        for (int i = 0; i < kMarkers; ++i) {
            // The first 50 on a ring within the radius, the rest beyond it.
            const float ring = i < kNear ? 2.0f + 7.0f * float(i) / float(kNear) : 12.0f + float(i % 90);
            const float angle = float(i) * 2.3999632f;
            AIMarker* marker = AddMarker(level, Vec3{ring * std::sin(angle), 0.0f, ring * std::cos(angle)});
            markers.push_back(marker);
            if (i < kNear && i % 2 == 0) {
                HumanAI* holder = AddSoldier(level, marker->position + Vec3{0.0f, 0.0f, 0.5f});
                marker->SetOccupant(holder);
            }
        }
    }
    ~CoverField()
    {
        level.directory.DeleteAll();
        ResetTextOutput();
    }
    Level level{"cover"};
    HumanAI* soldier = nullptr;
    HumanAI* target = nullptr;
    std::vector<AIMarker*> markers;
};

void CoverSearch(benchmark::State& state)
{
    StartRunTime();
    BenchGame game(kFrame);
    CoverField field;
    std::vector<double> perSearch;
    int found = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < 100; ++i) {
            field.soldier->ReleaseCoverMarker();
            field.soldier->m_coverSearchState = HumanAI::kNotSearched;
            field.soldier->CoverSearch();
        }
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        perSearch.push_back(seconds * 1e6 / 100.0);
        found += field.soldier->GetCoverMarker() != nullptr;
    }
    state.counters["found"] = found > 0 ? 1.0 : 0.0;
    state.counters["us/search"] = Median(perSearch);
}

void PlainLoop(benchmark::State& state)
{
    StartRunTime();
    BenchGame game(kFrame);
    CoverField field;
    std::vector<double> perSearch;
    AIMarker* kept = nullptr;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < 100; ++i) {
            const Vec3 at = field.soldier->position;
            AIMarker* best = nullptr;
            float bestDistance = 0.0f;
            for (AIMarker* marker : field.markers) {
                const float d = (marker->position - at).LengthSquared();
                if (d > kRadius * kRadius)
                    continue;
                if (!best || d < bestDistance) {
                    best = marker;
                    bestDistance = d;
                }
            }
            kept = best;
            benchmark::DoNotOptimize(kept);
        }
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        perSearch.push_back(seconds * 1e6 / 100.0);
    }
    state.counters["us/search"] = Median(perSearch);
}

// ---- The frames ----

constexpr int kFighters = 100;

void Frame(benchmark::State& state, bool soldiers)
{
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    BenchGame game(kFrame);
    SeedRandom(7);
    WalledLevel arena;
    Level& level = arena.level;
    std::vector<EnemyAI*> fighters;
    for (int i = 0; i < kFighters; ++i) {
        const Vec3 at{-180.0f + float(i % 10) * 36.0f, 0.0f, -150.0f + float(i / 10) * 30.0f};
        EnemyAI* fighter = soldiers ? new HumanAI("soldier", "HumanAI", "") : new EnemyAI("creature", "EnemyAI", "");
        fighter->SetMaxHealth(1e9f);
        fighter->SetHealth(1e9f, false, false);
        fighter->category = 0x20;
        fighter->collideMask = 2;
        fighter->SetPosition(at);
        Level::AddAndInitialiseActor(&level, fighter, nullptr);
        fighter->on = 1;
        fighter->m_ignorePlayer = 1;
        fighter->SetVisualAndBounds(nullptr);
        // Its target: a still creature 12 ahead.
        auto* target = new EnemyAI("target", "EnemyAI", "");
        target->SetMaxHealth(1e9f);
        target->SetHealth(1e9f, false, false);
        target->SetPosition(at + Vec3{0.0f, 0.0f, -12.0f});
        Level::AddAndInitialiseActor(&level, target, nullptr);
        target->on = 1;
        target->m_ignorePlayer = 1;
        target->ForceBehaviour(EnemyAI::kDoNothing);
        fighter->SetTarget(target);
        fighter->m_targetVisible = 1;
        if (auto* soldier = AsHumanAI(fighter)) {
            soldier->m_coverRadius = 5.0f;
            soldier->m_switchCollision = 1;
            soldier->collisionShapes = new CollisionShapeList();
            soldier->collisionShapes->AddSphere(0.5f);
            soldier->collisionShapes->AddSphere(0.3f);
            soldier->m_torsoFlinchBone = 2;
            soldier->m_headFlinchBone = 3;
            soldier->m_minCoverShots = 2;
            soldier->m_maxCoverShots = 2;
            AddMarker(level, at + Vec3{0.0f, 0.0f, -0.5f});
            soldier->ForceBehaviour(HumanAI::kTakeCover);
        } else {
            fighter->ForceBehaviour(EnemyAI::kAttackBehaviour);
        }
        fighters.push_back(fighter);
    }
    Matrix bone;
    bone.SetIdentity();
    auto popOut = [&] {
        for (EnemyAI* fighter : fighters) {
            auto* soldier = AsHumanAI(fighter);
            if (!soldier)
                continue;
            const int32_t id = soldier->GetStateId();
            const bool popping = id == HumanAI::kSquatPopup || id == HumanAI::kSquatPopupShoot;
            if (popping && soldier->modeState && soldier->modeState->timeInMode > 0.5f)
                soldier->OnAnimationEnd();
            if (soldier->m_flinchFrame >= HumanAI::kFlinchFrames)
                soldier->m_flinchFrame = 0;
            benchmark::DoNotOptimize(soldier->FlinchBone(bone, soldier->m_torsoFlinchBone));
            benchmark::DoNotOptimize(soldier->FlinchBone(bone, soldier->m_headFlinchBone));
        }
    };
    for (int i = 0; i < 60; ++i) {
        level.Update(kFrame);
        popOut();
    }
    std::vector<double> perActor;
    int popping = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        level.Update(kFrame);
        popOut();
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        perActor.push_back(seconds * 1e6 / kFighters);
        for (EnemyAI* fighter : fighters)
            popping += fighter->GetStateId() == HumanAI::kSquatPopup ||
                       fighter->GetStateId() == HumanAI::kSquatPopupShoot;
    }
    state.counters["us/actor"] = Median(perActor);
    state.counters["popping"] = double(popping) / double(state.iterations() * kFighters);
    arena.Clear();
    ResetTextOutput();
}

void TakeCoverFrame(benchmark::State& state)
{
    Frame(state, true);
}

void CreatureAttackFrame(benchmark::State& state)
{
    Frame(state, false);
}

} // namespace

BENCHMARK(CoverSearch)->Name("Soldiers/CoverSearch")->UseManualTime()->MinTime(0.5);
BENCHMARK(PlainLoop)->Name("Soldiers/PlainLoop")->UseManualTime()->MinTime(0.5);
BENCHMARK(TakeCoverFrame)->Name("Soldiers/TakeCoverFrame")->UseManualTime()->MinTime(1.0);
BENCHMARK(CreatureAttackFrame)->Name("Soldiers/CreatureAttackFrame")->UseManualTime()->MinTime(1.0);
