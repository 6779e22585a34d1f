/*
 * Runs a corpse on a mode table, whose callbacks lead back into the class, and on one countdown
 * shared by two phases. The end of an animation arms the countdown, Update advances it, and
 * OnCountdownExpired reads the current state to tell the wait from the decomposition. The
 * implosion does not use the countdown: it follows the time in its state and ends in TurnOff by
 * itself. Body parts are morphs found by name, prefix plus suffix, so m_bodyPartPrefix has to be
 * read before TurnOn or RemoveBodyPart can find them.
 */
#include "Game/Actors/Player/DeadPlayer.h"

#include <cmath>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo DeadPlayer::s_classInfo = {&Actor::s_classInfo};

namespace {

constexpr int32_t kStatePriority = 100;
constexpr float kMaxHealth = 50.0f;
constexpr float kMass = 60.0f;
constexpr uint16_t kExtrasWord16 = 4;
constexpr uint32_t kGroundInclude = 262;
constexpr uint32_t kGroundExclude = 40;
// Compared with the y of the ground normal, the cosine of the slope: 30 degrees gives 0.866 and
// passes, 60 degrees gives 0.5 and does not.
constexpr float kFlatEnough = 0.70710678f; // cos 45 degrees
// Share of the tilt error removed by one Update, whatever its dt.
constexpr float kTiltEase = 0.1f;
constexpr float kSinkRate = 0.5f;
constexpr float kImplosionLean = -1.0471976f;
constexpr float kImplosionRaise = 2.0f;
constexpr float kStretchEnd = 3.0f;

constexpr const char* kHeadPoof = "$\\Data\\Particle\\brume\\head_gib\\head_poof.eff";
constexpr const char* kBloodStream = "$\\Data\\Particle\\ovel\\blood\\bloodstream.eff";

// The morph names are suffixes for m_bodyPartPrefix; footMorph is null where the part has no
// second morph. The hot point is where the blood is attached.
struct BodyPartRow {
    int32_t part;
    const char* morph;
    const char* footMorph;
    const char* hotPoint;
};
const BodyPartRow kBodyParts[] = {
    {DeadPlayer::kHead, "_head", nullptr, "Neck1"},
    {DeadPlayer::kLeftArm, "_larm", nullptr, "LShoulder"},
    {DeadPlayer::kRightArm, "_rarm", nullptr, "RShoulder"},
    {DeadPlayer::kLeftLeg, "_lleg", "_lfoot_lleg", "LHip"},
    {DeadPlayer::kRightLeg, "_rleg", "_rfoot_rleg", "RHip"},
};

// The mode table holds plain functions that take an Actor, hence these small forwarders. The cast
// is unchecked, so the table may serve only DeadPlayer and classes derived from it.
void DecomposeUpdate(Actor* actor, float dt)
{
    static_cast<DeadPlayer*>(actor)->Decompose(dt);
}

void ImplosionEnter(Actor* actor)
{
    static_cast<DeadPlayer*>(actor)->StartImplosion();
}

void ImplosionUpdate(Actor* actor, float dt)
{
    static_cast<DeadPlayer*>(actor)->UpdateImplosion(dt);
}

void ImplosionExit(Actor* actor)
{
    static_cast<DeadPlayer*>(actor)->EndImplosion();
}

// A row without callbacks, for deaths that need no code of their own while they run.
constexpr ModeTableRow Row(int32_t id, const char* name)
{
    return {id, name, nullptr, nullptr, nullptr, kStatePriority, 0, nullptr};
}

// The clamped acos keeps a normal a rounding past unit length finite.
float SafeACos(float x)
{
    return std::acos(Clamp(x, -1.0f, 1.0f));
}

} // namespace

