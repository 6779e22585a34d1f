// A creature's skeleton with its procedural bone controls, beside the same
// skeleton without them.
//
// CreatureBones/Controls: a 30-bone figure (a spine tree of 26 bones and a
// tail chain of four) posed from a CED animation, its head and back turning
// toward a watched actor and its four tail bones trailing their target,
// through the creature's bone hooks (EnemyAI::HeadBoneCallback and
// TailBoneCallback, found through BoneHooks) as the skeleton calls them
// while it composes each bone. CreatureBones/Plain poses the same figure
// from the same frames without hooks. Goal: at most 1.5x.
//
// Figures are microseconds of the thread's CPU time (the machine is shared)
// per pose of the whole skeleton, the median of rounds of 100 poses.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchFigures.h"
#include "benchmarks/BenchSupport.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Game/AI/BoneHooks.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Anim/AnimLayer.h"
#include "Shared/World/Anim/AnimState.h"
#include "Shared/World/Anim/Skeleton.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/AnimationFileWriter.h"
#include "tools/SkeletonWriter.h"

namespace {

constexpr int32_t kBones = 30;
constexpr int32_t kFrames = 64;
constexpr int32_t kHead = 7;
constexpr int32_t kBack = 1;
constexpr int32_t kTail = 26;  // the tail's base; its tip is bone 29
constexpr int kPoses = 100;

void DropLine(const char*) {}

std::vector<uint8_t> Animation()
{
    Tools::AnimationFileWriter w(kBones, 30);
    w.SetTranslated(0, true);
    for (int32_t f = 0; f < kFrames; ++f) {
        Tools::AnimationFileWriter::Frame frame = w.EmptyFrame();
        for (int32_t b = 0; b < kBones; ++b) {
            const float angle = 0.4f * std::sin(0.2f * float(f) + 0.3f * float(b));
            const float s = std::sin(angle / 2), c = std::cos(angle / 2);
            frame.rotations[size_t(b)] = {s * 0.6f, s * 0.8f, 0.0f, c};
        }
        frame.translations[0] = {0.05f * float(f), 1.0f, 0.0f};
        w.AddFrame(frame);
    }
    w.SetCed({8, 1, 0.0f, 0.0f, {}, {}});
    return w.Build(1);
}

std::vector<uint8_t> Figure()
{
    Tools::SkeletonWriter w;
    w.AddJoint(-1, 0, 0, 0);
    for (int32_t b = 1; b < kTail; ++b)
        w.AddJoint(int16_t((b - 1) / 2), 0.0f, 0.3f, 0.05f * float(b % 3));
    for (int32_t b = kTail; b < kBones; ++b)
        w.AddJoint(int16_t(b == kTail ? 0 : b - 1), 0.0f, 0.0f, 0.4f);
    return w.Build();
}

void Limit(BoneControl& control, int16_t bone)
{
    control.bone = bone;
    control.yawAxis = 3;
    control.pitchAxis = 1;
    control.yawMin = control.pitchMin = -0.6f;
    control.yawMax = control.pitchMax = 0.6f;
}

void Pose(benchmark::State& state, bool controls)
{
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    BenchGame game(1.0f / 60.0f);
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    MainHeapMemoryManager manager(nullptr, 0);
    const std::vector<uint8_t> animation = Animation();
    const std::vector<uint8_t> figure = Figure();
    SkeletonStream stream(&manager);
    Skeleton skeleton(&manager);
    Iff animationFile;
    animationFile.openMemory("creature.ani", animation.data(), animation.size());
    Iff figureFile;
    figureFile.openMemory("creature.msh", figure.data(), figure.size());
    if (!stream.Load(animationFile) || !skeleton.Read(figureFile)) {
        state.SkipWithError("the figure did not load");
        ResetTextOutput();
        return;
    }

    // The creature, and the actor it watches ahead and to its left.
    Level level("bones");
    auto* creature = new EnemyAI("creature", "EnemyAI", "");
    creature->SetMaxHealth(100.0f);
    creature->SetHealth(100.0f, false, false);
    Level::AddAndInitialiseActor(&level, creature, nullptr);
    auto* watched = new Actor("watched", "", "");
    watched->SetPosition(Vec3{-6.0f, 1.0f, -8.0f});
    Level::AddAndInitialiseActor(&level, watched, nullptr);
    creature->SetLookAtTarget(watched);
    Limit(creature->GetBoneControl(EnemyAI::kHeadBone), kHead);
    Limit(creature->GetBoneControl(EnemyAI::kBackBone), kBack);
    for (int32_t i = 0; i < 4; ++i)
        Limit(creature->GetBoneControl(EnemyAI::kBaseBone + i), int16_t(kTail + i));

    std::vector<BoneHook> hooks(kBones);
    const int32_t value = BoneHooks::Register(creature);
    for (int32_t bone : {kHead, kBack})
        hooks[size_t(bone)] = BoneHook{1, bone, value, &EnemyAI::HeadBoneCallback};
    for (int32_t bone = kTail; bone < kBones; ++bone)
        hooks[size_t(bone)] = BoneHook{1, bone, value, &EnemyAI::TailBoneCallback};

    AnimState animState;
    AnimLayer layer{&stream, &animState};
    std::vector<BonePose> pose(kBones), previous(kBones);
    std::vector<Matrix> bones(kBones);
    Matrix root;
    root.SetIdentity();
    int32_t frame = 0;
    std::vector<double> perPose;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < kPoses; ++i) {
            frame = (frame + 1) % (kFrames - 1);
            animState.frame = frame;
            animState.nextFrame = frame + 1;
            animState.fraction = 0.4f;
            Vec3 t;
            Quaternion r;
            skeleton.EvaluateRoot(t, r, 1, &layer, pose.data(), previous.data(), 0.5f);
            skeleton.EvaluatePose(bones.data(), root, 1, &layer, pose.data(), previous.data(), 0.5f,
                                  controls ? hooks.data() : nullptr);
            benchmark::DoNotOptimize(bones.data());
        }
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        perPose.push_back(seconds * 1e6 / kPoses);
    }
    state.counters["us/pose"] = Median(perPose);
    state.counters["headYaw"] = creature->GetBoneControl(EnemyAI::kHeadBone).smoothedYaw;
    level.directory.DeleteAll();
    ResetTextOutput();
}

void Controls(benchmark::State& state)
{
    Pose(state, true);
}

void Plain(benchmark::State& state)
{
    Pose(state, false);
}

} // namespace

BENCHMARK(Controls)->Name("CreatureBones/Controls")->UseManualTime()->MinTime(0.5);
BENCHMARK(Plain)->Name("CreatureBones/Plain")->UseManualTime()->MinTime(0.5);
