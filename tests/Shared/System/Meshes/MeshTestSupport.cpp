/*
 * Brings up the engine services that the mesh tests run on and makes their data: animation files,
 * skeletons and load handles. The fixture must exist before a skeleton is read, since that uses
 * the memory manager its constructor creates. Walk computes an animation in memory and
 * WriteAnimation puts it on disk, where a mesh's animation set names it by path.
 */
#include "Shared/System/Meshes/MeshTestSupport.h"

#include <cmath>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/AnimationPool.h"

namespace MeshTest {

Fixture::Fixture() : headless(&Platform::UseHeadless())
{
    // Frame scratch outlives the fixture: the destructor does not take it down, so a later fixture
    // finds it ready and must not initialise it again.
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    CreateMemoryManagerAndPurgeCache(0, 0);
    loader = new SkeletonStreamLoader(GetMemoryManager());
    SkeletonStreamServices::Install(loader);
    CreateAnimationPool();
}

Fixture::~Fixture()
{
    // Teardown runs in the reverse order of setup. The loader is uninstalled before it is deleted,
    // so the services never hold a dangling pointer.
    DestroyAnimationPool();
    SkeletonStreamServices::Install(nullptr);
    delete loader;
    DestroyMemoryManagerAndPurgeCache();
}

std::string Fixture::WriteAnimation(const std::string& name, const Tools::AnimationFileWriter& writer, int32_t type)
{
    return dir.Write(name, writer.Build(type));
}

std::vector<AnimationFiles> Fixture::Set(const std::vector<std::string>& paths)
{
    std::vector<AnimationFiles> set(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        set[i].animationFile = paths[i].c_str();
    return set;
}

AsyncResourceHandle* Fixture::Handle()
{
    return new AsyncResourceHandle("none.msh", 0, 0, nullptr);
}

void PlayingMesh::Update(float dt, float* before, float* after)
{
    // The step comes first so that the bones are evaluated at the new time. Either output pointer
    // may be null.
    UpdateAnimation(dt);
    Matrix identity;
    identity.SetIdentity();
    EvaluateBones(GetBoneMatrices(), identity);
    if (before)
        *before = GetTimeBeforeA();
    if (after)
        *after = GetTimeAfterA();
}

std::unique_ptr<Skeleton> Fixture::ReadSkeleton(const Tools::SkeletonWriter& writer)
{
    std::vector<uint8_t> bytes = writer.Build();
    auto skeleton = std::make_unique<Skeleton>(GetMemoryManager());
    Iff iff;
    iff.openMemory("hero.msh", bytes.data(), bytes.size());
    // Any result but 1 counts as a refusal, and the half-read skeleton is dropped.
    if (skeleton->Read(iff) != 1)
        skeleton.reset();
    return skeleton;
}

std::unique_ptr<Skeleton> Fixture::Chain(int32_t bones)
{
    Tools::SkeletonWriter writer;
    // The root is added whatever the count, so Chain(0) and Chain(1) both give one joint.
    writer.AddJoint(-1, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 1; i < bones; ++i)
        writer.AddJoint(int16_t(i - 1), 0.0f, 1.0f, 0.0f);
    return ReadSkeleton(writer);
}

Tools::AnimationFileWriter Walk(int32_t bones, int32_t frames, int32_t rate, float rootStep)
{
    Tools::AnimationFileWriter w(bones, rate);
    w.SetTranslated(0, true);
    const float k = 1.0f / std::sqrt(3.0f);
    for (int32_t f = 0; f < frames; ++f) {
        Tools::AnimationFileWriter::Frame frame = w.EmptyFrame();
        for (int32_t b = 0; b < bones; ++b) {
            // Counting frames from f + 1 makes even frame 0 turned: bone 0 starts at 0.1, and bone
            // 1 in frame 3 is at 0.1 x 4 x 2 = 0.8 radians.
            float angle = 0.1f * float(f + 1) * float(b + 1);
            float s = std::sin(angle / 2), c = std::cos(angle / 2);
            frame.rotations[size_t(b)] = {k * s, k * s, -k * s, c};
            frame.translations[size_t(b)] = {rootStep * float(f), 2.0f - float(f), 0.0f};
        }
        w.AddFrame(frame);
    }
    return w;
}

} // namespace MeshTest
