// What happens to a hurt soldier: the torso and head flinch, hit zones with
// head shots counting double, losing and restoring the head, arms and legs,
// blood streams, the overkill gib death, the landing of a thrown soldier,
// the choice of its death state, crushing and the talking jaw. Cutting off
// parts, gibs and several deaths need gore (game option 4).
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/BoneHooks.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/FallDeathRegion.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

// Turns a hit into its visible and lasting results on a soldier. TakeDamage works on its own copy
// of the damage, starts the flinch, may end the soldier at once, scores the hit zone and then
// hands the changed damage to EnemyAI. Zone hits add up in m_partDamage, and ChooseDeathState
// reads those totals to pick a death and take parts off. OnCollision turns impact speed into fall
// damage and sends it back through TakeDamage. Flinch and jaw move in bone callbacks that find
// their soldier by a number from BoneHooks, so registering must come before Install.
constexpr float kDismemberDamage = 25.0f;
// Compared with m_stuckMeshBudget minus the damage: with a budget of 0, a hit of 221 gibs and one
// of 220 does not.
constexpr float kGibBudget = -220.0f;
constexpr float kOverkillFall = 20.0f;
// 45 degrees in radians, the full turn that the flinch curve scales.
constexpr float kFlinchAngle = 0.7853982f;
constexpr float kJawOpen = 0.34906587f;
// Half of kJawOpen (10 of 20 degrees). MoveJaw uses it to tell whether the present target is the
// open or the closed one.
constexpr float kJawHalf = 0.17453294f;
constexpr float kJawJitter = 0.0698132f;
constexpr float kCrushTime = 4.0f;
constexpr float kBigHead = 3.0f;

bool GoreOn()
{
    return HumanAI::IsGoreOn();
}

// One body part: its mesh parts (after the prefix), its blood's hot point
// and its limb bit.
struct PartRow {
    const char* mesh;
    // Second mesh part hidden and shown together with the first; null for the head and arms, which
    // SetMeshPart skips.
    const char* foot;
    const char* hotPoint;
    // Bit in bodyPartMask; it is set while the part is still on the body.
    uint32_t bit;
    int32_t deathState;
};

// Indexed directly by part number, so the row order must match the part constants. Row 1 is an
// empty filler with bit 0, and callers turn kNoPart away before they look up a row.
const PartRow kParts[6] = {
    {"_head", nullptr, "Neck", 0x1, HumanAI::kHeadShotDeath},
    {nullptr, nullptr, nullptr, 0x0, 0},
    {"_larm", nullptr, "LShoulder", 0x2, HumanAI::kLeftArmDeath},
    {"_rarm", nullptr, "RShoulder", 0x4, HumanAI::kRightArmDeath},
    {"_lleg", "_lfoot_lleg", "LHip", 0x8, HumanAI::kLeftLegDeath},
    {"_rleg", "_rfoot_rleg", "RHip", 0x10, HumanAI::kRightLegDeath},
};

// Share of the flinch turn per frame. It peaks at 0.915, crosses zero at entry 16, swings back to
// -0.248 and ends on 0, so the bones are at rest when the flinch stops.
const float kFlinchCurve[HumanAI::kFlinchFrames] = {
    0.8f,     0.85f,    0.9f,     0.907f,  0.915f,   0.88f,    0.844f,   0.778f,   0.712f,   0.625f,
    0.539f,   0.443f,   0.348f,   0.254f,  0.161f,   0.0803f,  0.0f,     -0.176f,  -0.155f,  -0.193f,
    -0.213f,  -0.234f,  -0.241f,  -0.248f, -0.246f,  -0.243f,  -0.234f,  -0.224f,  -0.212f,  -0.2f,
    -0.188f,  -0.176f,  -0.165f,  -0.153f, -0.142f,  -0.132f,  -0.121f,  -0.111f,  -0.101f,  -0.0911f,
    -0.0816f, -0.0721f, -0.0628f, -0.0536f, -0.0445f, -0.0355f, -0.0266f, -0.0177f, 0.0f,
};

int32_t HotPointOf(Actor* actor, const char* name)
{
    return actor->GetType() && name ? actor->GetType()->FindHotPoint(name) : -1;
}

