// An actor's visual, animation, mode animations, drawing with distance
// fade, the blob shadow, hot points, effects, spawning and sounds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "App/Sound/SoundRef.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Core/Data/Iff.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorDrawSettings.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/Actor/ActorTimeline.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/IffWriter.h"
#include "tools/StaticGeometryWriter.h"

using namespace WorldTest;
using Tools::PropertyNode;

namespace {

// Notes the id of each cause fired on the actor in `fired`, then hands the call on to Actor, so a
// test can check which causes came and in what order without changing what they do. The list keeps
// growing until a test clears it.
class VisualActor : public Actor {
public:
    using Actor::Actor;
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        // Noted before the base class runs, so a cause that the base fires in turn on this actor
        // lands after the one that led to it.
        fired.push_back(id);
        Actor::FireCause(id, other, argument);
    }
    std::vector<int32_t> fired;
};

// Supplies the distances and shadow sources that the tests reckon with. Near 10 and far 20 are the
// unscaled values: the fade starts at 1.5 x 10 = 15 and ends at 2.25 x 20 = 45. With index -1 and
// a null texture no blob shadow is drawn, so a shadow test must set one of the two.
class FadeGame : public TestGame {
public:
    float GetDefaultFadeNearDistance() override { return 10.0f; }
    float GetDefaultFadeFarDistance() override { return 20.0f; }
    int32_t GetShadowTextureIndex() override { return shadowMaterial; }
    void* GetShadowTexture(int32_t) override { return shadowTexture; }
    int32_t shadowMaterial = -1;
    void* shadowTexture = nullptr;
};

// Members are built in the order written and destroyed in reverse, so the game goes first and the
// services last. Locals of a test body, such as levels and owned actors, are gone before any of
// them. Keep that order when adding a member that relies on another.
class ActorVisual : public ::testing::Test {
protected:
    // A type with the hero mesh, two user modes with animations (Idle with
    // weights 1 and 3), a transition from Idle to Walk and hot points.
    ActorType* HeroType(bool withTransition = true)
    {
        Tools::ActorTypeDescription t;
        t.name = "types\\hero.atr";
        t.mesh = meshes.heroFile;
        t.hasUserModes = true;
        t.userModes = {"Idle", "Walk"};
        // After the two file names come the weight, the play mode and the rate. Idle has no
        // property list while Walk's "Mf" is 0x77, so the two modes lead to different request
        // flags. Counted through the modes the animations are 0 and 1 for Idle and 2 for Walk, and
        // the tests use these indices.
        Tools::TypeMode idle{"Idle", {{"anims\\idle1.an", "", 1.0f, 1, 1.0f}, {"anims\\idle2.an", "", 3.0f, 1, 1.0f}},
                             {}};
        Tools::TypeMode walk{"Walk", {{"anims\\walk.an", "", 1.0f, 0, 2.0f}}, {PropertyNode::Int("Mf", 0x77)}};
        t.modes = {idle, walk};
        if (withTransition) {
            Tools::TypeTransitionSet set;
            set.from = "Idle";
            // The numbers come back from GetModeAnimation as blend 3, time 0.5 and finish 1. There
            // is no set for the way from Walk back to Idle, which gives the tests a pair without a
            // transition.
            set.targets = {{"Walk", {{3, 0.5f, "anims\\blend.an", 1}}}};
            t.transitions = {set};
        }
        // One hot point without a bone (-1) and one on bone 1, so that both ways of working out a
        // hot point's matrix can be reached from the same type.
        t.hotPoints = {{"Muzzle", -1, {0, 1, 0}}, {"Hand", 1, {0, 0, 2}}};
        t.meshBounds = {0, 1, 0, 2, 2, 2, 0, 0, 0};
        std::string text = Tools::ActorTypeText({t});
        return game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    }
    // Builds an actor the way the tests need it: type defaults first, then the level if there is
    // one, and Initialise last, after which the visual is there. Without a level the caller owns
    // the result and wraps it in a unique_ptr; with a level the tests leave it to the level and
    // must not delete it.
    VisualActor* Hero(Level* level = nullptr)
    {
        ActorType* type = HeroType();
        VisualActor* actor = new VisualActor("hero", "", meshes.heroFile.c_str());
        type->ApplyDefaults(actor);
        if (level)
            level->AddActor(actor, nullptr);
        actor->Initialise();
        return actor;
    }
    // The pointer belongs to the actor's visual, so it must not be used after ReleaseVisual or
    // after the actor is gone.
    FakeAnimatedMesh* Mesh(Actor* actor) { return FakeVisual::Mesh(actor->GetAnimator()); }

    ServicesScope services;
    BehaviourScope behaviour;
    MeshScope meshes;
    FadeGame game;
};

} // namespace

