/*
 * Finds a target or takes an operator, turns the turret's bones and fires by chance. The think
 * steps gather, test, choose and fire; an automatic turret fills user from its own search, while
 * messages and heys can hand over an actor from outside. Apart from the thinking, the bone hooks
 * call AimBone, which turns the bones toward user and leaves onTarget and the yBone angles for
 * ThinkFire and AimedAt to read. TryFire moves "Idle" to "Fire", and the end of an animation moves
 * it back.
 */
#include "Game/AI/Devices/TurretObject.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/BoneHooks.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Shell/World/GamePathNode.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Paths/Path.h"

const ClassInfo TurretObject::s_classInfo = {&DeviceAI::s_classInfo};

namespace {

// Radians in a degree, for the rows whose data is in degrees: a limit of 90 is about 1.571.
const float kDegrees = 0.017453292f;

TurretObject* AsThis(Actor* actor)
{
    return static_cast<TurretObject*>(actor);
}

void InactiveEnterRow(Actor* a) { AsThis(a)->InactiveEnter(); }
void InactiveUpdateRow(Actor* a, float dt) { AsThis(a)->InactiveUpdate(dt); }
void InactiveExitRow(Actor* a) { AsThis(a)->InactiveExit(); }
void FireEnterRow(Actor* a) { AsThis(a)->FireEnter(); }
void FireUpdateRow(Actor* a, float dt) { AsThis(a)->FireUpdate(dt); }
void FireExitRow(Actor* a) { AsThis(a)->FireExit(); }
void ReloadEnterRow(Actor* a) { AsThis(a)->ReloadEnter(); }
void ReloadUpdateRow(Actor* a, float dt) { AsThis(a)->ReloadUpdate(dt); }
void ReloadExitRow(Actor* a) { AsThis(a)->ReloadExit(); }
void IdleEnterRow(Actor* a) { AsThis(a)->IdleEnter(); }
void IdleUpdateRow(Actor* a, float dt) { AsThis(a)->IdleUpdate(dt); }
void IdleExitRow(Actor* a) { AsThis(a)->IdleExit(); }

bool GatherStep(Actor* a) { return AsThis(a)->ThinkGatherTargets() != 0; }
bool VisibleStep(Actor* a) { return AsThis(a)->CheckTargetVisible() != 0; }
bool PickStep(Actor* a) { return AsThis(a)->ThinkPickTarget() != 0; }
bool FireStep(Actor* a) { return AsThis(a)->ThinkFire() != 0; }

// The order matters: the choice reads the candidates that the visibility step has thinned, and
// firing reads the user just chosen. The rows share this list, "Inactive" too, so ThinkFire has to
// test on itself.
const ModeStepFunction kThink[] = {GatherStep, VisibleStep, PickStep, FireStep, nullptr};

const ModeTableRow kStates[] = {
    {TurretObject::kInactive, "Inactive", InactiveEnterRow, InactiveUpdateRow, InactiveExitRow, 0, 0, kThink},
    {TurretObject::kFire, "Fire", FireEnterRow, FireUpdateRow, FireExitRow, 0, 0, kThink},
    {TurretObject::kReload, "Reload", ReloadEnterRow, ReloadUpdateRow, ReloadExitRow, 0, 0, kThink},
    {DeviceAI::kIdle, "Idle", IdleEnterRow, IdleUpdateRow, IdleExitRow, 0, 0, kThink},
    // A turret does not move.
    {DeviceAI::kMove, "Move", nullptr, nullptr, nullptr, 0, 0, kThink},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// Made on the first call, so DeviceAI's chain is not needed during static initialisation, where
// the order between source files is not fixed.
const ModeTableChain& TurretChain()
{
    static const ModeTableChain chain = {kStates, DeviceAI::StateChain()};
    return chain;
}

// Accepts null, so callers can pass user.Get() directly.
bool IsLiving(Actor* actor)
{
    return actor && actor->alive && !actor->deletePending && actor->GetHealth() > 0.0f;
}

// The "ShotsToFire" of the node the actor's path follower is at; 0 off a
// path or at a node that is not the game's.
int32_t ShotsAtCurrentNode(Actor* actor)
{
    Path* path = actor->extras ? actor->extras->path : nullptr;
    const int32_t index = actor->GetPathCurrentNode();
    const auto* node =
        path && index >= 0 ? dynamic_cast<const GamePathNode*>(path->GetSpline().GetNode(index)) : nullptr;
    return node ? node->GetGameFields().shotsToFire : 0;
}

// A draw in [-width / 2, width / 2].
float AimErrorDraw(float width)
{
    // With a width of 4, a draw of 0 gives -2, 16384 gives 0 and 24576 gives 1.
    return float(RandomInt(0, 32768)) * (1.0f / 32768.0f) * width - width * 0.5f;
}

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(TurretObject, member))
const PropertyTableRow TurretObject::s_properties[] = {
    {"TIgMX", PropertyReader::kBool, FIELD(ignoreMaxX), nullptr},
    {"TIgMY", PropertyReader::kBool, FIELD(ignoreMaxY), nullptr},
    {"MaxXRotation", PropertyReader::kFloat, FIELD(maxXRotation), &kDegrees},
    {"MaxYRotation", PropertyReader::kFloat, FIELD(maxYRotation), &kDegrees},
    {"XRotationSpeed", PropertyReader::kFloat, FIELD(xRotationSpeed), &kDegrees},
    {"YRotationSpeed", PropertyReader::kFloat, FIELD(yRotationSpeed), &kDegrees},
    {"PlayerMode", PropertyReader::kInt, FIELD(playerMode), nullptr},
    {"AutoTurretRadius", PropertyReader::kFloat, FIELD(autoTurretRadius), nullptr},
    {"TurretType", PropertyReader::kEnum, FIELD(dataTurretType), nullptr},
    {"EnemyTurretType", PropertyReader::kEnum, FIELD(enemyTurretType), nullptr},
    {"XRotationBone", PropertyReader::kInt, FIELD(xRotationBone), nullptr},
    {"YRotationBone", PropertyReader::kInt, FIELD(yRotationBone), nullptr},
    {"TErr", PropertyReader::kFloat, FIELD(aimErrorWidth), nullptr},
    {"FAng", PropertyReader::kFloat, FIELD(fAng), nullptr},
    {"SFre", PropertyReader::kFloat, FIELD(shotFrequency), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

TurretObject::TurretObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile)
{
    xRest.SetIdentity();
    yRest.SetIdentity();
    SetModeByName("Inactive", false);
}

TurretObject::~TurretObject()
{
    user.Clear();
    candidates.clear();
}

// TryFire refuses outside "Idle", so this return is what allows the next shot.
void TurretObject::OnAnimationEnd()
{
    DeviceAI::OnAnimationEnd();
    if (GetCurrentStateId() == kFire)
        SetModeByName("Idle", false);
}

void TurretObject::SetUser(Actor* actor)
{
    user.Set(actor);
}

void TurretObject::OnHey(Actor* source, Actor* other, const char* text, float value)
{
    DeviceAI::OnHey(source, other, text, value);
    // The actor handed over is the event's other actor; without one, the
    // actor that said it.
    Actor* linked = other ? other : source;
    if (!linked)
        return;
    // An actor of another type key than "Player" becomes the user. In an enemy turret the living
    // operator it replaces is turned off first; handing over the same actor again leaves it on.
    if (CompareNoCase(linked->GetTypeKey(), "Player") != 0) {
        Actor* previous = user.Get();
        if (turretType == kEnemyTurret && previous && previous != linked && IsLiving(previous))
            previous->TurnOff();
        SetUser(linked);
        return;
    }
    // A "Player" actor does not become the user here but sets the burst: 3 at its current path
    // node gives ThinkFire three shots to spend, and 0 ends a burst under way.
    if (turretType == kEnemyTurret && enemyTurretType == kBurstFire)
        burstShots = ShotsAtCurrentNode(linked);
}

bool TurretObject::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

void TurretObject::Initialise()
{
    DeviceAI::Initialise();
    candidates.clear();
    // SetTurretType writes both fields, so a type changed in play outlasts another Initialise.
    turretType = dataTurretType;
    xRest.SetRotationXYZ(orientation.PeekEulerAngles());
    yRest = xRest;
    pitch = 0.0f;
    yaw = 0.0f;
    useHotPoint = type ? type->FindHotPoint("Use") : -1;
    aimError = Vec3{0.0f, 0.0f, 0.0f};
    newAimError = 1;
    onTarget = 0;
    lastPitch = 0.0f;
    lastYaw = 0.0f;
    yBonePitch = 0.0f;
    yBoneYaw = 0.0f;
}

void TurretObject::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    DeviceAI::SetVisualAndBounds(handle);
    // A later visual finds the value still leading to this turret and does not register again.
    if (BoneHooks::Find(m_boneHookValue) != this)
        m_boneHookValue = BoneHooks::Register(this);
    // Equal indices mean one bone that both turns and tilts, so one hook is enough; BoneCallback
    // reads singleBone to choose the role.
    if (xRotationBone == yRotationBone) {
        BoneHooks::Install(this, xRotationBone, &TurretObject::BoneCallback, m_boneHookValue);
        singleBone = 1;
        return;
    }
    BoneHooks::Install(this, xRotationBone, &TurretObject::BoneCallback, m_boneHookValue);
    BoneHooks::Install(this, yRotationBone, &TurretObject::BoneCallback, m_boneHookValue);
    singleBone = 0;
}

// The same hand-over as in OnHey, except that the sender becomes the user whatever its type key.
// The base class gets the message in either case and supplies the result.
int32_t TurretObject::OnMessage(Actor* sender, int32_t id, void* data, int32_t argument)
{
    if (id == kMessageSetUser && sender) {
        Actor* previous = user.Get();
        if (turretType == kEnemyTurret && previous && previous != sender && IsLiving(previous))
            previous->TurnOff();
        SetUser(sender);
    }
    return DeviceAI::OnMessage(sender, id, data, argument);
}

void TurretObject::TurnOn()
{
    DeviceAI::TurnOn();
    Actor* operatorActor = user.Get();
    if (turretType == kEnemyTurret && IsLiving(operatorActor))
        operatorActor->TurnOn();
    SetModeByName("Idle", false);
}

void TurretObject::TurnOff()
{
    DeviceAI::TurnOff();
    Actor* operatorActor = user.Get();
    if (turretType == kEnemyTurret && IsLiving(operatorActor)) {
        operatorActor->TurnOff();
        // The operator is let go, so turning the turret on again does not turn it on too; it has
        // to be handed over anew.
        user.Clear();
    }
    SetModeByName("Inactive", false);
}

const ModeTableRow* TurretObject::GetModeTable()
{
    return kStates;
}

const ModeTableChain* TurretObject::GetModeTableChain()
{
    return &TurretChain();
}

// ---- Thinking ----

int32_t TurretObject::ThinkGatherTargets()
{
    if (turretType == kAutomaticTurret) {
        candidates.clear();
        // Goes back to 0 together with the list, since CheckTargetVisible uses it as an index.
        candidateCursor = 0;
        user.Clear();
        // Squared to match the squared distances: a radius of 50 gives 2500, and an actor exactly
        // that far away is left out.
        const float reach = autoTurretRadius * autoTurretRadius;
        for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
            if (actor == this || actor->level != level || !actor->alive)
                continue;
            const int32_t aiType = actor->GetKavanAIType();
            if ((aiType == 2 || aiType == 3) && DistanceSquaredTo(actor->position) < reach)
                candidates.push_back(std::make_unique<ActorRef>(actor));
        }
    } else if (turretType == kPlayerTurret) {
        // A player's turret gathers no candidates; it uses the step to make enemies duck when the
        // bones point at them.
        for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
            if (actor->level != level || !actor->alive || actor->GetKavanAIType() != GameActor::kHostile)
                continue;
            EnemyAI* enemy = AsEnemyAI(actor);
            if (enemy && enemy->m_duckFromTurrets && AimedAt(enemy))
                enemy->DuckFromTurret(this);
        }
    }
    return 1;
}