// Shows or hides a mesh part through the weight of the morph named prefix plus suffix. A null
// suffix or a model without that morph changes nothing, so callers can pass table fields
// unchecked.
void SetMeshPart(HumanAI* human, const char* suffix, float weight)
{
    if (!suffix)
        return;
    const String name = human->m_bodyPartPrefix + suffix;
    const int32_t morph = human->FindAnimation(name.CStr());
    if (morph >= 0)
        human->SetMorphWeight(morph, weight);
}

Particle* SpawnAt(HumanAI* human, const char* effect, int32_t hotPoint, const Vec3& angles)
{
    return human->SpawnEffect(effect, 0, true, false, true, false, Vec3{0.0f, 0.0f, 0.0f}, angles, hotPoint,
                              nullptr);
}

void SpawnLoose(HumanAI* human, const char* effect, int32_t hotPoint)
{
    human->SpawnEffect(effect, 0, false, false, false, false, Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f},
                       hotPoint, nullptr);
}

Matrix RotationMatrix(const Quaternion& q)
{
    Matrix m;
    q.ToMatrix(m);
    return m;
}

} // namespace

int8_t HumanAI::s_goreOverride = -1;

// A negative override defers to the game option, 0 forces gore off and a positive value forces it
// on. Without a game object the answer is off.
bool HumanAI::IsGoreOn()
{
    if (s_goreOverride >= 0)
        return s_goreOverride != 0;
    KavanGame* game = KavanGame::Get();
    return game && game->IsOption4On();
}

// Frames outside the table give 0, which means no turn.
float HumanAI::FlinchCurve(int32_t frame)
{
    return frame >= 0 && frame < kFlinchFrames ? kFlinchCurve[frame] : 0.0f;
}

// Upper and lower limb zones map to the same part, and letter case is ignored. A null or unlisted
// zone, such as the torso, gives kNoPart, so it neither doubles damage nor adds to a part's total.
int32_t HumanAI::PartOfZone(const char* zone)
{
    struct Zone {
        const char* name;
        int32_t part;
    };
    static const Zone kZones[] = {
        {"Head", kHeadPart},       {"LUpperArm", kLeftArm},  {"LLowerArm", kLeftArm},  {"LUpperLeg", kLeftLeg},
        {"LLowerLeg", kLeftLeg},   {"RUpperArm", kRightArm}, {"RLowerArm", kRightArm}, {"RUpperLeg", kRightLeg},
        {"RLowerLeg", kRightLeg},
    };
    if (!zone)
        return kNoPart;
    for (const Zone& z : kZones)
        if (CompareNoCase(zone, z.name) == 0)
            return z.part;
    return kNoPart;
}

// ---- Body parts ----

void HumanAI::RemoveBodyPart(int32_t part)
{
    if (!GoreOn() || !m_canDismember || part < 0 || part > 5 || part == kNoPart)
        return;
    const PartRow& row = kParts[part];
    // The mesh is hidden before the mask is tested, so a repeated call hides it again but does not
    // bleed, knock off accessories or drop the weapon a second time.
    SetMeshPart(this, row.mesh, 0.0f);
    SetMeshPart(this, row.foot, 0.0f);
    if (!(bodyPartMask & row.bit))
        return;
    // A model without the hot point loses the blood effects only; the part is still marked as lost
    // below.
    const int32_t hotPoint = HotPointOf(this, row.hotPoint);
    if (hotPoint >= 0) {
        const Vec3 turn = part == kHeadPart ? Vec3{0.0f, 0.0f, 0.0f} : Vec3{kPi * 0.5f, 0.0f, 0.0f};
        SpawnAt(this, kBloodStreamEffect, hotPoint, turn);
        if (part == kHeadPart)
            SpawnAt(this, kHeadBurstEffect, hotPoint, Vec3{0.0f, 0.0f, 0.0f});
    }
    bodyPartMask &= ~row.bit;
    if (part == kHeadPart)
        KnockOffAccessories(0.0f, 1.0f, 0.0f);
    else if (part == kRightArm)
        DropWeapon();
}

