/*
 * Builds a skinned figure made of boxes, and its animations, as file bytes. Mesh lays down the
 * skeleton in the order of the Bone enum, binds the boxes to it and sorts them into a rock part
 * and a tunic part. Some motions compute their angles from the time; Jump, ClubSwing, Die and
 * Respawn give key poses that FigureKeyed eases between. Both kinds go through FigureMotion, which
 * samples the angles and turns them into quaternions. The head's half turn has to agree in two
 * places, the inverse bind in Mesh and the keys in FigureMotion.
 */
#include "tools/SampleArenaFigure.h"

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "tools/AnimationFileWriter.h"
#include "tools/MeshFileWriter.h"

namespace Tools {

namespace {

constexpr float kFigurePi = 3.14159265f;
constexpr int32_t kFigureFrameRate = 30;
// Half a turn about y: the head's bind frame, its x and z the other way.
constexpr AnimationFileWriter::Quat kFigureHeadFrame{0.0f, 1.0f, 0.0f, 0.0f};

// Turns about x, y and z (radians) per bone. About x a hanging limb swings
// forward (toward -z) and an upright one leans back.
using FigurePose = std::array<std::array<float, 3>, SampleArenaFigure::kBoneCount>;

// The Hamilton product a times b. Order counts: FigureTurn puts each new axis on the right, and
// FigureMotion puts the head's frame on the left of its pose.
AnimationFileWriter::Quat FigureMultiply(const AnimationFileWriter::Quat& a, const AnimationFileWriter::Quat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

AnimationFileWriter::Quat FigureTurn(const std::array<float, 3>& angles)
{
    AnimationFileWriter::Quat q{0.0f, 0.0f, 0.0f, 1.0f};
    for (int axis = 0; axis < 3; ++axis) {
        const float half = angles[size_t(axis)] * 0.5f;
        AnimationFileWriter::Quat turn{0.0f, 0.0f, 0.0f, std::cos(half)};
        (axis == 0 ? turn.x : axis == 1 ? turn.y : turn.z) = std::sin(half);
        q = FigureMultiply(q, turn);
    }
    return q;
}

// Frames 0 to seconds x 30 of the pose at each frame's time; a loop's last
// frame repeats its first.
std::vector<uint8_t> FigureMotion(float seconds, const std::function<void(float, FigurePose&)>& at)
{
    AnimationFileWriter writer(SampleArenaFigure::kBoneCount, kFigureFrameRate);
    // Both ends are written: 0.8 s gives 24 steps and 25 frames. A loop should last a whole number
    // of frames, or its last sample misses the end of the wave.
    const int32_t frames = int32_t(std::lround(seconds * float(kFigureFrameRate)));
    for (int32_t frame = 0; frame <= frames; ++frame) {
        FigurePose pose{};
        at(float(frame) / float(kFigureFrameRate), pose);
        AnimationFileWriter::Frame f = writer.EmptyFrame();
        for (size_t bone = 0; bone < pose.size(); ++bone)
            f.rotations[bone] = FigureTurn(pose[bone]);
        // The head's frame is turned half a turn about y; its keys carry
        // that turn, and its pose turns about its own axes.
        f.rotations[SampleArenaFigure::kHead] =
            FigureMultiply(kFigureHeadFrame, f.rotations[SampleArenaFigure::kHead]);
        writer.AddFrame(f);
    }
    return writer.Build(0);
}

// A pose and the second at which it is reached. FigureKeyed needs at least one key, and the keys
// in ascending time.
struct FigureKey {
    float time;
    FigurePose pose;
};

// Poses eased from key to key; the last holds.
std::vector<uint8_t> FigureKeyed(float seconds, const std::vector<FigureKey>& keys)
{
    // The reference to the keys holds because FigureMotion calls the function only before it
    // returns, while the caller's list still exists.
    return FigureMotion(seconds, [&keys](float t, FigurePose& pose) {
        // The fallback for a time no span covers. A time before the first key would get the last
        // pose too, so each list starts at 0.
        pose = keys.back().pose;
        for (size_t k = 0; k + 1 < keys.size(); ++k) {
            const FigureKey& a = keys[k];
            const FigureKey& b = keys[k + 1];
            // Both ends count as inside, so a time exactly on a middle key belongs to the earlier
            // span, where s = 1 gives that key's pose.
            if (t < a.time || t > b.time)
                continue;
            float s = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
            // Slows to a stop at both keys. At a quarter of the span, 0.0625 times 2.5 gives about
            // 0.156 of the way. The angles are blended axis by axis and become quaternions only
            // afterwards, in FigureMotion.
            s = s * s * (3.0f - 2.0f * s);
            for (size_t bone = 0; bone < pose.size(); ++bone)
                for (size_t axis = 0; axis < 3; ++axis)
                    pose[bone][axis] = a.pose[bone][axis] + (b.pose[bone][axis] - a.pose[bone][axis]) * s;
            return;
        }
    });
}

// Bones not named stay at zero, the rest pose; a bone named twice keeps its last angles.
FigurePose FigurePosed(std::initializer_list<std::pair<SampleArenaFigure::Bone, std::array<float, 3>>> turns)
{
    FigurePose pose{};
    for (const auto& [bone, angles] : turns)
        pose[size_t(bone)] = angles;
    return pose;
}

// A box bound to `bone`; the corners of its face at `jointSide` (0 the low
// end, 1 the high end) of `jointAxis` blend half into `parent`.
struct FigureSegment {
    float lo[3], hi[3];
    SampleArenaFigure::Bone bone;
    int32_t parent;  // -1: no blend
    int32_t jointAxis;
    int32_t jointSide;
    int32_t sub;     // 0 rock, 1 tunic
};

} // namespace

std::vector<uint8_t> SampleArenaFigure::Mesh(const char* tunic)
{
    MeshFileWriter mesh;
    mesh.SetType(2);
    MaterialSectionWriter& materials = mesh.Materials();
    // The order of these two gives the texture numbers used at the end, rock 0 and tunic 1, which
    // also match the segments' sub.
    materials.AddTexturedMaterial("$/Data/Textures/rock_uv_base.dds");
    materials.AddTexturedMaterial(tunic);
    SkeletonWriter& skeleton = mesh.Skeleton();
    skeleton.AddJoint(-1, 0.0f, 0.0f, 0.0f);     // root
    skeleton.AddJoint(kRoot, 0.0f, 1.0f, 0.0f);  // pelvis
    skeleton.AddJoint(kPelvis, -0.17f, 0.0f, 0.0f);
    skeleton.AddJoint(kPelvis, 0.17f, 0.0f, 0.0f);
    skeleton.AddJoint(kPelvis, 0.0f, 0.1f, 0.0f);    // spine
    skeleton.AddJoint(kSpine, 0.0f, 0.2f, 0.0f);     // torso
    skeleton.AddJoint(kTorso, 0.0f, 0.15f, 0.0f);    // upper body
    skeleton.AddJoint(kUpperBody, 0.0f, 0.2f, 0.0f); // neck
    skeleton.AddJoint(kNeck, 0.0f, 0.07f, 0.0f);     // head
    // Turned about y: the inverse bind turns the mesh into the head's
    // frame after moving its place to the origin, so the rest pose is
    // unchanged.
    {
        SkeletonWriter::Bone& head = skeleton[kHead];
        // A half turn is its own inverse: {0, 1, 0, 0} times itself is {0, 0, 0, -1}, which turns
        // nothing. That is why the same constant can serve here as the inverse and in FigureMotion
        // as the key; another angle would need its inverse here.
        head.inverseBindRotation[0] = kFigureHeadFrame.x;
        head.inverseBindRotation[1] = kFigureHeadFrame.y;
        head.inverseBindRotation[2] = kFigureHeadFrame.z;
        head.inverseBindRotation[3] = kFigureHeadFrame.w;
    }
    // The shoulder is given in mesh space and the joint as an offset from the upper body, so that
    // bone's height comes off: 1.62 - 1.45 = 0.17. If the upper body's joint moves, 1.45 has to
    // follow.
    skeleton.AddJoint(kUpperBody, kLeftShoulder[0], kLeftShoulder[1] - 1.45f, 0.0f);
    skeleton.AddJoint(kLeftUpperArm, 0.0f, -0.3f, 0.0f);
    skeleton.AddJoint(kUpperBody, -kLeftShoulder[0], kLeftShoulder[1] - 1.45f, 0.0f);
    skeleton.AddJoint(kRightUpperArm, 0.0f, -0.3f, 0.0f);
    // Added last because the enum numbers the shins 13 and 14; adding them next to the thighs
    // would shift the bones from the spine on.
    skeleton.AddJoint(kLeftThigh, 0.0f, -0.5f, 0.0f);
    skeleton.AddJoint(kRightThigh, 0.0f, -0.5f, 0.0f);

    // Thighs, shins and upper arms hang from their joints and blend at the high y end; the trunk,
    // neck and head stand on theirs and blend at the low end. The forearms rest pointing forward
    // along z, with the elbow at the back, the high z end.
    const FigureSegment segments[] = {
        {{-0.3f, 0.88f, -0.16f}, {0.3f, 1.12f, 0.16f}, kPelvis, -1, 1, 0, 0},
        {{-0.3f, 0.5f, -0.12f}, {-0.05f, 1.0f, 0.12f}, kLeftThigh, kPelvis, 1, 1, 0},
        {{0.05f, 0.5f, -0.12f}, {0.3f, 1.0f, 0.12f}, kRightThigh, kPelvis, 1, 1, 0},
        {{-0.29f, 0.0f, -0.22f}, {-0.06f, 0.5f, 0.11f}, kLeftShin, kLeftThigh, 1, 1, 0},
        {{0.06f, 0.0f, -0.22f}, {0.29f, 0.5f, 0.11f}, kRightShin, kRightThigh, 1, 1, 0},
        {{-0.32f, 1.1f, -0.17f}, {0.32f, 1.3f, 0.17f}, kSpine, kPelvis, 1, 0, 1},
        {{-0.38f, 1.3f, -0.19f}, {0.38f, 1.45f, 0.19f}, kTorso, kSpine, 1, 0, 1},
        {{-0.42f, 1.45f, -0.21f}, {0.42f, 1.68f, 0.21f}, kUpperBody, kTorso, 1, 0, 1},
        {{-0.08f, 1.64f, -0.08f}, {0.08f, 1.74f, 0.08f}, kNeck, kUpperBody, 1, 0, 0},
        {{-0.17f, 1.72f, -0.18f}, {0.17f, 2.05f, 0.17f}, kHead, kNeck, 1, 0, 0},
        {{-0.04f, 1.84f, -0.26f}, {0.04f, 1.9f, -0.18f}, kHead, -1, 1, 0, 1},  // the nose shows the facing
        {{-0.56f, 1.3f, -0.08f}, {-0.42f, 1.68f, 0.08f}, kLeftUpperArm, kUpperBody, 1, 1, 1},
        {{0.42f, 1.3f, -0.08f}, {0.56f, 1.68f, 0.08f}, kRightUpperArm, kUpperBody, 1, 1, 1},
        {{-0.55f, 1.25f, -0.42f}, {-0.43f, 1.38f, 0.06f}, kLeftForearm, kLeftUpperArm, 2, 1, 0},
        {{0.43f, 1.25f, -0.42f}, {0.55f, 1.38f, 0.06f}, kRightForearm, kRightUpperArm, 2, 1, 0},
    };
    std::vector<uint16_t> lists[2];
    uint16_t count = 0;
    for (const FigureSegment& segment : segments)
        mesh.AddSkinnedBox(lists[segment.sub], count, segment.lo, segment.hi, uint16_t(segment.bone),
                           {segment.parent, segment.jointAxis, segment.jointSide});
    MeshFileWriter::SubChunk rock, glow;
    // Both parts map all the bones one to one, so a segment can change its sub without
    // renumbering.
    for (int16_t bone = 0; bone < kBoneCount; ++bone) {
        rock.boneMap.push_back(bone);
        glow.boneMap.push_back(bone);
    }
    rock.texture = 0;
    rock.list = lists[0];
    glow.texture = 1;
    glow.list = lists[1];
    mesh.AddChunk({{rock, glow}});
    return mesh.Build();
}

std::vector<uint8_t> SampleArenaFigure::Idle()
{
    return FigureMotion(2.0f, [](float t, FigurePose& pose) {
        // About z, negative is outward for the left arm and positive for the right. The breath of
        // 0.03 is smaller than the 0.06 it is added to, so the arms stay outward: the left moves
        // between -0.09 and -0.03.
        const float breath = std::sin(kFigurePi * t);
        pose[kSpine][0] = 0.03f * breath;
        pose[kLeftUpperArm][2] = -0.06f - 0.03f * breath;
        pose[kRightUpperArm][2] = 0.06f + 0.03f * breath;
    });
}

std::vector<uint8_t> SampleArenaFigure::Ready()
{
    return FigureMotion(2.0f, [](float t, FigurePose& pose) {
        const float breath = std::sin(kFigurePi * t);
        // The shin turns relative to the thigh, so 0.25 - 0.4 leaves it 0.15 behind the vertical.
        // Only the spine moves during this loop.
        pose[kLeftThigh][0] = pose[kRightThigh][0] = 0.25f;
        pose[kLeftShin][0] = pose[kRightShin][0] = -0.4f;
        pose[kSpine][0] = -0.15f + 0.03f * breath;
        pose[kLeftUpperArm][0] = pose[kRightUpperArm][0] = 0.35f;
        pose[kLeftUpperArm][2] = -0.1f;
        pose[kRightUpperArm][2] = 0.1f;
    });
}

std::vector<uint8_t> SampleArenaFigure::Run()
{
    constexpr float kStride = 0.8f;
    return FigureMotion(kStride, [](float t, FigurePose& pose) {
        const float phase = 2.0f * kFigurePi * t / kStride, s = std::sin(phase), c = std::cos(phase);
        pose[kLeftThigh][0] = 0.6f * s;
        pose[kRightThigh][0] = -0.6f * s;
        // Each knee bends most, -0.7, as its thigh passes the vertical going forward, and is
        // straight as the thigh passes it going back. The sum does not rise above zero, so the
        // knee bends one way only.
        pose[kLeftShin][0] = -0.35f - 0.35f * c;
        pose[kRightShin][0] = -0.35f + 0.35f * c;
        pose[kSpine][0] = -0.12f;
        pose[kLeftUpperArm][0] = -0.5f * s;
        pose[kRightUpperArm][0] = 0.3f * s;
    });
}

std::vector<uint8_t> SampleArenaFigure::Strafe()
{
    constexpr float kStep = 0.8f;
    return FigureMotion(kStep, [](float t, FigurePose& pose) {
        const float phase = 2.0f * kFigurePi * t / kStep;
        // The thighs take turns: at the start the left is at 0 and the right at 0.3, half way the
        // left is at -0.3 and the right at 0. Neither crosses inward.
        pose[kLeftThigh][2] = -0.15f * (1.0f - std::cos(phase));
        pose[kRightThigh][2] = 0.15f * (1.0f + std::cos(phase));
        pose[kLeftShin][0] = pose[kRightShin][0] = -0.2f;
        pose[kLeftUpperArm][2] = -0.15f;
        pose[kRightUpperArm][2] = 0.15f;
    });
}

std::vector<uint8_t> SampleArenaFigure::Turn()
{
    constexpr float kStep = 0.6f;
    return FigureMotion(kStep, [](float t, FigurePose& pose) {
        const float s = std::sin(2.0f * kFigurePi * t / kStep);
        pose[kLeftThigh][0] = 0.25f * s;
        pose[kRightThigh][0] = -0.25f * s;
        // Thighs and trunk are children of the pelvis, so this sways the whole figure. The root is
        // left alone: the loop itself adds no lasting turn.
        pose[kPelvis][1] = 0.08f * s;
    });
}

std::vector<uint8_t> SampleArenaFigure::Fall()
{
    return FigureMotion(1.0f, [](float t, FigurePose& pose) {
        const float s = std::sin(2.0f * kFigurePi * t);
        // The sway is added to a held pose, so the arms stay between 0.85 and 1.15 out.
        pose[kLeftUpperArm][2] = -1.0f - 0.15f * s;
        pose[kRightUpperArm][2] = 1.0f + 0.15f * s;
        pose[kLeftThigh][0] = 0.2f + 0.15f * s;
        pose[kRightThigh][0] = 0.2f - 0.15f * s;
        pose[kLeftShin][0] = pose[kRightShin][0] = -0.3f;
    });
}

std::vector<uint8_t> SampleArenaFigure::Jump()
{
    const FigurePose tucked = FigurePosed({{kLeftThigh, {0.9f, 0, 0}}, {kRightThigh, {0.9f, 0, 0}}, {kLeftShin, {-1.3f, 0, 0}},
                               {kRightShin, {-1.3f, 0, 0}}, {kLeftUpperArm, {0, 0, -0.9f}},
                               {kRightUpperArm, {0, 0, 0.9f}}});
    // The tuck is reached between frames 4 and 5 and held; the motion ends tucked, with no key
    // back to rest.
    return FigureKeyed(0.5f, {{0.0f, FigurePose{}}, {0.15f, tucked}, {0.5f, tucked}});
}

// The blow lands at the middle (the arena player's link strikes at 0.5 s):
// the arm comes down from above the head with the forearm pointing down
// and ahead, the body leaning in, the hand at about 1.1 high and half a
// unit ahead.
std::vector<uint8_t> SampleArenaFigure::ClubSwing()
{
    // The forearm's turn adds to the upper arm's: 2.3 + 1.0 = 3.3 about x, just past half a turn,
    // so a forearm that rests pointing forward points back.
    const FigurePose raised = FigurePosed({{kRightUpperArm, {2.3f, 0, 0.2f}}, {kRightForearm, {1.0f, 0, 0}},
                               {kSpine, {0.1f, -0.2f, 0}}, {kLeftUpperArm, {0.4f, 0, 0}}});
    const FigurePose blow = FigurePosed({{kRightUpperArm, {0.5f, 0, 0}}, {kRightForearm, {-0.9f, 0, 0}}, {kSpine, {-0.15f, 0.15f, 0}},
                             {kLeftUpperArm, {-0.3f, 0, 0}}, {kLeftThigh, {0.3f, 0, 0}}, {kLeftShin, {-0.3f, 0, 0}}});
    const FigurePose follow = FigurePosed({{kRightUpperArm, {0.2f, 0, 0}}, {kRightForearm, {-0.4f, 0, 0}}, {kSpine, {-0.05f, 0, 0}}});
    // The keys fall on frames 0, 9, 15, 21 and 30. Half way between raised and blow, at 0.4 s, the
    // upper arm is at 1.4.
    return FigureKeyed(1.0f, {{0.0f, FigurePose{}}, {0.3f, raised}, {0.5f, blow}, {0.7f, follow}, {1.0f, FigurePose{}}});
}

std::vector<uint8_t> SampleArenaFigure::Flinch()
{
    constexpr float kLength = 0.27f;
    return FigureMotion(kLength, [](float t, FigurePose& pose) {
        // Half a wave, out from rest and back, deepest near frame 4. The limit keeps the argument
        // from passing pi, where the waist would start to bend the other way.
        const float s = std::sin(kFigurePi * std::fmin(t / kLength, 1.0f));
        pose[kSpine][0] = 0.4f * s;
        pose[kLeftUpperArm][2] = -0.5f * s;
        pose[kRightUpperArm][2] = 0.5f * s;
    });
}

std::vector<uint8_t> SampleArenaFigure::Die()
{
    // The other bones all descend from the root, so its 1.5 radians, about 86 degrees, lay the
    // whole body back around the feet.
    const FigurePose down = FigurePosed({{kRoot, {1.5f, 0, 0}}, {kLeftThigh, {0.4f, 0, 0}}, {kRightThigh, {0.3f, 0, 0}},
                             {kLeftShin, {-0.6f, 0, 0}}, {kRightShin, {-0.5f, 0, 0}}, {kLeftUpperArm, {0, 0, -1.2f}},
                             {kRightUpperArm, {0, 0, 1.2f}}, {kSpine, {0.2f, 0, 0}}});
    return FigureKeyed(1.2f, {{0.0f, FigurePose{}}, {0.9f, down}, {1.2f, down}});
}

std::vector<uint8_t> SampleArenaFigure::Respawn()
{
    const FigurePose crouched = FigurePosed({{kLeftThigh, {1.0f, 0, 0}}, {kRightThigh, {1.0f, 0, 0}}, {kLeftShin, {-1.6f, 0, 0}},
                                 {kRightShin, {-1.6f, 0, 0}}, {kSpine, {-0.5f, 0, 0}},
                                 {kLeftUpperArm, {0.8f, 0, 0}}, {kRightUpperArm, {0.8f, 0, 0}}});
    // Starts at the bent pose and ends at rest; half way, at 0.3 s, the thighs are at 0.5 and the
    // shins at -0.8.
    return FigureKeyed(0.6f, {{0.0f, crouched}, {0.6f, FigurePose{}}});
}

} // namespace Tools
