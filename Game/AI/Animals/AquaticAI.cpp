/*
 * Gives an animal the ways of a swimmer: goals in three dimensions, a halt at the edge of its
 * water and a body that floats once dead. UpdateMeander keeps the clock, calls PickMeanderPoint
 * when it runs out, then swims or idles by the distance left. EnterDeath changes the density in
 * the fluid record that Initialise asks for.
 */
#include "Game/AI/Animals/AquaticAI.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo AquaticAI::s_classInfo = {&AnimalAI::s_classInfo};

namespace {

constexpr float kPitchSpread = 0.5235988f;  // 30 degrees

} // namespace

AquaticAI::AquaticAI() : AquaticAI("fish", "AquaticAI", "") {}

AquaticAI::AquaticAI(const char* name, const char* typeKey, const char* meshFile) : AnimalAI(name, typeKey, meshFile)
{
}

AquaticAI::~AquaticAI() = default;

const ClassInfo* AquaticAI::GetClassInfo() const
{
    return &s_classInfo;
}

void AquaticAI::Initialise()
{
    AnimalAI::Initialise();
    GetFluidState();
}

void AquaticAI::EnterDeath()
{
    AnimalAI::EnterDeath();
    if (FluidState* state = GetFluidState())
        state->density = kCorpseDensity;
}

void AquaticAI::OnExitVolume(Actor* volume)
{
    // The base handler is skipped while the fish is still in water after leaving a fluid of
    // positive density.
    if (volume && volume->fluid && volume->fluid->density > 0.0f && IsInWater()) {
        if (PhysicsBody* body = GetPhysicsBody())
            body->velocity = Vec3{0.0f, 0.0f, 0.0f};
        return;
    }
    AnimalAI::OnExitVolume(volume);
}

void AquaticAI::UpdateMeander(float dt)
{
    m_meanderTime += dt;
    if (m_meanderTime > m_meanderDuration)
        PickMeanderPoint();
    if ((m_goalPoint - position).LengthSquared() > 1.0f) {
        SetWalkPace();
        MoveToMoveTarget(dt);
    } else {
        GoIdle();
    }
}

void AquaticAI::PickMeanderPoint()
{
    // If no try lands in a volume the old goal stays, and the timer is reset all the same.
    for (int32_t attempt = 0; attempt < kMeanderAttempts; ++attempt) {
        const float pitch = RandomFloat(-kPitchSpread, kPitchSpread);
        const float yaw = RandomFloat(0.0f, kTwoPi);
        // (0, 0, 3) about X by the pitch, then about the vertical axis.
        const float y = -Sin(pitch) * kMeanderRadius;
        // Pitch 30 degrees gives y = -1.5 and z = 2.6, so the point is 3 from home.
        const float z = Cos(pitch) * kMeanderRadius;
        const Vec3 point = m_home + Vec3{Sin(yaw) * z, y, Cos(yaw) * z};
        if (level && level->FindActorAt(point)) {
            SetMoveGoal(point);
            break;
        }
    }
    ResetMeanderTimer();
}
