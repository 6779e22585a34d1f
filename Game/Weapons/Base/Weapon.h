#pragma once
// The held weapon: an actor that belongs to one player, made and removed by
// the player's weapon inventory. Declared here with its class record, the
// fields the player reads and its command operations (empty in this base,
// as every weapon class overrides the ones it answers); the weapons' own
// issue fills in the rest.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class Player;

class Weapon : public Actor {
public:
    static const ClassInfo s_classInfo;

    Weapon(const char* name, const char* typeKey, const char* meshFile);
    ~Weapon() override;

    const ClassInfo* GetClassInfo() const override;

    // ---- Command operations, in their order ----
    virtual void SpecialPress();
    virtual void CycleMode();
    virtual void SpecialRelease();
    virtual void Special2Press();
    virtual void Zoom();
    virtual void Special2Release();
    virtual void Fire();
    virtual void FireRelease();
    virtual void AltFire();

    Player* GetOwner() const { return m_owner; }
    void SetOwner(Player* owner) { m_owner = owner; }
    int32_t GetType() const { return m_type; }
    // Firing needs it; the cinema pose clears and restores it.
    void SetReady(int32_t ready) { m_ready = ready; }
    int32_t IsReady() const { return m_ready; }

    Player* m_owner = nullptr;
    int32_t m_type = 0; // the weapon type (1 war club ... 14 crossbow)
    int32_t m_mode = 0;
    int32_t m_ready = 0;
};

inline Weapon* AsWeapon(Actor* actor)
{
    return KindCast<Weapon>(actor);
}
