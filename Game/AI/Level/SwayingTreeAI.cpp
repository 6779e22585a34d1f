// The swaying tree and the bush: the sway, the proximity and damage falls,
// the crush at the start of a fall, the fall with its bounces and landing
// sweep, the bush's shake and slowdown.
#include "Game/AI/Level/SwayingTreeAI.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo SwayingTreeAI::s_classInfo = {&GamePlainActor::s_classInfo};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {

#define FIELD(member) int32_t(offsetof(SwayingTreeAI, member))
const PropertyTableRow kProperties[] = {
    {"STType", PropertyReader::kInt, FIELD(m_type), nullptr},
    {"STSpd", PropertyReader::kFloat, FIELD(m_swaySpeed), nullptr},
    {"STAmn", PropertyReader::kFloat, FIELD(m_swayAmount), nullptr},
    {"STChs", PropertyReader::kFloat, FIELD(m_phaseShift), nullptr},
    {"STFall", PropertyReader::kBoolByte, FIELD(m_canFall), nullptr},
    {"STFSpd", PropertyReader::kFloat, FIELD(m_fallSpeedKey), nullptr},
    {"STFBnc", PropertyReader::kFloat, FIELD(m_bounce), nullptr},
    {"STFRSpd", PropertyReader::kFloat, FIELD(m_fallTurn), nullptr},
    {"STSAmn", PropertyReader::kFloat, FIELD(m_shakeAmount), nullptr},
    {"STSSpd", PropertyReader::kFloat, FIELD(m_shakeSpeed), nullptr},
    {"STSpdR", PropertyReader::kFloat, FIELD(m_slowdown), nullptr},
    {"STSCnt", PropertyReader::kFloat, FIELD(m_shakeCount), nullptr},
    {"STDFan", PropertyReader::kFloat, FIELD(m_defaultFallAngle), nullptr},
    {"STADef", PropertyReader::kBoolByte, FIELD(m_alwaysDefault), nullptr},
    {"STFRad", PropertyReader::kFloat, FIELD(m_fallRadius), nullptr},
    {"STClsn", PropertyReader::kBoolByte, FIELD(m_keepCollision), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace
#pragma GCC diagnostic pop

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr uint32_t kStatusHurt = 0x2;
constexpr uint32_t kCategoryWorld = 0x2;
constexpr int32_t kDamageCrash = 2;

// Unchecked cast: the row functions below are used only in this class's own state table.
SwayingTreeAI* Tree(Actor* actor)
{
    return static_cast<SwayingTreeAI*>(actor);
}

void UpdateSwayRow(Actor* a, float dt)
{
    Tree(a)->UpdateSway(dt);
}
void StartFallRow(Actor* a, float)
{
    Tree(a)->StartFall();
}
void UpdateFallingRow(Actor* a, float dt)
{
    Tree(a)->UpdateFalling(dt);
}
void UpdateBounceRow(Actor* a, float dt)
{
    Tree(a)->UpdateBounce(dt);
}
void UpdateDeadRow(Actor* a, float dt)
{
    Tree(a)->UpdateDead(dt);
}
void UpdateStartToShakeRow(Actor* a, float dt)
{
    Tree(a)->UpdateStartToShake(dt);
}
void UpdateShakeRow(Actor* a, float dt)
{
    Tree(a)->UpdateShake(dt);
}

// Each row has an update handler but no enter or exit handler. One-time work, such as resetting
// the shake clock or starting a fall, therefore sits in a state whose update runs once and then
// switches on.
#define ROW(id, name, update) {SwayingTreeAI::id, name, nullptr, update, nullptr, 100, 0, nullptr}
// "StartToFall" stands twice; the first row serves.
const ModeTableRow kStates[] = {
    ROW(kSetup, "Setup", UpdateSwayRow),
    ROW(kSwaying, "Swaying", UpdateSwayRow),
    ROW(kBushShake, "BushShake", UpdateShakeRow),
    ROW(kStartToFall, "StartToFall", StartFallRow),
    ROW(kFalling, "Falling", UpdateFallingRow),
    ROW(kBounce, "Bounce", UpdateBounceRow),
    ROW(kDead, "Dead", UpdateDeadRow),
    ROW(kStartToFall, "StartToFall", StartFallRow),
    ROW(kStartToShake, "StartToShake", UpdateStartToShakeRow),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef ROW

// The chain has no parent link, so it offers only the states above.
const ModeTableChain kStateChain = {kStates, nullptr};

// A phase past one turn restarts at zero and drops the excess: 6.30 becomes 0, not 0.017. With
// small steps the sine and cosine hardly jump there.
float WrapPhase(float phase)
{
    return phase > kTwoPi || phase < -kTwoPi ? 0.0f : phase;
}

// An actor without a health component counts as having none left, so FallTrigger treats such a
// tree as already beaten.
bool HasHealthLeft(const Actor* actor)
{
    return actor->health && actor->health->health > 0.0f;
}

} // namespace

const PropertyTableRow* SwayingTreeAI::Table()
{
    return kProperties;
}

SwayingTreeAI::SwayingTreeAI() : SwayingTreeAI("tree", "SwayingTreeAI", "") {}

SwayingTreeAI::SwayingTreeAI(const char* name, const char* typeKey, const char* meshFile)
    : GamePlainActor(name, typeKey, meshFile)
{
    m_shakeCount = 2.0f;
    m_phaseShift = 0.0f;
    m_swaySpeed = 0.0f;
    m_swayPhase = 0.0f;
    m_swayPhase2 = 0.0f;
    // The level's keys are not read yet, so the sway amount and fall radius are still zero: the
    // angle comes out as 0 and the player search is skipped.
    UpdateSway(0.0f);
}

SwayingTreeAI::~SwayingTreeAI() = default;

const ClassInfo* SwayingTreeAI::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* SwayingTreeAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* SwayingTreeAI::GetModeTableChain()
{
    return &kStateChain;
}

// Gives 0 when no state is active. The state ids start at 1, so 0 matches none of them.
int32_t SwayingTreeAI::GetStateId() const
{
    return modeState && modeState->row ? modeState->modeId : 0;
}

bool SwayingTreeAI::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, TableIndexOf<SwayingTreeAI>()))
        return true;
    return GamePlainActor::ReadProperty(reader);
}

