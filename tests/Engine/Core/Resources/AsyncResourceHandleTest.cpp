/*
 * Checks how a resource handle brings together a geometry load, a mesh instance and an owner that
 * is told of progress. Building a handle starts the load; with textures ready it ends inside the
 * constructor, otherwise the handle waits in the geometry pool until the mesh's wait is polled.
 * Tests therefore set texturesReady before they build a handle. They then compare the exact call
 * lists kept by the fake instance and the recording owner, so the order of calls counts as well as
 * their number.
 */
#include "Engine/Core/Resources/AsyncResourceHandle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/AsyncResourceOwner.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "../ResourceTestDoubles.h"
#include "Support/TempDir.h"

namespace {

using namespace TestDoubles;

// Supplies the flags and option that a handle asks its owner for, and logs the notifications in
// the order they come. Set both fields before the handle is built, since its constructor already
// starts the load.
class RecordingOwner : public AsyncResourceOwner {
public:
    void SetMesh(AsyncResourceHandle*) override { calls.push_back("SetMesh"); }
    void SetVisual(AsyncResourceHandle*) override { calls.push_back("SetVisual"); }
    void SetVisualAndBounds(AsyncResourceHandle*) override { calls.push_back("SetVisualAndBounds"); }
    uint32_t GetFlagsWord() const override { return flags; }
    uint8_t GetMeshOption() const override { return option; }
    std::vector<std::string> calls;
    uint32_t flags = 0;
    uint8_t option = 0;
};

AnimationRequest Play(int32_t index)
{
    return AnimationRequest{index, 1.0f, 0, 0, 0, 0, {0, 0}};
}

class AsyncHandle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The geometry double is installed before the pool exists, so that a load finds it.
        Platform::UseHeadless();
        GeometryServices::Install(&geometry);
        CreateMemoryManagerAndPurgeCache(0, 0);
        CreateGeometryPool();
        withMesh = dir.Write("hero.geo", GeometryFile(true));
        withoutMesh = dir.Write("rock.geo", GeometryFile(false, true));
    }
    void TearDown() override
    {
        // The pool goes first, while the memory manager and the geometry double still exist,
        // because deleting a fake mesh needs both. Handles are locals of the test bodies and are
        // gone by now.
        DestroyGeometryPool();
        DestroyMemoryManagerAndPurgeCache();
        GeometryServices::Install(nullptr);
    }
    FakeMeshInstance* Instance(AsyncResourceHandle& handle)
    {
        // The cast holds because the installed double creates only FakeMeshInstance objects. Null
        // passes through, so tests check the result before they use it.
        return static_cast<FakeMeshInstance*>(handle.GetMeshInstance());
    }
    // Lets the textures of every waiting mesh arrive.
    void TexturesArrive()
    {
        geometry.texturesReady = true;
        // Walks a copy: a poll can end a load, and what then runs may delete a mesh and change the
        // list.
        for (FakeMesh* mesh : std::vector<FakeMesh*>(geometry.meshes))
            mesh->wait.Poll();
    }

    FakeGeometryServices geometry;
    TestSupport::TempDir dir;
    std::string withMesh;
    std::string withoutMesh;
};

TEST_F(AsyncHandle, OnlyTheLastAnimationRequestedBeforeTheMeshPlays)
{
    geometry.texturesReady = false;
    RecordingOwner owner;
    AsyncResourceHandle handle(&owner, withMesh.c_str(), nullptr);
    EXPECT_EQ(handle.GetMeshInstance(), nullptr);
    handle.PlayAnimation(Play(1));
    // Takes the place of the first request: one request is kept, not a queue.
    handle.PlayAnimation(Play(2));
    handle.Update(1.0f, 0, 0);  // nothing to forward to yet
    TexturesArrive();
    ASSERT_NE(Instance(handle), nullptr);
    // The Update made before the mesh existed is missing here, so it was dropped and not kept for
    // later.
    EXPECT_EQ(Instance(handle)->calls, std::vector<std::string>{"Play 2"});
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"SetMesh", "SetVisualAndBounds"}));
    EXPECT_TRUE(handle.IsComplete());
}

