#pragma once
// The soldier: an EnemyAI with cover, squads and dismemberment. Declared
// here with its class record, the body-part mask, the questions the
// creature's code asks of a soldier (a lost head keeps it silent when hurt;
// its hold flag keeps it attacking where it stands) and the operations the
// AI control events call; the soldiers fill it in.
#include <cstdint>

#include "Game/AI/Enemy/EnemyAI.h"

class HumanAI : public EnemyAI {
public:
    static constexpr uint32_t kHead = 0x1;

    static const ClassInfo s_classInfo;

    HumanAI() = default;
    HumanAI(const char* name, const char* typeKey, const char* meshFile) : EnemyAI(name, typeKey, meshFile) {}
    ~HumanAI() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    bool HasLostHead() const { return (bodyPartMask & kHead) == 0; }
    bool IsHoldingPosition() const { return holdPosition != 0; }

    // ---- What the AI control events call ----
    virtual void SetFollowTarget(Actor* target);
    virtual void SetWantsCover(uint8_t wants);
    virtual void StartJabber(uint8_t speechLevel);
    virtual void StopJabber();
    virtual void RemoveBodyPart(int32_t part);
    virtual void SetSwarmBoreParticle(int32_t part, bool start);
    // Crushed by something falling from the point (a tree): its
    // "CrushedDeath". The soldiers give it the whole entry.
    virtual void Crush(const Vec3&) { RequestStateByName("CrushedDeath"); }

    // The body parts it still has: bits 1, 2, 4, 8 and 16.
    uint32_t bodyPartMask = 0x1F;
    uint8_t holdPosition = 0;
};

inline HumanAI* AsHumanAI(Actor* actor)
{
    return KindCast<HumanAI>(actor);
}