int32_t TurretObject::CheckTargetVisible()
{
    // One candidate is tested per call, and 0 means more are left. Take three, the second hidden:
    // the first moves the cursor to 1, the second is erased, leaving two, and the third moves the
    // cursor to 2, which returns 1. Only visible ones remain.
    if (turretType != kAutomaticTurret || !on)
        return 1;
    // The candidates that went since the gather drop out on the way.
    while (candidateCursor < int32_t(candidates.size()) && !candidates[size_t(candidateCursor)]->Get())
        candidates.erase(candidates.begin() + candidateCursor);
    if (candidateCursor >= int32_t(candidates.size()))
        return 1;
    // The base class's check works on the current target and answers in m_targetVisible, so the
    // candidate must be made the target first.
    SetTarget(candidates[size_t(candidateCursor)]->Get());
    GameActor::CheckTargetVisible();
    if (m_targetVisible)
        ++candidateCursor;
    else
        candidates.erase(candidates.begin() + candidateCursor);
    return candidateCursor >= int32_t(candidates.size()) ? 1 : 0;
}

int32_t TurretObject::ThinkPickTarget()
{
    if (turretType == kAutomaticTurret) {
        Actor* current = user.Get();
        Actor* best = nullptr;
        float bestDistance = 0.0f;
        for (const std::unique_ptr<ActorRef>& ref : candidates) {
            Actor* candidate = ref->Get();
            if (!candidate)
                continue;
            float d = DistanceSquaredTo(candidate->position);
            if (candidate == current)
                d -= kUserBonus;
            // The strict comparison keeps the earlier candidate on a tie. With no candidate left,
            // best stays null and the turret has no user.
            if (!best || d < bestDistance) {
                best = candidate;
                bestDistance = d;
            }
        }
        SetUser(best);
    } else if (turretType == kEnemyTurret) {
        Actor* operatorActor = user.Get();
        if (operatorActor && operatorActor->GetHealth() <= 0.0f) {
            // Cleared before TurnOff, which therefore finds no operator to turn off; the rest of
            // the burst is dropped as well.
            user.Clear();
            burstShots = 0;
            TurnOff();
        }
    }
    return 1;
}