// The row of nulls closes the table, so new states go above it.
const ModeTableRow DeadPlayer::s_modeTable[] = {
    Row(kDie, "Die"),
    {kDecompose, "Decompose", nullptr, &DecomposeUpdate, nullptr, kStatePriority, 0, nullptr},
    Row(kPoisonDeath, "PoisonDeath"),
    Row(kFallingDeath, "FallingDeath"),
    Row(kRunningDeath, "RunningDeath"),
    Row(kBurningDeath, "BurningDeath"),
    Row(kExplodingDeath, "ExplodingDeath"),
    Row(kSwarmBoreDeath, "SwarmBoreDeath"),
    Row(kSwarmBoreFinish, "SwarmBoreFinish"),
    Row(kDrowningDeath, "DrowningDeath"),
    {kImplodingDeath, "ImplodingDeath", &ImplosionEnter, &ImplosionUpdate, &ImplosionExit, kStatePriority, 0,
        nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain DeadPlayer::s_modeChain = {DeadPlayer::s_modeTable, nullptr};

DeadPlayer::DeadPlayer(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
    m_countdown.listener = this;
}

DeadPlayer::~DeadPlayer()
{
    m_bodyPartPrefix.FreeBuffer();
    m_cameraLink.Clear();
}

const ClassInfo* DeadPlayer::GetClassInfo() const
{
    return &s_classInfo;
}

bool DeadPlayer::ReadProperty(PropertyReader& reader)
{
    static const PropertyTableRow kTable[] = {
        {"BodyPartPrefix", PropertyReader::kString, 0, nullptr},
        {nullptr, 0, 0, nullptr},
    };
    if (reader.ReadTableProperty(&m_bodyPartPrefix, kTable))
        return true;
    return Actor::ReadProperty(reader);
}

const ModeTableRow* DeadPlayer::GetModeTable()
{
    return s_modeTable;
}

const ModeTableChain* DeadPlayer::GetModeTableChain()
{
    return &s_modeChain;
}

void DeadPlayer::Initialise()
{
    Actor::Initialise();
    m_countdown.Start();
    SetCollidable(true);
    stateFlags |= kStateGravity;
    SetExtrasWord16(kExtrasWord16);
    SetGravity(1.0f);
    if (PhysicsBody* body = GetPhysicsBody()) {
        body->SetMass(kMass);
        body->elasticity = 0.0f;
    }
    SetMaxHealth(kMaxHealth);
}

void DeadPlayer::SetCameraLink(Actor* camera)
{
    m_cameraLink.Set(camera);
}

// Does nothing when the link is empty or holds another kind of actor. The link itself is kept, so
// repeated calls, as from the decomposition and then TurnOff, are expected.
void DeadPlayer::ReleaseCamera()
{
    if (FollowCamera* camera = AsFollowCamera(m_cameraLink.Get()))
        camera->Follow(nullptr, -1);
}

// 0 stands for no state and equals no State value, so comparisons with a state fail until one is
// set.
int32_t DeadPlayer::StateId() const
{
    return modeState ? modeState->modeId : 0;
}

float DeadPlayer::TimeInState() const
{
    return modeState ? modeState->timeInMode : 0.0f;
}

// A model without the named morph is skipped silently, so callers need not know which parts a mesh
// has.
void DeadPlayer::SetMorphByName(const char* suffix, float weight)
{
    String name;
    name = m_bodyPartPrefix.CStr();
    name.Append(suffix);
    const int32_t morph = FindAnimation(name.CStr());
    if (morph >= 0)
        SetMorphWeight(morph, weight);
    name.FreeBuffer();
}

// Puts back what an earlier use may have changed: RemoveBodyPart zeroes morph weights, Decompose
// lowers alpha, and TurnOff hides the body and ends its collision.
void DeadPlayer::TurnOn()
{
    SetHealth(GetMaxHealth(), false, false);
    for (const BodyPartRow& row : kBodyParts) {
        SetMorphByName(row.morph, 1.0f);
        if (row.footMorph)
            SetMorphByName(row.footMorph, 1.0f);
    }
    SetMorphByName("", 1.0f);
    SetAlpha(1.0f);
    SetCollidable(true);
    SetVisible(true);
    Actor::TurnOn();
}

void DeadPlayer::TurnOff()
{
    StopAttachedEffects();
    SetVisible(false);
    SetCollidable(false);
    ReleaseCamera();
    SetMode0(0);
    // Stopped and rewound, so that no time from this death counts towards the next.
    m_countdown.Stop();
    m_countdown.elapsed = 0.0f;
    Actor::TurnOff();
}

void DeadPlayer::RemoveFromGrid()
{
    ReleaseCamera();
    Actor::RemoveFromGrid();
}

// Finds the part's row, hides its morph and then adds the blood. An id outside the table, such as
// 1, or a mesh without the morph ends the call before any effect is spawned.
void DeadPlayer::RemoveBodyPart(int32_t part)
{
    KavanGame* game = KavanGame::Get();
    if (!game || !game->IsOption4On())
        return;
    const BodyPartRow* row = nullptr;
    for (const BodyPartRow& candidate : kBodyParts)
        if (candidate.part == part)
            row = &candidate;
    if (!row)
        return;
    String name;
    name = m_bodyPartPrefix.CStr();
    name.Append(row->morph);
    const int32_t morph = FindAnimation(name.CStr());
    name.FreeBuffer();
    if (morph < 0)
        return;
    SetMorphWeight(morph, 0.0f);
    // Without a type or the hot point there is no blood, but the part still disappears.
    const int32_t hotPoint = type ? type->FindHotPoint(row->hotPoint) : -1;
    if (hotPoint >= 0) {
        const Vec3 none{0.0f, 0.0f, 0.0f};
        if (part == kHead) {
            SpawnEffect(kHeadPoof, 0, true, false, true, true, none, none, hotPoint, nullptr);
            SpawnEffect(kBloodStream, 0, true, false, true, true, none, none, hotPoint, nullptr);
        } else {
            SpawnEffect(kBloodStream, 0, true, false, true, true, none, Vec3{kPi * 0.5f, 0.0f, 0.0f}, hotPoint,
                nullptr);
        }
    }
    if (row->footMorph)
        SetMorphByName(row->footMorph, 0.0f);
}

void DeadPlayer::Update(float dt)
{
    Actor::Update(dt);
    EnableContactRecording(true);
    Vec3 n{0.0f, 1.0f, 0.0f};
    bool grounded = false;
    if (GroundContact* ground = GetGroundContact()) {
        ground->SetMasks(kGroundInclude, kGroundExclude);
        n = ground->normal;
        grounded = ground->hasContact != 0;
    }
    // Without a ground contact, or on ground steeper than 45 degrees, the
    // corpse rights itself.
    float pitchTarget = 0.0f;
    // Both values are corrections to the present tilt, not absolute angles: 0 leaves the angles
    // alone apart from the wrap and the clamp.
    float rollTarget = 0.0f;
    if (grounded && n.y >= kFlatEnough) {
        Vec3 forward;
        Vec3 right;
        LocalToWorldDirectionUnscaled(forward, Vec3{0.0f, 0.0f, -1.0f});
        LocalToWorldDirectionUnscaled(right, Vec3{1.0f, 0.0f, 0.0f});
        // The angle by which the body's forward axis leaves the ground plane. If it points 0.2 rad
        // out of the plane, the dot product is 0.199, its acos 1.371, and the result 0.2; an axis
        // lying in the plane gives 0.
        pitchTarget = kPi * 0.5f - SafeACos(Dot(n, forward));
        rollTarget = kPi * 0.5f - SafeACos(Dot(n, right));
    }
    Vec3 angles = GetEulerAngles();
    // A correction of 0.2 takes off 0.02 in this call. The clamp is 15 degrees each way, so on a
    // steeper slope the body stays short of the ground's angle.
    angles.x = Clamp(WrapAnglePi(angles.x - pitchTarget * kTiltEase), -kMaxTilt, kMaxTilt);
    angles.z = Clamp(WrapAnglePi(angles.z - rollTarget * kTiltEase), -kMaxTilt, kMaxTilt);
    SetRotationEuler(angles);
    // Kept last because expiry can turn the corpse off or destroy it, after which nothing here may
    // touch it.
    m_countdown.Advance(dt);
}

void DeadPlayer::OnAnimationEnd()
{
    Actor::OnAnimationEnd();
    // This death has two animations, so the wait starts only when the second one, in
    // kSwarmBoreFinish, has ended.
    if (StateId() == kSwarmBoreDeath) {
        SetMode0(kSwarmBoreFinish);
        return;
    }
    m_countdown.duration = kAnimationWait;
    m_countdown.elapsed = 0.0f;
    m_countdown.Start();
}

// Serves both phases, so the state is tested first: in kDecompose the corpse is finished, in any
// other state the wait is over. Missing rules count as single player, and then the countdown is
// not armed again.
void DeadPlayer::OnCountdownExpired(Countdown&)
{
    if (StateId() == kDecompose) {
        if (m_deleteWhenFinished)
            Destroy();
        else
            TurnOff();
        return;
    }
    KavanGame* game = KavanGame::Get();
    GameRules* rules = game ? game->GetRules() : nullptr;
    // A single player's corpse stays.
    if (!rules || !rules->IsMultiplayer())
        return;
    SetMode0(kDecompose);
    ReleaseCamera();
    // Gravity and collision go off so that Decompose alone moves the body, down through the floor.
    SetGravity(0.0f);
    SetCollidable(false);
    m_countdown.duration = kDecomposeTime;
    m_countdown.elapsed = 0.0f;
    m_countdown.Start();
}

// Over kDecomposeTime the body sinks 0.5 * 3.5 = 1.75 units.
void DeadPlayer::Decompose(float dt)
{
    position.y -= dt * kSinkRate;
    SetPosition(position);
    const float alpha = GetAlpha();
    // Takes a share of what is left, so the fade slows down: after 3.5 s about 3 percent remains,
    // and TurnOff hides the rest.
    SetAlpha(alpha - dt * alpha);
}

void DeadPlayer::StartImplosion()
{
    SetGravity(0.0f);
    // Raised in place, so m_implosionCentre has to be written afresh before each entry into this
    // state, or the raises add up.
    m_implosionCentre.y += kImplosionRaise;
    // Start position and scale are saved because UpdateImplosion computes each frame from them,
    // not from the previous frame.
    m_implosionStart = position;
    m_implosionStartScale = scale;
    SetRotationEuler(Vec3{kImplosionLean,
        std::atan2(position.x - m_implosionCentre.x, position.z - m_implosionCentre.z) + kPi, 0.0f});
}

// Position and scale depend only on the time in the state, so the path is the same at any frame
// rate.
void DeadPlayer::UpdateImplosion(float)
{
    const float t = TimeInState();
    // Grows with the square of time, so the pull starts slowly: 0.11 at 1.5 s, 0.44 at 3 s and 1
    // at 4.5 s.
    const float b = t * t / (kImplosionTime * kImplosionTime);
    SetPosition(m_implosionStart + (m_implosionCentre - m_implosionStart) * b);
    const float across = 1.0f - t / 9.0f;
    // Height grows as 1 + t before kStretchEnd and follows the falling line after it. At 4.5 s it
    // is 8 - 7.5 = 0.5, the same as the width.
    const float up = t < kStretchEnd ? 1.0f + t : 8.0f - 5.0f * t / 3.0f;
    SetScale(m_implosionStartScale.x * across, m_implosionStartScale.y * up, m_implosionStartScale.z * across);
    // By now b is slightly above 1 and the body just past the centre, but it is hidden in the same
    // call.
    if (t > kImplosionTime)
        TurnOff();
}

// Empty, but ImplosionExit calls it virtually, so a derived class can add an ending.
void DeadPlayer::EndImplosion() { }
