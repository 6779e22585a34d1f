#pragma once
// A shy land animal (type key "IndigenousAI"): it meanders round its home
// point and flees from a target that comes within half of "FleeR" (30),
// settling to meander where it stopped once the target is beyond "FleeR".
#include "Game/AI/Animals/AnimalAI.h"

class IndigenousAI : public AnimalAI {
public:
    static constexpr float kDefaultFleeRange = 30.0f;

    static const ClassInfo s_classInfo;

    IndigenousAI();
    IndigenousAI(const char* name, const char* typeKey, const char* meshFile);
    ~IndigenousAI() override;

    const ClassInfo* GetClassInfo() const override;
    // The animal's; the start behaviour is chosen again, after the
    // creature's model set-up that puts a creature into Patrol.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // The animal's, then "InitialState", else Meander.
    void Initialise() override;
    // Meandering, a blocker only makes it pick another point.
    void LookAroundBlocker() override;
    int32_t ReviewCombat() override;
};