TEST_F(ActorVisual, LoadingTheTypesMeshBindsItsBoundsAndAnimations)
{
    std::unique_ptr<VisualActor> actor(Hero());
    ASSERT_NE(actor->visual, nullptr);
    EXPECT_TRUE(actor->IsVisualReady());
    FakeAnimatedMesh* mesh = Mesh(actor.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->bounds, (std::vector<float>{0, 1, 0, 2, 2, 2, 0, 0, 0}));
    EXPECT_EQ(mesh->boundAnimationCount, 3);
    // One AnimationFiles record for each of the type's three animations: idle1, idle2 and walk.
    // Adding an animation to HeroType changes this number and the count above it.
    EXPECT_EQ(mesh->ownerBytes, int32_t(3 * sizeof(AnimationFiles)));
    EXPECT_EQ(actor->GetTypeBounds()[3], 2.0f);
    EXPECT_EQ(actor->GetAnimationSetId(), 77);
    EXPECT_EQ(actor->FindAnimation("RUN"), 2);
    EXPECT_EQ(actor->FindMeshBone("hand"), 1);
    EXPECT_EQ(actor->GetMeshBoneCount(), 2);
    EXPECT_STREQ(actor->GetMeshBoneInfo(0), "root");

    // Without a visual: ready only when there is no mesh to load.
    Actor bare("bare", "", "");
    EXPECT_TRUE(bare.IsVisualReady());
    EXPECT_EQ(bare.GetAnimationSpeed(), 1.0f);
    EXPECT_EQ(bare.FindAnimation("idle"), -1);
    // Names a mesh but is never initialised, so nothing has been loaded and it has to report that
    // it is not ready. The bare actor above has no visual either, yet is ready, as its mesh name
    // is empty.
    Actor waiting("waiting", "", "meshes\\none.geo");
    EXPECT_FALSE(waiting.IsVisualReady());

    actor->ReleaseVisual();
    EXPECT_EQ(actor->visual, nullptr);
    actor->LoadMesh("", true);  // nothing for an empty name
    EXPECT_EQ(actor->visual, nullptr);
}

namespace {

// The geometry pool's static geometry is real here, so that a mesh gives
// its actor a collision primitive.
class CollidingGeometry : public AnimatedGeometry {
public:
    // Loading and deleting form a pair: geometry made here has to come back to the matching
    // delete, so this object must stay installed until the last of its geometry has been released.
    StaticGeometry* LoadStaticGeometry(Iff& file) override { return StaticGeometry::LoadNew(file); }
    void DeleteStaticGeometry(StaticGeometry* geometry) override { delete geometry; }
};

} // namespace

TEST_F(ActorVisual, TheMeshsCollisionTakesTheTypesMeshPart)
{
    CollidingGeometry geometry;
    // Replaces the fixture's geometry services with a local object. The end of the test has to put
    // the fixture's back, or the services would point at a dead local once the body returns.
    GeometryServices::Install(&geometry);
    Tools::StaticGeometryWriter writer;
    writer.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    Tools::IffWriter w;
    // Forms nest, so each Begin needs its End before Build. The outer form holds the MESH form
    // with its one-integer INFO chunk, followed by the static geometry of a single triangle.
    w.BeginForm("FILE");
    w.BeginForm("MESH");
    w.BeginChunk("INFO");
    w.I32(1);
    w.EndChunk();
    w.EndForm();
    writer.Write(w);
    w.EndForm();
    std::string file = meshes.dir.Write("floor.geo", w.Build());

    Tools::ActorTypeDescription t;
    t.name = "types\\floor.atr";
    t.mesh = file;
    // The type's part describes the surface while the mesh supplies the shape: "Flag" ends up in
    // flags, "c_mt" in surface and "c_n" in name of the primitive made from the static geometry.
    t.collisionParts = {{PropertyNode::Int("Flag", 0x14), PropertyNode::Int("c_mt", 9),
                         PropertyNode::Text("c_n", "stone")}};
    std::string text = Tools::ActorTypeText({t});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    ASSERT_NE(type, nullptr);
    Actor* actor = new Actor("floor", "", file.c_str());
    actor->category = Actor::kCategoryWorld2;
    type->ApplyDefaults(actor);
    actor->Initialise();

    ASSERT_NE(actor->collisionShapes, nullptr);
    ASSERT_EQ(actor->collisionShapes->Count(), 1);
    const CollisionPart& part = actor->collisionShapes->Get(0)->m_part;
    EXPECT_EQ(part.type, CollisionPart::kStaticGeometry);
    EXPECT_EQ(part.flags, 0x14);
    EXPECT_EQ(part.surface, 9);
    EXPECT_STREQ(part.name.CStr(), "stone");
    EXPECT_TRUE(actor->behaviourFlags & Actor::kBehaviourFreeRotation);
    // Takes the primitive out but leaves the list itself in place, which is why collisionShapes
    // can still be asked for its count afterwards.
    actor->RemoveMeshCollision();
    EXPECT_EQ(actor->collisionShapes->Count(), 0);
    delete actor;
    // The order matters. The actor goes first so that its type is no longer in use, then the type
    // is purged, then the pool is destroyed while the local services can still delete the geometry
    // they loaded. Only then are a new pool and the fixture's services set up for what follows.
    game.GetTypeCache()->PurgeUnused();
    DestroyGeometryPool();
    CreateGeometryPool();
    GeometryServices::Install(&meshes.geometry);
}

// An actor whose key and mesh match its type keeps flags instead of its own strings, and the
// getters then answer from the type. Code that reads typeKey directly gets an empty string for
// such an actor, so it has to go through GetTypeKey.
TEST_F(ActorVisual, TheTypeKeyAndMeshOfTheTypeAreNotCopied)
{
    ActorType* type = HeroType();
    // The key differs from the type's name in case only and still counts as the same. GetTypeKey
    // afterwards gives the type's lower-case spelling, not the one passed in here.
    Actor named(nullptr, "TYPES\\HERO.ATR", meshes.heroFile.c_str());
    type->ApplyDefaults(&named);
    EXPECT_TRUE(named.behaviourFlags & Actor::kBehaviourTypeKeyIsTypeName);
    EXPECT_TRUE(named.behaviourFlags & Actor::kBehaviourMeshIsTypeMesh);
    EXPECT_STREQ(named.typeKey.CStr(), "");
    EXPECT_STREQ(named.GetTypeKey(), "types\\hero.atr");
    EXPECT_STREQ(named.GetMeshFile(), meshes.heroFile.c_str());
    Actor other(nullptr, "Pickup", "other.geo");
    type->ApplyDefaults(&other);
    EXPECT_STREQ(other.GetTypeKey(), "Pickup");
    EXPECT_STREQ(other.GetMeshFile(), "other.geo");
    // Both actors count as instances, whether or not their own key and mesh matched the type's.
    EXPECT_EQ(type->GetInstanceCount(), 2);
}