void SwayingTreeAI::Initialise()
{
    GamePlainActor::Initialise();
    // The phase starts from the x position, so trees side by side sway out of step: a shift of 0.1
    // at x = 10 starts at 1 radian.
    m_swayPhase = m_phaseShift * position.x;
    m_swayPhase2 = 0.0f;
    // Taken before the first sway, because UpdateSway adds its angle to these. Captured later,
    // they would already hold some sway.
    m_startAngles = GetEulerAngles();
    for (float* angle : {&m_startAngles.x, &m_startAngles.y, &m_startAngles.z})
        if (*angle > kTwoPi || *angle < -kTwoPi)
            *angle = 0.0f;
    m_restAngles = Vec3{0.0f, 0.0f, 0.0f};
    // The key is in degrees and is turned the other way round: 0 gives (0, 0, -1), and 90 gives a
    // turn of 270 degrees and so (1, 0, 0).
    const float turn = (360.0f - m_defaultFallAngle) * kDegrees;
    // (0, 0, -1) turned about the vertical axis.
    m_defaultFallDirection = Vec3{-Sin(turn), 0.0f, -Cos(turn)};
    m_lastToucher.Clear();
    m_fallDirection = Vec3{0.0f, 0.0f, 0.0f};
    UpdateSway(0.01f);
    SetMode0(kSwaying);
}

void SwayingTreeAI::OnDied() {}

int32_t SwayingTreeAI::Unused()
{
    return 1;
}

// ---- Sway ----

void SwayingTreeAI::UpdateSway(float dt)
{
    // A swaying tree has not begun to fall, so FallTrigger is armed again here.
    m_fallStarted = 0;
    m_swayPhase = WrapPhase(m_swayPhase + dt * m_swaySpeed);
    // The second wave runs at three quarters of the speed, so the two drift in and out of step and
    // the sway looks less regular.
    m_swayPhase2 = WrapPhase(m_swayPhase2 + dt * m_swaySpeed * 0.75f);
    // The half weights keep the angle within the sway amount either way. With both phases at 0 it
    // is half the amount, since only the cosine counts.
    m_swayAngle = (0.5f * Sin(m_swayPhase) + 0.5f * Cos(m_swayPhase2)) * m_swayAmount;
    GetEulerAngles().x = m_swayAngle + m_startAngles.x;
    // The angle was written straight into the stored rotation, so the transform has to be marked
    // as changed by hand.
    MarkTransformDirty();
    // The fall and the shake build their rotation on these angles, so they hold the pose of the
    // last sway update.
    m_restAngles = GetEulerAngles();
    // A radius of practically zero turns the proximity fall off.
    if (m_fallRadius <= 0.001f || !level)
        return;
    // Only the level's players knock a tree down by coming close.
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        if (player->level != level || !player->alive)
            continue;
        if ((player->position - position).Length() < m_fallRadius) {
            // Health goes to zero first, because FallTrigger starts the fall only when none is
            // left.
            SetHealth(0.0f, false, false);
            FallTrigger();
            break;
        }
    }
}

