/*
 * Drives a Skeleton from bytes in memory through reading, bind-pose evaluation and animated-pose
 * evaluation, and compares the results with positions worked out by hand. A writer builds a short
 * chain of bones, the fixture parses it into one reusable skeleton, and a two-frame stream
 * supplies the motion. The animated tests point a layer at a stream and its playback state, pass
 * pose buffers to the evaluator and push bind-space points through the resulting matrices. A
 * skeleton has to be read before it is evaluated. The last test checks the stored layout byte by
 * byte, for reading and for writing.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Anim/AnimMath.h"
#include "Shared/World/Anim/AnimTestSupport.h"
#include "Shared/World/Anim/Skeleton.h"
#include "tools/SkeletonWriter.h"

using namespace AnimTest;

namespace {

// An absolute bound per component, which suits the coordinates here because none is larger than 7.
// Fields that are stored and read back are compared exactly instead.
constexpr float kTolerance = 3e-3f;

// A chain up +y: root at the origin, bone 1 one above, bone 2 one above that.
Tools::SkeletonWriter Chain(int32_t secondFlags = 0)
{
    // Offsets are relative to the parent, so bone 2's bind place is 0 + 1 + 1 = 2 up. The flags go
    // to bone 1, the middle of the chain, so their effect can be told from the root's.
    Tools::SkeletonWriter w;
    w.AddJoint(-1, 0, 0, 0);
    w.AddJoint(0, 0, 1, 0, secondFlags);
    w.AddJoint(1, 0, 1, 0);
    return w;
}

// Includes the matrix's translation. Where a direction must turn without being moved, the tests
// call TransformVector instead.
Vec3 Apply(const Matrix& m, const Vec3& p)
{
    Vec3 out;
    m.TransformPoint(out, p);
    return out;
}

void ExpectNear(const Vec3& a, const Vec3& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, kTolerance) << what;
    EXPECT_NEAR(a.y, b.y, kTolerance) << what;
    EXPECT_NEAR(a.z, b.z, kTolerance) << what;
}

Matrix Identity()
{
    Matrix m;
    m.SetIdentity();
    return m;
}

class SkeletonTest : public ::testing::Test, public Fixture {
protected:
    // The bytes are copied to a member first, so the memory handed to the Iff is still there after
    // the call. Success means a result of exactly 1. The name matters to the failure cases, which
    // look for it in the log.
    bool Read(const std::vector<uint8_t>& bytes, const char* name = "hero.msh")
    {
        file = bytes;
        Iff iff;
        iff.openMemory(name, file.data(), file.size());
        return skeleton.Read(iff) == 1;
    }

    // A stream of two frames at rate 1 (the fraction picks between them)
    // where bone b turns by angles[b] about z at frame 1; the root moves by
    // (5, 0, 0) when translated.
    LoadedStream Turning(const std::vector<float>& angles, bool rootTranslated = true)
    {
        // Frame 0 stays empty and frame 1 holds the angles, so a state going from frame 0 to frame
        // 1 with fraction 1 lands entirely on the angles.
        Writer w(int32_t(angles.size()), 1);
        if (rootTranslated)
            w.SetTranslated(0, true);
        w.AddFrame(w.EmptyFrame());
        Writer::Frame f = w.EmptyFrame();
        for (size_t b = 0; b < angles.size(); ++b)
            f.rotations[b] = AxisAngle(0, 0, 1, angles[b]);
        f.translations[0] = {5, 0, 0};
        w.AddFrame(f);
        return Load(w.Build(0));
    }

    std::vector<uint8_t> file;
    // Serves every read of a test: a second Read replaces the bones of the first.
    Skeleton skeleton{&manager};
};

} // namespace

TEST_F(SkeletonTest, ReadsBonesAndRefusesBadOnes)
{
    Tools::SkeletonWriter chain = Chain();
    chain[2].extra[1] = 9;
    ASSERT_TRUE(Read(chain.Build())) << Log();
    ASSERT_EQ(skeleton.GetBoneCount(), 3);
    EXPECT_EQ(skeleton.GetBone(2)->parent, 1);
    EXPECT_EQ(skeleton.GetBone(2)->extra[1], 9);
    // The inverse of the bind place: bone 2 stands 1 + 1 = 2 up, so -2 brings it back to the
    // origin.
    EXPECT_EQ(skeleton.GetBone(2)->inverseBindTranslation.y, -2.0f);
    EXPECT_EQ(skeleton.GetBone(3), nullptr);
    // The bind matrix puts the origin back at the bone's bind place.
    ExpectNear(skeleton.TransformByBindMatrix(2, {0, 0, 0}), {0, 2, 0}, "bind place");

    struct Case {
        const char* what;
        Tools::SkeletonWriter writer;
        const char* line;
    };
    // Parents must have a lower index than their children, which lets one pass in index order find
    // the parent's result ready. Here bone 1 names bone 2, which comes later.
    Tools::SkeletonWriter forward = Chain();
    forward[1].parent = 2;
    Tools::SkeletonWriter self = Chain();
    self[2].parent = 2;
    // A parent of -1 is accepted for bone 0 in the chain above but refused for bone 1, so there is
    // a single root and it comes first.
    Tools::SkeletonWriter orphan = Chain();
    orphan[1].parent = -1;
    // The header now announces four bones while "BONE" still holds three records.
    Tools::SkeletonWriter shortBones = Chain();
    shortBones.ReplaceChunk("HDR", {4, 0, 0, 0});
    Tools::SkeletonWriter noBones = Chain();
    noBones.OmitChunk("BONE");
    Tools::SkeletonWriter none = Chain();
    none.ReplaceChunk("HDR", {0, 0, 0, 0});
    const Case cases[] = {
        {"parent after the bone", forward, "parent is not below"},
        {"parent is the bone", self, "parent is not below"},
        {"second root", orphan, "parent is not below"},
        {"BONE shorter than its count", shortBones, "shorter than its count"},
        {"no BONE", noBones, "no \"BONE\""},
        {"no bones", none, "bone count"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the search below; three of
        // the cases expect the same text.
        headless->ClearStdout();
        EXPECT_FALSE(Read(c.writer.Build(), "bad.msh")) << c.what;
        // The skeleton held three good bones before the first case, so a count of 0 shows that a
        // failed read also drops the old contents.
        EXPECT_EQ(skeleton.GetBoneCount(), 0) << c.what;
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.what << ": " << Log();
        EXPECT_NE(Log().find("bad.msh"), std::string::npos) << c.what;
    }
}

TEST_F(SkeletonTest, BindPoseLeavesTheMeshUndeformedUnderTheRootRotation)
{
    ASSERT_TRUE(Read(Chain().Build()));
    Matrix bones[3];
    skeleton.EvaluateBindPose(bones, Identity());
    // In the bind pose a bone's matrix undoes the bind transform and applies it again, so any mesh
    // point must come back unchanged, whichever bone moves it.
    for (int i = 0; i < 3; ++i)
        ExpectNear(Apply(bones[i], {0.3f, 2.0f, -1.0f}), {0.3f, 2.0f, -1.0f}, "identity root " + std::to_string(i));

    // A turned root turns the whole mesh; its translation stays out unless
    // its first axis is longer than 1.2.
    Matrix root;
    Quaternion::FromAxisAngle({0, 1, 0}, 1.0f).ToMatrix(root);
    // Translation lives in row 3 of the matrix, so this moves the root by 7 along x.
    root.m[3][0] = 7.0f;
    skeleton.EvaluateBindPose(bones, root);
    Vec3 turned;
    root.TransformVector(turned, {0.3f, 2.0f, -1.0f});
    for (int i = 0; i < 3; ++i)
        ExpectNear(Apply(bones[i], {0.3f, 2.0f, -1.0f}), turned, "turned root " + std::to_string(i));
    // Scaling the three axis rows makes the first axis 1.25 long, just over the 1.2 limit. Row 3
    // is left alone, so the translation to expect is still exactly 7.
    Matrix scaled = root;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            scaled.m[r][c] *= 1.25f;
    // These are still the matrices of the unscaled root: its first axis has length 1, so the 7 was
    // left out.
    ExpectNear(Apply(bones[0], {0, 0, 0}), {0, 0, 0}, "unit first axis");
    skeleton.EvaluateBindPose(bones, scaled);
    ExpectNear(Apply(bones[0], {0, 0, 0}), {7, 0, 0}, "long first axis");
}

TEST_F(SkeletonTest, PoseComposesDownTheChainWithoutTheRootsAnimatedTranslation)
{
    ASSERT_TRUE(Read(Chain().Build()));
    LoadedStream s = Turning({0.0f, kHalfPi, 0.0f});
    ASSERT_TRUE(s.stream);
    AnimState state;
    // Fraction 1 between frames 0 and 1 takes frame 1 whole, so the expected values need no
    // interpolation.
    state.frame = 0;
    state.nextFrame = 1;
    state.fraction = 1.0f;
    AnimLayer layer{s.stream.get(), &state};
    BonePose pose[3], previous[3];
    Vec3 rootTranslation;
    Quaternion rootRotation;
    // With a blend of 1 the previous poses have no influence, so they can stay at their defaults.
    // This call writes the root into the pose buffer that EvaluatePose then works on.
    skeleton.EvaluateRoot(rootTranslation, rootRotation, 1, &layer, pose, previous, 1.0f);
    ExpectNear(rootTranslation, {5, 0, 0}, "root translation");
    Matrix bones[3];
    skeleton.EvaluatePose(bones, Identity(), 1, &layer, pose, previous, 1.0f, nullptr);
    // The tip's bind place (0, 2, 0) swings about bone 1 at (0, 1, 0).
    Matrix turn;
    Quaternion::FromAxisAngle({0, 0, 1}, kHalfPi).ToMatrix(turn);
    Vec3 arm;
    // The arm is turned with the engine's own conversion, so the expectation follows its sense of
    // rotation: (0, 1, 0) becomes (-1, 0, 0), which puts the tip at (-1, 1, 0).
    turn.TransformVector(arm, {0, 1, 0});
    ExpectNear(Apply(bones[2], {0, 2, 0}), Vec3{0, 1, 0} + arm, "tip");
    ExpectNear(Apply(bones[0], {0, 2, 0}), {0, 2, 0}, "root bone: no animated translation");
    EXPECT_EQ(pose[0].translation.x, 5.0f);  // kept in the buffer

    // A bone that is not animated keeps its matrix, whatever the animation.
    ASSERT_TRUE(Read(Chain(BoneRecord::kNotAnimated).Build()));
    Matrix kept[3];
    kept[1].SetIdentity();
    // A value the evaluation would not produce, so finding it afterwards proves that the matrix
    // was not written.
    kept[1].m[3][2] = 42.0f;
    skeleton.EvaluatePose(kept, Identity(), 1, &layer, pose, previous, 1.0f, nullptr);
    EXPECT_EQ(kept[1].m[3][2], 42.0f);
    EXPECT_EQ(kept[1].m[0][0], 1.0f);
}

TEST_F(SkeletonTest, BlendAndLayerWeightsPickTheirEnds)
{
    ASSERT_TRUE(Read(Chain().Build()));
    LoadedStream a = Turning({0.0f, 0.5f, 0.0f});
    LoadedStream b = Turning({0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(a.stream && b.stream);
    AnimState sa, sb;
    sa.frame = sb.frame = 0;
    sa.nextFrame = sb.nextFrame = 1;
    sa.fraction = sb.fraction = 1.0f;
    AnimLayer layers[2] = {{a.stream.get(), &sa}, {b.stream.get(), &sb}};
    BonePose previous[3];
    // Turned about x while both streams turn about z, so a result taken from the previous pose
    // cannot be mistaken for one taken from a layer.
    previous[1].rotation = Quaternion::FromAxisAngle({1, 0, 0}, 0.7f);
    Matrix bones[3];
    struct Case {
        int32_t layers;
        float weight, blend;
        Quaternion expected;
    };
    // Blend goes from the previous pose (0) to the layers (1). The first layer's weight goes from
    // its own pose (0) to the second layer's (1), so 0.5 gives (0.5 - 1.0) / 2 = -0.25. With one
    // layer the weight has nothing to lead to.
    const Case cases[] = {
        {1, 1.0f, 0.0f, previous[1].rotation},
        {1, 1.0f, 1.0f, Quaternion::FromAxisAngle({0, 0, 1}, 0.5f)},
        {2, 0.0f, 1.0f, Quaternion::FromAxisAngle({0, 0, 1}, 0.5f)},
        {2, 1.0f, 1.0f, Quaternion::FromAxisAngle({0, 0, 1}, -1.0f)},
        {2, 0.5f, 1.0f, Quaternion::FromAxisAngle({0, 0, 1}, -0.25f)},
    };
    for (const Case& c : cases) {
        sa.weight = c.weight;
        // Fresh buffers for each case, so no rotation is carried over from the one before.
        BonePose pose[3];
        Vec3 t;
        Quaternion r;
        skeleton.EvaluateRoot(t, r, c.layers, layers, pose, previous, c.blend);
        skeleton.EvaluatePose(bones, Identity(), c.layers, layers, pose, previous, c.blend, nullptr);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1. A bound of 0.003 allows about 0.15 radians between the two, well below
        // the gaps between the cases.
        float d = pose[1].rotation.x * c.expected.x + pose[1].rotation.y * c.expected.y +
                  pose[1].rotation.z * c.expected.z + pose[1].rotation.w * c.expected.w;
        EXPECT_NEAR(std::fabs(d), 1.0f, kTolerance) << c.layers << " " << c.weight << " " << c.blend;
    }
}

namespace {

int g_hookCalls = 0;

// Holds the bone still, and reports what it was given.
Matrix HoldStill(const Matrix&, const Matrix& local, const Vec3& localTranslation, int32_t bone, int32_t user)
{
    ++g_hookCalls;
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(user, 77);
    EXPECT_EQ(localTranslation.y, 1.0f);
    Matrix m;
    m.SetIdentity();
    // The result carries no y offset, yet the test expects the tip to stay at (0, 2, 0). The
    // bone's own offset of 1 therefore reaches the pose separately from the matrix returned here.
    m.m[3][0] = local.m[3][0];
    return m;
}

} // namespace

TEST_F(SkeletonTest, HooksReplaceTheLocalMatrixOnlyWhenEnabledWithACallback)
{
    ASSERT_TRUE(Read(Chain().Build()));
    LoadedStream s = Turning({0.0f, kHalfPi, 0.0f});
    AnimState state;
    state.frame = 0;
    state.nextFrame = 1;
    state.fraction = 1.0f;
    AnimLayer layer{s.stream.get(), &state};
    BonePose pose[3], previous[3];
    Matrix bones[3];
    // Indexed by bone; the entries left at their defaults do nothing.
    BoneHook hooks[3];
    hooks[1] = {1, 1, 77, nullptr};  // enabled without a callback: ignored
    g_hookCalls = 0;
    skeleton.EvaluatePose(bones, Identity(), 1, &layer, pose, previous, 1.0f, hooks);
    // The hook was ignored, so the quarter turn about (0, 1, 0) swings the tip from (0, 2, 0) to
    // (-1, 1, 0).
    EXPECT_NEAR(Apply(bones[2], {0, 2, 0}).x, -1.0f, kTolerance);
    hooks[1].callback = HoldStill;
    skeleton.EvaluatePose(bones, Identity(), 1, &layer, pose, previous, 1.0f, hooks);
    EXPECT_EQ(g_hookCalls, 1);
    ExpectNear(Apply(bones[2], {0, 2, 0}), {0, 2, 0}, "held bone");
    // The callback stays set, so the unchanged call count shows that the enabled field alone can
    // switch a hook off.
    hooks[1].enabled = 0;
    skeleton.EvaluatePose(bones, Identity(), 1, &layer, pose, previous, 1.0f, hooks);
    EXPECT_EQ(g_hookCalls, 1);
}

TEST_F(SkeletonTest, TheLayoutFieldByField)
{
    // Two 52-byte records straight from the layout, every field distinct.
    std::vector<uint8_t> bone;
    // Low byte first, whatever the byte order of the machine running the test. The wider values
    // are built from this one.
    auto i16 = [&](int16_t v) {
        bone.push_back(uint8_t(v));
        bone.push_back(uint8_t(uint16_t(v) >> 8));
    };
    auto i32 = [&](int32_t v) {
        i16(int16_t(uint32_t(v)));
        i16(int16_t(uint32_t(v) >> 16));
    };
    // Copies the bit pattern; a cast would convert the value to an integer.
    auto f32 = [&](float v) {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        i32(int32_t(w));
    };
    // 4 bytes of flags, 10 floats and 4 shorts make 4 + 40 + 8 = 52. The floats end in .5 and are
    // exactly representable, so they can be compared for equality: bone 1's fifth is 104.5. The
    // last short is negative to check that the sign survives.
    auto record = [&](int32_t b) {
        i32(b == 0 ? 0 : 2);
        for (int k = 0; k < 10; ++k)
            f32(float(b * 100 + k) + 0.5f);  // inverse-bind and local translations, inverse-bind rotation
        i16(int16_t(b - 1));
        i16(int16_t(b * 10 + 1));
        i16(int16_t(b * 10 + 2));
        i16(int16_t(-b * 10 - 3));
    };
    record(0);
    record(1);
    ASSERT_EQ(bone.size(), 104u);
    std::vector<uint8_t> hdr{2, 0, 0, 0};
    Tools::IffWriter form;
    form.BeginForm("SKEL");
    form.Chunk("TYPE", {1});
    form.Chunk("VERS", {3, 0, 0, 0});
    form.Chunk("DATE", {'x', 0});
    form.Chunk("HDR", hdr);
    form.Chunk("BONE", bone);
    form.EndForm();
    ASSERT_TRUE(Read(form.Build())) << Log();
    ASSERT_EQ(skeleton.GetBoneCount(), 2);
    for (int32_t b = 0; b < 2; ++b) {
        const BoneRecord* r = skeleton.GetBone(b);
        ASSERT_NE(r, nullptr);
        auto v = [&](int k) { return float(b * 100 + k) + 0.5f; };
        EXPECT_EQ(r->flags, b == 0 ? 0 : 2) << b;
        EXPECT_EQ(r->inverseBindTranslation.x, v(0)) << b;
        EXPECT_EQ(r->inverseBindTranslation.y, v(1)) << b;
        EXPECT_EQ(r->inverseBindTranslation.z, v(2)) << b;
        EXPECT_EQ(r->localTranslation.x, v(3)) << b;
        EXPECT_EQ(r->localTranslation.y, v(4)) << b;
        EXPECT_EQ(r->localTranslation.z, v(5)) << b;
        EXPECT_EQ(r->inverseBindRotation.x, v(6)) << b;
        EXPECT_EQ(r->inverseBindRotation.y, v(7)) << b;
        EXPECT_EQ(r->inverseBindRotation.z, v(8)) << b;
        EXPECT_EQ(r->inverseBindRotation.w, v(9)) << b;
        EXPECT_EQ(r->parent, b - 1) << b;
        EXPECT_EQ(r->extra[0], b * 10 + 1) << b;
        EXPECT_EQ(r->extra[1], b * 10 + 2) << b;
        EXPECT_EQ(r->extra[2], -b * 10 - 3) << b;
    }

    // The writer's "HDR" and "BONE" are the same bytes.
    Tools::SkeletonWriter w;
    for (int32_t b = 0; b < 2; ++b) {
        Tools::SkeletonWriter::Bone wb;
        wb.flags = b == 0 ? 0 : 2;
        for (int k = 0; k < 3; ++k) {
            wb.inverseBindTranslation[k] = float(b * 100 + k) + 0.5f;
            wb.localTranslation[k] = float(b * 100 + 3 + k) + 0.5f;
        }
        for (int k = 0; k < 4; ++k)
            wb.inverseBindRotation[k] = float(b * 100 + 6 + k) + 0.5f;
        wb.parent = int16_t(b - 1);
        wb.extra[0] = int16_t(b * 10 + 1);
        wb.extra[1] = int16_t(b * 10 + 2);
        wb.extra[2] = int16_t(-b * 10 - 3);
        w.AddBone(wb);
    }
    std::vector<uint8_t> written = w.Build();
    Iff iff;
    ASSERT_EQ(iff.openMemory("w", written.data(), written.size()), 1);
    ASSERT_TRUE(iff.seekForm("SKEL", 0));
    // Compares just these two payloads, so the writer may fill the other chunks differently from
    // the form built by hand.
    for (const auto& [tag, expected] : {std::pair{"HDR", hdr}, std::pair{"BONE", bone}}) {
        ASSERT_TRUE(iff.seekFirstChunk(tag, 0)) << tag;
        std::vector<uint8_t> got(size_t(iff.chunkLength()));
        iff.readBytes(got.data(), int32_t(got.size()));
        iff.exitChunk();
        EXPECT_EQ(got, expected) << tag;
    }
}
