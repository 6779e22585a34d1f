#include <gtest/gtest.h>

#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/AnimationRequest.h"
#include "Engine/Core/Resources/AsyncResourceOwner.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/Meshes/MeshTestSupport.h"
#include "Shared/System/Meshes/MeshVisualServices.h"

using namespace MeshTest;

namespace {

class MeshInstanceTest : public ::testing::Test, public Fixture {};

// The program adds the blob shadow's drawing.
class Services : public MeshVisualServices {
public:
    void DrawShadowQuad(void*, const Vec3*) override {}
    void DrawShadowTriangles(int32_t, const Vec3*) override {}
};

// Counts how the handle tells its actor.
class Owner : public AsyncResourceOwner {
public:
    void SetMesh(AsyncResourceHandle*) override {}
    void SetVisual(AsyncResourceHandle*) override { ++aborted; }
    void SetVisualAndBounds(AsyncResourceHandle*) override { ++finished; }
    uint32_t GetFlagsWord() const override { return 0; }
    uint8_t GetMeshOption() const override { return 0; }
    int aborted = 0;
    int finished = 0;
};

TEST_F(MeshInstanceTest, RadiusIsTheLargestCentreComponentPlusTheLargestExtent)
{
    struct Case {
        float bounds[9];
        float radius;
    } cases[] = {
        {{0, -2, 0, 1, 3, 1, 7, 7, 7}, 5.0f},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0f},
        {{4, -1, 2, 2, 1, 0.5f, 0, 0, 0}, 6.0f},
    };
    for (const Case& c : cases) {
        PlainMesh mesh;
        mesh.SetBounds(c.bounds);
        EXPECT_FLOAT_EQ(mesh.GetRadius(), c.radius) << c.bounds[0];
        EXPECT_EQ(mesh.GetBoundsRecord()[6], c.bounds[6]);
    }
}

