#pragma once
// Test doubles of what actors ask of rendering and particles (mesh
// instances with an animation player, camera views, shadow quads, spawned
// effects), the simulation double's fog records, path followers and actor
// links, and a geometry pool whose meshes are those animated doubles.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Resources/AnimationRequest.h"
#include "Engine/Core/Resources/MeshInstanceInterface.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/VisualServices.h"
#include "Support/TempDir.h"
#include "tests/Engine/Core/ResourceTestDoubles.h"

class Actor;
class Path;

namespace WorldTest {

// A mesh instance with an animation player: every animation lasts
// `length` seconds; a looping one (an even play mode) wraps, another stops
// and finishes.
class FakeAnimatedMesh : public MeshInstanceInterface {
public:
    void Update(float time, uintptr_t a, uintptr_t b) override;
    void Render(uintptr_t a, uintptr_t b) override;
    void PlayAnimation(const AnimationRequest& request) override;
    void ApplyOwnerData(const OwnerDataRange& range) override { ownerBytes = int32_t(range.end - range.begin); }
    void GetBoneMatrix(int32_t bone, Matrix* out) override;
    void GetBoneMatrixCombined(int32_t bone, Matrix* out) override;
    void GetBoneTransform(int32_t, void*) override {}
    void GetRootMotion(uintptr_t, uintptr_t, uintptr_t, uintptr_t) override {}
    void CreateBoneOverrides() override {}
    void SetBoneOverride(int32_t, uintptr_t, uintptr_t, uintptr_t) override {}
    void DisableBoneOverride(int32_t) override {}
    void EnableBoneOverride(int32_t) override {}
    void SetFlags(uint32_t newFlags) override { flags = newFlags; }
    // Complete at once.
    void SetLoadHandle(AsyncResourceHandle* handle) override;

    bool hasPlayer = true;
    int32_t animationCount = 4;
    std::vector<std::string> animationNames{"idle", "walk", "run", "die"};
    float length = 1.0f;
    int32_t current = -1;
    int32_t loop = 0;
    bool finished = false;
    float time = 0.0f;
    Vec3 rootMotion{0.0f, 0.0f, 0.0f};
    int32_t channelCount = 2;
    Matrix boneMatrix;  // every bone's (identity until set)
    std::vector<AnimationRequest> played;
    std::vector<std::string> calls;  // renders, morph weights, channels, ...
    std::vector<float> bounds;
    int32_t boundAnimationCount = -1;
    int32_t ownerBytes = 0;
    float viewDistance = -1.0f;
    int32_t worldDrawn = 0;
    uint32_t flags = 0;
    const Matrix* renderedMatrix = nullptr;
    // The game's render flags and global alpha while the mesh rendered.
    uint32_t renderFlagsSeen = 0;
    float alphaSeen = 0.0f;
};

// The geometry pool's meshes become animated doubles.
class AnimatedGeometry : public TestDoubles::FakeGeometryServices {
public:
    MeshInstanceInterface* CreateMeshInstance(MeshObject* mesh) override;
    std::vector<FakeAnimatedMesh*> animated;
    // The animations of the meshes made from now on.
    std::vector<std::string> animationNames{"idle", "walk", "run", "die"};
};

class FakeVisual : public VisualServices {
public:
    ~FakeVisual() override;
    static FakeAnimatedMesh* Mesh(MeshInstanceInterface* mesh) { return static_cast<FakeAnimatedMesh*>(mesh); }

    void SetBounds(MeshInstanceInterface* mesh, const float* bounds) override;
    void BindAnimationSet(MeshInstanceInterface* mesh, const OwnerDataRange* set, int32_t count) override;
    int32_t GetAnimationSetId(MeshInstanceInterface*) override { return 77; }
    void SetMorphWeight(MeshInstanceInterface* mesh, int32_t morphId, float weight) override;
    void SetViewDistance(MeshInstanceInterface* mesh, float distance) override { Mesh(mesh)->viewDistance = distance; }
    void MarkWorldDrawn(MeshInstanceInterface* mesh) override { ++Mesh(mesh)->worldDrawn; }
    int32_t FindBone(MeshInstanceInterface*, const char* name) override;
    int32_t GetBoneCount(MeshInstanceInterface*) override { return 2; }
    const char* GetBoneName(MeshInstanceInterface*, int32_t index) override;
    bool HasAnimationPlayer(MeshInstanceInterface* mesh) override { return Mesh(mesh)->hasPlayer; }
    int32_t GetAnimationCount(MeshInstanceInterface* mesh) override { return Mesh(mesh)->animationCount; }
    int32_t FindAnimation(MeshInstanceInterface* mesh, const char* name) override;
    bool IsAnimationFinished(MeshInstanceInterface* mesh) override { return Mesh(mesh)->finished; }
    int32_t GetCurrentAnimation(MeshInstanceInterface* mesh) override { return Mesh(mesh)->current; }
    int32_t GetCurrentLoop(MeshInstanceInterface* mesh) override { return Mesh(mesh)->loop; }
    Vec3 GetRootMotion(MeshInstanceInterface* mesh) override { return Mesh(mesh)->rootMotion; }
    int32_t GetChannelCount(MeshInstanceInterface* mesh) override { return Mesh(mesh)->channelCount; }
    void SetChannelFrame(MeshInstanceInterface* mesh, int32_t channel, int32_t a, int32_t b) override;
    void SetChannelTime(MeshInstanceInterface* mesh, int32_t channel, float time) override;
    void SetChannelWeight(MeshInstanceInterface* mesh, int32_t channel, float weight) override;

