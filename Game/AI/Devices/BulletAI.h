#pragma once
// A spinning bullet of the device family: in "Move" it rolls half a turn a
// second and steps straight at its move target; it destroys itself at its
// first collision (taking a dead actor of category bit 0x8000000 with it)
// or after 5 s in "Move". Its seven speed and damage keys are read and kept
// for the data; its own behaviour uses none of them.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/DeviceAI.h"

class BulletAI : public DeviceAI {
public:
    static constexpr float kLifetime = 5.0f;
    static constexpr uint32_t kCategoryRemovedWhenDead = 0x8000000u;

    BulletAI(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile) {}
    ~BulletAI() override = default;

    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    bool ReadProperty(PropertyReader& reader) override;
    void MoveUpdate(float dt) override;

    // ---- Its own operations, in order ----
    virtual void SetWordA(int32_t value) { wordA = value; }
    virtual int32_t GetWordA() const { return wordA; }
    virtual void SetWordB(int32_t value) { wordB = value; }
    virtual int32_t GetWordB() const { return wordB; }

    // ---- Members, in order ----
    int32_t wordA = 0;
    int32_t wordB = 0;
    float normalVelocity = 0.0f;        // "BULLET_NORMAL_VELOCITY"
    float birdVelocity = 0.0f;          // "BULLET_BIRD_VELOCITY"
    float birdMissileVelocity = 0.0f;   // "BULLET_BIRDMISSILE_VELOCITY"
    float enemyBirdVelocity = 0.0f;     // "BULLET_ENEMY_BIRD_VELOCITY"
    float normalDamage = 0.0f;          // "BULLET_NORMAL_DAMAGE"
    float birdDamage = 0.0f;            // "BULLET_BIRD_DAMAGE"
    float birdMissileDamage = 0.0f;     // "BULLET_BIRDMISSILE_DAMAGE"

private:
    static const PropertyTableRow s_properties[];
};