// Does not ask whether gore is on, so parts removed earlier come back even if the option has been
// switched off since.
void HumanAI::RestoreBodyParts()
{
    for (const PartRow& row : kParts) {
        SetMeshPart(this, row.mesh, 1.0f);
        SetMeshPart(this, row.foot, 1.0f);
    }
    bodyPartMask = kAllLimbs;
}

void HumanAI::SetSwarmBoreParticle(int32_t part, bool start)
{
    if (part != kHeadPart && part != kLeftArm && part != kRightArm)
        return;
    // A reference into m_effects, so the particle stored by a start call is the one a later stop
    // call kills.
    Particle*& kept = m_effects[part];
    if (!start) {
        if (kept)
            if (ParticleServices* particles = Particles())
                particles->Kill(kept);
        // Cleared even when there is no particle service, so no old pointer stays behind.
        kept = nullptr;
        return;
    }
    const int32_t hotPoint = HotPointOf(this, kParts[part].hotPoint);
    if (hotPoint < 0)
        return;
    kept = SpawnAt(this, kBloodStreamEffect, hotPoint, Vec3{0.0f, 0.0f, 0.0f});
}

void HumanAI::AddPartDamage(int32_t part, float amount)
{
    if (!m_canDismember || part < 0 || part > 5 || part == kNoPart)
        return;
    // The running total is kept for ChooseDeathState, which compares it with the same 25.
    m_partDamage[part] += amount;
    // On a body whose death animation has ended, the single hit counts and not the total: two hits
    // of 15 leave the part on, one of 25 takes it off.
    if (IsDead() && amount >= kDismemberDamage && animationEnded)
        RemoveBodyPart(part);
}

// ---- Damage ----

