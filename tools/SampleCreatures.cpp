#include "tools/SampleCreatures.h"

#include <cmath>

#include "tools/AnimationFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t kPathId = 61;

AnimationFileWriter::Quat Turn(int axis, float angle)
{
    AnimationFileWriter::Quat q{0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f)};
    const float s = std::sin(angle * 0.5f);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

// One second of the figure's two bones, 30 frames: the hips travel
// `distance` along the figure's front (-z, the root motion the walk
// takes) and sway; the chest bows by up to `bow` at mid-second.
std::vector<uint8_t> Gait(float distance, float sway, float bow)
{
    AnimationFileWriter writer(2, 30);
    writer.SetTranslated(0, true);
    for (int frame = 0; frame <= 30; ++frame) {
        const float t = float(frame) / 30.0f;
        AnimationFileWriter::Frame f = writer.EmptyFrame();
        f.translations[0] = {0.0f, 0.0f, -distance * t};
        f.rotations[0] = Turn(2, sway * std::sin(2.0f * kPi * t));
        f.rotations[1] = Turn(0, bow * std::sin(kPi * t));
        writer.AddFrame(f);
    }
    return writer.Build(0);
}

// The claw's bite: a short, fast particle from the creature's "FireBone"
// whose "Collided" link hurts what it meets by 5.
std::string BiteParticle()
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("spark.dds");
    v[22] = "TRUE";   // not drawn: the bite is felt, not seen,
    v[155] = "TRUE";  // and so updated wherever the camera looks
    v[10] = "0.4";  // life: far enough to reach past the distance it bites at
    v[11] = "0.0";
    v[45] = "TRUE";  // kinematic
    v[46] = "0.0", v[47] = "0.0", v[48] = "-12.0";  // along the shot (its front, -z)
    v[49] = "0.0", v[50] = "0.0", v[51] = "0.0";
    v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";  // no gravity
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.3";
    v[144] = v[145] = v[146] = "0.3";
    v[122] = "255", v[123] = "255", v[124] = "255", v[125] = "255";
    LinkBlock hit;
    hit.cause = "Collided";
    // It stops where it met its prey: one bite hurts once.
    hit.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", SampleCreature::kBiteDamage)}},
                  LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}}};
    return P::PartDef(v, {hit});
}

PathNodeDescription End(float z, float stop, const std::string& lookAt)
{
    PathNodeDescription node;
    node.position = {SampleCreature::kPathX, -1.5f, z};
    node.stopTime = stop;
    if (!lookAt.empty())
        node.extra = {PropertyNode::Text("LookAt", lookAt)};
    return node;
}

// The menu's select; then, from the Meadow's first frame, stand a second,
// walk toward the gate and step left (east) past the target board, so that
// the board stands aside and the creature comes at the player in front of
// it, in the middle of the view.
std::string MeadowCreatureScript()
{
    PadScriptWriter script;
    script.Note("The creature's scene: stand, walk toward the gate, step left clear of the target board.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, 59, {});
    script.Span(60, 119, {"kPadMoveForward"});
    script.Span(120, 137, {"kPadMoveLeft"});
    return script.Str();
}

} // namespace

