// An actor playing animations on a real animated mesh through its
// asynchronous visual and the mesh's visual services: the request's loop
// word is the mesh's play mode, and the actor's ended byte and cycle count
// follow what the mesh does with it.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Shared/System/Meshes/MeshTestSupport.h"
#include "Shared/System/Meshes/MeshVisualServices.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "tests/Engine/Core/ResourceTestDoubles.h"

using namespace MeshTest;

namespace {

// The geometry pool's meshes become playing meshes over the fixture's set.
class PlayingGeometry : public TestDoubles::FakeGeometryServices {
public:
    MeshInstanceInterface* CreateMeshInstance(MeshObject*) override
    {
        auto* mesh = new PlayingMesh(skeleton);
        mesh->SetAnimationSet(set->data(), int32_t(set->size()));
        last = mesh;
        return mesh;
    }
    const Skeleton* skeleton = nullptr;
    const std::vector<AnimationFiles>* set = nullptr;
    PlayingMesh* last = nullptr;
};

// The blob shadow is the program's to draw.
class Visuals : public MeshVisualServices {
public:
    void DrawShadowQuad(void*, const Vec3*) override {}
    void DrawShadowTriangles(int32_t, const Vec3*) override {}
};

class EndingActor : public Actor {
public:
    using Actor::Actor;
    void OnAnimationEnd() override { ++ends; }
    int ends = 0;
};

class ActorAnimationSeam : public ::testing::Test, public Fixture {
protected:
    void SetUp() override
    {
        skeleton = Chain(3);
        ASSERT_TRUE(skeleton) << Log();
        // 8 frames a second: walk lasts 0.5 s (its last frame at 0.375 s), run 1 s.
        set = Set({WriteAnimation("walk.ani", Walk(3, 5, 8)), WriteAnimation("run.ani", Walk(3, 9, 8, 2.0f))});
        geometry.skeleton = skeleton.get();
        geometry.set = &set;
        GeometryServices::Install(&geometry);
        CreateGeometryPool();
        meshFile = dir.Write("hero.geo", TestDoubles::GeometryFile(true));
        GetWorldServices().visual = &services;
    }
    void TearDown() override
    {
        GetWorldServices().visual = nullptr;
        DestroyGeometryPool();
        GeometryServices::Install(nullptr);
    }
    std::unique_ptr<EndingActor> Hero()
    {
        auto actor = std::make_unique<EndingActor>("hero", "", meshFile.c_str());
        actor->LoadMesh(meshFile.c_str(), true);
        EXPECT_TRUE(actor->IsVisualReady());
        EXPECT_EQ(actor->GetAnimator(), static_cast<MeshInstanceInterface*>(geometry.last));
        return actor;
    }

    std::unique_ptr<Skeleton> skeleton;
    std::vector<AnimationFiles> set;
    PlayingGeometry geometry;
    Visuals services;
    std::string meshFile;
};

TEST_F(ActorAnimationSeam, TheLoopWordIsThePlayMode)
{
    struct Case {
        int32_t mode;
        bool ends;
        int32_t cycles;  // after 0.75 s
    } cases[] = {
        {0, false, 1},  // loops: wrapped once
        {1, true, 1},   // once: counted as its one cycle
        {2, false, 1},  // loops backward: wrapped once, not once a step
        {3, true, 1},   // once backward
    };
    for (const Case& c : cases) {
        std::unique_ptr<EndingActor> actor = Hero();
        PlayingMesh* mesh = geometry.last;
        ASSERT_TRUE(actor->PlayAnimation(0, -1, 1.0f, c.mode)) << c.mode;
        EXPECT_EQ(mesh->GetPlayMode(), c.mode);
        for (int i = 0; i < 6; ++i)
            actor->UpdateAnimation(0.125f);
        EXPECT_EQ(actor->ends, c.ends ? 1 : 0) << c.mode;
        EXPECT_EQ(mesh->IsFinished(), c.ends ? 1 : 0) << c.mode;
        EXPECT_EQ(actor->GetAnimationCycleCount(), c.cycles) << c.mode;
        // The same looping animation is not restarted; an ended one is.
        EXPECT_EQ(actor->PlayAnimation(0, -1, 1.0f, c.mode), c.ends) << c.mode;
    }
}

TEST_F(ActorAnimationSeam, TheOtherWordsReachTheMesh)
{
    std::unique_ptr<EndingActor> actor = Hero();
    PlayingMesh* mesh = geometry.last;
    ASSERT_TRUE(actor->PlayAnimation(0));
    actor->UpdateAnimation(0.125f);
    // Rate 2, ease-out over 0.25 s; without a mode the request extracts z.
    ASSERT_TRUE(actor->PlayAnimation(1, -1, 2.0f, 0, 3, std::bit_cast<int32_t>(0.25f)));
    actor->UpdateAnimation(0.125f);
    const AnimState& a = mesh->GetStateA();
    EXPECT_EQ(a.animation, 1);
    EXPECT_FLOAT_EQ(a.speed, 2.0f);
    EXPECT_FLOAT_EQ(a.time, 0.25f);
    EXPECT_EQ(mesh->GetBlendState(), AnimatedMesh::kBlendingIn);
    EXPECT_NEAR(mesh->GetBlendFactor(), AnimatedMesh::EaseOut(0.5f), 1e-6f);
    EXPECT_EQ(a.keepMask.x, 1.0f);
    EXPECT_EQ(a.keepMask.z, 1.0f);
    EXPECT_EQ(a.extractMask.x, 0.0f);
    EXPECT_EQ(a.extractMask.z, 1.0f);
}

} // namespace
