#pragma once
// The timed controller of the "Move" event: carries its mover to the
// destination over a time or at a speed, the destination fixed or (base 2)
// recomputed from the moving reference every update. The mover's gravity
// is off while it runs and given back when it ends; both actors are held by
// weak references, so either may be destroyed during the move.
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Actor/TimedController.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"

class MoverTask : public TimedController {
public:
    MoverTask(const MoveData::Data& data, Actor* mover, Actor* reference);
    ~MoverTask() override;

    void Update(float dt) override;

    Actor* GetMover() const { return m_mover.Get(); }
    Actor* GetReference() const { return m_reference.Get(); }
    const Vec3& GetDestination() const { return m_destination; }
    float GetSavedGravity() const { return m_savedGravity; }

private:
    // Where a speed-limited step ends; done set once it reaches the point.
    Vec3 StepAtSpeed(Actor* mover, const Vec3& destination, float dt, bool* done) const;
    void End();

    MoveData::Data m_data;
    ActorRef m_mover;
    ActorRef m_reference;
    Vec3 m_destination{0.0f, 0.0f, 0.0f};
    Vec3 m_velocity{0.0f, 0.0f, 0.0f};
    Vec3 m_start{0.0f, 0.0f, 0.0f};
    float m_savedGravity = 0.0f;
};