void HumanAI::TakeDamage(const DamageInfo& received, bool notify)
{
    DamageInfo damage = received;
    ContactRecord* contact = level ? level->GetCurrentContact() : nullptr;
    // The level's current contact may belong to another pair of actors; it is used only if this
    // soldier is one of its two sides.
    if (contact && contact->m_other != this && contact->m_self != this)
        contact = nullptr;
    Actor* otherActor = contact ? (contact->m_other == this ? contact->m_self : contact->m_other) : nullptr;

    // 1. Flinch.
    if (m_torsoFlinchBone >= 0 && damage.kind != kDamageFire && damage.kind != kDamagePoison && m_flinchFrame > 25) {
        Vec3 axis{1.0f, 1.0f, 1.0f};
        if (contact) {
            Vec3 from = position;
            const int32_t fire = HotPointOf(this, "FireBone");
            if (fire >= 0) {
                Matrix m;
                GetHotPointMatrix(fire, m);
                from = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
            }
            const Vec3 toHit = contact->GetPoint() - from;
            // The axis is at right angles to both the line to the hit and the surface normal. When
            // those two are parallel the product is zero, and the facing direction stands in for
            // the normal.
            Cross(axis, toHit, contact->GetNormal());
            if (axis.LengthSquared() == 0.0f)
                Cross(axis, toHit, GetFacingDirection());
        }
        // A flinch axis still zero after its fallback turns about the diagonal.
        if (!axis.TryNormalize()) {
            axis = Vec3{1.0f, 1.0f, 1.0f};
            axis.Normalize();
        }
        m_flinchRotation = Quaternion::FromAxisAngle(axis, kFlinchAngle);
        m_flinchScale = 1.0f;
        m_flinchFrame = 0;
        m_flinchSign = RandomInt(1, 2) == 1 ? 1.0f : -1.0f;
        // Registers again only if the stored number no longer leads to this soldier. The callbacks
        // receive that number instead of a pointer and leave the bone alone when the lookup fails.
        if (BoneHooks::Find(m_boneHookValue) != this)
            m_boneHookValue = BoneHooks::Register(this);
        BoneHooks::Install(this, m_torsoFlinchBone, &HumanAI::FlinchBoneCallback, m_boneHookValue);
        if (m_headFlinchBone >= 0)
            BoneHooks::Install(this, m_headFlinchBone, &HumanAI::FlinchBoneCallback, m_boneHookValue);
    }

    // 2. A mounted soldier ignores falls.
    if (m_mounted && damage.kind == kDamageFall)
        return;

    // 3. Overkill.
    bool gib = false;
    // A drop of more than 20 below the highest point is fatal whatever the damage says: with gore
    // it forces the gib branch, without gore the damage becomes the whole remaining health.
    if (damage.kind == kDamageFall && m_highestPointOffGround - position.y > kOverkillFall) {
        if (GoreOn())
            gib = true;
        else
            damage.amount = GetHealth();
    }
    if (!m_invulnerable && (gib || m_stuckMeshBudget - damage.amount < kGibBudget)) {
        if (GoreOn()) {
            const int32_t fire = HotPointOf(this, "FireBone");
            SpawnLoose(this, kGibEffect, fire);
            for (const char* point : {"Gib1", "Gib2"}) {
                const int32_t at = HotPointOf(this, point);
                if (at >= 0)
                    SpawnLoose(this, kGibEffect, at);
            }
        }
        // Leaves before EnemyAI::TakeDamage, so a gibbed soldier makes no noise, rolls no evade
        // and goes through none of the later steps.
        VanishNow();
        return;
    }

    // 4. A climber lets go.
    if (GetStateId() == kHangClimb && !m_invulnerable && damage.amount >= 20.0f)
        RequestState(kFall);

    // 5 and 6. Hit zones.
    if (!m_invulnerable && contact) {
        CollisionPrimitive* primitive =
            contact->m_other == this ? contact->GetOtherPrimitive() : contact->GetOwnPrimitive();
        const int32_t part = primitive ? PartOfZone(primitive->m_part.name.CStr()) : kNoPart;
        if (part == kHeadPart) {
            // Doubled before it is recorded and before the evade test: a head hit of 13 adds 26,
            // enough for the dismember limit of 25, and one of 3 passes the evade limit of 5 as 6.
            damage.amount *= 2.0f;
            AddPartDamage(kHeadPart, damage.amount);
            Vec3 away = contact->GetNormal();
            away.y = 0.0f;
            // Accessories fly off level, along the contact normal. A normal that points straight
            // up or down has no level part left, so they go upward instead.
            if (away.TryNormalize())
                KnockOffAccessories(away.x, 0.0f, away.z);
            else
                KnockOffAccessories(0.0f, 1.0f, 0.0f);
        } else if (part != kNoPart) {
            AddPartDamage(part, damage.amount);
        }
    }

    // 7. The evade roll.
    if (damage.amount >= 5.0f && m_evadeDamage > 0 && RollInTen(EvadeChanceOnEvent(m_evadeDamage)))
        m_evadeWanted = 1;

    // 8. A noise.
    BroadcastNoise(level, position.x, position.y, position.z, 30, this);

    // 9. Shot by a player or a weapon without a target: look.
    if (!m_fightTarget.Get() && otherActor && (ToPlayer(otherActor) || AsWeapon(otherActor))) {
        if (m_alertLevel < 2)
            SetAlertLevel(2);
        const int32_t behaviour = m_behaviour.currentId;
        const bool busyRow = BehaviourHasFlag(kBehaviourBusy);
        // A busy soldier turns aside only from an interruptible kGoto or kShoot; one that is not
        // busy does so unless it is already in a combat behaviour. The alert level has been raised
        // to 2 in either case.
        if ((busyRow && (behaviour == kGoto || behaviour == kShoot) && m_gotoInterruptible) ||
            (!busyRow && !InCombatBehaviour())) {
            // contact cannot be null here, because otherActor is set only when there is one.
            m_investigatePoint = contact->m_start;
            ForceBehaviour(kInvestigate);
            m_behaviour.time = 0.0f;
        }
    }

    // 10. The creature's damage.
    EnemyAI::TakeDamage(damage, notify);

    // 11. Injured.
    if (!IsDead() && GetHealth() < GetMaxHealth() * 0.25f)
        GoIdle();
}

// ---- The flinch ----

Matrix HumanAI::FlinchBoneCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t bone, int32_t user)
{
    HumanAI* human = AsHumanAI(BoneHooks::Find(user));
    if (!human)
        return local;
    // Keeps the talking motion if this callback is run for the jaw bone. When the jaw is also a
    // flinch bone, the flinch takes precedence.
    if (bone == human->m_jawBone && human->m_talking && bone != human->m_torsoFlinchBone &&
        bone != human->m_headFlinchBone)
        return human->MoveJaw(local);
    return human->FlinchBone(local, bone);
}

