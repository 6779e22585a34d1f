#pragma once
// Mesh instances over a real animation pool: animation files from the
// tools' writer in a temporary folder, loaded by name as an actor type names
// them, with the headless log.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Meshes/AnimatedMesh.h"
#include "Shared/System/Meshes/MeshInstance.h"
#include "Shared/World/Anim/Skeleton.h"
#include "Shared/World/Anim/SkeletonStreamLoader.h"
#include "Shared/World/Core/ActorTypes/ActorTypeMode.h"
#include "Support/TempDir.h"
#include "tools/AnimationFileWriter.h"
#include "tools/SkeletonWriter.h"

namespace MeshTest {

// A mesh of either type with nothing to draw.
class PlainMesh : public MeshInstance {
public:
    explicit PlainMesh(int32_t type = kStaticMesh, const PtrVector<AnimationController>& controllers = {})
        : MeshInstance(type, controllers.Begin(), controllers.Count())
    {
    }
    void Render(const Matrix&, uint32_t) override { ++renders; }
    int renders = 0;
};

// An animated mesh that updates as the dynamic mesh does (the step, then
// the bones under an identity root) and draws nothing.
class PlayingMesh : public AnimatedMesh {
public:
    PlayingMesh(const Skeleton* skeleton, TextureNameTable* textures = nullptr)
        : AnimatedMesh(kDynamicMesh, nullptr, 0, skeleton, textures)
    {
    }
    void Render(const Matrix&, uint32_t) override {}
    void Update(float dt, float* before, float* after) override;
    using AnimatedMesh::Update;
};

class Fixture {
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Writes the animation file and returns its path.
    std::string WriteAnimation(const std::string& name, const Tools::AnimationFileWriter& writer, int32_t type = 0);
    // An actor type's animation set of these paths.
    static std::vector<AnimationFiles> Set(const std::vector<std::string>& paths);
    // A handle with no geometry behind it, to watch Finish.
    static AsyncResourceHandle* Handle();
    std::string Log() const { return headless->Stdout(); }
    // A skeleton read from the writer's form (null when refused).
    std::unique_ptr<Skeleton> ReadSkeleton(const Tools::SkeletonWriter& writer);
    // A root and a chain of joints one unit apart up y.
    std::unique_ptr<Skeleton> Chain(int32_t bones);

    Platform::HeadlessBackend* headless;
    TestSupport::TempDir dir;
    SkeletonStreamLoader* loader = nullptr;
};

// Frame f turns bone b by 0.1 (f + 1) (b + 1) about a tilted axis; the
// root moves by `rootStep` per frame on x and by 2 - f on y.
Tools::AnimationFileWriter Walk(int32_t bones, int32_t frames, int32_t rate, float rootStep = 1.0f);

} // namespace MeshTest
