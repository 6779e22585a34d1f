// Procedural touches on a creature's skeleton over its animations: the head
// (and back) turn toward what it watches, a tail of up to four bones sways
// and trails a target point, and the body tilts to the slope it stands on.
// The head and tail run as bone hooks that the skeleton calls while it
// builds one bone's matrix; the hook's value finds the AI through
// BoneHooks, and a value whose AI is gone leaves the bone as animated.
#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/BoneHooks.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"

namespace {

// Fractions of the remaining error closed on each hook call, with no time step: at 0.1, about 35%
// of an error is left after ten calls.
constexpr float kHeadRate = 0.1f;
constexpr float kBackRate = 0.03f;
constexpr float kPostureRate = 0.03f;
constexpr float kBigHead = 3.0f;
constexpr float kTiltLimit = 0.2617994f;  // 15 degrees
constexpr float kTiltRate = 0.1f;

Vec3 Translation(const Matrix& m)
{
    return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The rotation of an axis code: 0/1 about X by -v/v, 2/3 Y, 4/5 Z.
void ApplyAxis(Matrix& m, uint8_t code, float v)
{
    // The low bit of the code picks the sign and the rest the axis; a code above 5 leaves the
    // matrix as it was.
    switch (code) {
    case 0:
        m.PostRotateX(-v);
        break;
    case 1:
        m.PostRotateX(v);
        break;
    case 2:
        m.PostRotateY(-v);
        break;
    case 3:
        m.PostRotateY(v);
        break;
    case 4:
        m.PostRotateZ(-v);
        break;
    case 5:
        m.PostRotateZ(v);
        break;
    default:
        break;
    }
}

bool BigHeads()
{
    return Player::s_bigHeadCheat != 0;
}

// The bone's world frame as animated: its local matrix with the bone's own
// offset, under its parent, under the actor.
Matrix BoneWorld(EnemyAI* ai, const Matrix& parent, const Matrix& local, const Vec3& localTranslation)
{
    // The offset is added to the translation row alone, so the animated rotation of the local
    // matrix is kept.
    Matrix placed = local;
    placed.m[3][0] += localTranslation.x;
    placed.m[3][1] += localTranslation.y;
    placed.m[3][2] += localTranslation.z;
    Matrix model;
    MatrixMultiply(model, parent, placed);
    Matrix world;
    MatrixMultiply(world, ai->GetWorldMatrix(), model);
    return world;
}

// Turns the control's smoothed angles toward the point's direction in the
// bone's animated frame (a bone looks along its -Z), within its limits.
void Track(BoneControl& control, const Matrix& boneWorld, const Vec3& point, float rate, float sway)
{
    Matrix inverse = boneWorld;
    // A frame that cannot be inverted leaves the smoothed angles untouched, so the caller repeats
    // the last turn instead of jumping.
    if (!inverse.InvertAffine())
        return;
    Vec3 local;
    inverse.TransformPoint(local, point);
    float pitch = 0.0f;
    float yaw = 0.0f;
    local.ToPitchYaw(&pitch, &yaw);
    // The half turn makes straight ahead along -Z read as zero: a raw yaw of pi becomes 2 pi and
    // wraps to 0. The sway goes in before the clamp, so it cannot push the target yaw past the
    // limits.
    yaw = Clamp(WrapAnglePi(yaw + kPi + sway), control.yawMin, control.yawMax);
    // The correction is added after the clamp, so the final pitch may lie outside
    // pitchMin..pitchMax by that amount.
    pitch = Clamp(WrapAnglePi(pitch), control.pitchMin, control.pitchMax) + control.pitchCorrection;
    // With a rate of 0.1 and an error of 0.5 radians the first call moves 0.05 and the next 0.045,
    // so the bone slows as it arrives.
    control.smoothedPitch += AngleDifference(pitch, control.smoothedPitch) * rate;
    control.smoothedYaw += AngleDifference(yaw, control.smoothedYaw) * rate;
}

// Starts from the animated matrix and adds yaw before pitch; the two rotations do not commute, so
// swapping them changes the pose.
Matrix Turned(const BoneControl& control, const Matrix& local)
{
    Matrix result = local;
    ApplyAxis(result, control.yawAxis, control.smoothedYaw);
    ApplyAxis(result, control.pitchAxis, control.smoothedPitch);
    return result;
}

} // namespace

// ---- Installation ----

void EnemyAI::InstallHeadBoneControls()
{
    if (!m_useHeadTracking)
        return;
    for (int32_t index : {kHeadBone, kBackBone}) {
        BoneControl& control = m_boneControls[index];
        if (control.bone == -1)
            continue;
        // Head, back and tail bones share one hook value per AI. It is registered again only when
        // it no longer finds this AI, so whichever installer runs first makes it and the later
        // ones reuse it.
        if (BoneHooks::Find(m_boneHookValue) != this)
            m_boneHookValue = BoneHooks::Register(this);
        BoneHooks::Install(this, control.bone, &EnemyAI::HeadBoneCallback, m_boneHookValue);
        // Zero angles mean no turn, so the bone starts from its animated pose and eases into
        // tracking.
        control.smoothedPitch = 0.0f;
        control.smoothedYaw = 0.0f;
        control.thirdAngle = 0.0f;
    }
}

void EnemyAI::InstallTailBoneControls()
{
    if (!m_useTailTracking)
        return;
    // Without a type or a hot point of this name the index is -1 and no tail hook is installed,
    // which leaves the tail to its animation.
    m_tailTargetPoint = int16_t(type ? type->FindHotPoint("TailTarget") : -1);
    if (m_tailTargetPoint < 0)
        return;
    Matrix target;
    GetHotPointMatrix(m_tailTargetPoint, target);
    m_tailTargetPosition = Translation(target);
    for (int32_t index : {kBaseBone, kNearBaseBone, kNearTipBone, kTipBone}) {
        BoneControl& control = m_boneControls[index];
        if (control.bone == -1)
            continue;
        if (BoneHooks::Find(m_boneHookValue) != this)
            m_boneHookValue = BoneHooks::Register(this);
        BoneHooks::Install(this, control.bone, &EnemyAI::TailBoneCallback, m_boneHookValue);
        // Starting on the target itself keeps the tail from sweeping in from an old or unset point
        // on the first calls.
        control.trackedPoint = m_tailTargetPosition;
        control.smoothedPitch = 0.0f;
        control.smoothedYaw = 0.0f;
        control.thirdAngle = 0.0f;
    }
}

// ---- The hooks ----

Matrix EnemyAI::HeadBoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation, int32_t bone,
                                 int32_t user)
{
    EnemyAI* ai = AsEnemyAI(BoneHooks::Find(user));
    return ai ? ai->TrackHead(parent, local, localTranslation, bone) : local;
}

