#pragma once
// Gear an enemy carries at one of its hot points (a helmet, a pack): an
// actor of its own that follows its owner's hot point and can be knocked
// off. Declared here with its class record and the operations the game
// actor base calls; the enemies' weapons and gear fill it in.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class EnemyAccessory : public Actor {
public:
    static const ClassInfo s_classInfo;

    EnemyAccessory() = default;
    EnemyAccessory(const char* name, const char* typeKey, const char* meshFile) : Actor(name, typeKey, meshFile) {}
    ~EnemyAccessory() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // Binds it to the owner's hot point (-1: the owner's origin).
    void AttachTo(Actor* owner, int32_t hotPoint);
    // Moves it with its owner; called from the owner's draw.
    void FollowOwner();
};
