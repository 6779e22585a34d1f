#pragma once
// The raptor a player of type 1 rides. Declared here with its class record
// and its rider, which the player's level start sets; the riding issue fills
// in its states, placement and bite.
#include "Game/Actors/Base/GameActor.h"

class Player;

class RidingRaptorAI : public GameActor {
public:
    // The raptor's states, which the rider's states set.
    static constexpr int32_t kIdleState = 1;
    static constexpr int32_t kIdleNoControlState = 2;
    static constexpr int32_t kRunState = 3;
    static constexpr int32_t kJumpState = 4;
    static constexpr int32_t kFallState = 5;
    static constexpr int32_t kTurnLeftState = 6;
    static constexpr int32_t kTurnRightState = 7;
    static constexpr int32_t kTurnLeftRunState = 8;
    static constexpr int32_t kTurnRightRunState = 9;
    static constexpr int32_t kBiteState = 10;

    static const ClassInfo s_classInfo;

    RidingRaptorAI(const char* name, const char* typeKey, const char* meshFile);
    ~RidingRaptorAI() override;

    const ClassInfo* GetClassInfo() const override;

    void SetRider(Player* rider) { m_rider = rider; }
    Player* GetRider() const { return m_rider; }

    Player* m_rider = nullptr;
};

inline RidingRaptorAI* AsRidingRaptorAI(Actor* actor)
{
    return KindCast<RidingRaptorAI>(actor);
}