Matrix HumanAI::FlinchBone(const Matrix& local, int32_t bone)
{
    Matrix result = local;
    if (m_flinchFrame >= kFlinchFrames)
        return result;
    const bool torso = bone == m_torsoFlinchBone;
    // The random sign applies to the torso alone; the head follows the plain curve. At frame 0 the
    // share is 0.8, so the head turns 36 of the 45 degrees.
    const float t = FlinchCurve(m_flinchFrame) * (torso ? m_flinchSign : 1.0f);
    Quaternion turn;
    Quaternion::Slerp(turn, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, m_flinchRotation, t);
    MatrixMultiply(result, RotationMatrix(turn), local);
    if (!torso && Player::s_bigHeadCheat)
        result.PreScale(Vec3{kBigHead, kBigHead, kBigHead});
    // Torso and head share one frame counter. Only the torso call advances it, otherwise the
    // flinch would run twice as fast with both bones hooked.
    if (torso) {
        ++m_flinchFrame;
        if (m_flinchFrame >= kFlinchFrames && visual) {
            // Once the last frame is played both overrides are removed, so the callback stops
            // being called for bones at rest.
            visual->SetBoneOverride(m_torsoFlinchBone, 0, 0, 0);
            if (m_headFlinchBone >= 0)
                visual->SetBoneOverride(m_headFlinchBone, 0, 0, 0);
        }
    }
    return result;
}

// ---- The death state ----

void HumanAI::ChooseDeathState()
{
    if (IsModeFlagSet(kStateDead))
        return;
    if (IsInWater()) {
        EnemyAI::ChooseDeathState();
        return;
    }
    const bool gore = GoreOn();
    // Succeeds only if the model has the animation and the state change is accepted; a failure
    // lets the next choice be tried.
    auto request = [this](int32_t state) { return HasStateAnimation(state) && RequestState(state); };
    if (gore && IsPoisoned() && request(kPoisonDeath))
        return;
    Vec3 top;
    GetTopCenter(top);
    if (FallDeathRegion* region = FallDeathRegion::FindHolding(level, top)) {
        if (request(kFallForwardDeath)) {
            Vec3& angles = GetEulerAngles();
            angles.y = region->GetFallYaw();
            MarkTransformDirty();
            return;
        }
    }
    // Taken once, so the limb loop and the stance switch below both judge by the stance the
    // soldier was hit in.
    const int32_t state = GetStateId();
    if ((state == kProneCrawl || state == kProneIdle || state == kProneAttack) && request(kProneDeath))
        return;
    bool chosen = false;
    if (gore) {
        static const int32_t kOrder[5] = {kHeadPart, kLeftArm, kRightArm, kLeftLeg, kRightLeg};
        for (int32_t part : kOrder) {
            if (m_partDamage[part] < kDismemberDamage)
                continue;
            int32_t death = kParts[part].deathState;
            if (part == kHeadPart && state == kSurrenderKneel)
                death = kSurrenderKneelDeath;
            // The request stands left of the || so that it is made for each part over the limit,
            // not just until one is accepted. Every such part is removed, whether or not its death
            // state was taken.
            chosen = request(death) || chosen;
            RemoveBodyPart(part);
        }
    }
    if (chosen)
        return;
    // Reached when no special death was accepted. The stance picks the death, and 0 or a missing
    // animation leaves the choice to EnemyAI.
    int32_t death = 0;
    if (HasLostLimb()) {
        death = kDeadFallFaceUp;
    } else {
        switch (state) {
        case kCrouchIdle:
        case kCrouchAttack:
            death = kCrouchDeath;
            break;
        case kProneIdle:
        case kProneCrawl:
        case kProneAttack:
            death = kProneDeath;
            break;
        case kSquatIdle:
        case kCoverSquat:
        case kSquatPopoutLeft:
        case kSquatReturnLeft:
        case kSquatPopoutRight:
        case kSquatReturnRight:
        case kSquatPopup:
            death = kSquatDeath;
            break;
        case kRun:
        case kAlertRun:
        case kSurrenderRun:
            death = kRunningDeath;
            break;
        case kBackPedal:
        case kStrafeLeft:
        case kStrafeRight:
            death = kBackPedalDeath;
            break;
        case kSurrenderKneel:
            death = kSurrenderKneelDeath;
            break;
        case kSurrenderStand:
            death = kSurrenderStandDeath;
            break;
        default:
            break;
        }
    }
    if (death && HasStateAnimation(death)) {
        RequestState(death);
        return;
    }
    EnemyAI::ChooseDeathState();
}