int32_t TurretObject::ThinkFire()
{
    if (!on)
        return 1;
    if (turretType == kAutomaticTurret) {
        // onTarget comes from the latest bone evaluation, not from this step; it is 0 when a
        // rotation limit held the aim back.
        if (user.Get() && onTarget)
            TryFire();
    } else if (turretType == kEnemyTurret) {
        // Random fire needs no user. A burst shot is counted only when TryFire has set "Fire", so
        // a failed draw or a wrong state leaves it for a later step.
        if (enemyTurretType == kRandomFire)
            TryFire();
        else if (enemyTurretType == kBurstFire && burstShots > 0 && TryFire())
            --burstShots;
    }
    return 1;
}

bool TurretObject::TryFire()
{
    // shotFrequency is a chance per attempt, not a time: a draw of 8192 gives about 0.25, which
    // passes at 0.5 and fails at 0.2.
    if (float(RandomInt(0, 32768)) / 32767.0f > shotFrequency)
        return false;
    Actor* current = user.Get();
    if (current && current->GetHealth() <= 0.0f)
        return false;
    if (GetCurrentStateId() != kIdle)
        return false;
    SetModeByName("Fire", false);
    return true;
}

Vec3 TurretObject::GetViewPoint()
{
    if (!playerMode)
        return position;
    Matrix hot;
    GetHotPointMatrix(useHotPoint, hot);
    return Vec3{hot.m[3][0], hot.m[3][1], hot.m[3][2]};
}

