#pragma once
// A swimming animal (type key "AquaticAI"): it meanders in three
// dimensions round its home point inside its water, stops where it is when
// it would swim out, and floats when dead.
#include "Game/AI/Animals/AnimalAI.h"

class AquaticAI : public AnimalAI {
public:
    static constexpr float kCorpseDensity = 0.96f;
    static constexpr int32_t kMeanderAttempts = 6;

    static const ClassInfo s_classInfo;

    AquaticAI();
    AquaticAI(const char* name, const char* typeKey, const char* meshFile);
    ~AquaticAI() override;

    const ClassInfo* GetClassInfo() const override;
    // Leaving a water volume while still in water: it stops.
    void OnExitVolume(Actor* volume) override;
    // The animal's, then the fluid record.
    void Initialise() override;
    // Every death floats (density 0.96).
    void EnterDeath() override;
    void UpdateMeander(float dt) override;
    // The first of six points round home that lies in a volume.
    void PickMeanderPoint() override;
};