TEST_F(AsyncHandle, GeometryWithoutAMeshCompletesWithoutOne)
{
    RecordingOwner owner;
    AsyncResourceHandle handle(&owner, withoutMesh.c_str(), nullptr);
    EXPECT_TRUE(handle.IsComplete());
    EXPECT_EQ(handle.GetMeshInstance(), nullptr);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"SetVisualAndBounds"});
    // A missing file completes it too.
    AsyncResourceHandle missing((dir / "missing.geo").c_str(), 0, 0, nullptr);
    EXPECT_TRUE(missing.IsComplete());
}

TEST_F(AsyncHandle, OwnerGivesTheAsynchronousFlagAndTheMeshOption)
{
    RecordingOwner owner;
    owner.flags = 0x2;
    owner.option = 9;
    AsyncResourceHandle handle(&owner, withMesh.c_str(), nullptr);
    ASSERT_EQ(geometry.meshes.size(), 1u);
    // The owner's flags word of 2 reaches the mesh as an asynchronous flag of 1, while the option
    // passes through unchanged.
    EXPECT_EQ(geometry.meshes[0]->async, 1);
    EXPECT_EQ(geometry.meshes[0]->option, 9);
}

TEST_F(AsyncHandle, TimeScaleIsNeverNegativeAndResetsOnPlayWhenAsked)
{
    AsyncResourceHandle handle(withMesh.c_str(), 0, 0, nullptr);
    ASSERT_NE(Instance(handle), nullptr);
    // The scale is clamped to 0, so the update of 0.5 is forwarded as 0. The second argument of 0
    // lets the scale survive the next PlayAnimation.
    handle.SetTimeScale(-2.0f, 0);
    EXPECT_EQ(handle.GetTimeScale(), 0.0f);
    handle.Update(0.5f, 1, 2);
    handle.PlayAnimation(Play(3));
    EXPECT_EQ(handle.GetTimeScale(), 0.0f);
    // 0.5 times 2 is forwarded as 1.0. The second argument of 1 makes the next PlayAnimation put
    // the scale back to 1.
    handle.SetTimeScale(2.0f, 1);
    handle.Update(0.5f, 0, 0);
    handle.PlayAnimation(Play(4));
    EXPECT_EQ(handle.GetTimeScale(), 1.0f);
    // Passes the time on as it is, with zeros for the two other arguments.
    handle.UpdateUnscaled(0.25f);
    const std::vector<std::string> expected = {"Update 0.000000 1 2", "Play 3", "Update 1.000000 0 0", "Play 4",
                                               "Update 0.250000 0 0"};
    EXPECT_EQ(Instance(handle)->calls, expected);
}

TEST_F(AsyncHandle, ForwardsTheMeshOperationsOnceTheMeshExists)
{
    AsyncResourceHandle handle(withMesh.c_str(), 0, 0, nullptr);
    ASSERT_NE(Instance(handle), nullptr);
    handle.Render(3, 4);
    handle.SetFlags(0x10);
    handle.GetBoneMatrix(1, nullptr);
    handle.GetBoneMatrixCombined(2, nullptr);
    handle.GetBoneTransform(3, nullptr);
    handle.GetRootMotion(0, 0, 0, 0);
    handle.CreateBoneOverrides();
    handle.SetBoneOverride(4, 0, 0, 0);
    handle.DisableBoneOverride(5);
    handle.EnableBoneOverride(6);
    const std::vector<std::string> expected = {"Render 3 4", "Flags 16", "BoneMatrix 1", "BoneMatrixCombined 2",
                                               "BoneTransform 3", "RootMotion", "CreateBoneOverrides",
                                               "SetBoneOverride 4", "DisableBoneOverride 5",
                                               "EnableBoneOverride 6"};
    EXPECT_EQ(Instance(handle)->calls, expected);
}

