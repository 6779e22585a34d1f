#pragma once
// The soldier: an EnemyAI with cover, squads and dismemberment. Declared here with its class
// record; the soldiers fill it in.
#include "Game/AI/Enemy/EnemyAI.h"

class HumanAI : public EnemyAI {
public:
    static const ClassInfo s_classInfo;

    HumanAI() = default;
    HumanAI(const char* name, const char* typeKey, const char* meshFile) : EnemyAI(name, typeKey, meshFile) {}
    ~HumanAI() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // The body parts it still has: bits 1, 2, 4, 8 and 16.
    uint32_t bodyPartMask = 0x1F;
};

inline HumanAI* AsHumanAI(Actor* actor) { return KindCast<HumanAI>(actor); }