Matrix EnemyAI::TailBoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation, int32_t bone,
                                 int32_t user)
{
    EnemyAI* ai = AsEnemyAI(BoneHooks::Find(user));
    return ai ? ai->TrackTail(parent, local, localTranslation, bone) : local;
}

Matrix EnemyAI::TrackHead(const Matrix& parent, const Matrix& local, const Vec3& localTranslation, int32_t bone)
{
    const bool head = bone == m_boneControls[kHeadBone].bone;
    // The pose without tracking. The head is still enlarged here, or it would change size whenever
    // the target came or went.
    auto plain = [&] {
        Matrix result = local;
        if (head && BigHeads())
            result.PreScale(Vec3{kBigHead, kBigHead, kBigHead});
        return result;
    };
    // An explicit look-at target wins over the fight target.
    Actor* watched = m_lookAtTarget.Get();
    if (!watched)
        watched = m_fightTarget.Get();
    // The smoothed angles are not reset here, so a later target is tracked from where the last one
    // left off.
    if (!watched || IsDead())
        return plain();
    const bool back = bone == m_boneControls[kBackBone].bone;
    if (!head && !back)
        return local;
    // The actor's position serves for plain actors; a game actor is watched at eye height above
    // its top centre, scaled with its height.
    Vec3 point = watched->position;
    GameActor* game = AsGameActor(watched);
    if (game) {
        game->GetTopCenter(point);
        point.y += game->m_visionEyeHeight * game->scale.y;
    }

    if (back && !head && AsHumanAI(this)) {
        // The soldier's aiming posture: fixed angles by state instead of
        // tracking.
        const float y = WrapAnglePi(YawToActor(watched));
        Vec3 from;
        GetTopCenter(from);
        Vec3 to = watched->position;
        watched->GetTopCenter(to);
        const float p = (to - from).Pitch();
        // In any state not handled below the three angles stay 0, so the posture eases back to the
        // animated pose.
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        const int32_t state = GetStateId();
        if (state == kAlertIdle || state == kAttack) {
            // Yaw is held to 15 degrees and pitch to 30 either way. With both at zero, k is
            // -0.038, giving a = -0.038, b = 0.057 and c = 0.019, so the aiming pose is not
            // neutral even straight ahead.
            const float yc = Clamp(y, -0.2617994f, 0.2617994f);
            const float pc = Clamp(p, -0.5235988f, 0.5235988f);
            const float k = (yc > -0.0523599f ? yc * -0.7f : yc * -0.716f) - 0.038f;
            a = k + 0.589f * pc;
            b = 0.617f * pc + 0.019f - k;
            c = 0.617f * pc + 0.019f;
        } else if (state == kCrouchIdle || state == kCrouchAttack) {
            // The crouched pose has its own constants: with yaw and pitch zero, k is -0.065, a is
            // 0.005, b is 0.139 and c is 0.019.
            const float yc = Clamp(y, -0.2617994f, 0.2617994f);
            const float k = yc > -0.08726647f ? yc * -0.751f - 0.065f : yc * -0.686f - 0.06f;
            a = k + 0.589f * p + 0.07f;
            b = -k + 0.514f * p + 0.074f;
            c = 0.617f * p + 0.019f;
        }
        // Each call closes 3% of the gap, which blends changes between standing, crouching and
        // other states.
        m_backPosture[0] += (a - m_backPosture[0]) * kPostureRate;
        m_backPosture[1] += (b - m_backPosture[1]) * kPostureRate;
        m_backPosture[2] += (c - m_backPosture[2]) * kPostureRate;
        Matrix result = local;
        result.PostRotateX(m_backPosture[0]);
        result.PostRotateY(m_backPosture[1]);
        result.PostRotateZ(m_backPosture[2]);
        return result;
    }

    // If one bone serves as both head and back, it counts as the head, with the head's control and
    // faster rate.
    BoneControl& control = m_boneControls[head ? kHeadBone : kBackBone];
    Track(control, BoneWorld(this, parent, local, localTranslation), point, head ? kHeadRate : kBackRate, 0.0f);
    Matrix result = Turned(control, local);
    if (head && BigHeads())
        result.PreScale(Vec3{kBigHead, kBigHead, kBigHead});
    return result;
}

