#pragma once
// The timed controller of the "Turn" event: turns its mover's yaw at an
// even rate from where it was to face the destination, ending exactly on
// it when the time is up. The mover and the reference are weak references;
// a controller whose mover is gone ends at its next update.
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Actor/TimedController.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"

class TurnController : public TimedController {
public:
    TurnController(const MoveData::Data& data, Actor* mover, Actor* reference);
    ~TurnController() override;

    void Update(float dt) override;

    // The mover's Euler angles, from its quaternion when it has one.
    static Vec3 CurrentAngles(const Actor* mover);

    const Vec3& GetRate() const { return m_rate; }

private:
    MoveData::Data m_data;
    ActorRef m_mover;
    ActorRef m_reference;
    Vec3 m_destination{0.0f, 0.0f, 0.0f};
    Vec3 m_rate{0.0f, 0.0f, 0.0f};  // only y is used
    Vec3 m_startAngles{0.0f, 0.0f, 0.0f};
};