TEST_F(ActorVisual, PlayingAnimations)
{
    Actor none("none", "", "");
    EXPECT_FALSE(none.PlayAnimation(0));
    std::unique_ptr<VisualActor> actor(Hero());
    FakeAnimatedMesh* mesh = Mesh(actor.get());
    EXPECT_FALSE(actor->PlayAnimation(-1));
    EXPECT_FALSE(actor->PlayAnimation(4));  // beyond the player's four
    // The arguments after the rate are the play mode and two values that reach the request
    // unchanged as a and b.
    EXPECT_TRUE(actor->PlayAnimation(1, -1, 2.0f, 0, 5, 6));
    ASSERT_EQ(mesh->played.size(), 1u);
    const AnimationRequest& request = mesh->played[0];
    EXPECT_EQ(request.rate, 2.0f);
    EXPECT_EQ(request.a, 5);
    EXPECT_EQ(request.b, 6);
    EXPECT_EQ(request.flags, 0x20u);  // no mode: bit 5
    EXPECT_EQ(actor->GetAnimationCycleCount(), 0);
    // Refused although the rate differs from the one playing: for a looping animation that is
    // asked to loop again, the same index is enough to leave it alone.
    EXPECT_FALSE(actor->PlayAnimation(1, -1, 1.0f, 0));  // already looping (play mode 0)
    EXPECT_TRUE(actor->PlayAnimation(1, -1, 1.0f, 1));   // once (mode 1) restarts it
    EXPECT_EQ(actor->GetAnimationCycleCount(), 1);
    EXPECT_EQ(mesh->played.size(), 2u);

    // The mode's flags: "Mf" 0x77 of Walk gives every request bit.
    ASSERT_TRUE(actor->SetModeByName0("Walk"));
    // Traced bit by bit, 0x77 holds 0x01, 0x02, 0x04, 0x10, 0x20 and 0x40. These give 0x08, 0x10,
    // 0x20, 0x01, 0x02 and 0x04 in turn, which add up to 0x3F.
    EXPECT_EQ(mesh->played.back().flags, 0x3Fu);
    EXPECT_EQ(mesh->played.back().rate, 2.0f);  // the variant's "SCAL"
    ASSERT_TRUE(actor->SetModeByName0("Idle"));
    EXPECT_EQ(mesh->played.back().flags, 0x20u);  // no "PROP": as "Mf" 4

    // Channels and speed.
    actor->SetAnimWeight(1, 0.5f);
    actor->SetAnimWeight(2, 0.5f);  // out of range
    actor->SetAnimFrame(0, 3, 4);
    actor->SetAnimTime(1, 0.25f);
    // Three entries for four setters: the weight for channel 2 was dropped before it reached the
    // mesh. Of the two-channel setters used here, channels 0 and 1 get through.
    EXPECT_EQ(mesh->calls, (std::vector<std::string>{"Weight 1 0.500000", "Frame 0 3 4", "Time 1 0.250000"}));
    // A negative speed is held at 0, so an animation can be stopped this way but not run
    // backwards.
    actor->SetAnimationSpeed(-2.0f, 0);
    EXPECT_EQ(actor->GetAnimationSpeed(), 0.0f);
}

// Each case builds its own type, enters Walk and reads the flags of the request that follows. The
// single-bit rows pin the mapping one bit at a time, and the last two cover bits without a meaning
// and a combination.
TEST_F(ActorVisual, ModeFlagsGiveTheirOwnRequestBits)
{
    struct Case {
        int32_t modeFlags;
        uint32_t requestFlags;
    };
    // An "Mf" of 0 gives no flags at all, unlike a mode without "Mf", which gives 0x20. In 0x88
    // neither bit maps to anything, so the result is 0. For 0x11 the bits 0x10 and 0x01 give 0x01
    // and 0x08, together 0x09.
    const Case cases[] = {{0x00, 0x00}, {0x10, 0x01}, {0x20, 0x02}, {0x40, 0x04}, {0x01, 0x08},
                          {0x02, 0x10}, {0x04, 0x20}, {0x88, 0x00}, {0x11, 0x09}};
    int32_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeFlags);
        Tools::ActorTypeDescription t;
        // A name of its own for each case, so that no case is handed the type and mode flags of an
        // earlier one.
        t.name = "types\\flags" + std::to_string(index++) + ".atr";
        t.mesh = meshes.heroFile;
        t.hasUserModes = true;
        t.userModes = {"Idle", "Walk"};
        t.modes = {Tools::TypeMode{"Idle", {{"anims\\idle1.an", "", 1.0f, 1, 1.0f}}, {}},
                   Tools::TypeMode{"Walk", {{"anims\\walk.an", "", 1.0f, 0, 1.0f}},
                                   {PropertyNode::Int("Mf", c.modeFlags)}}};
        std::string text = Tools::ActorTypeText({t});
        ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
        ASSERT_NE(type, nullptr);
        VisualActor actor("flags", "", meshes.heroFile.c_str());
        type->ApplyDefaults(&actor);
        actor.Initialise();
        ASSERT_TRUE(actor.SetModeByName0("Walk"));
        ASSERT_FALSE(Mesh(&actor)->played.empty());
        EXPECT_EQ(Mesh(&actor)->played.back().flags, c.requestFlags);
    }
}

