#pragma once
// One piece of a pile (type key "Stackable"): a crate, barrel or the like
// that stands still until its pile topples, then is pushed away from the
// blow, tumbles while it moves and hurts what it runs into. Damage to it is
// charged to its pile's budget (see StackManager).
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Game/AI/Devices/DeviceAI.h"

class StackManager;

class Stackable : public DeviceAI {
public:
    enum State : int32_t { kSetup = 3, kFalling = 5 };
    static constexpr int32_t kDamageCrash = 2;

    static const ClassInfo s_classInfo;

    Stackable();
    Stackable(const char* name, const char* typeKey, const char* meshFile);
    ~Stackable() override;

    const ClassInfo* GetClassInfo() const override;
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    bool OnParticleCollision(Particle* particle, ContactRecord* contact) override;
    void Initialise() override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    virtual void Tumble(float dt);

    void SetSpinAxis(const Vec3& axis);
    void SetSpinAxis(float x, float y, float z) { SetSpinAxis(Vec3 {x, y, z}); }
    StackManager* GetManager() const { return manager; }
    int32_t GetStateId() const;

    int32_t index = 0;
    StackManager* manager = nullptr;
    Vec3 spinAxis{0.0f, 0.0f, 0.0f};
    float spinAngle = 0.0f;
    int32_t axisFixed = 0;
    int32_t fixedAxisMode = 0;
    int32_t hitSeen = 0;
    float impactDamage = 0.0f;
    float spinFactor = 0.5f;
    Vec3 firstHitMotion{0.0f, 0.0f, 0.0f};
};

inline Stackable* AsStackable(Actor* actor)
{
    return KindCast<Stackable>(actor);
}
