#pragma once
// A shy bird (type key "FlyingIndigenousAI") in two forms of this class: a
// ground form ("BirdForm" 0) that sits and, when disturbed, replaces itself
// by its flying form (the type "AlternateType"); and a flying form that
// takes off and flies from random point to random point of its flight area
// (an actor whose first collision primitive is a box), flapping, gliding or
// hovering. Every instance is in one program-wide list, newest first.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/Animals/IndigenousAI.h"

class FlyingIndigenousAI : public IndigenousAI {
public:
    enum BirdState : int32_t { kFlap = 69, kGlide = 70, kTakeOff = 71, kHover = 72 };
    static constexpr int32_t kBirdLastStateId = 72;
    // Message 2 ("Intr"): a volume sender becomes the flight area.
    static constexpr int32_t kMessageFlightArea = 2;
    static constexpr float kFlightBlend = 0.3f;
    static constexpr float kSeparationPush = 0.25f;

    static const ClassInfo s_classInfo;

    FlyingIndigenousAI();
    FlyingIndigenousAI(const char* name, const char* typeKey, const char* meshFile);
    ~FlyingIndigenousAI() override;

    const ClassInfo* GetClassInfo() const override;
    // The animal's, then a ground form on the ground stands still.
    void Update(float dt) override;
    // "TakeOff" ends in "Flap"; "Eat" loops.
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    // The shy animal's, without the stuck check.
    void Initialise() override;
    // The creature's set-up, then "InitialState", else Flee (flying form)
    // or Meander (ground form).
    void Setup() override;
    // "InitialState", else Flee (flying form) or Meander (ground form).
    void ForceInitialBehaviour() override;
    int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    // Birds follow no navigation route and never fall.
    void FollowRoute() override;
    void CheckFalling(float dt) override;
    // The flight model.
    void MoveToMoveTarget(float dt) override;
    // The creature's, then gravity back, so the dead bird falls.
    void EnterDeath() override;
    void EnterFlee() override;
    void UpdateFlee(float dt) override;
    void EnterWander() override;
    void UpdateWander(float dt) override;
    void PickWanderNode() override;
    int32_t ReviewCombat() override;
    int32_t GetLastStateId() override;
    void EnterMeander() override;
    void UpdateMeander(float dt) override;
    int32_t OnAlertMessage(Actor* sender) override;

    virtual void EnterFlap();
    virtual void UpdateFlap(float dt);
    virtual void ExitFlap();
    virtual void EnterGlide();
    virtual void UpdateGlide(float dt);
    virtual void ExitGlide();
    virtual void EnterTakeOff();
    virtual void UpdateTakeOff(float dt);
    virtual void ExitTakeOff();
    virtual void EnterHover();
    virtual void UpdateHover(float dt);
    virtual void ExitHover();
    virtual void PickFlightPoint();
    virtual int32_t Separate();
    virtual int32_t Perturb();

    // The ground form's replacement by its flying form (the flying form
    // returns at once; a failed spawn keeps the ground form).
    void Transform();
    void EnterFlight();
    // 0 without a flight area.
    int32_t UpdateFlight(float dt);
    bool IsGroundForm() const { return m_birdForm == 0; }
    Actor* GetFlightArea() const { return m_flightArea.Get(); }
    void SetFlightArea(Actor* area) { m_flightArea.Set(area); }
    // The forward speed for the squared distance to the goal and the yaw
    // still to turn.
    static float FlightSpeedFor(float speed, float distanceSquared, float turn);

    static FlyingIndigenousAI* GetFirst() { return s_first; }
    FlyingIndigenousAI* GetNext() const { return m_nextFlyingIndigenous; }
    static const PropertyTableRow* Table();

    FlyingIndigenousAI* m_nextFlyingIndigenous = nullptr;
    Vec3 m_separation{0.0f, 0.0f, 0.0f};
    float m_flightTime = 0.0f;
    float m_flightSpeed = 0.0f;          // "FlightSpeed"
    float m_flapSwitchTime = 0.0f;
    float m_flightPointInterval = 0.0f;
    String m_alternateType;              // "AlternateType"
    int32_t m_birdForm = 0;              // "BirdForm"
    int32_t m_flyingHover = 0;           // "FlyingHover"
    int32_t m_flyingPerturb = 0;         // "FlyingPerturb"
    int32_t m_flapBehavior = 2;          // "FlapBehavior"
    Vec3 m_perturbation{0.0f, 0.0f, 0.0f};
    int32_t m_hasFlightPoint = 0;
    ActorRef m_flightArea;

private:
    static FlyingIndigenousAI* s_first;
};

inline FlyingIndigenousAI* AsFlyingIndigenousAI(Actor* actor)
{
    return KindCast<FlyingIndigenousAI>(actor);
}