TEST_F(ActorVisual, TheUpdateCountsCyclesEndsAnimationsAndMovesByRootMotion)
{
    std::unique_ptr<VisualActor> actor(Hero());
    FakeAnimatedMesh* mesh = Mesh(actor.get());
    actor->PlayAnimation(0, -1, 1.0f, 0);
    // Entering a mode or starting an animation may already have fired causes. Clearing the list
    // leaves only what the updates below add.
    actor->fired.clear();
    for (int i = 0; i < 5; ++i)
        actor->UpdateAnimation(0.5f);
    EXPECT_EQ(actor->GetAnimationCycleCount(), 2);  // wrapped twice in 2.5 s
    EXPECT_TRUE(actor->fired.empty());

    actor->PlayAnimation(2, -1, 1.0f, 1);
    actor->fired.clear();
    // The three steps reach 0.6, 1.2 and 1.8 seconds. The end is passed in the second step, and
    // the third must not report it again, so exactly one cause is expected.
    actor->UpdateAnimation(0.6f);
    actor->UpdateAnimation(0.6f);
    actor->UpdateAnimation(0.6f);
    EXPECT_EQ(actor->fired, std::vector<int32_t>{CauseId::AnimEnd});

    // Root motion in the actor's frame: turned a quarter about Y.
    actor->SetRotationEuler(Vec3{0.0f, 1.5707963f, 0.0f});
    mesh->rootMotion = Vec3{0.0f, 0.0f, 1.0f};
    actor->motionRequest = Vec3{0.0f, 0.0f, 0.0f};
    Vec3 turned;
    // The expected motion is taken from the actor's own conversion, so the checks below hold
    // whichever way the quarter turn sends local Z along X.
    actor->LocalToWorldDirection(turned, mesh->rootMotion);
    EXPECT_NEAR(std::fabs(turned.x), 1.0f, 1e-3f);
    // The step is 0.1 seconds, yet the whole turned vector arrives in motionRequest: root motion
    // is already the movement for this update and is not scaled by time again.
    actor->UpdateAnimation(0.1f);
    EXPECT_EQ(actor->motionRequest.x, turned.x);
    EXPECT_EQ(actor->motionRequest.z, turned.z);

    // A mesh without a player: no motion and no cycle count.
    mesh->hasPlayer = false;
    actor->AddLocalMotion(Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(actor->motionRequest.x, turned.x);
    EXPECT_EQ(actor->GetAnimationCycleCount(), 0);
}

TEST_F(ActorVisual, TheTimelineTakesTheListOfTheAnimationPlayingOnly)
{
    Tools::LinkBlock onTime;
    onTime.cause = "Time";
    onTime.events.push_back(Tools::LinkEntry{"Turn invisible", {}});
    // Its animation name is empty, so a search made while nothing plays could take it for a match.
    // The first check below guards against that.
    Tools::TypeLinkList clock;  // the clock entry: no animation
    clock.time = 2.0f;
    clock.links = {onTime};
    Tools::TypeLinkList idle;
    idle.animation = "anims\\idle1.an";
    idle.links = {onTime};
    Tools::ActorTypeDescription t;
    t.name = "types\\timed.atr";
    t.mesh = meshes.heroFile;
    t.modes = {Tools::TypeMode{"Idle", {{"anims\\idle1.an", "", 1.0f, 1, 1.0f}}, {}}};
    t.linkLists = {clock, idle};
    std::string text = Tools::ActorTypeText({t});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    ASSERT_NE(type, nullptr);
    std::unique_ptr<VisualActor> actor(new VisualActor("timed", "", meshes.heroFile.c_str()));
    type->ApplyDefaults(actor.get());
    actor->Initialise();
    ASSERT_NE(actor->timeline, nullptr);
    ASSERT_NE(actor->GetAnimator(), nullptr);

    // Nothing playing: the clock's list is no animation's list.
    actor->UpdateAnimation(0.1f);
    EXPECT_EQ(actor->timeline->animationLinks, nullptr);
    EXPECT_FALSE(actor->IsTimelineAnimationDriven());
    // The first animation of the type plays: its list is fired.
    ASSERT_TRUE(actor->PlayAnimation(0, -1, 1.0f, 0));
    // PlayAnimation only starts the clip here; the timeline is looked at after an update, which is
    // when it is expected to have picked up the list for index 0, idle1.
    actor->UpdateAnimation(0.1f);
    EXPECT_NE(actor->timeline->animationLinks, nullptr);
    EXPECT_TRUE(actor->IsTimelineAnimationDriven());
}

TEST_F(ActorVisual, ModeAnimationsByWeightAndTransitions)
{
    std::unique_ptr<VisualActor> actor(Hero());
    const ModeTableRow* idle = actor->FindMode("Idle");
    ASSERT_NE(idle, nullptr);
    // A fixed seed makes the picks the same on each run. Weights 1 and 3 should give about 1000
    // and 3000 of the 4000 picks, a ratio of 3. The bounds 2.6 and 3.4 allow roughly 2889 to 3091
    // picks of the second animation.
    SeedRandom(20031009);
    int second = 0;
    const int picks = 4000;
    for (int i = 0; i < picks; ++i) {
        const ModeAnimation* chosen = actor->ChooseModeAnimation(idle);
        ASSERT_NE(chosen, nullptr);
        second += chosen->animationIndex == 1;
    }
    double ratio = double(second) / double(picks - second);
    EXPECT_GT(ratio, 2.6);
    EXPECT_LT(ratio, 3.4);
    EXPECT_EQ(actor->FindModeAnimation(2)->animationIndex, 2);
    EXPECT_EQ(actor->ChooseModeAnimation(nullptr), nullptr);

    int32_t blend;
    float time;
    int32_t finish;
    int32_t fourth;
    EXPECT_TRUE(actor->GetModeAnimation(1, 2, &blend, &time, &finish, &fourth));
    EXPECT_EQ(blend, 3);
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(finish, 1);
    // The call fails but still writes its outputs: blend held 3 from the call before and now reads
    // 0. A caller can therefore use the values without looking at the result.
    EXPECT_FALSE(actor->GetModeAnimation(2, 1, &blend, &time, &finish, &fourth));
    EXPECT_EQ(blend, 0);  // no "Deft": zeros

    // Entering Walk from Idle plays the walk with the transition's blend.
    FakeAnimatedMesh* mesh = Mesh(actor.get());
    // The transition depends on the mode being left, so Idle has to be entered first for Walk to
    // pick up the blend.
    actor->SetModeByName0("Idle");
    actor->SetModeByName0("Walk");
    const AnimationRequest& request = mesh->played.back();
    EXPECT_EQ(request.index, 2);
    EXPECT_EQ(request.loop, 0);
    EXPECT_EQ(request.a, 3);
    // The request carries the time in an integer field as the raw bits of the float, not as a
    // rounded number. Reading it as an ordinary integer would give a huge value instead of 0.5.
    EXPECT_EQ(request.b, std::bit_cast<int32_t>(0.5f));
}

// The fade falls with the square of the distance left to the far end. At 30, halfway between 15
// and 45, the linear part is 15 / 30 = 0.5 and the result 0.5 x 0.5 = 0.25.
TEST_F(ActorVisual, DistanceFade)
{
    Camera camera("camera", "", "");
    Actor actor("faded", "", "");
    struct Case {
        const char* name;
        float distance;
        float expected;
    };
    const Case cases[] = {
        {"inside 1.5 near", 15.0f, 1.0f},
        {"at 2.25 far", 45.0f, 0.0f},
        {"beyond", 60.0f, 0.0f},
        {"between", 30.0f, (45.0f - 30.0f) / (45.0f - 15.0f) * (45.0f - 30.0f) / (45.0f - 15.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor.SetPosition(Vec3{c.distance, 0.0f, 0.0f});
        EXPECT_NEAR(actor.ComputeDistanceFade(&camera), c.expected, 1e-5f);
    }
    // The camera's scale stretches the distances.
    camera.fadeFactor = 2.0f;
    actor.SetPosition(Vec3{60.0f, 0.0f, 0.0f});
    EXPECT_NEAR(actor.ComputeDistanceFade(&camera), (45.0f - 30.0f) * (45.0f - 30.0f) / (30.0f * 30.0f), 1e-5f);
    camera.fadeOff = 1;
    EXPECT_EQ(actor.ComputeDistanceFade(&camera), 1.0f);
    camera.fadeOff = 0;
    // A near distance of 0 in the render state turns fading off.
    actor.GetRenderState()->fadeNear = 0.0f;
    actor.SetPosition(Vec3{1000.0f, 0.0f, 0.0f});
    EXPECT_EQ(actor.ComputeDistanceFade(&camera), 1.0f);
    // Near is given a value again so that the full result below comes from the no-fade flag and
    // not from the zero distance.
    actor.renderState->fadeNear = 10.0f;
    actor.behaviourFlags |= Actor::kBehaviourNoFade;
    EXPECT_EQ(actor.ComputeDistanceFade(&camera), 1.0f);
}

TEST_F(ActorVisual, DrawingWithFadeAlphaFlagsAndMorphs)
{
    Level level("drawn");
    Camera* camera = new Camera("camera", "", "");
    level.AddActor(camera, nullptr);
    VisualActor* actor = Hero(&level);
    FakeAnimatedMesh* mesh = Mesh(actor);
    Particle* effect = actor->SpawnEffect("smoke", 0, true, false, false, false, Vec3{}, Vec3{}, -1, nullptr);
    level.currentCamera = camera;
    actor->SetPosition(Vec3{15.0f, 0.0f, 0.0f});
    actor->SetAlpha(0.5f);
    // A render state made at run time has fading off until it is given distances.
    actor->renderState->fadeNear = 10.0f;
    actor->renderState->fadeFar = 20.0f;
    actor->renderState->renderFlags = 1;
    // Index -1 is ignored and the second call for index 3 overwrites the first, which leaves one
    // stored weight of 0.75.
    actor->SetMorphWeight(3, 0.25f);
    actor->SetMorphWeight(-1, 0.5f);
    actor->SetMorphWeight(3, 0.75f);
    ASSERT_EQ(actor->renderState->morphWeights->Count(), 1u);
    actor->category = Actor::kCategoryWorld2;
    game.renderFlags = 0x05035000u;
    uint32_t drawnBefore = GetActorDrawSettings().drawnActors;
    actor->Draw();
    EXPECT_EQ(actor->drawn, 1);
    EXPECT_EQ(GetActorDrawSettings().drawnActors, drawnBefore + 1);
    // The weight is applied just before the mesh renders and set to 1 right after, so it does not
    // carry over to whatever is drawn with that mesh next.
    EXPECT_EQ(mesh->calls, (std::vector<std::string>{"Morph 3=0.750000", "Render", "Morph 3=1.000000"}));
    EXPECT_EQ(mesh->worldDrawn, 1);
    EXPECT_NEAR(mesh->viewDistance, 15.0f, 1e-4f);
    EXPECT_EQ(game.renderFlags, 0x05035000u);  // put back
    EXPECT_EQ(game.globalAlpha, 1.0f);
    EXPECT_FALSE(FakeParticles::Of(effect)->hidden);
    // While it renders: render flag bit 0 merges 0x5 at bit 24 and, without
    // bit 1, 0x3 at bit 16; the alpha multiplies the game's.
    game.renderFlags = 0x03053000u;
    game.globalAlpha = 0.5f;
    actor->Draw();
    EXPECT_EQ(mesh->renderFlagsSeen, 0x05033000u);
    EXPECT_EQ(mesh->alphaSeen, 0.25f);
    EXPECT_EQ(game.renderFlags, 0x03053000u);
    EXPECT_EQ(game.globalAlpha, 0.5f);
    game.globalAlpha = 1.0f;

    // Faded out: not drawn, and the effects pause.
    mesh->calls.clear();
    // 45 is 2.25 times the far distance of 20, the first distance at which the fade reaches 0.
    actor->SetPosition(Vec3{45.0f, 0.0f, 0.0f});
    actor->Draw();
    EXPECT_EQ(actor->drawn, 0);
    EXPECT_TRUE(mesh->calls.empty());
    EXPECT_TRUE(FakeParticles::Of(effect)->hidden);
    // Effects that may show while hidden keep going.
    actor->SetPosition(Vec3{0.0f, 0.0f, 0.0f});
    actor->Draw();
    EXPECT_FALSE(FakeParticles::Of(effect)->hidden);
    actor->behaviourFlags |= Actor::kBehaviourEffectsWhileHidden;
    actor->SetVisible(false);
    actor->Draw();
    EXPECT_FALSE(FakeParticles::Of(effect)->hidden);

    // The global switches.
    actor->SetVisible(true);
    GetActorDrawSettings().drawWorld = false;
    mesh->calls.clear();
    actor->Draw();
    EXPECT_TRUE(mesh->calls.empty());
    // The switch keeps the mesh from rendering but the actor still counts as drawn, unlike one
    // that has faded out.
    EXPECT_EQ(actor->drawn, 1);
    // The draw settings are shared by the whole program, not owned by the fixture, so a test that
    // changes them has to put them back or later tests would draw nothing.
    GetActorDrawSettings().drawWorld = true;
    level.currentCamera = nullptr;
}

TEST_F(ActorVisual, TheBlobShadowFollowsTheGroundBelow)
{
    Level level("shadows");
    level.actorGrid->Build(Vec3{-100.0f, -100.0f, -100.0f}, Vec3{100.0f, 100.0f, 100.0f});
    Actor* ground = new Actor("ground", "", "");
    ground->category = Actor::kCategoryWorld2;
    // With a radius of 9 the top of the sphere lies at -10 + 9 = -1, straight below the caster at
    // the origin.
    ground->SetPosition(Vec3{0.0f, -10.0f, 0.0f});
    level.AddActor(ground, nullptr);
    ground->SetBoundingRadius(9.0f, true);
    ground->SetCollidable(true);
    ground->Initialise();

    Actor* caster = new Actor("caster", "", "");
    level.AddActor(caster, nullptr);
    caster->SetScale(2.0f, 1.0f, 1.0f);
    ShadowComponent* shadow = WorldNew<ShadowComponent>();
    // Size at the caster (a_shl), width factor (a_shw), size at the end of the ray (a_shs) and
    // length of the ray (a_shh). A hit 1 below on a ray of 5 gives t = 0.2.
    shadow->a_shl = 1.0f;
    shadow->a_shw = 0.5f;
    shadow->a_shs = 3.0f;
    shadow->a_shh = 5.0f;
    caster->GetExtras()->shadow = shadow;

    caster->DrawShadow();  // no shadow material, no texture: nothing
    EXPECT_TRUE(behaviour.visual.shadows.empty());
    game.shadowMaterial = 4;
    caster->DrawShadow();
    ASSERT_EQ(behaviour.visual.shadows, std::vector<std::string>{"triangles 4"});
    // The ray hits 1 below at t = 0.2: size 1 + 2 x 0.2 = 1.4.
    const Vec3& corner = behaviour.visual.shadowCorners[1];
    // The ground is at -1 and the shadow is lifted by 0.02 to stay clear of it. The x corner takes
    // both the width factor and the caster's x scale, 1.4 x 0.5 x 2 = 1.4; the z corner takes
    // neither and is just the size.
    EXPECT_NEAR(corner.y, -0.98f, 1e-4f);
    EXPECT_NEAR(corner.x, 1.4f * 0.5f * 2.0f, 1e-4f);
    EXPECT_NEAR(corner.z, -1.4f, 1e-4f);

    int texture = 0;
    // Only the address matters here, since a non-null pointer is enough to choose the quad. The
    // material index is still 4, so with both set the texture wins.
    game.shadowTexture = &texture;
    caster->DrawShadow();
    EXPECT_EQ(behaviour.visual.shadows.back(), "quad");
    EXPECT_NEAR(behaviour.visual.shadowCorners[2].y, -0.98f, 1e-4f);  // a flat ground: no tilt

    GetActorDrawSettings().shadows = false;
    caster->DrawShadow();
    EXPECT_EQ(behaviour.visual.shadows.size(), 2u);
    GetActorDrawSettings().shadows = true;
    caster->SetPosition(Vec3{50.0f, 0.0f, 0.0f});  // nothing below
    caster->DrawShadow();
    EXPECT_EQ(behaviour.visual.shadows.size(), 2u);
}

TEST_F(ActorVisual, HotPointMatrices)
{
    std::unique_ptr<VisualActor> actor(Hero());
    FakeAnimatedMesh* mesh = Mesh(actor.get());
    actor->SetPosition(Vec3{10.0f, 0.0f, 0.0f});
    actor->groundOffset = 0.5f;
    Matrix out;
    // The type has two hot points, so 5 is out of range: the result is 0 and the matrix is the
    // identity. The actor stands at x = 10, so the 0 in the translation shows that its position
    // was not used.
    EXPECT_EQ(actor->GetHotPointMatrix(5, out), 0);
    EXPECT_EQ(out.m[3][0], 0.0f);
    EXPECT_EQ(out.m[0][0], 1.0f);

    // "Muzzle" has no bone: its offset moves with the actor.
    EXPECT_EQ(actor->GetHotPointMatrix(0, out), 1);
    EXPECT_EQ(out.m[3][0], 10.0f);
    // Stays at 1 although the ground offset is 0.5: a hot point without a bone is not raised.
    EXPECT_EQ(out.m[3][1], 1.0f);
    actor->GetHotPointMatrixLocal(0, out);
    EXPECT_EQ(out.m[3][0], 0.0f);
    EXPECT_EQ(out.m[3][1], 1.0f);

    // "Hand" is on bone 1: the visual's bone matrix, raised by the offset.
    mesh->boneMatrix.m[3][2] = 3.0f;
    actor->GetHotPointMatrix(1, out);
    EXPECT_EQ(mesh->calls.back(), "BoneMatrix 1");
    EXPECT_EQ(out.m[3][0], 10.0f);
    EXPECT_EQ(out.m[3][1], 0.5f);
    EXPECT_EQ(out.m[3][2], 3.0f);
    actor->GetHotPointMatrixLocal(1, out);
    EXPECT_EQ(mesh->calls.back(), "BoneMatrixCombined 1");
    // An actor that would not be ticked uses the offset.
    actor->alive = 0;
    actor->GetHotPointMatrix(1, out);
    EXPECT_EQ(out.m[3][2], 2.0f);
}

TEST_F(ActorVisual, EffectsAttachPauseAndStop)
{
    Level level("effects");
    VisualActor* actor = Hero(&level);
    FakeParticles& particles = behaviour.particles;
    actor->SetPosition(Vec3{1.0f, 2.0f, 3.0f});

    // The second argument decides what becomes of the effect when the actor lets go of it, and 1
    // means that the actor does not keep it at all. The released one is kept although it is not
    // attached. The fourth argument ties an effect to the current mode.
    Particle* kept = actor->SpawnEffect("kept", 0, true, true, false, false, Vec3{}, Vec3{}, -1, nullptr);
    Particle* finishing = actor->SpawnEffect("fin", 2, true, false, false, false, Vec3{}, Vec3{}, -1, nullptr);
    Particle* released = actor->SpawnEffect("rel", 3, false, false, false, false, Vec3{}, Vec3{}, -1, nullptr);
    Particle* free = actor->SpawnEffect("free", 1, false, false, false, true, Vec3{0, 0, 1}, Vec3{}, -1, nullptr);
    ASSERT_TRUE(kept && finishing && released && free);
    EXPECT_EQ(actor->attachedEffects.Count(), 3u);  // the free one is not kept
    EXPECT_TRUE(FakeParticles::Of(free)->free);
    EXPECT_EQ(FakeParticles::Of(kept)->request.spawner, actor);
    EXPECT_TRUE(FakeParticles::Of(kept)->request.attached);
    // Attached without a rotation: at the actor's origin; free: at the actor.
    EXPECT_EQ(FakeParticles::Of(kept)->request.position.x, 0.0f);
    EXPECT_EQ(FakeParticles::Of(released)->request.position.y, 2.0f);
    EXPECT_EQ(FakeParticles::Of(free)->request.matrix.m[3][2], 3.0f);

    // The mode change kills the effect that ends with it.
    actor->SetModeByName0("Walk");
    EXPECT_FALSE(FakeParticles::Of(kept)->alive);
    EXPECT_EQ(actor->attachedEffects.Count(), 2u);

    // Paused effects: a new one that may hide with the actor is hidden.
    actor->SetVisible(false);
    EXPECT_TRUE(FakeParticles::Of(finishing)->hidden);
    // The flag is given to the next effect made. As the actor is hidden at that point, the new
    // effect has to start out hidden instead of waiting for the next change of visibility.
    particles.nextFlags = kParticleHiddenWithActor;
    Particle* hidden = actor->SpawnEffect("late", 0, true, false, false, false, Vec3{}, Vec3{}, -1, nullptr);
    EXPECT_TRUE(FakeParticles::Of(hidden)->hidden);
    // Resuming only for a visible, live actor.
    actor->alive = 0;
    actor->SetEffectsPaused(false);
    EXPECT_TRUE(FakeParticles::Of(finishing)->hidden);
    actor->alive = 1;
    actor->SetVisible(true);
    EXPECT_FALSE(FakeParticles::Of(finishing)->hidden);

    // Each kept effect ends by its own rule: 0 is killed at once, 2 is released and left to
    // finish, and 3 is released and stopped. The list is empty afterwards in each case.
    actor->StopAttachedEffects();
    EXPECT_TRUE(actor->attachedEffects.IsEmpty());
    EXPECT_TRUE(FakeParticles::Of(finishing)->released && FakeParticles::Of(finishing)->finishing);
    EXPECT_TRUE(FakeParticles::Of(released)->released && !FakeParticles::Of(released)->finishing);
    EXPECT_TRUE(FakeParticles::Of(released)->stopped);
    EXPECT_FALSE(FakeParticles::Of(hidden)->alive);

    // When no particle can be made, SpawnEffect returns null, so its callers have to check the
    // result.
    particles.refuse = true;
    EXPECT_EQ(actor->SpawnEffect("none", 0, true, false, false, false, Vec3{}, Vec3{}, -1, nullptr), nullptr);
}

TEST_F(ActorVisual, EffectPlacement)
{
    Level level("placed");
    VisualActor* actor = Hero(&level);
    actor->SetPosition(Vec3{10.0f, 0.0f, 0.0f});
    actor->SetRotationEuler(Vec3{0.0f, 1.5707963f, 0.0f});
    // Returns a copy of the request, so a result stays valid while later calls spawn more effects.
    // The arguments that do not affect the placement are fixed here, and the offset is one unit
    // along Z.
    auto spawn = [&](bool attached, bool rotation, bool local, int32_t hotPoint) {
        Particle* p = actor->SpawnEffect("e", 0, attached, false, rotation, local, Vec3{0, 0, 1}, Vec3{}, hotPoint,
                                         nullptr);
        return FakeParticles::Of(p)->request;
    };
    // Explicit rotation, attached: the offset, or the hot point's place.
    EXPECT_EQ(spawn(true, true, false, -1).position.z, 1.0f);
    EXPECT_NEAR(spawn(true, true, false, 0).position.y, 1.0f, 1e-3f);
    // Explicit rotation, free: the offset in the actor's frame.
    EffectSpawnRequest local = spawn(false, true, true, -1);
    // The quarter turn sends the offset's Z along X, so the effect is one unit from the actor's x
    // of 10. The absolute value leaves the direction open.
    EXPECT_NEAR(std::fabs(local.position.x - 10.0f), 1.0f, 1e-3f);
    EXPECT_EQ(spawn(false, true, false, -1).position.z, 1.0f);
    EXPECT_EQ(spawn(false, true, false, 0).position.x, 10.0f);
    // No rotation, free: the hot point or the position.
    EXPECT_NEAR(spawn(false, false, false, 0).position.y, 1.0f, 1e-3f);
    EXPECT_EQ(spawn(false, false, false, -1).position.x, 10.0f);
}

TEST_F(ActorVisual, SpawningAtAnOffsetAndSounds)
{
    Tools::ActorTypeDescription spawned;
    spawned.name = "types\\spawned.atr";
    // Written to disk because the spawn below is given a path and loads the type from it, unlike
    // the other tests, which load from memory.
    std::string path = meshes.dir.Write("spawned.atr", Tools::ActorTypeText({spawned}));
    Level level("spawns");
    VisualActor* actor = new VisualActor("spawner", "", "");
    level.AddActor(actor, nullptr);
    actor->SetPosition(Vec3{5.0f, 0.0f, 0.0f});
    Vec3 local{0.0f, 0.0f, 2.0f};
    Vec3 world{0.0f, 1.0f, 0.0f};
    Actor* child = actor->SpawnActorAtOffset("kid", path.c_str(), &local, &world);
    ASSERT_NE(child, nullptr);
    // The actor's position and both offsets add up: (5, 0, 0) + (0, 0, 2) + (0, 1, 0) = (5, 1, 2).
    // The local offset would also turn with the actor, which has no rotation here.
    EXPECT_EQ(child->position.x, 5.0f);
    EXPECT_EQ(child->position.y, 1.0f);
    EXPECT_EQ(child->position.z, 2.0f);
    // GetSpawner on the actor that did the spawning gives the child it made, which is the reverse
    // of what the name suggests.
    EXPECT_EQ(actor->GetSpawner(), child);
    EXPECT_EQ(actor->fired.back(), CauseId::Spawned);
    VisualActor alone("alone", "", "");  // no level: nothing is made
    EXPECT_EQ(alone.SpawnActorAtOffset("none", path.c_str(), nullptr, nullptr), nullptr);
    EXPECT_EQ(alone.GetSpawner(), nullptr);
    // The cause is fired even when nothing was made, so whatever reacts to it must be ready for
    // GetSpawner to return null.
    EXPECT_EQ(alone.fired, std::vector<int32_t>{CauseId::Spawned});

    // No sound system running: sound is off, no sound list is made.
    SoundRef sound;
    sound.soundId = 12;
    EXPECT_EQ(actor->PlaySound(sound, 3), nullptr);
    EXPECT_EQ(actor->sounds, nullptr);
}