Matrix EnemyAI::TrackTail(const Matrix& parent, const Matrix& local, const Vec3& localTranslation, int32_t bone)
{
    // One rate per tail bone, base first, so the base follows quickly and the tip lags. The lookup
    // needs the ids from kBaseBone to kTipBone to be consecutive and in this order.
    static const float kRates[] = {0.3f, 0.1f, 0.05f, 0.05f};
    int32_t index = -1;
    for (int32_t i = kBaseBone; i <= kTipBone; ++i)
        if (m_boneControls[i].bone == bone && bone != -1)
            index = i;
    if (index < 0)
        return local;
    BoneControl& control = m_boneControls[index];
    const float rate = kRates[index - kBaseBone];
    // The same rate smooths the point here and the angles in Track, so each bone lags twice behind
    // a moving target.
    control.trackedPoint += (m_tailTargetPosition - control.trackedPoint) * rate;
    float sway = 0.0f;
    // Swimming swings 1.5 times as fast and up to 0.75 radians instead of 0.5. While turning or
    // dead the tail still trails its point, just without the swing.
    if (!IsRotatingState() && !IsDead())
        sway = IsUnderwater() && IsMovingState() ? Sin(1.5f * m_tailPhase) * 0.75f : Sin(m_tailPhase) * 0.5f;
    Track(control, BoneWorld(this, parent, local, localTranslation), control.trackedPoint, rate, sway);
    return Turned(control, local);
}

// ---- The ground tilt ----

void EnemyAI::UpdateGroundTracking()
{
    static const float kSteepest = Cos(kPi * 0.25f);
    // Off the ground, or on a slope steeper than 45 degrees, both errors stay zero: the current
    // tilt is then held within its limits, not levelled out.
    float pitchError = 0.0f;
    float rollError = 0.0f;
    GroundContact* ground = extras ? extras->groundContact : nullptr;
    if (IsOnGround() && ground && ground->hasContact) {
        const Vec3& n = ground->normal;
        if (n.y >= kSteepest) {
            // Rounding may carry a dot of unit vectors past 1.
            pitchError = kHalfPi - ACos(Clamp(Dot(n, GetBackDirection()), -1.0f, 1.0f));
            rollError = kHalfPi - ACos(Clamp(Dot(n, GetRightDirection()), -1.0f, 1.0f));
        }
    }
    // This reference writes straight into the actor's angles, so the transform must be marked
    // dirty afterwards.
    Vec3& angles = GetEulerAngles();
    angles.x = Clamp(WrapAnglePi(angles.x - kTiltRate * pitchError), -kTiltLimit, kTiltLimit);
    angles.z = Clamp(WrapAnglePi(angles.z - kTiltRate * rollError), -kTiltLimit, kTiltLimit);
    MarkTransformDirty();
}
