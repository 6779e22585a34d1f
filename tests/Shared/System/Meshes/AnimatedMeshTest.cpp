/*
 * Checks how an animated mesh plays requests: queues, play modes, time, cross-fades, blends, root
 * motion, sampling, visibility, hot points and bone hooks. The fixture builds one skeleton and a
 * set of three animations, and most tests make a fresh playing mesh over them. A test hands the
 * mesh a request, which waits until the next update takes it up, then moves time with fixed steps
 * and reads back the state or the bone matrices. Expected values therefore depend on the exact
 * step sizes and on the order of play, step and query.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/AnimationRequest.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Anim/BoneRecord.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "Shared/System/Meshes/MeshTestSupport.h"
#include "Shared/World/Core/ActorTypes/BoneBinding.h"

using namespace MeshTest;

namespace {

// Three animations at 8 frames a second: walk (0.5 s), run (1 s), turn (0.5 s).
class AnimatedMeshTest : public ::testing::Test, public Fixture {
protected:
    void SetUp() override
    {
        skeleton = Chain(3);
        ASSERT_TRUE(skeleton) << Log();
        // The order here gives the indices used by the requests below: 0 is walk, 1 is run, 2 is
        // turn.
        set = Set({WriteAnimation("walk.ani", Walk(3, 5, 8)), WriteAnimation("run.ani", Walk(3, 9, 8, 2.0f)),
                   WriteAnimation("turn.ani", Walk(3, 5, 8, 0.0f), 1)});
    }
    std::unique_ptr<PlayingMesh> Mesh()
    {
        // The mesh is given a plain pointer to the fixture's skeleton, so it must not outlive the
        // test that asked for it.
        auto mesh = std::make_unique<PlayingMesh>(skeleton.get());
        EXPECT_EQ(mesh->SetAnimationSet(set.data(), int32_t(set.size())), 1) << Log();
        return mesh;
    }
    // Modes as the tests use them: 0 loops, 1 plays once, 2 loops backward, 3 plays once backward.
    // The defaults ask for no blend and no root extraction.
    static AnimRequest Request(int32_t animation, int32_t mode, int32_t easing = 0, float blend = 0.0f,
                               int32_t flags = 0, int32_t axes = 0)
    {
        AnimRequest r;
        r.animation = animation;
        r.playMode = mode;
        r.easing = easing;
        r.blendTime = blend;
        r.flags = flags;
        r.rootAxisFlags = axes;
        return r;
    }
    // The update that takes up a waiting request also advances it by dt, so a step of 0 starts an
    // animation exactly at its start time.
    static void Step(PlayingMesh& mesh, float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            mesh.Update(dt, nullptr, nullptr);
    }
    // Compares element by element over the bone count of the first mesh, so both meshes must be
    // built on the same skeleton.
    static void ExpectSameMatrices(PlayingMesh& a, PlayingMesh& b, float tolerance, const char* what)
    {
        for (int32_t bone = 0; bone < a.GetBoneCount(); ++bone)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(a.GetBoneMatrices()[bone].m[r][c], b.GetBoneMatrices()[bone].m[r][c], tolerance)
                        << what << " bone " << bone << " [" << r << "][" << c << "]";
    }

    std::unique_ptr<Skeleton> skeleton;
    std::vector<AnimationFiles> set;
};

TEST_F(AnimatedMeshTest, AQueueOfThreePlaysTheFirstTwoOnceAndKeepsTheLast)
{
    auto mesh = Mesh();
    // Every entry asks for a blend: the very first starts without one.
    AnimRequest queue[3] = {Request(0, 0, 2, 0.25f), Request(1, 2, 2, 0.25f), Request(2, 0, 2, 0.25f)};
    mesh->PlayQueue(queue, 3);
    // Before any update the mesh already answers for the first entry, whose loop mode 0 has become
    // 1 because others wait behind it.
    EXPECT_EQ(mesh->GetPlayMode(), 1);
    Step(*mesh, 0.125f);
    EXPECT_EQ(mesh->GetStateA().animation, 0);
    EXPECT_EQ(mesh->GetBlendState(), AnimatedMesh::kPlaying);
    // Walk ends at its last frame (0.375 s); run and turn still wait.
    Step(*mesh, 0.125f, 2);
    EXPECT_FLOAT_EQ(mesh->GetStateA().time, 0.375f);
    // GetStateA tells what is being posed, while GetCurrentAnimation already names the next
    // request in line. With one waiting, a walk that stands at its end does not count as finished.
    EXPECT_EQ(mesh->IsFinished(), 0);
    EXPECT_EQ(mesh->GetCurrentAnimation(), 1);
    Step(*mesh, 0.125f);
    EXPECT_EQ(mesh->GetStateA().animation, 1);
    EXPECT_EQ(mesh->GetStateA().playMode, 3);  // loop backward became once backward
    EXPECT_EQ(mesh->GetStateA().direction, -1);
    // Now there is a previous pose, so the quarter-second blend that was skipped for walk takes
    // effect.
    EXPECT_EQ(mesh->GetBlendState(), AnimatedMesh::kBlendingIn);
    // Run goes back from its start (0) at once; the hold ends and turn follows.
    Step(*mesh, 0.125f);
    EXPECT_EQ(mesh->GetStateA().animation, 2);
    EXPECT_EQ(mesh->GetCurrentAnimation(), 2);
    EXPECT_EQ(mesh->GetPlayMode(), 0);
    // Twelve updates make 1.5 s, three lengths of the 0.5 s turn. As the last entry it keeps its
    // loop mode and goes on wrapping instead of finishing.
    Step(*mesh, 0.125f, 12);
    EXPECT_EQ(mesh->GetStateA().animation, 2);
    EXPECT_EQ(mesh->IsFinished(), 0);
    EXPECT_GE(mesh->GetLoopCount(), 2);
}

TEST_F(AnimatedMeshTest, BackwardModesStartAtTheLastFrame)
{
    auto mesh = Mesh();
    // Through the visual's request: the loop word is the play mode.
    MeshInstanceInterface& visual = *mesh;
    visual.PlayAnimation(AnimationRequest{0, 1.0f, 2, 0, 0, 0, {0, 0}});
    // The start can be read before an update. It is the last frame at 0.375 s, not the length of
    // 0.5 s.
    EXPECT_FLOAT_EQ(mesh->GetAnimationTime(), 0.375f);
    EXPECT_EQ(mesh->GetPlayMode(), 2);
    // Three steps of 0.125 s bring 0.375 down to 0, which still belongs to the cycle. The fourth
    // step crosses 0 and wraps back to 0.375.
    Step(*mesh, 0.125f, 3);
    EXPECT_FLOAT_EQ(mesh->GetAnimationTime(), 0.0f);
    EXPECT_EQ(mesh->HasLooped(), 0);
    Step(*mesh, 0.125f);
    EXPECT_FLOAT_EQ(mesh->GetAnimationTime(), 0.375f);
    EXPECT_EQ(mesh->HasLooped(), 1);

    // Once backward ends at 0 and is finished.
    mesh->Play(Request(1, 3));
    // Two steps of 0.5 s cover the whole 1 s run, so the time is stopped at its start.
    Step(*mesh, 0.5f, 2);
    EXPECT_EQ(mesh->IsFinished(), 1);
}

TEST_F(AnimatedMeshTest, OneShotModesFinishAndLoopingModesWrap)
{
    struct Case {
        int32_t mode;
        bool finished;  // after six updates of 0.125 s on the 0.5 s walk
        bool looped;    // at some update
    } cases[] = {
        {0, false, true},
        {1, true, false},
        {2, false, true},
        {3, true, false},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh();
        mesh->Play(Request(0, c.mode));
        bool looped = false;
        Step(*mesh, 0.125f);
        // After one step of 0.125 s even the one-shot modes still have frames to go.
        EXPECT_EQ(mesh->IsFinished(), 0) << c.mode;
        for (int i = 0; i < 5; ++i) {
            Step(*mesh, 0.125f);
            // Collected after each update, so a wrap reported at just one of them still counts.
            looped = looped || mesh->HasLooped() != 0;
        }
        EXPECT_EQ(mesh->IsFinished() != 0, c.finished) << c.mode;
        EXPECT_EQ(looped, c.looped) << c.mode;
        // A request still waiting for the next update is not finished.
        mesh->Play(Request(1, 1));
        EXPECT_EQ(mesh->IsFinished(), 0) << c.mode;
    }
}

TEST_F(AnimatedMeshTest, SetAnimationTimeDropsWholeLengths)
{
    // For 2.75 s, walk drops five lengths of 0.5 s and keeps 0.25, while run drops two of 1 s and
    // keeps 0.75. A time of exactly one length becomes 0, as 0.5 does on walk.
    struct Case {
        float time;
        float playing;  // on the 0.5 s walk
        float waiting;  // for the 1 s run, before it starts
    } cases[] = {
        {0.3f, 0.3f, 0.3f},
        {0.5f, 0.0f, 0.5f},
        {1.2f, 0.2f, 0.2f},
        {2.75f, 0.25f, 0.75f},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh();
        mesh->Play(Request(0, 0));
        Step(*mesh, 0.125f);
        mesh->SetAnimationTime(c.time);
        EXPECT_NEAR(mesh->GetAnimationTime(), c.playing, 1e-6f) << c.time;
        EXPECT_NEAR(mesh->GetStateA().time, c.playing, 1e-6f) << c.time;
        EXPECT_FLOAT_EQ(mesh->GetAnimationLength(), 0.5f);

        // A waiting request takes the time as its start.
        mesh->Play(Request(1, 0));
        mesh->SetAnimationTime(c.time);
        EXPECT_NEAR(mesh->GetAnimationTime(), c.waiting, 1e-6f) << c.time;
        EXPECT_FLOAT_EQ(mesh->GetAnimationLength(), 1.0f);
        // A step of 0 starts run without moving it, so the state shows the start time itself.
        Step(*mesh, 0.0f);
        EXPECT_EQ(mesh->GetStateA().animation, 1);
        EXPECT_NEAR(mesh->GetStateA().time, c.waiting, 1e-6f) << c.time;
    }
}

TEST_F(AnimatedMeshTest, SamePhaseCarriesTheCycleIntoTheNewAnimation)
{
    auto mesh = Mesh();
    mesh->Play(Request(0, 0));
    // The phase is carried as a share of the length: 0.2 of 0.5 s is 0.4, and 0.4 of the 1 s run
    // is 0.4 s. Without the flag run would start at 0.
    Step(*mesh, 0.2f);  // 40% of the walk
    mesh->Play(Request(1, 0, 0, 0.0f, AnimRequest::kSamePhase));
    Step(*mesh, 0.0f);
    EXPECT_EQ(mesh->GetStateA().animation, 1);
    EXPECT_NEAR(mesh->GetStateA().time, 0.4f, 1e-6f);  // 40% of the run
}

TEST_F(AnimatedMeshTest, CrossFadedCyclesStayAlignedAndParameterZeroShowsA)
{
    auto fading = Mesh();
    fading->PlayCrossFade(Request(0, 0), Request(1, 0));
    fading->SetCrossFade(0.0f);
    // Times are compared as shares of each length. A step of 0.125 s is a quarter of walk, so run
    // has to reach 0.25 s in the same step to stay aligned.
    Step(*fading, 0.125f);
    EXPECT_TRUE(fading->IsCrossFading());
    // Parameter 0: walk at its own rate, run at twice its own.
    EXPECT_FLOAT_EQ(fading->GetStateA().time / 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(fading->GetStateB().time / 1.0f, 0.25f);

    // A mesh that plays walk alone is the reference: at parameter 0 the fading mesh must show the
    // same pose although run is advancing too.
    auto walking = Mesh();
    walking->Play(Request(0, 0));
    Step(*walking, 0.125f);
    ExpectSameMatrices(*fading, *walking, 3e-3f, "parameter 0");

    // Parameter 1: run at its own rate, walk at half its own.
    fading->SetCrossFade(1.0f);
    // This step adds 0.125 of a cycle, as run sets the pace now. Both go from 0.25 to 0.375, which
    // is 0.1875 s for walk.
    Step(*fading, 0.125f);
    EXPECT_FLOAT_EQ(fading->GetStateA().time / 0.5f, 0.375f);
    EXPECT_FLOAT_EQ(fading->GetStateB().time / 1.0f, 0.375f);
}

TEST_F(AnimatedMeshTest, ExtractedRootMotionIsPinnedAndCountsAcrossAWrap)
{
    auto mesh = Mesh();
    // Walk's root moves one unit along x a frame and 2 - frame along y.
    mesh->Play(Request(0, 0, 0, 0.0f, 0, 0x8 | 0x20));
    Vec3 motion;
    // The fourth update reaches 0.5 s and wraps to frame 0. The motion must still be one unit
    // forward, not a jump back to the start.
    for (int update = 1; update <= 4; ++update) {
        Step(*mesh, 0.125f);
        mesh->GetRootMotion(motion);
        EXPECT_FLOAT_EQ(motion.x, 1.0f) << update;  // the wrap adds Tn - P and R - T0
        EXPECT_EQ(motion.y, 0.0f) << update;
        EXPECT_EQ(mesh->GetRootOffset().x, 0.0f) << update;
    }
    EXPECT_EQ(mesh->HasLooped(), 1);
    // After the wrap the walk is at frame 0, where y is 2 - 0 = 2.
    EXPECT_FLOAT_EQ(mesh->GetRootOffset().y, 2.0f);  // y is kept, not extracted
    // The visual's words: the root motion is the second.
    Vec3 translation{9, 9, 9};
    motion = Vec3{9, 9, 9};
    MeshInstanceInterface& visual = *mesh;
    visual.GetRootMotion(reinterpret_cast<uintptr_t>(&translation), reinterpret_cast<uintptr_t>(&motion), 0, 0);
    EXPECT_FLOAT_EQ(motion.x, 1.0f);
    EXPECT_FLOAT_EQ(translation.y, 2.0f);
}

TEST_F(AnimatedMeshTest, BlendsRunFromThePreviousPoseByTheirEasing)
{
    // The first update covers 0.25 s, half of a 0.5 s blend, so each curve is read at 0.5: easing
    // 2 gives about 0.293, easing 3 about 0.707, easings 1 and 4 give 0.5. With a 0.25 s blend the
    // same update completes it.
    struct Case {
        int32_t easing;
        float blend;
        int32_t state;   // after a first update of 0.25 s
        float factor;
    } cases[] = {
        {2, 0.0f, AnimatedMesh::kPlaying, 1.0f},  // no time: no blend
        {0, 0.5f, AnimatedMesh::kPlaying, 1.0f},  // easing 0: no blend
        {2, 0.5f, AnimatedMesh::kBlendingIn, 1.0f - std::cos(std::numbers::pi_v<float> / 4.0f)},
        {3, 0.5f, AnimatedMesh::kBlendingIn, std::sin(std::numbers::pi_v<float> / 4.0f)},
        {4, 0.5f, AnimatedMesh::kBlendingIn, 0.5f},
        {1, 0.5f, AnimatedMesh::kBlendingIn, 0.5f},
        {1, 0.25f, AnimatedMesh::kPlaying, 1.0f},  // reaches its end
    };
    for (const Case& c : cases) {
        auto mesh = Mesh();
        mesh->Play(Request(0, 0));
        // Puts a pose on the mesh first, since a blend needs something to start from.
        Step(*mesh, 0.125f);
        mesh->Play(Request(1, 0, c.easing, c.blend));
        Step(*mesh, 0.25f);
        EXPECT_EQ(mesh->GetBlendState(), c.state) << c.easing << " " << c.blend;
        EXPECT_NEAR(mesh->GetBlendFactor(), c.factor, 1e-6f) << c.easing << " " << c.blend;
    }

    // Blend 0 shows the previous pose.
    auto held = Mesh();
    held->Play(Request(0, 0));
    Step(*held, 0.125f, 2);
    auto still = Mesh();
    still->Play(Request(0, 0));
    Step(*still, 0.125f, 2);
    held->Play(Request(2, 0, 1, 1.0f));
    // A step of 0 takes up turn with none of its blend time passed, so the factor is 0 and the
    // pose must match the mesh left at 0.25 s of walk.
    Step(*held, 0.0f);
    EXPECT_EQ(held->GetBlendFactor(), 0.0f);
    ExpectSameMatrices(*held, *still, 3e-3f, "blend 0");
}

TEST_F(AnimatedMeshTest, EasingCurves)
{
    // Easing 0 has a straight curve here even though a request with easing 0 does not blend at
    // all. Number 7 gives the same straight values.
    struct Case {
        int32_t easing;
        float at0, atHalf, at1;
    } cases[] = {
        {0, 0.0f, 0.5f, 1.0f},
        {2, 0.0f, 1.0f - std::sqrt(0.5f), 1.0f},
        {3, 0.0f, std::sqrt(0.5f), 1.0f},
        {4, 0.0f, 0.5f, 1.0f},
        {7, 0.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        AnimatedMesh::Easing f = AnimatedMesh::EasingFor(c.easing);
        EXPECT_NEAR(f(0.0f), c.at0, 1e-6f) << c.easing;
        EXPECT_NEAR(f(0.5f), c.atHalf, 1e-6f) << c.easing;
        EXPECT_NEAR(f(1.0f), c.at1, 1e-6f) << c.easing;
    }
}

TEST_F(AnimatedMeshTest, NothingPlayedShowsTheBindPoseThenStartsAnimationZero)
{
    auto mesh = Mesh();
    Matrix root;
    root.SetIdentity();
    // No request was made and no update ran. The bone matrices are relative to the bind pose, so
    // they come out as identity although the bones stand apart, and the same call starts animation
    // 0.
    mesh->EvaluateBones(mesh->GetBoneMatrices(), root);
    for (int32_t bone = 0; bone < mesh->GetBoneCount(); ++bone)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(mesh->GetBoneMatrices()[bone].m[r][c], r == c ? 1.0f : 0.0f, 1e-6f) << bone;
    EXPECT_EQ(mesh->GetStateA().animation, 0);
    EXPECT_EQ(mesh->GetBlendState(), AnimatedMesh::kPlaying);

    // Without animations nothing plays: the request waits in the queue, and
    // the queries of length and time answer their defaults.
    PlayingMesh bare(skeleton.get());
    EXPECT_EQ(bare.GetCurrentAnimation(), -1);
    EXPECT_EQ(bare.GetPlayMode(), 0);
    // The current animation and the play mode come from the waiting request, while length and time
    // need a loaded animation and so keep -1 and 0.
    bare.Play(Request(1, 3));
    Step(bare, 0.125f);
    EXPECT_EQ(bare.GetCurrentAnimation(), 1);
    EXPECT_EQ(bare.GetPlayMode(), 3);
    EXPECT_EQ(bare.GetAnimationLength(), -1.0f);
    EXPECT_EQ(bare.GetAnimationTime(), 0.0f);
    EXPECT_EQ(bare.IsFinished(), 0);
}

TEST_F(AnimatedMeshTest, ARequestMadeBeforeTheAnimationsArriveStartsWhenTheyDo)
{
    std::string late = dir / "late.ani";
    std::vector<AnimationFiles> lateSet = Set({set[0].animationFile.CStr(), late});
    PlayingMesh mesh(skeleton.get());
    // Returns 0 because the second file does not exist yet; walk, the first, is already there.
    EXPECT_EQ(mesh.SetAnimationSet(lateSet.data(), 2), 0);
    mesh.Play(Request(1, 0, 2, 0.5f));
    Step(mesh, 0.125f);
    EXPECT_EQ(mesh.GetStateA().animation, -1);
    EXPECT_EQ(mesh.GetBlendState(), AnimatedMesh::kNotStarted);

    // The file appears and is asked for again: the pool tells the mesh.
    WriteAnimation("late.ani", Walk(3, 9, 8, 2.0f));
    // Loads by the same path the set was given, which is how the pool can match it to the entry
    // the mesh waits for.
    ResourceRef again = GetAnimationPool()->Load(late.c_str());
    EXPECT_EQ(mesh.GetAnimationsLoadedFlag(), 1);
    Step(mesh, 0.125f);
    EXPECT_EQ(mesh.GetStateA().animation, 1);  // not animation 0
    // The request asked for a 0.5 s blend, but nothing has been posed before, so it plays at full
    // weight at once.
    EXPECT_EQ(mesh.GetBlendState(), AnimatedMesh::kPlaying);
    EXPECT_EQ(mesh.GetBlendFactor(), 1.0f);
}

TEST_F(AnimatedMeshTest, SampledBoneMatricesLeaveThePlaybackAlone)
{
    auto mesh = Mesh();
    mesh->Play(Request(1, 0));
    Step(*mesh, 0.25f);
    Quaternion root;
    // The expected position is worked out from walk's own stream: bone 1's offset of one unit
    // along y, turned by the root's rotation in frame 0.
    mesh->GetAnimationStream(0)->GetRotation(0, 0, root);
    Vec3 up;
    RotateVectorByQuaternion(up, root, Vec3{0.0f, 1.0f, 0.0f});
    // Bone 1 sits one unit up bone 0, which walk's frame 0 turns and lifts
    // to (0, 2, 0); a time of one whole length is frame 0 again.
    for (float time : {0.0f, 0.5f}) {
        Matrix m;
        m.SetIdentity();
        // Samples bone 1 of walk while run is the one playing, so any leak into the playback would
        // show in the state checked at the end.
        mesh->SampleBoneMatrix(m, 1, time, 0);
        EXPECT_NEAR(m.m[3][0], up.x, 2e-3f) << time;
        EXPECT_NEAR(m.m[3][1], 2.0f + up.y, 2e-3f) << time;
        EXPECT_NEAR(m.m[3][2], up.z, 2e-3f) << time;
    }
    EXPECT_EQ(mesh->GetStateA().animation, 1);
    EXPECT_FLOAT_EQ(mesh->GetStateA().time, 0.25f);
}

TEST_F(AnimatedMeshTest, ABoneThatIsNotAnimatedKeepsTheIdentityOfANewMesh)
{
    Tools::SkeletonWriter writer;
    writer.AddJoint(-1, 0.0f, 0.0f, 0.0f);
    // The middle bone is the one left out, so the test also covers a posed bone whose parent is
    // not animated.
    writer.AddJoint(0, 0.0f, 1.0f, 0.0f, BoneRecord::kNotAnimated);
    writer.AddJoint(1, 0.0f, 1.0f, 0.0f);
    std::unique_ptr<Skeleton> still = ReadSkeleton(writer);
    ASSERT_TRUE(still) << Log();
    PlayingMesh mesh(still.get());
    ASSERT_EQ(mesh.SetAnimationSet(set.data(), int32_t(set.size())), 1) << Log();
    mesh.Play(Request(1, 0));
    Step(mesh, 0.3f, 3);
    Matrix identity;
    identity.SetIdentity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(mesh.GetBoneMatrices()[1].m[r][c], identity.m[r][c]) << r << " " << c;
    // Skipping a bone must not cut off its children.
    EXPECT_NE(mesh.GetBoneMatrices()[2].m[3][1], 0.0f) << "the bone below it is still posed";
}

TEST_F(AnimatedMeshTest, TheBoundingSphereDecidesVisibility)
{
    CameraView view;  // at the origin looking along +z, near 10
    view.SetViewport(0, 0, 640, 480);
    view.SetFieldOfView(std::numbers::pi_v<float> / 2.0f);
    PlayingMesh mesh(skeleton.get());
    Matrix ahead, behind;
    ahead.SetIdentity();
    ahead.m[3][2] = 100.0f;
    behind.SetIdentity();
    behind.m[3][2] = -100.0f;
    // No bounds yet: a radius of 0 is always drawn.
    EXPECT_NE(mesh.IsVisible(behind, &view), 0);
    // The first three values are the centre and the next three the extent, as the cases below use
    // them.
    const float bounds[9] = {0, 0, 0, 2, 2, 2, 0, 0, 0};
    mesh.SetBounds(bounds);
    EXPECT_NE(mesh.IsVisible(ahead, &view), 0);
    EXPECT_EQ(mesh.IsVisible(behind, &view), 0);
    // Half the extent's length (1.73) reaches across the near plane from 8.5.
    Matrix near;
    near.SetIdentity();
    // The near plane is at 10: 8.5 + 1.73 = 10.23 reaches past it, while 8.0 + 1.73 = 9.73 stays
    // short.
    near.m[3][2] = 8.5f;
    EXPECT_NE(mesh.IsVisible(near, &view), 0);
    near.m[3][2] = 8.0f;
    EXPECT_EQ(mesh.IsVisible(near, &view), 0);
    // The sphere's radius is the world extent's: without one there is
    // nothing to test, wherever the centre lies.
    struct Case {
        float bounds[6];
        float scale;
        int32_t visible;
    } cases[] = {
        {{0, 0, 5, 0, 0, 0}, 1.0f, 1},
        {{0, 0, 5, 2, 2, 2}, 0.0f, 1},
        {{0, 0, 5, 2, 2, 2}, 1.0f, 0},
    };
    for (const Case& c : cases) {
        PlayingMesh placed(skeleton.get());
        const float record[9] = {c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3], c.bounds[4], c.bounds[5], 0, 0, 0};
        placed.SetBounds(record);
        // The mesh stays behind the camera in each case, so being visible can come only from a
        // zero extent, either in the bounds or through a world scale of 0.
        Matrix world = behind;
        for (int i = 0; i < 3; ++i)
            world.m[i][i] = c.scale;
        EXPECT_EQ(placed.IsVisible(world, &view) != 0, c.visible != 0) << c.bounds[3] << " " << c.scale;
    }
    // The setting overrides the sphere test, which hid this same mesh at this same place above.
    mesh.SetAlwaysVisible(true);
    EXPECT_NE(mesh.IsVisible(behind, &view), 0);
}

int32_t g_hookCalls = 0;
// A plain function, since the hook is passed as an address, so the count has to be a global. It
// adds the user word, which shows that the word arrives, and returns the local matrix unchanged to
// leave the pose alone.
Matrix CountingHook(const Matrix&, const Matrix& local, const Vec3&, int32_t, int32_t user)
{
    g_hookCalls += user;
    return local;
}

TEST_F(AnimatedMeshTest, HotPointsFollowTheirBonesAndHooksAreCalledWhileEnabled)
{
    auto mesh = Mesh();
    BoneBinding points[2];
    points[0].bone = 1;
    points[0].position = Vec3{0.0f, 0.0f, 0.5f};
    points[1].bone = -1;
    points[1].position = Vec3{1.0f, 0.0f, 0.0f};
    mesh->BindHotPoints(points, 2);
    Matrix root;
    root.SetIdentity();
    mesh->EvaluateBones(mesh->GetBoneMatrices(), root);  // the bind pose
    Matrix out;
    MeshInstanceInterface& visual = *mesh;
    // The index is that of the hot point, not of the bone. Point 0 sits on bone 1, one unit up, so
    // its offset of 0.5 along z ends at (0, 1, 0.5).
    visual.GetBoneMatrix(0, &out);
    EXPECT_NEAR(out.m[3][1], 1.0f, 1e-6f);
    EXPECT_NEAR(out.m[3][2], 0.5f, 1e-6f);
    visual.GetBoneMatrixCombined(0, &out);
    EXPECT_NEAR(out.m[3][1], 1.0f, 1e-6f);
    EXPECT_NEAR(out.m[3][2], 0.5f, 1e-6f);
    mesh->GetHotPointMatrix(1, out);
    // The point's position of 1 along x is not applied.
    EXPECT_EQ(out.m[3][0], 0.0f);  // no bone: its own matrix

    EXPECT_EQ(mesh->IsBoneHookEnabled(1), 0);
    visual.SetBoneOverride(1, reinterpret_cast<uintptr_t>(&CountingHook), 1, 1);
    EXPECT_EQ(mesh->IsBoneHookEnabled(1), 1);
    EXPECT_EQ(mesh->IsBoneHookEnabled(2), 0);
    // The count is global, so it is cleared before the updates it is meant to measure.
    g_hookCalls = 0;
    Step(*mesh, 0.125f);
    EXPECT_EQ(g_hookCalls, 1);
    visual.DisableBoneOverride(1);
    Step(*mesh, 0.125f);
    // The count stays at 1 after another update, so disabling takes effect at once.
    EXPECT_EQ(g_hookCalls, 1);
}

} // namespace
