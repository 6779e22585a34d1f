#pragma once
// PROBE ONLY: player1 brings the real one.
#include "Shared/World/Core/Actor/Actor.h"
class Player;
class Weapon : public Actor {
public:
    static inline const ClassInfo s_classInfo = {&Actor::s_classInfo};
    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    Player* GetOwner() const { return m_owner; }
    Player* m_owner = nullptr;
};
inline Weapon* AsWeapon(Actor* actor) { return KindCast<Weapon>(actor); }