// Needs a tree that may fall and whose fall has not begun. It settles the direction first and then
// changes state only if no health is left, so a damaged tree with health remaining goes on
// swaying.
void SwayingTreeAI::FallTrigger()
{
    if (!m_canFall || m_fallStarted)
        return;
    // Without a usable contact direction, or when the level insists on it, the tree falls the
    // default way.
    if (m_fallDirection.Length() < 0.001f || m_alwaysDefault)
        m_fallDirection = m_defaultFallDirection;
    if (!HasHealthLeft(this))
        SetMode0(kStartToFall);
    a_fl |= kStatusHurt;
}

void SwayingTreeAI::TakeDamage(const DamageInfo& damage, bool notify)
{
    // The base applies the damage before FallTrigger looks at the health, so the blow that uses up
    // the last of it also fells the tree.
    GamePlainActor::TakeDamage(damage, notify);
    a_fl |= kStatusHurt;
    wake.radius = 0.0f;
    FallTrigger();
}

// ---- Touches ----

bool SwayingTreeAI::OnTouched(Actor* other, ContactRecord* contact)
{
    // Touches count only while swaying, so a shake or fall under way keeps its direction and its
    // last toucher.
    if (GetStateId() != kSwaying || !other)
        return false;
    m_lastToucher.Set(other);
    if (m_type == kBush) {
        Player* player = KindCast<Player>(other);
        // Flying players pass unslowed. Other players, and actors that are not players, lose
        // horizontal speed; vertical motion is left alone, so jumps and drops keep their pace.
        if (!(player && player->GetProperties().playerType == Player::kFlying)) {
            if (PhysicsBody* body = other->GetPhysicsBody()) {
                // The factor is what remains of the speed: 0.5 halves it, and the default of 0
                // stops it.
                body->velocity.x *= m_slowdown;
                body->velocity.z *= m_slowdown;
            }
            other->motionRequest.x *= m_slowdown;
            other->motionRequest.z *= m_slowdown;
        }
        // This points back along the actor's movement, but UpdateShake drops the signs, so only
        // the proportion of x to z matters.
        const float dx = other->previousPosition.x - other->position.x;
        const float dz = other->previousPosition.z - other->position.z;
        const int32_t state = GetStateId();
        // Squared lengths spare a square root. The actor must have moved more than 0.01 units
        // since its previous position, so one standing still in the bush does not keep it shaking.
        if (dx * dx + dz * dz > 0.01f * 0.01f && state != kStartToShake && state != kBushShake) {
            m_fallDirection = Vec3{dx, 0.0f, dz};
            SetMode0(kStartToShake);
        }
    } else if (contact) {
        // A touch only records which way a tree would fall; it does not start the fall.
        m_fallDirection = contact->m_motion;
    }
    return GamePlainActor::OnTouched(other, contact);
}

bool SwayingTreeAI::OnParticleCollision(Particle* particle, ContactRecord* contact)
{
    if (GetStateId() != kSwaying)
        return false;
    // The weapon's owner is remembered, not the weapon, so the landing sweep in UpdateFalling can
    // pass over whoever shot the tree.
    if (ParticleServices* particles = Particles(); particles && particle)
        if (Weapon* weapon = AsWeapon(particles->GetOwner(particle)))
            m_lastToucher.Set(weapon->GetOwner());
    // Stored before the base handler runs, so a fall set off from there would already use this
    // hit's direction.
    if (contact)
        m_fallDirection = contact->m_motion;
    return GamePlainActor::OnParticleCollision(particle, contact);
}

// ---- The bush's shake ----