void HumanAI::EnterDeath()
{
    EnemyAI::EnterDeath();
    if (m_mounted) {
        m_mount.Clear();
        ForceBehaviour(kPatrol);
    }
}

// ---- Landing of a thrown soldier ----

int32_t HumanAI::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    const int32_t mode = GetStateId();
    if (contact && (mode == kGravityHeld || mode == kKnockback || mode == kKnockfore)) {
        Vec3 velocity = GetVelocity();
        if (mode == kGravityHeld) {
            // The frame's displacement over its time; a frame of no time deals nothing.
            const float dt = g_game ? g_game->GetFrameTime() : 0.0f;
            velocity = dt > 0.0f ? (position - previousPosition) * (1.0f / dt) : Vec3{0.0f, 0.0f, 0.0f};
        }
        const Vec3 normal = contact->GetNormal();
        // Negative when moving into the surface. The damage is four times that speed, so 1.25
        // gives 5, the smallest landing that hurts, and 10 gives 40.
        const float v = Dot(velocity, normal);
        if (v < 0.0f) {
            float damage = -4.0f * v;
            if (damage >= 5.0f) {
                const bool gore = GoreOn();
                if (gore)
                    SpawnLoose(this, kHeadBurstEffect, -1);
                if (mode == kGravityHeld)
                    SetMode0(kGravityFlinch);
                // Losing parts needs health under a third, an impact speed above 6.25 and
                // something left to lose.
                if (GetHealth() < GetMaxHealth() * 0.33f && damage > 25.0f && gore && bodyPartMask != 0) {
                    Vec3 impact = velocity;
                    impact.y = 0.0f;
                    impact.TryNormalize();
                    // Up to about 104 degrees away from the facing counts as going forward and
                    // costs the head or the arm on the side of travel; flying backward costs both
                    // legs.
                    if (Dot(GetFacingDirection(), impact) > -0.25f) {
                        if (RandomInt(0, 1) == 0) {
                            RemoveBodyPart(kHeadPart);
                        } else {
                            Vec3 right;
                            LocalToWorldDirection(right, Vec3{1.0f, 0.0f, 0.0f});
                            RemoveBodyPart(Dot(right, impact) > 0.0f ? kRightArm : kLeftArm);
                        }
                    } else {
                        RemoveBodyPart(kRightLeg);
                        RemoveBodyPart(kLeftLeg);
                    }
                }
                const float health = GetHealth();
                // A landing leaves a soldier with at least 1 health on exactly 1: with 30 health,
                // 40 damage is cut to 29. Below 1 health it may take the rest. The fall rules in
                // TakeDamage still apply, so a drop of more than 20 overrides this cap.
                const float keep = health < 1.0f ? 0.0f : 1.0f;
                if (health - damage < keep)
                    damage = health - keep;
                if (damage > 0.0f) {
                    DamageInfo landing(damage, kDamageFall);
                    TakeDamage(landing, true);
                }
            }
        }
        if (mode == kKnockback || mode == kKnockfore) {
            // A steep surface such as a wall (normal.y under 0.2) leads to kKnockhit; flatter
            // ground puts the soldier back to idle.
            if (normal.y < 0.2f)
                RequestState(kKnockhit);
            else
                SetMode0(kIdle);
        }
        // A soldier struck by the flying body is turned along the line between the two and plays a
        // blast reaction. The yaw differs by half a turn between a hit from the front and one from
        // behind, to suit the two animations.
        if (HumanAI* hit = AsHumanAI(other)) {
            if (hit->category & 0x20) {
                Vec3 toUs{position.x - hit->position.x, 0.0f, position.z - hit->position.z};
                toUs.TryNormalize();
                const bool inFront = Dot(hit->GetFacingDirection(), toUs) > 0.0f;
                const float yaw = ATan2(toUs.x, toUs.z);
                Vec3& angles = hit->GetEulerAngles();
                if (inFront) {
                    angles.y = WrapAngle2Pi(yaw + kPi);
                    if (hit->HasStateAnimation(kExploBackDamage))
                        hit->SetMode0(kExploBackDamage);
                } else {
                    angles.y = WrapAngle2Pi(yaw);
                    if (hit->HasStateAnimation(kExploForeDamage))
                        hit->SetMode0(kExploForeDamage);
                }
                hit->MarkTransformDirty();
            }
        }
        if (GetHealth() <= 0.0f) {
            // Large enough to pass the overkill test for any m_stuckMeshBudget below 2780, so a
            // soldier out of health normally vanishes here instead of choosing a death.
            DamageInfo finish(3000.0f, kDamageFall);
            TakeDamage(finish, true);
        }
    }
    return EnemyAI::OnCollision(other, contact, state);
}

