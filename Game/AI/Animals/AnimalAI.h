#pragma once
// The base of the animals (type key "AnimalAI"): a creature that wanders
// round the point where it was placed, eats, keeps its distance from a
// threat (the Investigate standoff at "FleeR"), can be stunned by scripts,
// and dies running when killed at speed. Everything else is the creature's.
#include <cstdint>

#include "Game/AI/Enemy/EnemyAI.h"

class AnimalAI : public EnemyAI {
public:
    enum AnimalState : int32_t { kEat = 66, kRunningDeath = 67, kStunned = 68 };
    enum AnimalBehaviour : int32_t { kMeander = 14, kEatBehaviour = 15 };
    static constexpr int32_t kAnimalLastStateId = 68;
    static constexpr int32_t kAnimalBehaviourCount = 15;
    // Standoff phases.
    enum Standoff : int32_t { kHold = 0, kApproach = 1, kBackOff = 2 };
    // A body heavier than this is immovable.
    static constexpr float kImmovableMass = 999.0f;
    static constexpr float kMeanderRadius = 3.0f;

    static const ClassInfo s_classInfo;

    AnimalAI();
    // The creature's construction, then its start values once more: each
    // animal takes two think slots.
    AnimalAI(const char* name, const char* typeKey, const char* meshFile);
    ~AnimalAI() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    // "Eat" loops its animation.
    void OnAnimationEnd() override;
    // Pushed sideways off what it bumps into.
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    void Initialise() override;
    // Without bounds of its own: radius 0.6 and one sphere of 1.31.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // Message 8 (alert changed) goes to OnAlertMessage.
    int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t GetBehaviourCount() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    // A stunned animal does not turn.
    void TurnYawBy(float delta, float dt) override;
    // Killed while running: "RunningDeath" when its type animates it.
    void ChooseDeathState() override;
    void EnterInvestigate() override;
    void UpdateInvestigate(float dt) override;
    int32_t ChooseTarget() override;

    virtual int32_t GetLastStateId();
    virtual void EnterMeander();
    virtual void UpdateMeander(float dt);
    virtual void ExitMeander();
    virtual void EnterEat();
    virtual void UpdateEat(float dt);
    virtual void ExitEat();
    virtual void PickMeanderPoint();
    virtual void ResetMeanderTimer();
    virtual int32_t OnAlertMessage(Actor* sender);
    virtual void EnterEatState();
    virtual void UpdateEatState(float dt);
    virtual void ExitEatState();
    virtual void EnterStunned();
    virtual void ExitStunned();

    // The start behaviour of the shy animals and the herd: "InitialState",
    // else Meander when the class has it.
    virtual void ForceInitialBehaviour();
    // The shape of an animal whose data gave it no bounds.
    void GiveDefaultShape();
    // Whether the body is immovable (mass above 999).
    bool HasImmovableBody() const;

    int32_t m_standoffPhase = 0;
    float m_meanderDuration = 0.0f;
    float m_meanderTime = 0.0f;
    float m_eatDuration = 0.0f;
    float m_eatTime = 0.0f;
};

inline AnimalAI* AsAnimalAI(Actor* actor)
{
    return KindCast<AnimalAI>(actor);
}