void TurretObject::SetTurretType(int32_t newType)
{
    turretType = newType;
    dataTurretType = newType;
    user.Clear();
}

void TurretObject::SetEnemyTurretType(int32_t newType)
{
    // Ignored for other turret types, so the turret type has to be set first.
    if (turretType == kEnemyTurret)
        enemyTurretType = newType;
}

bool TurretObject::AimedAt(Actor* enemy)
{
    GameActor* game = AsGameActor(enemy);
    if (!game || DistanceSquaredXZMinusRadii(game) > kAimedAtReach)
        return false;
    Vec3 local;
    // The enemy is measured in the turret's frame against the angles AimBone last recorded. Yaw is
    // 0 along +z, and a point above has a negative pitch: (0, 10, 10) gives about -0.785. With two
    // bones the recorded pitch is 0, since the yaw bone does not tilt.
    WorldToLocalPointUnscaled(local, enemy->position);
    const float enemyYaw = ATan2(local.x, local.z);
    const float enemyPitch = -ATan2(local.y, Sqrt(local.x * local.x + local.z * local.z));
    return Fabs(AngleDifference(enemyYaw, yBoneYaw)) < kAimedAtYaw &&
           Fabs(AngleDifference(enemyPitch, yBonePitch)) < kAimedAtPitch;
}

// ---- Aiming ----

Vec3 TurretObject::AimPoint(bool* hasPoint)
{
    // The request is answered at the next evaluation, with a user or not.
    if (newAimError) {
        // One draw serves until newAimError is set again, so evaluations in between share the same
        // error instead of jittering.
        const float x = AimErrorDraw(aimErrorWidth);
        const float y = AimErrorDraw(aimErrorWidth);
        const float z = AimErrorDraw(aimErrorWidth);
        aimError = Vec3{x, y, z};
        newAimError = 0;
    }
    Actor* aimed = user.Get();
    *hasPoint = aimed != nullptr;
    Vec3 point{0.0f, 0.0f, 0.0f};
    if (!aimed)
        return point;
    if (GameActor* game = AsGameActor(aimed)) {
        game->GetTopCenter(point);
        point.y += game->GetAimAtHeight() + GetAimAtHeight();
    } else {
        point = aimed->position;
    }
    return point + aimError;
}