void SwayingTreeAI::UpdateStartToShake(float)
{
    // Runs for one update, so that each shake starts its clock at zero.
    m_shakeTime = 0.0f;
    SetMode0(kBushShake);
}

Matrix SwayingTreeAI::AxisAngleMatrix(const Vec3& axis, float angle)
{
    // The horizontal part turned a quarter about the vertical axis.
    Vec3 turned{axis.z, 0.0f, -axis.x};
    Matrix out;
    out.SetIdentity();
    // A vertical or zero axis leaves nothing to normalise, so no tilt is applied.
    if (turned.Length() < 1e-6f)
        return out;
    turned.Normalize();
    Quaternion::FromAxisAngle(turned, angle).ToMatrix(out);
    // Clears the translation row, so the result is a pure rotation.
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
    return out;
}

void SwayingTreeAI::UpdateShake(float dt)
{
    // Time is counted in swings: one unit is one full sine wave, and the shake count is the number
    // of swings.
    m_shakeTime += dt * m_shakeSpeed;
    // A shake of no length is over at once.
    if (m_shakeCount <= 0.0f) {
        m_shakeDecay = 0.0f;
        SetMode0(kSwaying);
        return;
    }
    // Fades from 1 to 0 over the shake. With a count of 2 and a time of 0.25, the decay is 0.875
    // and the sine is 1, so the angle is 0.875 of the shake amount.
    m_shakeDecay = (m_shakeCount - m_shakeTime) / m_shakeCount;
    Vec3 axis = m_fallDirection;
    axis.Normalize();
    // Dropping the signs makes passes from opposite sides shake the bush alike.
    axis = Vec3{Fabs(axis.x), Fabs(axis.y), Fabs(axis.z)};
    const float angle = Sin(kTwoPi * m_shakeTime) * m_shakeDecay * m_shakeAmount;
    Matrix orientation = AxisAngleMatrix(axis, angle);
    orientation.PostRotateY(m_restAngles.y);
    // The sway angle stands still during the shake, so swaying picks up from the same lean.
    orientation.PostRotateX(m_swayAngle + m_startAngles.x);
    Vec3 angles;
    orientation.ToEulerAngles(angles);
    SetRotationEuler(angles);
    if (m_shakeTime > m_shakeCount)
        SetMode0(kSwaying);
}

// ---- The fall ----

void SwayingTreeAI::StartFall()
{
    // The first collision shape stands for the trunk. Without one, nobody is crushed, but the tree
    // still falls.
    CollisionPrimitive* part = collisionShapes ? collisionShapes->Get(0) : nullptr;
    if (part) {
        m_fallStarted = 1;
        // The reach is one and a half times the scaled height: a size of 4 at scale 2 reaches 12
        // units.
        const float reach = part->m_part.size.y * scale.y * 1.5f;
        Vec3 fall{m_fallDirection.x, 0.0f, m_fallDirection.z};
        fall.Normalize();
        for (EnemyAI* ai = EnemyAI::GetFirst(); ai; ai = ai->GetNext()) {
            HumanAI* human = AsHumanAI(ai);
            if (!human || human->level != level || !human->alive || !HasHealthLeft(human))
                continue;
            Vec3 toward{human->position.x - position.x, 0.0f, human->position.z - position.z};
            if (toward.Length() > reach)
                continue;
            toward.Normalize();
            // Only soldiers within about 41 degrees of the fall direction are crushed, as the
            // cosine must exceed 0.75.
            if (Dot(toward, fall) > 0.75f)
                human->Crush(position);
        }
    }
    // The fall starts from rest; UpdateFalling builds speed from this acceleration and progress
    // from the speed.
    m_fallAcceleration = m_fallSpeedKey;
    m_fallSpeed = 0.0f;
    m_fallProgress = 0.0f;
    SetMode0(kFalling);
    m_groundHit = 0;
}

// The order of the tests matters: an actor with both category bits takes 15, not 35. Of the rest,
// soldiers take 750 and others 255.
float SwayingTreeAI::LandingDamage(Actor* actor)
{
    if (actor->category & 0x40)
        return 15.0f;
    if (actor->category & 0x8)
        return 35.0f;
    return AsHumanAI(actor) ? 750.0f : 255.0f;
}

