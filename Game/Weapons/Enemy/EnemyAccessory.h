#pragma once
// Gear a creature or soldier carries (key "EnemyAccessory"): a helmet, a
// pack. An actor of its own that rides one of its owner's hot points, is
// drawn with its owner, and can be knocked off to lie free as a physics
// object. The game actor base spawns and attaches a game actor's three
// accessories; without its owner an accessory destroys itself at its next
// update, as it does when the owner falls out of the level (Limbo).
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class EnemyAccessory : public Actor {
public:
    static constexpr int32_t kOwnerLimbo = 62;
    static constexpr float kDropMass = 5.0f;

    static const ClassInfo s_classInfo;

    EnemyAccessory(const char* name, const char* typeKey, const char* meshFile);
    ~EnemyAccessory() override;

    // ---- Actor operations it overrides ----
    const ClassInfo* GetClassInfo() const override;
    // The actor's update; then its alive byte follows the owner's, and
    // without an owner, or with the owner in Limbo, it leaves its owner's
    // slot and destroys itself.
    void Update(float dt) override;
    // Its spin stops and its tilt settles; the drop sound at the first
    // landing on world geometry.
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    // "eaDHead" and "DropSound", then the actor's keys.
    bool ReadProperty(PropertyReader& reader) override;
    // Out of its game actor owner's slot, then "Died".
    void OnDied() override;
    char* AppendDebugText(char* buffer, int32_t word) override;

    // Binds it to the owner's hot point (-1: none) and takes the owner's scale.
    void AttachTo(Actor* owner, int32_t hotPoint);
    // From the owner's draw: onto the hot point.
    void FollowOwner();
    // Loose as a physics object (mass 5) until reattached.
    void Drop();
    void Reattach();

    Actor* GetOwner() const { return m_owner.Get(); }
    bool IsDropped() const { return m_dropped != 0; }
    // Head gear ("eaDHead"): an AI's hit may knock it off.
    bool CanBeKnockedOff() const { return m_headGear != 0; }
    int32_t GetBone() const { return m_bone; }

private:
    // Out of the owner's accessory slot when the owner is a game actor.
    void LeaveOwner();

    int32_t m_dropped = 0;
    ActorRef m_owner;
    SoundRef m_dropSound;  // "DropSound"
    int16_t m_bone = -1;
    uint8_t m_headGear = 0;  // "eaDHead"
    uint8_t m_dropSoundPending = 0;
};

inline EnemyAccessory* AsEnemyAccessory(Actor* actor)
{
    return KindCast<EnemyAccessory>(actor);
}