// ---- Crushing ----

void HumanAI::Crush(const Vec3& point)
{
    // The first point is kept while the soldier is already being crushed, but each call restarts
    // the clock, so repeated crushing extends the state.
    if (GetStateId() != kCrushedDeath) {
        m_crushPoint = point;
    }
    RequestState(kCrushedDeath);
    // The request may be refused, so the clock is reset only if the state was really entered.
    if (modeState && GetStateId() == kCrushedDeath)
        modeState->timeInMode = 0.0f;
}

// Nothing to set up on entry: Crush stores the point before it requests the state and resets the
// clock after.
void HumanAI::EnterCrushedDeath() {}

void HumanAI::UpdateCrushedDeath(float dt)
{
    Halt();
    TurnTowardPoint(m_crushPoint, dt);
    if (modeState && modeState->timeInMode > kCrushTime)
        SetMode0(kIdle);
}

// ---- The jaw ----

float HumanAI::JawSpeedForLevel() const
{
    switch (m_talkLevel) {
    case 0:
        return RandomFloat(0.01f, 0.06f);
    case 1:
        return RandomFloat(0.03f, 0.08f);
    default:
        return RandomFloat(0.07f, 0.13f);
    }
}

void HumanAI::StartJabber(uint8_t speechLevel)
{
    m_talkLevel = speechLevel;
    m_jawBone = kJawBone;
    m_talking = 1;
    m_jawAngle = 0.0f;
    m_jawTarget = kJawOpen;
    m_jawSpeed = JawSpeedForLevel();
    if (BoneHooks::Find(m_boneHookValue) != this)
        m_boneHookValue = BoneHooks::Register(this);
    BoneHooks::Install(this, m_jawBone, &HumanAI::JawBoneCallback, m_boneHookValue);
}

void HumanAI::StopJabber()
{
    m_talking = 0;
    // Removes the bone override, so the jaw goes back to its animated pose at once instead of
    // closing gradually.
    if (visual && m_jawBone >= 0)
        visual->SetBoneOverride(m_jawBone, 0, 0, 0);
}

Matrix HumanAI::JawBoneCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t, int32_t user)
{
    HumanAI* human = AsHumanAI(BoneHooks::Find(user));
    return human ? human->MoveJaw(local) : local;
}

Matrix HumanAI::MoveJaw(const Matrix& local)
{
    if (IsDead())
        return local;
    // Each call covers a fraction of what is left: from 0 toward 0.349 at speed 0.1 the first step
    // is about 0.035. The steps shrink and never quite arrive, hence the 0.02 tolerance below.
    m_jawAngle += m_jawSpeed * AngleDifference(m_jawTarget, m_jawAngle);
    if (Fabs(m_jawTarget - m_jawAngle) < 0.02f) {
        const float jitter = RandomFloat(0.0f, kJawJitter);
        // Swaps between open and closed with up to 4 degrees of variation. Closed targets lie in 0
        // to 0.07 and open ones in 0.28 to 0.35, on either side of kJawHalf, so the two always
        // alternate.
        m_jawTarget = m_jawTarget > kJawHalf ? jitter : kJawOpen - jitter;
        m_jawSpeed = JawSpeedForLevel();
    }
    Matrix result = local;
    result.RotateZ(m_jawAngle);
    return result;
}
