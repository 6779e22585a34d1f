#pragma once
// A level decoration that moves (type key "SwayingTreeAI"): a tree that
// sways in the wind, falls when it is knocked down (by damage, or by a
// player coming within "STFRad"), bounces and lies still, crushing the
// soldiers in its way and hurting what it lands on; or a bush ("STType" 1)
// that shakes when something pushes through it and slows whoever walks
// through. Its action states drive everything; it has no behaviours.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class SwayingTreeAI : public GamePlainActor {
public:
    enum State : int32_t {
        kSetup = 1,
        kSwaying = 2,
        kStartToFall = 3,
        kFalling = 4,
        kBounce = 5,
        kStartToShake = 6,
        kBushShake = 7,
        kDead = 8,
    };
    static constexpr int32_t kBush = 1;
    // What the landing sweep meets: the world and the actors it can hurt.
    static constexpr uint32_t kLandingMask = 59;

    static const ClassInfo s_classInfo;

    SwayingTreeAI();
    SwayingTreeAI(const char* name, const char* typeKey, const char* meshFile);
    ~SwayingTreeAI() override;

    const ClassInfo* GetClassInfo() const override;
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    bool OnParticleCollision(Particle* particle, ContactRecord* contact) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    // No "Died" cause.
    void OnDied() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    virtual void UpdateSway(float dt);
    virtual void StartFall();
    virtual void UpdateStartToShake(float dt);
    virtual void UpdateShake(float dt);
    virtual void UpdateFalling(float dt);
    virtual void UpdateBounce(float dt);
    virtual void UpdateDead(float dt);
    virtual int32_t Unused();

    // The fall starts when it may fall and has not: toward its contact's
    // direction, or its default one.
    void FallTrigger();
    int32_t GetStateId() const;
    Actor* GetLastToucher() const { return m_lastToucher.Get(); }
    // The rotation by the angle about the horizontal axis at right angles
    // to the given one; the identity for an axis without a horizontal part.
    static Matrix AxisAngleMatrix(const Vec3& axis, float angle);
    // The damage of a landing on the actor.
    static float LandingDamage(Actor* actor);
    static const PropertyTableRow* Table();

    // ---- Members, in order ----
    ActorRef m_lastToucher;
    Vec3 m_defaultFallDirection{0.0f, 0.0f, -1.0f};
    Vec3 m_restAngles{0.0f, 0.0f, 0.0f};
    Vec3 m_startAngles{0.0f, 0.0f, 0.0f};
    float m_fallProgress = 0.0f;
    float m_fallSpeed = 0.0f;
    float m_fallAcceleration = 0.0f;
    float m_lastFallProgress = 0.0f;
    float m_swayPhase = 0.0f;
    float m_swayPhase2 = 0.0f;
    float m_swayAngle = 0.0f;
    int32_t m_type = 0;               // "STType"
    float m_swaySpeed = 0.0f;         // "STSpd"
    float m_swayAmount = 0.0f;        // "STAmn"
    float m_phaseShift = 0.0f;        // "STChs"
    uint8_t m_canFall = 0;            // "STFall"
    float m_fallSpeedKey = 0.0f;      // "STFSpd"
    float m_bounce = 0.0f;            // "STFBnc"
    float m_fallTurn = 0.0f;          // "STFRSpd"
    float m_shakeAmount = 0.0f;       // "STSAmn"
    float m_shakeSpeed = 0.0f;        // "STSSpd"
    float m_slowdown = 0.0f;          // "STSpdR"
    float m_shakeCount = 2.0f;        // "STSCnt"
    float m_defaultFallAngle = 0.0f;  // "STDFan", degrees
    uint8_t m_alwaysDefault = 0;      // "STADef"
    float m_fallRadius = 0.0f;        // "STFRad"
    uint8_t m_keepCollision = 0;      // "STClsn"
    float m_fallYaw = 0.0f;
    float m_shakeTime = 0.0f;
    float m_shakeDecay = 0.0f;
    uint8_t m_fallStarted = 0;
    uint8_t m_groundHit = 0;
    Vec3 m_fallDirection{0.0f, 0.0f, 0.0f};
};

inline SwayingTreeAI* AsSwayingTreeAI(Actor* actor)
{
    return KindCast<SwayingTreeAI>(actor);
}
