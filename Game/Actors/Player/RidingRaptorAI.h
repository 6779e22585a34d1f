#pragma once
// The raptor a player of type 1 rides. It has no mind of its own: each frame
// it places itself under its rider, turns after the rider's yaw with a lag
// while running, and bites what stands right in front of it, putting itself
// and the rider into their bite states. Its ten states only choose its
// animations; the rider's states set them. Every riding raptor is in one
// program-wide list, newest first, from construction to destruction.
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
    static constexpr int8_t kUpdateOrder = 127;
    // The bite: a sphere of this radius cast this far ahead, against this
    // category.
    static constexpr float kBiteReach = 2.0f;
    static constexpr float kBiteRadius = 1.0f;
    static constexpr uint32_t kBiteMask = 32;
    static constexpr float kSeatDrop = 0.2f;

    static const ClassInfo s_classInfo;

    // The factory passes no rider.
    RidingRaptorAI(const char* name, const char* typeKey, const char* meshFile, Player* rider = nullptr);
    ~RidingRaptorAI() override;

    const ClassInfo* GetClassInfo() const override;
    // Follows the rider: placement, yaw lag and bite.
    void Update(float dt) override;
    // The idle, run, jump and fall animations loop; the bite's end returns
    // raptor and rider to idle.
    void OnAnimationEnd() override;
    // Idle at once, updated after the actors of lower order.
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    virtual int32_t GetStateIdCount() { return kBiteState; }

    // Weak: reads null once the rider goes.
    void SetRider(Player* rider);
    Player* GetRider() const;

    static RidingRaptorAI* GetFirst() { return s_first; }
    RidingRaptorAI* GetNext() const { return m_next; }

    RidingRaptorAI* m_next = nullptr;
    ActorRef m_rider;

private:
    static RidingRaptorAI* s_first;
    static const ModeTableRow s_modeTable[];
    static const ModeTableChain s_modeChain;
};

inline RidingRaptorAI* AsRidingRaptorAI(Actor* actor)
{
    return KindCast<RidingRaptorAI>(actor);
}