std::vector<ActorTypeDescription> SampleCreatureTypes()
{
    using N = PropertyNode;
    ActorTypeDescription creature;
    creature.name = SampleCreature::kType;
    creature.code = "EnemyAI";
    creature.mesh = FigureMesh(FigureKind::kCreature);
    creature.meshBounds = FigureMeshBounds(FigureKind::kCreature);
    // One sphere for its body, resting on its feet: it stands on the
    // floor, the player's rays and the bites meet it.
    creature.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.5f, 0.0f}),
                                PropertyNode::Vector("Size", {0.5f, 0.5f, 0.5f}), PropertyNode::Text("Type", "S")}};
    creature.hasVariables = true;
    creature.variables = {
        // A solid body (1) and a creature (0x20): the player's rays meet it,
        // and it has a category to save when it becomes a corpse.
        N::Int("Type", 0x21), N::Int("Collides", 2), N::Float("Mass", 80.0f), N::Float("Gravity", 1.0f),
        N::Int("KavanAIType", 1), N::Float("VisionEyeHeight", 1.6f), N::Float("Health", SampleCreature::kHealth),
        N::Float("MaxHealth", SampleCreature::kHealth), N::Text("InitialState", "Patrol"),
        N::Float("SOUNDRADIUS", SampleCreature::kSoundRadius), N::Float("SIGHTRADIUS", SampleCreature::kSightRadius),
        N::Int("CONEVISION", 1), N::Float("SXZAngle", 75.0f), N::Float("SYAngle", 45.0f),
        N::Float("TurningSpeed", 180.0f), N::Int("CloseRangeChance", 1), N::Int("MediumRangeChance", 0),
        N::Int("LongRangeChance", 0), N::Float("CloseRangeDist", SampleCreature::kCloseRange),
        N::Float("MediumRangeDist", 8.0f), N::Float("LongRangeDist", 20.0f),
        N::Text("WeaponName1", SampleCreature::kClaw), N::Text("WeaponPoint1", "Claw"),
        // The claw reaches a little past the distance it holds at.
        N::Float("WeaponRange1", SampleCreature::kClawRange),
        // The head follows what it watches by the chest (bone 1).
        N::Int("UseHeadTracking", 1), N::Int("HeadBoneIndex", 1), N::Int("HeadPitchAxis", 1),
        N::Int("HeadYawAxis", 3), N::Float("HeadPitchMax", 20.0f), N::Float("HeadPitchMin", -20.0f),
        N::Float("HeadYawMax", 45.0f), N::Float("HeadYawMin", -45.0f),
        // The bank's two tones: the low one for light hurts, the high for worse.
        N::Text("LDSound", "S=0"), N::Text("MDSound", "S=1"), N::Text("HDSound", "S=1")};
    creature.modes = FigureGaitModes({SampleMode("Attack", "CreatureBite", 1), SampleMode("Death", "CreatureFall", 1)});
    ListUserModes(creature);
    // The bite leaves the chest at a third of the attack.
    creature.linkLists = {EnemyFireLinks("$/Data/Animations/CreatureBite.anm", 0.33f)};
    creature.hotPoints = {TypeHotPoint{"FireBone", 1, {0.0f, 0.5f, -0.4f}}, TypeHotPoint{"Claw", 1, {0.3f, 0.4f, -0.3f}}};

    ActorTypeDescription claw;
    claw.name = SampleCreature::kClaw;
    claw.code = "EnemyWeapon";
    claw.hasVariables = true;
    claw.variables = {N::Text("ewPartName", SampleCreature::kBite), N::Int("ewMinFires", 2), N::Int("ewMaxFires", 2),
                      N::Float("ewReloadTime", 0.2f), N::Text("PrimarySound", "S=1")};
    return {creature, claw};
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleCreatureFiles()
{
    const std::string bite = BiteParticle();
    const std::string script = MeadowCreatureScript();
    return {{"Data/Animations/CreatureWalk.anm", Gait(2.5f, 0.15f, 0.0f)},
            {"Data/Animations/CreatureRun.anm", Gait(4.0f, 0.25f, 0.2f)},
            {"Data/Animations/CreatureBite.anm", Gait(0.0f, 0.0f, 0.8f)},
            {"Data/Animations/CreatureFall.anm", Gait(0.0f, 0.0f, 1.4f)},
            {"Data/particle/creature/claw_bite.parx", std::vector<uint8_t>(bite.begin(), bite.end())},
            {"Data/PadScripts/MeadowCreature.txt", std::vector<uint8_t>(script.begin(), script.end())}};
}

void AddMeadowCreature(InstanceFileWriter& writer)
{
    PathDescription path;
    path.name = "creature_walk";
    path.id = kPathId;
    path.type = "PingPong";
    // It waits at the south end facing the player.
    path.nodes = {End(SampleCreature::kNorthZ, 0.0f, ""), End(SampleCreature::kSouthZ, SampleCreature::kStopTime, "player")};
    path.nodes[1].time = 1.0f;
    writer.Object(PathObject(path));

    InstanceActor creature;
    creature.type = SampleCreature::kType;
    creature.properties = {PropertyNode::Text("Name", SampleCreature::kName),
                           PropertyNode::Vector("Pos", {SampleCreature::kPathX, -1.5f, SampleCreature::kNorthZ}),
                           PropertyNode::Int("Id", 61), PropertyNode::Int("PathId", kPathId),
                           PropertyNode::Int("TurnOn", 1)};
    // Each change of its alert level counts in the level's M8.
    LinkBlock alert;
    alert.cause = "AlertChange";
    alert.causeKeys = {LinkKey::Int("OldAlert", 4), LinkKey::Int("NewAlert", 4)};
    alert.events = {LinkEntry{"Calc.", {LinkKey::Text("F", "M8 = M8 + 1")}}};
    creature.links = {alert};
    writer.Actor(creature);
}

std::vector<LinkEntry> DirectorAndTheCreature()
{
    auto noise = [](float seconds) {
        return LinkEntry{"MakeAISound", {LinkKey::Float("eD", seconds), LinkKey::Int("SoundLevel", 2),
                                         LinkKey::Int("eS", 21), LinkKey::Text("eA", "player")}};
    };
    return {noise(SampleCreature::kNoise),
            LinkEntry{"Damage", {LinkKey::Float("eD", SampleCreature::kBlowTime), LinkKey::Int("Who", 7),
                                 LinkKey::Float("Damage", SampleCreature::kBlow), LinkKey::Int("eS", 21),
                                 LinkKey::Text("eA", SampleCreature::kName)}}};
}

} // namespace Tools
