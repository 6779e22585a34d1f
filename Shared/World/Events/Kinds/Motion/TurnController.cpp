/*
 * Turns an actor's yaw over a set time. The constructor fixes the start angles and the rate once,
 * so a reference that moves later does not change the turn. Update derives the yaw from the
 * elapsed time.
 */
#include "Shared/World/Events/Kinds/Motion/TurnController.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"

TurnController::TurnController(const MoveData::Data& data, Actor* mover, Actor* reference)
    : TimedController(mover, 0), m_data(data), m_mover(mover), m_reference(reference)
{
    m_destination = MoveData::ComputeDestination(m_data, reference);
    if (!mover)
        return;
    m_startAngles = CurrentAngles(mover);
    // An angle difference of 1 over 2 seconds gives a rate of 0.5.
    if ((m_data.flags & 1) && m_data.time != 0.0f)
        m_rate.y = AngleDifference(mover->HorizontalAngleTo(m_destination), m_startAngles.y) / m_data.time;
}

TurnController::~TurnController() = default;

Vec3 TurnController::CurrentAngles(const Actor* mover)
{
    Vec3 angles;
    mover->CopyEulerAngles(angles);
    return angles;
}

void TurnController::Update(float dt)
{
    TimedController::Update(dt);
    Actor* mover = m_mover.Get();
    if (mover && (m_data.flags & 1)) {
        // Capped so that a late last update cannot turn past the goal.
        const float e = elapsed < m_data.time ? elapsed : m_data.time;
        // Read afresh so that changes to the other two angles survive.
        Vec3 angles = CurrentAngles(mover);
        angles.y = m_startAngles.y + e * m_rate.y;
        mover->SetRotationEuler(angles);
    }
    if (!mover || elapsed >= m_data.time)
        Finish();
}