Matrix TurretObject::AimBone(const Matrix& parent, const Matrix& local, BoneRole role)
{
    const bool yawBone = role == kYawBone;
    Matrix& rest = yawBone ? yRest : xRest;
    int32_t& first = yawBone ? firstY : firstX;
    if (first) {
        // The first evaluation replaces the pose from Initialise with the bone's own matrix.
        rest = local;
        first = 0;
    }
    bool hasPoint = false;
    Vec3 point = AimPoint(&hasPoint);
    if (!hasPoint) {
        // Without a user the bone holds its last pose, because rest takes each result below. A
        // player's turret goes on to aim by its own pitch and yaw.
        if (turretType != kPlayerTurret)
            return rest;
        Matrix turned;
        turned.SetRotationXYZ(Vec3{pitch, yaw, 0.0f});
        Vec3 ahead;
        turned.TransformVector(ahead, Vec3{0.0f, 0.0f, -10.0f});
        LocalToWorldPoint(point, ahead);
    }

    // Into the bone's parent frame.
    Matrix parentWorld;
    MatrixMultiply(parentWorld, GetWorldMatrix(), parent);
    Matrix toParent = parentWorld;
    if (!toParent.InvertAffine())
        return rest;
    Vec3 inParent;
    toParent.TransformPoint(inParent, point);
    float aimYaw = ATan2(inParent.x, inParent.z);
    float aimPitch = -ATan2(inParent.y, Sqrt(inParent.x * inParent.x + inParent.z * inParent.z));

    if (turretType == kAutomaticTurret) {
        onTarget = 1;
        // With a limit of 1.0, an aim of -1.5 that is also past the slack is held at -1.0 and
        // counts as off target. An aim within the slack passes unchanged and stays on target.
        if (!ignoreMaxY && Fabs(aimYaw) > maxYRotation + kClampSlack) {
            aimYaw = aimYaw > 0.0f ? maxYRotation : -maxYRotation;
            onTarget = 0;
        }
        if (!ignoreMaxX && Fabs(aimPitch) > maxXRotation + kClampSlack) {
            aimPitch = aimPitch > 0.0f ? maxXRotation : -maxXRotation;
            onTarget = 0;
        }
    }
    // The yaw bone stays level; the tilt is left to the pitch bone, or to a single bone that does
    // both.
    const float bonePitch = role == kYawBone ? 0.0f : aimPitch;

    // In world terms along the aim, then in the parent's frame.
    const Vec3 angles = orientation.PeekEulerAngles();
    Matrix world;
    world.SetRotationXYZ(Vec3{angles.x + bonePitch, angles.y + aimYaw, angles.z});
    Matrix parentRotation = parentWorld;
    // Without the translation only rotation and scale are undone. The inversion below needs no
    // test, as the same 3x3 part was inverted above.
    parentRotation.m[3][0] = parentRotation.m[3][1] = parentRotation.m[3][2] = 0.0f;
    Matrix inverseRotation = parentRotation;
    inverseRotation.InvertAffine();
    Matrix result;
    MatrixMultiply(result, inverseRotation, world);
    result.PreScale(scale);
    // The bone keeps its animated offset, so it turns in place and stays at its joint.
    result.m[3][0] = local.m[3][0];
    result.m[3][1] = local.m[3][1];
    result.m[3][2] = local.m[3][2];
    lastPitch = aimPitch;
    lastYaw = aimYaw;
    // The pitch bone must not overwrite these, or AimedAt would compare yaw against the wrong
    // bone.
    if (role != kPitchBone) {
        yBonePitch = bonePitch;
        yBoneYaw = aimYaw;
    }
    rest = result;
    return result;
}

Matrix TurretObject::BoneCallback(const Matrix& parent, const Matrix& local, const Vec3&, int32_t bone, int32_t value)
{
    // The hook carries a registry value, not a pointer, so when no turret is found for it the bone
    // keeps its animated matrix.
    TurretObject* turret = AsTurretObject(BoneHooks::Find(value));
    if (!turret)
        return local;
    BoneRole role = kSingleBone;
    if (!turret->singleBone)
        role = bone == turret->yRotationBone ? kYawBone : kPitchBone;
    return turret->AimBone(parent, local, role);
}
