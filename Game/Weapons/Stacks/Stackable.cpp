/*
 * Lets a piece of a pile stand until the pile topples, then rolls it in step with the distance it
 * travels. The first particle contact leaves its motion in firstHitMotion, and TakeDamage charges
 * the manager's budget and, when that is spent, calls StackManager::Topple, which pushes along
 * this motion. Topple switches the piece to Falling, whose row runs Tumble. SetSpinAxis, called by
 * Topple and on touches, supplies the axis that Tumble uses in fixed-axis mode.
 */
#include "Game/Weapons/Stacks/Stackable.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Game/Weapons/Stacks/StackManager.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo Stackable::s_classInfo = {&DeviceAI::s_classInfo};

namespace {

constexpr uint32_t kStatusHurt = 0x2;

void TumbleRow(Actor* a, float dt)
{
    static_cast<Stackable*>(a)->Tumble(dt);
}

const ModeTableRow kStates[] = {
    {Stackable::kSetup, "Setup", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {Stackable::kFalling, "Falling", nullptr, TumbleRow, nullptr, 100, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain kStateChain = {kStates, nullptr};

} // namespace

Stackable::Stackable() : Stackable("piece", "Stackable", "") {}

Stackable::Stackable(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile)
{
}

Stackable::~Stackable()
{
    // Leaves the pile so that Topple does not walk over a destroyed piece.
    if (manager)
        manager->RemoveStackable(this);
}

const ClassInfo* Stackable::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* Stackable::GetModeTable()
{
    return kStates;
}

const ModeTableChain* Stackable::GetModeTableChain()
{
    return &kStateChain;
}

int32_t Stackable::GetStateId() const
{
    // Gives 0 while no mode row is active.
    return modeState && modeState->row ? modeState->modeId : 0;
}

void Stackable::Initialise()
{
    DeviceAI::Initialise();
    axisFixed = 0;
    hitSeen = 0;
    firstHitMotion = Vec3{0.0f, 0.0f, 0.0f};
    // Set-up takes the piece out of its pile, so it has to be joined after this has run, not
    // before.
    if (manager)
        manager->RemoveStackable(this);
    manager = nullptr;
    spinFactor = 0.5f;
    // It stands still until the pile topples.
    stateFlags &= ~kStateVelocityMoves;
    SetMode0(kSetup);
}

bool Stackable::OnParticleCollision(Particle* particle, ContactRecord* contact)
{
    // Later contacts do not change the stored motion, but the base class still gets each of them.
    if (!hitSeen && contact) {
        hitSeen = 1;
        firstHitMotion = contact->m_motion;
    }
    return DeviceAI::OnParticleCollision(particle, contact);
}

void Stackable::TakeDamage(const DamageInfo& damage, bool notify)
{
    // Without a pile there is no budget to charge.
    if (manager) {
        // The budget is shared by the pile, so hits on different pieces add up: from 1.0, a hit of
        // 0.6 leaves 0.4 and another 0.6 on a neighbour brings it to -0.2, which topples the pile.
        manager->damageBudget -= damage.amount;
        if (manager->damageBudget <= 0.0f) {
            a_fl |= kStatusHurt;
            // Damage without a particle contact has left no motion, so a direction is made from
            // the source's transform instead.
            if (firstHitMotion.Length() < 0.001f && damage.source)
                firstHitMotion = damage.source->WorldDirectionToLocalScaled(Vec3{0.0f, 0.0f, -1.0f});
            // With no direction there is nothing to push along. The budget stays spent, so a later
            // hit that has one can still topple the pile.
            if (firstHitMotion.Length() > 0.001f)
                manager->Topple(this, damage.amount);
        }
    }
    GameActor::TakeDamage(damage, notify);
}

void Stackable::SetSpinAxis(const Vec3& axis)
{
    // In fixed-axis mode the first call decides and later ones are ignored; otherwise each call
    // may replace the axis.
    if (axisFixed && fixedAxisMode)
        return;
    axisFixed = 1;
    Vec3 v = axis;
    // Pieces with an odd index roll the opposite way. This holds for negative ones too, since -3 %
    // 2 is -1, not 0.
    if (fixedAxisMode && (index % 2) != 0)
        v = v * -1.0f;
    // A zero vector leaves the old axis.
    if (v.TryNormalize())
        spinAxis = v;
}

bool Stackable::OnTouched(Actor* other, ContactRecord* contact)
{
    const bool answer = DeviceAI::OnTouched(other, contact);
    SetSpinAxis(GetVelocity());
    return answer;
}

int32_t Stackable::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    const int32_t answer = DeviceAI::OnCollision(other, contact, state);
    // Pieces do not hurt each other, and one that is almost at rest hurts nobody. The damage is 0
    // until Topple sets it.
    if (other && (other->category & 0x1) && !AsStackable(other) && GetVelocity().Length() > 0.1f) {
        DamageInfo damage(impactDamage, kDamageCrash);
        other->TakeDamage(damage, true);
    }
    return answer;
}

void Stackable::Tumble(float dt)
{
    // The angle grows with the distance covered: speed 4, factor 0.5 and a step of 0.1 s add 0.2
    // radians. A single subtraction keeps it within a full turn as long as one step adds less than
    // that.
    spinAngle += GetVelocity().Length() * spinFactor * dt;
    if (spinAngle > kTwoPi)
        spinAngle -= kTwoPi;
    if (!fixedAxisMode)
        spinAxis = GetVelocity();
    // Outside fixed-axis mode this length is the speed, so a slow piece keeps its last
    // orientation. A fixed axis has length 1 and passes.
    if (spinAxis.Length() < 0.6f)
        return;
    Vec3 axis;
    // spinAxis is the direction of travel; the piece turns about a line at right angles to it, so
    // motion along Z turns it about X. For nearly vertical motion the product with the Y axis
    // would vanish, so Z is used.
    if (Fabs(spinAxis.x) + Fabs(spinAxis.z) < 0.001f)
        Cross(axis, spinAxis, Vec3{0.0f, 0.0f, 1.0f});
    else
        Cross(axis, spinAxis, Vec3{0.0f, 1.0f, 0.0f});
    axis.Normalize();
    Matrix rotation;
    // A full turn minus the angle is the same as turning by the negative angle.
    Quaternion::FromAxisAngle(axis, kTwoPi - spinAngle).ToMatrix(rotation);
    Vec3 angles;
    rotation.ToEulerAngles(angles);
    SetRotationEuler(angles);
}
