/*
 * Builds, as path and byte pairs, the files of a small player figure and its corpse: two actor
 * types, a skinned mesh, three animations and a flat skin. The types, the mesh and the file list
 * share the path constants, so each file is stored under the path it is referred to by. The bone
 * numbers of SampleArenaCompy tie the rest together: joints are added in that order, and boxes,
 * poses and hot points index by it. Idle, Run and Die only give angles for a time; Motion samples
 * them into quaternion keys.
 */
#include "tools/SampleArenaCompy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/ActorTypeWriter.h"
#include "tools/AnimationFileWriter.h"
#include "tools/DdsWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/SampleArena.h"
#include "tools/SampleLevelParts.h"

namespace Tools {

namespace {

using C = SampleArenaCompy;
using Quat = AnimationFileWriter::Quat;
using Pose = std::array<std::array<float, 3>, C::kBoneCount>;

constexpr float kPi = 3.14159265f;
constexpr int32_t kFrameRate = 30;
constexpr const char* kMesh = "$/Data/Meshes/Arena/Compy.geo";
constexpr const char* kSkin = "$/Data/Textures/Arena/compy.dds";
constexpr const char* kIdle = "$/Data/Animations/Arena/CompyIdle.anm";
constexpr const char* kRun = "$/Data/Animations/Arena/CompyRun.anm";
constexpr const char* kDie = "$/Data/Animations/Arena/CompyDie.anm";

// The Hamilton product a times b. Order counts: Turn keeps its running result on the left and puts
// each new axis on the right.
Quat Multiply(const Quat& a, const Quat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Turns about x, y and z in that order (radians).
Quat Turn(const std::array<float, 3>& angles)
{
    Quat q{0.0f, 0.0f, 0.0f, 1.0f};
    for (int axis = 0; axis < 3; ++axis) {
        // A quaternion holds the sine and cosine of half the angle: 0.7 about x gives x = sin
        // 0.35, about 0.343, and w = cos 0.35, about 0.939.
        const float half = angles[size_t(axis)] * 0.5f;
        Quat turn{0.0f, 0.0f, 0.0f, std::cos(half)};
        (axis == 0 ? turn.x : axis == 1 ? turn.y : turn.z) = std::sin(half);
        q = Multiply(q, turn);
    }
    return q;
}

// Frames 0 to seconds x 30 of the pose at each frame's time.
std::vector<uint8_t> Motion(float seconds, const std::function<void(float, Pose&)>& at)
{
    AnimationFileWriter writer(C::kBoneCount, kFrameRate);
    // Rounded, not truncated, so a product a hair under a whole number loses no frame. Both ends
    // are written: 2.0 seconds gives 60 steps and 61 frames.
    const int32_t frames = int32_t(std::lround(seconds * float(kFrameRate)));
    for (int32_t frame = 0; frame <= frames; ++frame) {
        // Zeroed for each frame, so a motion sets only the angles it uses and the other bones stay
        // unturned.
        Pose pose{};
        at(float(frame) / float(kFrameRate), pose);
        AnimationFileWriter::Frame f = writer.EmptyFrame();
        for (size_t bone = 0; bone < pose.size(); ++bone)
            f.rotations[bone] = Turn(pose[bone]);
        writer.AddFrame(f);
    }
    return writer.Build(0);
}

// The body, legs, head and tail as boxes; the legs and the tail bend half
// at their joint with the body.
std::vector<uint8_t> Mesh()
{
    MeshFileWriter mesh;
    mesh.SetType(2);
    mesh.Materials().AddTexturedMaterial(kSkin);
    SkeletonWriter& skeleton = mesh.Skeleton();
    // The calls must follow the order of the Bone enum, since children name their parent by it.
    // Places are relative to the parent, while the boxes below are in mesh space: a leg joint is
    // at 0.5 - 0.1 = 0.4, the top of its box.
    skeleton.AddJoint(-1, 0.0f, 0.0f, 0.0f);       // root, at the feet
    skeleton.AddJoint(C::kRoot, 0.0f, 0.5f, 0.0f);  // body
    skeleton.AddJoint(C::kBody, -0.09f, -0.1f, 0.0f);
    skeleton.AddJoint(C::kBody, 0.09f, -0.1f, 0.0f);
    skeleton.AddJoint(C::kBody, 0.0f, 0.1f, -0.3f);  // neck and head
    skeleton.AddJoint(C::kBody, 0.0f, 0.0f, 0.2f);   // tail
    struct Segment {
        float lo[3], hi[3];
        C::Bone bone;
        MeshFileWriter::SkinnedJoint joint;
    };
    // The last three numbers are the parent to blend with (-1 for none), the axis and the end of
    // the box at the joint. The head's joint is at z = -0.3, the high z end of its box, hence 2
    // and 1; the tail's is at z = 0.2, the low end, hence 2 and 0.
    const Segment segments[] = {
        {{-0.15f, 0.35f, -0.35f}, {0.15f, 0.6f, 0.2f}, C::kBody, {-1, 0, 0}},
        {{-0.14f, 0.0f, -0.1f}, {-0.04f, 0.4f, 0.05f}, C::kLeftLeg, {C::kBody, 1, 1}},
        {{0.04f, 0.0f, -0.1f}, {0.14f, 0.4f, 0.05f}, C::kRightLeg, {C::kBody, 1, 1}},
        {{-0.08f, 0.55f, -0.55f}, {0.08f, 0.75f, -0.3f}, C::kHead, {C::kBody, 2, 1}},
        {{-0.05f, 0.6f, -0.72f}, {0.05f, 0.68f, -0.55f}, C::kHead, {-1, 0, 0}},  // the snout shows the facing
        {{-0.06f, 0.4f, 0.2f}, {0.06f, 0.52f, 0.8f}, C::kTail, {C::kBody, 2, 0}},
    };
    MeshFileWriter::SubChunk skin;
    uint16_t count = 0;
    for (const Segment& segment : segments)
        mesh.AddSkinnedBox(skin.list, count, segment.lo, segment.hi, uint16_t(segment.bone), segment.joint);
    // Entry n holds bone n, so the boxes can use the skeleton's own numbers.
    for (int16_t bone = 0; bone < C::kBoneCount; ++bone)
        skin.boneMap.push_back(bone);
    mesh.AddChunk({{skin}});
    return mesh.Build();
}

// Two seconds of the head bobbing and the tail swaying.
std::vector<uint8_t> Idle()
{
    return Motion(2.0f, [](float t, Pose& pose) {
        // One full wave takes two seconds, the length given to Motion, so the loop closes without
        // a jump. Changing one means changing the other.
        const float s = std::sin(kPi * t);
        pose[C::kHead][0] = 0.1f * s;
        pose[C::kTail][1] = 0.2f * s;
    });
}

// A stride of half a second: the legs swing against each other.
std::vector<uint8_t> Run()
{
    constexpr float kStride = 0.5f;
    return Motion(kStride, [](float t, Pose& pose) {
        // Dividing by the stride fits one wave to the motion's length. At frame 4, t = 0.133, s is
        // about 0.995, so the left leg is at 0.696 and the right at -0.696.
        const float s = std::sin(2.0f * kPi * t / kStride);
        pose[C::kLeftLeg][0] = 0.7f * s;
        pose[C::kRightLeg][0] = -0.7f * s;
        pose[C::kHead][0] = -0.15f;
        pose[C::kTail][1] = 0.1f * s;
    });
}

// Once: rolls onto its side and lies still.
std::vector<uint8_t> Die()
{
    return Motion(1.0f, [](float t, Pose& pose) {
        // Reaches 1 at 0.6 s, frame 18; the clamp holds the final pose through frame 30.
        const float s = std::min(t / 0.6f, 1.0f);
        // Squared, so the roll starts slowly and gathers speed: at 0.3 s, s is 0.5 and the body
        // has turned 0.35 of its 1.4 radians. Legs, head and tail are children of the body and go
        // over with it.
        pose[C::kBody][2] = 1.4f * s * s;
        pose[C::kLeftLeg][0] = pose[C::kRightLeg][0] = 0.5f * s;
        pose[C::kHead][0] = -0.4f * s;
    });
}

// The body states of the multiplayer player that stand still, and those
// that move.
const std::vector<const char*>& StandingStates()
{
    // A static outlives the call, so the returned reference stays valid. Respawn, Jump and Fall
    // have no motion of their own and share the idle one.
    static const std::vector<const char*> states = {"Idle", "IdleNoControl", "AlertIdle", "Respawn", "Jump", "Fall"};
    return states;
}
const std::vector<const char*>& MovingStates()
{
    static const std::vector<const char*> states = {"Run",        "MoveForward", "MoveBackward", "MoveLeft",
                                                    "MoveRight",  "StrafeLeft",  "StrafeRight",  "TurnLeft",
                                                    "TurnRight",  "AttackForward", "AttackBackward"};
    return states;
}

// Small and quick: 25 health, a low eye, three body spheres (feet, waist
// and the head forward); it touches takeable things (it refuses them all,
// but still meets the bag and the flags of the modes).
ActorTypeDescription CompyType()
{
    ActorTypeDescription compy;
    compy.name = C::kType;
    compy.code = "CompyPlayer";
    compy.mesh = kMesh;
    compy.meshBounds = {0.0f, 0.4f, -0.05f, 0.2f, 0.4f, 0.8f, 0.0f, 0.0f, 0.0f};
    // Mouth is the middle of the snout's front face: y 0.64 lies between 0.6 and 0.68, and z is
    // -0.72. If the snout box moves, this point and the one in CorpseType have to follow.
    compy.hotPoints = {TypeHotPoint{"Neck", C::kHead, {0.0f, 0.65f, -0.35f}},
                       TypeHotPoint{"Mouth", C::kHead, {0.0f, 0.64f, -0.72f}}};
    struct Sphere {
        const char* name;
        float radius, height, ahead;
    };
    // Size takes the diameter, hence the doubling below. Feet, centred 0.3 up with a radius of
    // 0.3, just reaches the ground. The last number goes into z unchanged, so ahead is negative.
    const Sphere spheres[3] = {{"Feet", 0.3f, 0.3f, 0.0f}, {"Waist", 0.3f, 0.45f, 0.0f}, {"HEAD", 0.2f, 0.65f, -0.45f}};
    for (const Sphere& sphere : spheres)
        compy.collisionParts.push_back({PropertyNode::Vector("Pos", {0.0f, sphere.height, sphere.ahead}),
                                        PropertyNode::Vector("Size", {2 * sphere.radius, 2 * sphere.radius, 2 * sphere.radius}),
                                        PropertyNode::Text("Type", "S"), PropertyNode::Text("c_n", sphere.name)});
    compy.hasVariables = true;
    compy.variables = {PropertyNode::Int("PLAYERTYPE", 0),         PropertyNode::Float("EYEHEIGHT", 0.6f),
                       PropertyNode::Float("CROUCHEYEHEIGHT", 0.5f), PropertyNode::Float("MAXRUNSPEED", C::kRunSpeed),
                       PropertyNode::Float("MAXSTRAFESPEED", 6.0f),  PropertyNode::Float("MAXCROUCHRUNSPEED", 3.0f),
                       PropertyNode::Float("MAXCROUCHSTRAFESPEED", 2.5f), PropertyNode::Float("JUMPVELOCITY", 9.0f),
                       PropertyNode::Float("TURNSPEED", 240.0f),    PropertyNode::Float("FALLDAMAGEMINSPEED", 25.0f),
                       PropertyNode::Float("FALLDAMAGEMAXSPEED", 40.0f), PropertyNode::Float("Health", 25.0f),
                       PropertyNode::Float("MaxHealth", 25.0f),     PropertyNode::Int("Collides", 2),
                       PropertyNode::Int("Type", 1),                PropertyNode::Int("Touches", 0x200),
                       PropertyNode::Float("Density", 1.0f),        PropertyNode::Text("CallOutSound", "S=1 V=1,2")};
    // Has to come after the list is assigned, because the assignment replaces what the list held.
    AddArenaPlayerSounds(compy.variables);
    // Makes one mode for each state name, 6 on the idle file and 11 on the run file.
    for (const auto& [file, states] : {std::pair{kIdle, StandingStates()}, std::pair{kRun, MovingStates()}}) {
        for (const char* state : states) {
            TypeMode mode;
            mode.name = state;
            mode.animations.push_back(TypeAnimation{file, "", 1.0f, 0, 1.0f});
            compy.modes.push_back(mode);
        }
    }
    return compy;
}

// The corpse: the figure rolling onto its side in "Die", resting on one
// sphere; the death camera follows its "Mouth".
ActorTypeDescription CorpseType()
{
    ActorTypeDescription corpse;
    corpse.name = C::kCorpse;
    corpse.code = "DeadPlayer";
    corpse.mesh = kMesh;
    corpse.meshBounds = {0.0f, 0.4f, -0.05f, 0.2f, 0.4f, 0.8f, 0.0f, 0.0f, 0.0f};
    corpse.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.3f, 0.0f}),
                              PropertyNode::Vector("Size", {0.5f, 0.5f, 0.5f}), PropertyNode::Text("Type", "S")}};
    corpse.hasVariables = true;
    corpse.variables = {PropertyNode::Text("BodyPartPrefix", "compy"), PropertyNode::Int("Collides", 2)};
    // Die turns the body and not the root, so Root stays at the feet while Mouth goes over with
    // the head.
    corpse.hotPoints = {TypeHotPoint{"Root", C::kRoot, {0.0f, 0.0f, 0.0f}},
                        TypeHotPoint{"Mouth", C::kHead, {0.0f, 0.64f, -0.72f}}};
    TypeMode die;
    die.name = "Die";
    die.animations.push_back(TypeAnimation{kDie, "", 1.0f, 1, 1.0f});
    corpse.modes = {die};
    return corpse;
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleArenaCompy::Files()
{
    // The skin's pixel vector must hold width times height values, here 256.
    return {{UnderDataRoot(kType), TextBytes(ActorTypeText({CompyType()}))},
            {UnderDataRoot(kCorpse), TextBytes(ActorTypeText({CorpseType()}))},
            {UnderDataRoot(kMesh), Mesh()},
            {UnderDataRoot(kIdle), Idle()},
            {UnderDataRoot(kRun), Run()},
            {UnderDataRoot(kDie), Die()},
            {UnderDataRoot(kSkin), MakeDdsArgb(16, 16, std::vector<uint32_t>(16 * 16, 0xFF4E9A3Au))}};
}

} // namespace Tools
