#pragma once
// An armed flyer (type key "FlyingEnemyAI"): a creature by class and keys,
// but without behaviours or think steps. Its own thirteen action states do
// all of its thinking: it follows a level path (spline flight) or flies to
// a formation point beside its target (free flight), feels its way round
// obstacles with rays, fires a gun effect at the target, and when killed
// spins and falls as a wreck until it is removed. Touching anything
// destroys it at once.
//
// It shares the creature's class record, so `IsKindOf` answers as for an
// EnemyAI.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class FlyingEnemyAI : public EnemyAI {
public:
    enum FlightState : int32_t {
        kFlyUp = 1,
        kFlyUpMed = 2,
        kFlyUpFull = 3,
        kFlyDown = 4,
        kFlyDownMed = 5,
        kFlyDownFull = 6,
        kFlyLeft = 7,
        kFlyRight = 8,
        kCollision = 9,
        kDead = 10,
        kDeadGib = 11,
        kFreeFlight = 12,
        kSplineFlight = 13,
    };
    // Answers of ProbeGoal.
    enum Probe : int32_t { kProbeClear = 0, kProbeTurned = 1, kProbeBlocked = 2 };
    static constexpr float kWreckTime = 8.0f;
    static constexpr float kTurnedPlanTime = 2.0f;
    static constexpr float kLeadTime = 0.1f;
    static constexpr float kMuzzleReach = 5.0f;
    static constexpr float kMinOffset = 10.0f;
    static constexpr const char* kGunEffect = "$\\Data\\Particle\\ovel\\levels\\BeachAss\\Single_Gun01.eff";

    FlyingEnemyAI();
    FlyingEnemyAI(const char* name, const char* typeKey, const char* meshFile);
    ~FlyingEnemyAI() override;

    // Saves the body's category and masks once, then the engine actor's
    // update alone.
    void Update(float dt) override;
    // The engine's path following, which the creature switches off.
    void UpdatePathFollowing(float dt) override;
    // The engine's; free flight when no follower came of it.
    void FollowPath(Path* path) override;
    // The creature's handling, then "DeadGib".
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    bool ReadProperty(PropertyReader& reader) override;
    // The engine's initialisation alone, then the flyer's start values.
    void Initialise() override;
    // The creature's, then "FlyUp".
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // Drops the path and the Z spin; no "Died" cause.
    void OnDied() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t ReviewCombat() override;

    // ---- Its own operations, in order ----
    virtual void UpdateFlight(float dt);
    virtual void UpdateWreck(float dt);
    virtual void DestroyWreck();
    virtual void UpdateFreeFlightState(float dt);
    virtual void UpdateSplineFlight(float dt);

    // The first live actor of the level, in the game actors' list, of the
    // AI type it hunts (2; 1 for a flyer of type 3) within sight.
    Actor* FindFlightTarget();
    // The nearest live actor of the level of AI type 2, at any distance.
    Actor* FindNearestFlightTarget();
    void FreeFlightStep(float dt);
    void UpdateFormationOffset(float dt);
    int32_t ProbeGoal();
    void Steer(const Vec3& direction, float dt, float speed);
    void FireGun();
    // A formation offset component pushed out of (-10, 10); 0 stays 0.
    static float PushedOut(float component);
    // v turned about X by the pitch, then about Y by the yaw (each only when
    // beyond 0.01 radians).
    static Vec3 Turned(const Vec3& v, float pitch, float yaw);
    // The state for the flight direction's height (0 keeps the state).
    static int32_t StateForClimb(float y);

    Actor* GetFlightTarget() const { return m_flightTarget.Get(); }
    void SetFlightTarget(Actor* actor) { m_flightTarget.Set(actor); }

    // ---- Members, in order ----
    int32_t m_freeFlight = 1;
    ActorRef m_flightTarget;
    Vec3 m_goal{0.0f, 0.0f, 0.0f};
    int32_t m_steering = 0;
    float m_steerTime = 0.0f;
    Vec3 m_desiredOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_formationOffset{0.0f, 0.0f, 0.0f};
    float m_offsetTime = 0.0f;
    Vec3 m_flightDirection{0.0f, 0.0f, 0.0f};
    Vec3 m_fall{0.0f, 0.0f, 0.0f};
    float m_deadTime = kWreckTime;
    float m_offsetBlend = 0.0f;
    Vec3 m_steerDirection{0.0f, 0.0f, 0.0f};
    int32_t m_useSecondGun = 0;
    float m_targetError = 0.0f;      // "TARGERR"
    float m_shootChance = 0.0f;      // "SHOOTFR"
    int32_t m_targetAngle = 0;       // "TARGAN": degrees
    float m_planTime = 0.0f;         // "TAUPDT"
    float m_extraSpeed = 0.0f;       // "EXSPD"
    float m_offsetX = 0.0f;          // "OFFX"
    float m_offsetY = 0.0f;          // "OFFY"
    float m_offsetZMin = 91.0f;      // "OFFZMin"
    float m_offsetZMax = 121.0f;     // "OFFZMax"
    float m_offsetInterval = 0.0f;   // "OFFUPT"
    int32_t m_ownSpeed = 0;          // "OPSD"
    float m_velocityBlend = 1.1f;    // "VBSpd"
    int32_t m_keepPath = 1;          // "NLP"

    static const PropertyTableRow* Table();
};
