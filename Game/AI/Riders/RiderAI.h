#pragma once
// The visible rider of a flying mount (type key "RiderAI"): a soldier that
// sits its mount through the soldier's riding and shows the mount's flight
// by thirteen poses, which its owner sets by name each frame ("RiderFlyUp",
// "RiderFlyLeft" and so on). It keeps every soldier and creature state and
// behaviour besides.
#include <cstdint>

#include "Game/AI/Human/HumanAI.h"

class RiderAI : public HumanAI {
public:
    enum RiderState : int32_t {
        kRiderSetup = 125,
        kRiderIdle = 126,
        kRiderFlyUp = 127,
        kRiderFlyUpMed = 128,
        kRiderFlyUpFull = 129,
        kRiderFlyDown = 130,
        kRiderFlyDownMed = 131,
        kRiderFlyDownFull = 132,
        kRiderFlyLeft = 133,
        kRiderFlyRight = 134,
        kRiderEdgeLeft = 135,
        kRiderEdgeRight = 136,
        kRiderCollision = 137,
    };
    static constexpr int32_t kRiderLastStateId = 137;
    static constexpr int32_t kPosePriority = 200;

    static const ClassInfo s_classInfo;

    RiderAI();
    RiderAI(const char* name, const char* typeKey, const char* meshFile);
    ~RiderAI() override;

    const ClassInfo* GetClassInfo() const override;
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;

    virtual int32_t GetLastStateId();
};

inline RiderAI* AsRiderAI(Actor* actor)
{
    return KindCast<RiderAI>(actor);
}