    void DrawShadowQuad(void* texture, const Vec3* corners) override;
    void DrawShadowTriangles(int32_t materialIndex, const Vec3* corners) override;

    // "quad" or "triangles <material>", then the corners drawn.
    std::vector<std::string> shadows;
    std::vector<Vec3> shadowCorners;
};

struct FakeParticle {
    std::string name;
    EffectSpawnRequest request;
    uint32_t flags = 0;
    bool alive = true;
    bool hidden = false;
    bool released = false;
    bool finishing = false;
    bool finished = false;  // ended gracefully where it is
    bool stopped = false;
    bool free = false;
};

class FakeParticles : public ParticleServices {
public:
    static FakeParticle* Of(Particle* particle) { return reinterpret_cast<FakeParticle*>(particle); }

    Particle* SpawnEffect(Level* level, const char* name, const EffectSpawnRequest& request) override;
    uint32_t GetFlags(Particle* particle) override { return Of(particle)->flags; }
    void Kill(Particle* particle) override { Of(particle)->alive = false; }
    void SetHidden(Particle* particle, bool hidden) override { Of(particle)->hidden = hidden; }
    void Release(Particle* particle, bool finishing) override;
    void Finish(Particle* particle) override { Of(particle)->finished = true; }
    void StopMotion(Particle* particle) override { Of(particle)->stopped = true; }
    void MakeFree(Particle* particle) override { Of(particle)->free = true; }
    Vec3 GetPosition(Particle* particle) override { return Of(particle)->request.position; }
    Actor* GetOwner(Particle* particle) override { return Of(particle)->request.owner; }
    Level* GetLevel(Particle*) override { return level; }
    Level* level = nullptr;  // every particle's
    // The loader's calls, one line each: "Load <kind> <file> <name>", "Read <kind> <name> <bytes>"
    // (" in pack" while a pack is current), "Pack" and "NoPack".
    int32_t LoadDefinitionFile(Level*, int32_t kind, const char* file, const char* name) override
    {
        loader.push_back("Load " + std::to_string(kind) + " " + file + " " + name);
        return 1;
    }
    int32_t ReadDefinition(Level*, int32_t kind, const void* data, int32_t size, const char* name) override
    {
        loader.push_back("Read " + std::to_string(kind) + " " + name + " " +
                         std::string(static_cast<const char*>(data), size_t(size)) + (currentPack ? " in pack" : ""));
        return 1;
    }
    void SetCurrentPack(Level*, TreeFile* pack) override
    {
        currentPack = pack;
        loader.push_back(pack ? "Pack" : "NoPack");
    }
    std::vector<std::string> loader;
    TreeFile* currentPack = nullptr;
    // The level's own calls: "InitParticles" and "Particles <pass>" go to the
    // log when one is given (a render log, to see them among the scene's steps).
    void InitLevel(Level*) override { Log("InitParticles"); }
    void UpdateLevel(Level*) override {}
    void RenderLevel(Level*, int32_t pass) override { Log("Particles " + std::to_string(pass)); }
    void ResetLevel(Level*) override {}
    void Log(const std::string& line)
    {
        if (log)
            log->push_back(line);
    }
    std::vector<std::string>* log = nullptr;

    uint32_t nextFlags = 0;   // the flags of the next particle spawned
    bool refuse = false;      // spawn nothing
    std::vector<std::unique_ptr<FakeParticle>> spawned;
};

// The simulation double's records (opaque to the world core).
struct FakeFog {
    std::map<std::string, float> values;
};

struct FakeFollower {
    Path* path = nullptr;
    Actor* attachedTo = nullptr;
    int32_t attachCount = 0;
    bool paused = false;
    bool needsAttaching = false;
    bool sliding = false;
    int32_t nodes[4] = {-1, -1, -1, -1};  // current, next, arrived, departed
    int32_t targetNode = -2;
    // Node values the next update moves to (-2: unchanged).
    int32_t afterUpdate[4] = {-2, -2, -2, -2};
    std::vector<float> updates;
    std::vector<bool> hadOffset;
    Vec3 lastOffset{0.0f, 0.0f, 0.0f};
};

struct FakeLink {
    Actor* partner = nullptr;
    int32_t updates = 0;
    bool unlinked = false;
};

// Installs the visual and particle doubles for a test's life.
class BehaviourScope {
public:
    BehaviourScope();
    ~BehaviourScope();
    BehaviourScope(const BehaviourScope&) = delete;
    BehaviourScope& operator=(const BehaviourScope&) = delete;

    FakeVisual visual;
    FakeParticles particles;
};

// A memory manager and geometry pool over the animated doubles, with one
// geometry file "hero.geo" in a test folder.
class MeshScope {
public:
    MeshScope();
    ~MeshScope();
    MeshScope(const MeshScope&) = delete;
    MeshScope& operator=(const MeshScope&) = delete;

    AnimatedGeometry geometry;
    TestSupport::TempDir dir;
    std::string heroFile;
};

} // namespace WorldTest
