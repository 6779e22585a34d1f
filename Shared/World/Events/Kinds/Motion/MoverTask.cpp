/*
 * Carries one actor to a destination by setting its position on every update. The constructor
 * records the start and switches gravity off, Update works out the next position from the time or
 * the speed, and End restores gravity and finishes the controller. A nonzero speed decides the
 * steps even when a time is set, and the time can then still end the move.
 */
#include "Shared/World/Events/Kinds/Motion/MoverTask.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

MoverTask::MoverTask(const MoveData::Data& data, Actor* mover, Actor* reference)
    : TimedController(mover, 0), m_data(data), m_mover(mover), m_reference(reference)
{
    m_destination = MoveData::ComputeDestination(m_data, reference);
    if (!mover)
        return;
    m_start = mover->position;
    // Saved before it is zeroed, because End needs the old value. The body's velocity is cleared
    // as well, so earlier motion does not add to the move.
    m_savedGravity = mover->GetGravity();
    mover->SetGravity(0.0f);
    if (PhysicsBody* body = mover->GetPhysicsBody())
        body->velocity = Vec3{0.0f, 0.0f, 0.0f};
    if (m_data.time != 0.0f)
        m_velocity = (m_destination - m_start) / m_data.time;
}

MoverTask::~MoverTask() = default;

Vec3 MoverTask::StepAtSpeed(Actor* mover, const Vec3& destination, float dt, bool* done) const
{
    Vec3 toGo = destination - mover->position;
    const float step = dt * m_data.speed;
    const float distance = toGo.Length();
    // Also catches a distance of 0 before the division below. At speed 5 and dt 0.1 the step is
    // 0.5, so a gap of 10 is closed by a twentieth.
    if (distance <= step) {
        *done = true;
        return destination;
    }
    return mover->position + toGo * (step / distance);
}

void MoverTask::Update(float dt)
{
    TimedController::Update(dt);
    Actor* mover = m_mover.Get();
    if (!mover) {
        End();
        return;
    }
    // The small tolerance lets rounding in the summed time still count as arrival. With time 0
    // only reaching the point can set done.
    bool done = m_data.time != 0.0f && m_data.time - 0.001f <= elapsed;
    Vec3 next = mover->position;
    switch (m_data.base) {
    case 0:
    case 1:
        if (m_data.speed != 0.0f)
            next = StepAtSpeed(mover, m_destination, dt, &done);
        else
            next = done ? m_destination : m_start + m_velocity * elapsed;
        break;
    // With time 1, elapsed 0.5 and dt 0.1, a timed step covers 0.1 / 0.6, a sixth of the gap.
    case 2:
        m_destination = MoveData::ComputeDestination(m_data, m_reference.Get());
        if (m_data.speed != 0.0f)
            next = StepAtSpeed(mover, m_destination, dt, &done);
        else if (done)
            next = m_destination;
        else
            // Closes the remaining gap in the time left, so the mover
            // arrives on time however the destination moves.
            next = mover->position + (m_destination - mover->position) * (dt / (dt + m_data.time - elapsed));
        break;
    default:
        break;
    }
    // Other bases leave the position untouched, though the time still runs.
    if (m_data.base >= 0 && m_data.base <= 2) {
        if (m_data.flags & 1)
            mover->RequestMoveTo(next);
        else
            mover->SetPosition(next);
    }
    if (done)
        End();
}

void MoverTask::End()
{
    Actor* mover = m_mover.Get();
    // Another task may have given the gravity back already.
    if (mover && (mover->GetGravity() == 0.0f || !mover->physics))
        mover->SetGravity(m_savedGravity);
    Finish();
}