TEST_F(MeshInstanceTest, EveryAnimationQueryOfAMeshWithoutPlayerGivesTheDefault)
{
    PlainMesh mesh;
    float bounds[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(mesh.GetBounds(0, bounds), 1);
    EXPECT_EQ(bounds[4], 0.0f);
    EXPECT_EQ(mesh.GetCurrentAnimation(), -1);
    EXPECT_EQ(mesh.GetAnimationLength(), -1.0f);
    EXPECT_EQ(mesh.GetAnimationTime(), -1.0f);
    EXPECT_EQ(mesh.GetPlayMode(), 0);
    EXPECT_EQ(mesh.IsFinished(), 0);
    EXPECT_EQ(mesh.HasLooped(), 0);
    EXPECT_EQ(mesh.IsBoneHookEnabled(3), 1);
    EXPECT_EQ(mesh.FindNode("arm"), -1);
    EXPECT_EQ(mesh.GetMarkedPart(0), nullptr);
    EXPECT_FALSE(mesh.HasTranslucentMaterial());
    Vec3 v{1, 1, 1};
    mesh.GetRootMotion(v);
    EXPECT_EQ(v.x, 0.0f);
    Quaternion q{1, 0, 0, 0};
    mesh.GetRootRotation(q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    mesh.SetMaterialOverride(12);
    EXPECT_EQ(mesh.GetMaterialOverride(), 12);

    // Through the world's services a static mesh has no player.
    Services services;
    EXPECT_FALSE(services.HasAnimationPlayer(&mesh));
    EXPECT_EQ(services.GetCurrentAnimation(&mesh), -1);
    EXPECT_EQ(services.FindBone(&mesh, "hand"), -1);
    services.SetViewDistance(&mesh, 42.0f);
    EXPECT_EQ(mesh.GetCameraDistance(), 42.0f);

    // The handle's render word is the matrix's address.
    Matrix world;
    world.SetIdentity();
    MeshInstanceInterface& forwarded = mesh;
    forwarded.Render(reinterpret_cast<uintptr_t>(&world), 0);
    forwarded.Render(0, 0);
    EXPECT_EQ(mesh.renders, 1);
}

TEST_F(MeshInstanceTest, ControllersAreTheInstancesOwnCopies)
{
    PtrVector<AnimationController> resource;
    AnimationController first;
    first.Configure(8, 10.0f, AnimationController::Loop);
    resource.PushBack(&first);
    resource.PushBack(nullptr);
    PlainMesh mesh(MeshInstance::kStaticMesh, resource);
    ASSERT_EQ(mesh.GetControllers().Count(), 2u);
    EXPECT_EQ(mesh.GetControllers()[1], nullptr);
    ASSERT_NE(mesh.GetControllers()[0], &first);
    mesh.OverrideControllerFrameCount(0, 3);
    mesh.OverrideControllerFrameCount(1, 3);  // null: ignored
    mesh.OverrideControllerFrameCount(7, 3);  // outside: ignored
    EXPECT_TRUE(mesh.GetControllers()[0]->overrideActive);
    EXPECT_FALSE(first.overrideActive);
}

TEST_F(MeshInstanceTest, AnimationSetsLoadByNameOnceEach)
{
    std::string walk = WriteAnimation("anims/walk.ani", Walk(2, 5, 10));
    std::string run = WriteAnimation("anims/run.ani", Walk(2, 9, 10));

    // A mesh without a set waits for nothing, but keeps a handle until it
    // has a set; an empty set is a loaded one.
    PlainMesh empty(MeshInstance::kDynamicMesh);
    EXPECT_TRUE(empty.AreAnimationsLoaded());
    EXPECT_EQ(empty.GetAnimationsLoadedFlag(), 1);
    AsyncResourceHandle* early = Handle();
    empty.SetLoadHandle(early);
    EXPECT_FALSE(early->IsComplete());
    EXPECT_EQ(empty.GetLoadHandle(), early);
    EXPECT_EQ(empty.SetAnimationSet(nullptr, 0), 1);
    EXPECT_TRUE(empty.AreAnimationsLoaded());
    EXPECT_EQ(empty.GetAnimationCount(), 0);
    EXPECT_EQ(empty.GetAnimationLengthOf(0), -1.0f);
    empty.SetLoadHandle(nullptr);
    delete early;

    // Two names of one file share its slot.
    PlainMesh mesh(MeshInstance::kDynamicMesh);
    std::vector<AnimationFiles> set = Set({walk, run, walk});
    EXPECT_EQ(mesh.SetAnimationSet(set.data(), 3), 1);
    EXPECT_EQ(mesh.GetAnimationCount(), 3);
    EXPECT_EQ(mesh.GetAnimationStream(0), mesh.GetAnimationStream(2));
    EXPECT_FLOAT_EQ(mesh.GetAnimationLengthOf(1), 0.8f);
    EXPECT_EQ(mesh.GetAnimationStream(3), nullptr);
    EXPECT_EQ(mesh.GetAnimationStream(-1), nullptr);
    Owner owner;
    auto* handle = new AsyncResourceHandle(&owner, "none.msh", nullptr);
    owner = Owner{};
    mesh.SetLoadHandle(handle);
    EXPECT_TRUE(handle->IsComplete());
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(owner.aborted, 0);
    delete handle;

    // The base Play records the animation's resource key.
    MeshInstanceInterface& forwarded = mesh;
    forwarded.PlayAnimation(AnimationRequest{1, 1.0f, 0, 0, 0, 0, {0, 0}});
    EXPECT_EQ(mesh.GetCurrentAnimationKey(),
              int32_t(GetAnimationPool()->GetSlot(GetAnimationPool()->FindByName(run.c_str())).crc));
}

TEST_F(MeshInstanceTest, AFileNamedTwiceWaitsWithOneCallback)
{
    // A file that is not there leaves its slot not loaded: the mesh waits
    // on it once, however often it is named.
    std::string walk = WriteAnimation("walk.ani", Walk(2, 5, 10));
    PlainMesh mesh(MeshInstance::kDynamicMesh);
    std::vector<AnimationFiles> set = Set({walk, dir / "gone.ani", dir / "gone.ani"});
    EXPECT_EQ(mesh.SetAnimationSet(set.data(), 3), 0);
    EXPECT_EQ(mesh.GetAnimationsLoadedFlag(), 0);
    EXPECT_EQ(GetAnimationPool()->WaiterCount(), 1u);
    // Nothing is still loading and a file failed: the load cannot complete,
    // so the handle is aborted (which finishes it) rather than wait for ever.
    Owner owner;
    auto* handle = new AsyncResourceHandle(&owner, "none.msh", nullptr);
    owner = Owner{};
    mesh.SetLoadHandle(handle);
    EXPECT_TRUE(handle->IsComplete());
    EXPECT_EQ(owner.aborted, 1);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(mesh.GetLoadHandle(), nullptr);  // told once, not kept
    delete handle;
    // A new set drops the old one's waiter.
    std::vector<AnimationFiles> good = Set({walk});
    EXPECT_EQ(mesh.SetAnimationSet(good.data(), 1), 1);
    EXPECT_EQ(GetAnimationPool()->WaiterCount(), 0u);
}

} // namespace
