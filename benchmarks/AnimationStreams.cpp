// Decoding of skeletal animation streams: a 40-bone figure with every bone
// rotated and the root translated, 64 frames at 30 per second in CED blocks
// of 8 frames. CedFrameDecode/Ced reads one bone of a new frame each time
// (the cache never holds it: every access decodes the whole frame, every
// bone of its block up to it); frame decodes per second are the items per
// second. The peer, CedFrameDecode/Plain, dequantises every bone of a frame
// of the same animation stored plain. PoseEvaluation samples, blends and
// composes the whole skeleton from a cached CED pair of frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Shared/World/Anim/Skeleton.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "tools/AnimationFileWriter.h"
#include "tools/SkeletonWriter.h"

namespace {

constexpr int32_t kBones = 40;
constexpr int32_t kFrames = 64;

Tools::AnimationFileWriter Figure()
{
    Tools::AnimationFileWriter w(kBones, 30);
    w.SetTranslated(0, true);
    for (int32_t f = 0; f < kFrames; ++f) {
        Tools::AnimationFileWriter::Frame frame = w.EmptyFrame();
        for (int32_t b = 0; b < kBones; ++b) {
            float angle = 0.6f * std::sin(0.2f * float(f) + 0.3f * float(b));
            float s = std::sin(angle / 2), c = std::cos(angle / 2);
            frame.rotations[size_t(b)] = {s * 0.6f, s * 0.8f, 0.0f, c};
        }
        frame.translations[0] = {0.05f * float(f), 1.0f + 0.1f * std::sin(0.4f * float(f)), 0.0f};
        w.AddFrame(frame);
    }
    w.SetCed({8, 1, 0.0f, 0.0f, {}, {}});
    return w;
}

struct Loaded {
    std::vector<uint8_t> bytes;
    MainHeapMemoryManager manager{nullptr, 0};
    std::unique_ptr<SkeletonStream> stream;

    explicit Loaded(int32_t type) : bytes(Figure().Build(type))
    {
        stream = std::make_unique<SkeletonStream>(&manager);
        Iff iff;
        iff.openMemory("figure.ani", bytes.data(), bytes.size());
        if (!stream->Load(iff))
            stream.reset();
        if (!FrameScratch::IsInitialised())
            FrameScratch::Init(1 << 20);
    }
};

void Ced(benchmark::State& state)
{
    Loaded loaded(1);
    if (!loaded.stream) {
        state.SkipWithError("the CED file did not load");
        return;
    }
    int32_t frame = 0;
    for (auto _ : state) {
        Quaternion q;
        // Frames far enough apart that the four cached ones never match.
        frame = (frame + 5) % kFrames;
        loaded.stream->GetRotation(kBones - 1, frame, q);
        benchmark::DoNotOptimize(q);
    }
    if (loaded.stream->GetCacheMissCount() < int32_t(state.iterations() > 1000 ? 1000 : state.iterations()))
        state.SkipWithError("the cache held frames: not every access decoded");
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void Plain(benchmark::State& state)
{
    Loaded loaded(0);
    if (!loaded.stream) {
        state.SkipWithError("the plain file did not load");
        return;
    }
    int32_t frame = 0;
    for (auto _ : state) {
        frame = (frame + 5) % kFrames;
        FrameScratch::PushMark();
        benchmark::DoNotOptimize(loaded.stream->GetRotations(frame));
        FrameScratch::PopMark();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void PoseEvaluation(benchmark::State& state)
{
    Loaded loaded(1);
    MainHeapMemoryManager manager(nullptr, 0);
    Tools::SkeletonWriter chain;
    chain.AddJoint(-1, 0, 0, 0);
    for (int32_t b = 1; b < kBones; ++b)
        chain.AddJoint(int16_t((b - 1) / 2), 0.0f, 0.3f, 0.05f * float(b % 3));
    std::vector<uint8_t> bytes = chain.Build();
    Skeleton skeleton(&manager);
    Iff iff;
    iff.openMemory("figure.msh", bytes.data(), bytes.size());
    if (!loaded.stream || !skeleton.Read(iff)) {
        state.SkipWithError("the figure did not load");
        return;
    }
    AnimState animState;
    animState.frame = 10;
    animState.nextFrame = 11;
    animState.fraction = 0.4f;
    AnimLayer layer{loaded.stream.get(), &animState};
    std::vector<BonePose> pose(kBones), previous(kBones);
    std::vector<Matrix> bones(kBones);
    Matrix root;
    root.SetIdentity();
    for (auto _ : state) {
        Vec3 t;
        Quaternion r;
        skeleton.EvaluateRoot(t, r, 1, &layer, pose.data(), previous.data(), 0.5f);
        skeleton.EvaluatePose(bones.data(), root, 1, &layer, pose.data(), previous.data(), 0.5f, nullptr);
        benchmark::DoNotOptimize(bones.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

} // namespace

BENCHMARK(Ced)->Name("CedFrameDecode/Ced");
BENCHMARK(Plain)->Name("CedFrameDecode/Plain");
BENCHMARK(PoseEvaluation)->Name("PoseEvaluation/Ced40Bones");
