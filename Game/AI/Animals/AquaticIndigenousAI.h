#pragma once
// A shy swimming animal (type key "AquaticIndigenousAI"): it flees as long
// as it has any target and keeps apart from its fellows of the level (a
// simple school). Every instance is in one program-wide list, newest
// first, from construction to destruction.
#include "Engine/Core/Math/Vec3.h"
#include "Game/AI/Animals/AquaticAI.h"

class AquaticIndigenousAI : public AquaticAI {
public:
    static constexpr float kSeparationPush = 0.25f;

    static const ClassInfo s_classInfo;

    AquaticIndigenousAI();
    AquaticIndigenousAI(const char* name, const char* typeKey, const char* meshFile);
    ~AquaticIndigenousAI() override;

    const ClassInfo* GetClassInfo() const override;
    // The animal's; the start behaviour is chosen again, after the
    // creature's model set-up that puts a creature into Patrol.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // The swimmer's, then "InitialState", else Meander.
    void Initialise() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    int32_t ReviewCombat() override;
    // Think step: a push away from the fellows within 1.
    virtual int32_t Separate();

    static AquaticIndigenousAI* GetFirst() { return s_first; }
    AquaticIndigenousAI* GetNext() const { return m_nextAquaticIndigenous; }

    AquaticIndigenousAI* m_nextAquaticIndigenous = nullptr;
    Vec3 m_separation{0.0f, 0.0f, 0.0f};

private:
    static AquaticIndigenousAI* s_first;
};