TEST_F(AsyncHandle, ReadyCallbackRunsOnceAndAtOnceWhenAlreadyComplete)
{
    // Static because the callback is a lambda without captures; reset here because a static
    // outlives one run of the test.
    static int ready;
    ready = 0;
    auto onReady = [](void* argument) { ready += *static_cast<int*>(argument); };
    int weight = 1;
    geometry.texturesReady = false;
    AsyncResourceHandle waiting(withMesh.c_str(), 0, 0, nullptr);
    waiting.SetOnReady(onReady, &weight);
    EXPECT_EQ(ready, 0);
    TexturesArrive();
    EXPECT_EQ(ready, 1);
    waiting.Finish();
    EXPECT_EQ(ready, 1);  // cleared after its call
    // The handle is already complete, so the callback runs inside this call and ready goes from 1
    // to 2.
    waiting.SetOnReady(onReady, &weight);
    EXPECT_EQ(ready, 2);
}

TEST_F(AsyncHandle, OwnerDataHandsCompletionToTheMeshInstance)
{
    uint8_t data[8] = {};
    // Eight bytes are just enough to keep the handle open after its mesh exists; the range of
    // seven further down is not.
    OwnerDataRange range{data, data + 8};
    RecordingOwner owner;
    AsyncResourceHandle handle(&owner, withMesh.c_str(), &range);
    ASSERT_NE(Instance(handle), nullptr);
    EXPECT_EQ(Instance(handle)->calls, (std::vector<std::string>{"OwnerData 8", "LoadHandle"}));
    EXPECT_EQ(Instance(handle)->loadHandle, &handle);
    EXPECT_FALSE(handle.IsComplete());
    // Stands for the end of the owner data load, which the fake instance never reports by itself.
    handle.Abort();
    EXPECT_TRUE(handle.IsComplete());
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"SetMesh", "SetVisual", "SetVisualAndBounds"}));

    // Fewer than 8 bytes: finished at once.
    OwnerDataRange small{data, data + 7};
    AsyncResourceHandle quick(withMesh.c_str(), 0, 0, &small);
    EXPECT_TRUE(quick.IsComplete());
}

TEST_F(AsyncHandle, DestroyedWhileWaitingItIsNeverCalledBack)
{
    geometry.texturesReady = false;
    auto handle = std::make_unique<AsyncResourceHandle>(withMesh.c_str(), 0, 0, nullptr);
    auto other = std::make_unique<AsyncResourceHandle>(withMesh.c_str(), 0, 0, nullptr);
    EXPECT_EQ(GetGeometryPool()->WaiterCount(), 2u);
    // The destroyed handle must take its waiter out of the pool, or the poll below would call into
    // freed memory.
    handle.reset();
    EXPECT_EQ(GetGeometryPool()->WaiterCount(), 1u);
    TexturesArrive();
    EXPECT_NE(other->GetMeshInstance(), nullptr);
    EXPECT_EQ(geometry.instances.size(), 1u);
}

TEST_F(AsyncHandle, ReadyCallbackMayDeleteAnotherWaitingHandle)
{
    geometry.texturesReady = false;
    static std::unique_ptr<AsyncResourceHandle> victim;
    AsyncResourceHandle first(withMesh.c_str(), 0, 0, nullptr);
    victim = std::make_unique<AsyncResourceHandle>(withMesh.c_str(), 0, 0, nullptr);
    // Both handles wait for the same geometry, so this deletes the second one while the pool is
    // still calling its waiters. The pool must cope with a waiter that vanishes during that round.
    first.SetOnReady([](void*) { victim.reset(); }, nullptr);
    TexturesArrive();
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(GetGeometryPool()->WaiterCount(), 0u);
}

TEST_F(AsyncHandle, DestructionDeletesTheInstanceAndReleasesTheGeometry)
{
    int32_t index;
    {
        AsyncResourceHandle handle(withMesh.c_str(), 0, 0, nullptr);
        handle.PlayAnimation(Play(1));
        // Copied out because the slot is checked after the handle is gone.
        index = handle.GetGeometry().GetIndex();
        EXPECT_EQ(geometry.instances.size(), 1u);
    }
    EXPECT_TRUE(geometry.instances.empty());
    EXPECT_TRUE(GetGeometryPool()->GetSlot(index).IsFree());
    EXPECT_EQ(geometry.meshesDeleted, 1);
}

} // namespace