void SwayingTreeAI::UpdateFalling(float dt)
{
    Vec3 d = m_fallDirection;
    // With no horizontal direction stored, one is derived from the last toucher, or failing that
    // the tree falls along +x.
    if (Fabs(d.x) + Fabs(d.z) < 0.01f) {
        Actor* toucher = m_lastToucher.Get();
        d = toucher ? toucher->WorldDirectionToLocalScaled(Vec3{0.0f, 0.0f, -1.0f}) : Vec3{1.0f, 0.0f, 0.0f};
    }
    d.Normalize();
    // Progress runs from 0, upright, to 1, flat. From rest, an acceleration of 2 and a step of 0.1
    // give a speed of 0.2 and a progress of 0.02. An update that answers a ground hit skips this
    // step.
    if (!m_groundHit) {
        m_fallSpeed += dt * m_fallAcceleration;
        m_fallProgress += dt * m_fallSpeed;
        m_fallYaw += m_fallTurn;
    }
    if (m_fallProgress > 1.0f) {
        m_fallProgress = 1.0f;
        m_groundHit = 1;
    }
    if (m_groundHit) {
        m_groundHit = 0;
        // The speed turns round and shrinks: 2 with a bounce of 0.3 at full progress becomes -0.6.
        // The acceleration then slows the rise and brings the tree down again.
        m_fallSpeed = -(m_bounce * m_fallSpeed * m_fallProgress);
        m_fallTurn *= 0.5f;
        // When one step of acceleration outweighs the rebound, the bounce would not be seen, so
        // the tree comes to rest. This ends the series of ever smaller bounces.
        SetMode0(dt * m_fallAcceleration > Fabs(m_fallSpeed) ? kDead : kBounce);
    }
    // The tilt starts slowly and quickens: a progress of 0.75 gives half of the quarter turn, 45
    // degrees, and 1 gives all of it. The clamp above keeps the root valid, and a rebound past
    // upright counts as no tilt.
    const float tilt = m_fallProgress > 0.0f ? (1.0f - Sqrt(1.0f - m_fallProgress)) * kHalfPi : 0.0f;
    Matrix orientation = AxisAngleMatrix(d, tilt);
    orientation.PostRotateY(m_fallYaw + m_restAngles.y);
    orientation.PostRotateX(m_restAngles.x);
    orientation.PostRotateZ(m_restAngles.z);
    Vec3 angles;
    orientation.ToEulerAngles(angles);
    angles.x += m_swayAngle;
    SetRotationEuler(angles);
    // What is left of the sway fades by a twentieth each update instead of vanishing when the fall
    // begins.
    m_swayAngle *= 0.95f;

    bool landed = false;
    CollisionPrimitive* part = collisionShapes ? collisionShapes->Get(0) : nullptr;
    if (part && level) {
        const float height = part->m_part.size.y * scale.y;
        Vec3 trunk;
        // The trunk follows the tilt just computed, so the sweep tests this update's pose.
        orientation.TransformVector(trunk, Vec3{0.0f, height, 0.0f});
        const float wide = part->m_part.size.x > part->m_part.size.z ? part->m_part.size.x : part->m_part.size.z;
        ContactRecord contact;
        if (level->CastRay(&contact, this, kLandingMask, position, trunk, 0.5f * wide * scale.x)) {
            Actor* hit = contact.m_other;
            // Whoever last touched the tree is passed over, and so are other swaying trees.
            if (hit && hit != m_lastToucher.Get() && !AsSwayingTreeAI(hit)) {
                if (hit->category & kCategoryWorld) {
                    // Left set for the next update, which turns it into a bounce or the final
                    // rest.
                    m_groundHit = 1;
                    landed = true;
                } else {
                    DamageInfo damage(LandingDamage(hit), kDamageCrash);
                    hit->TakeDamage(damage, true);
                }
            }
        }
    }
    // After striking the world, progress goes back to its last value without such a hit, so the
    // rebound does not start with the trunk in the ground.
    if (landed)
        m_fallProgress = m_lastFallProgress;
    else
        m_lastFallProgress = m_fallProgress;
}

// Lasts a single update; UpdateFalling carries out the rebound itself with the reversed speed.
void SwayingTreeAI::UpdateBounce(float)
{
    SetMode0(kFalling);
}

void SwayingTreeAI::UpdateDead(float)
{
    // The fallen tree keeps its last pose and can be walked through, unless the level asks for its
    // collision to stay.
    if (!m_keepCollision)
        SetCollidable(false);
}
