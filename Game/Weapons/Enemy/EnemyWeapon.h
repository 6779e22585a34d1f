#pragma once
// A weapon a creature, soldier or multiplayer player carries: an actor of
// its own (key "EnemyWeapon") that rides its owner's hand or holster hot
// point, fires its shots as particle effects toward a point when the
// owner's AI says so, reloads for a set time, and can be dropped as a
// physics object and picked up again. It is no held `Weapon`: the player's
// weapons are another family.
//
// Its keys ("ewPartName" ... "ewHoldDown", "DropSound", "PrimarySound",
// "SecondarySound") come from its type file. Without its owner it destroys
// itself at its next update, as it does when the owner falls out of the
// level (Limbo).
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

struct PropertyTableRow;

class EnemyWeapon : public Actor {
public:
    // Action states.
    static constexpr int32_t kStateIdle = 1;
    static constexpr int32_t kStateReload = 3;
    // The owner's state of an actor fallen out of the level.
    static constexpr int32_t kOwnerLimbo = 62;
    // A shot leaves at most 45 degrees off the owner's facing and off the
    // horizontal.
    static constexpr float kMaxShotAngle = 0.7853982f;
    // The holster hot point carries the weapon turned about Z.
    static constexpr float kHolsterTurn = -0.7853982f;
    // A thrown shot keeps at least this speed toward its target.
    static constexpr float kSlowestThrow = -5.0f;
    static constexpr float kDefaultThrowDistance = 40.0f;
    static constexpr float kDropMass = 5.0f;
    static constexpr int16_t kSoundRange = 75;
    // The attached stream of a hold-down weapon, turned onto the hand.
    static constexpr float kStreamYaw = -1.134464f;
    static constexpr float kStreamRoll = 1.5707964f;

    // The keys, in the order of the table.
    struct Keys {
        String shotName;            // "ewPartName"
        String flashName;           // "ewFlashName"
        String alternativeShotName; // "ewAltPartName"
        String secondaryShotName;   // "ewSecPartName"
        String secondaryFlashName;  // "ewSecFlashName"
        float reloadTime = 0.0f;    // "ewReloadTime", seconds
        float secondaryReloadTime = 0.0f;  // "ewSecReloadTime" (read by the AI)
        float throwDistance = kDefaultThrowDistance;  // "ewThrowDist"
        int8_t alternativeChance = 0;   // "ewAltChance": tenths
        int8_t flashChance = 10;        // "ewFlashChance": tenths
        int8_t minFires = 1;            // "ewMinFires": the AI's burst bounds
        int8_t maxFires = 1;            // "ewMaxFires"
        int8_t secondaryMinFires = 1;   // "ewSecMinFires"
        int8_t secondaryMaxFires = 1;   // "ewSecMaxFires"
        uint8_t scaleSpeed = 0;         // "ewModVel": a thrown shot slows for near targets
        uint8_t holdDown = 0;           // "ewHoldDown": the shot is attached to the owner
    };

    static const ClassInfo s_classInfo;

    EnemyWeapon(const char* name, const char* typeKey, const char* meshFile);
    ~EnemyWeapon() override;

    // ---- Actor operations it overrides ----
    const ClassInfo* GetClassInfo() const override;
    // The actor's update; then its alive byte follows the owner's, and it
    // destroys itself without an owner or when the owner is in Limbo.
    void Update(float dt) override;
    // The drop sound at the first landing on world geometry.
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    bool ReadProperty(PropertyReader& reader) override;
    // Idle, in the hand, not collidable; "ShootPoint" looked up.
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    char* AppendDebugText(char* buffer, int32_t word) override;

    // ---- Its own operations, in their order ----
    virtual void EnterIdle();
    virtual void ResetReload();
    virtual void UpdateReload(float dt);
    virtual void ExitReload();

    // Binds it to the owner's hot points (-1: none) and takes the owner's
    // scale.
    void AttachTo(Actor* owner, int32_t handBone, int32_t holsterBone);
    // From the owner's draw: onto the hand (or holster) hot point.
    void FollowOwner();
    void UseHolsterPoint();
    void UseHandPoint();
    // A shot toward the point from the weapon's "ShootPoint" (hotPoint -1)
    // or the owner's hot point; then Reload. Nothing while dropped or
    // without an owner.
    void Fire(const Vec3& target, int32_t hotPoint);
    // Not reloading: the owner may fire again.
    bool IsIdle() const;
    // Loose as a physics object (mass 5) until picked up.
    void Drop();
    void PickUp();

    Actor* GetOwner() const { return m_owner.Get(); }
    const Keys& GetKeys() const { return m_keys; }
    Keys& GetKeys() { return m_keys; }
    bool IsDropped() const { return m_dropped != 0; }
    bool IsAtHolster() const { return m_atHolster != 0; }
    int32_t GetHandBone() const { return m_handBone; }
    int32_t GetHolsterBone() const { return m_holsterBone; }
    int32_t GetShootPoint() const { return m_shootPoint; }
    float GetReloadElapsed() const { return m_reloadElapsed; }

    // The AI's alternate-use flag: fire the secondary shot.
    void SetSecondary(bool on) { m_secondary = on ? 1 : 0; }
    bool IsSecondary() const { return m_secondary != 0; }

    static const PropertyTableRow* Table();

private:
    // Where the shot leaves: the hot point's position, or the weapon's or
    // owner's own position when its type lacks that hot point.
    Vec3 MuzzlePoint(Actor* owner, int32_t hotPoint);
    void PlayAt(const SoundRef& sound, const Vec3& point);

    ActorRef m_owner;
    Keys m_keys;
    SoundRef m_dropSound;       // "DropSound"
    SoundRef m_primarySound;    // "PrimarySound"
    SoundRef m_secondarySound;  // "SecondarySound"
    float m_reloadElapsed = 0.0f;
    int16_t m_handBone = -1;
    int16_t m_shootPoint = -1;
    int16_t m_holsterBone = -1;
    uint8_t m_secondary = 0;
    uint8_t m_dropped = 0;
    uint8_t m_dropSoundPending = 0;
    uint8_t m_atHolster = 0;
};

inline EnemyWeapon* AsEnemyWeapon(Actor* actor)
{
    return KindCast<EnemyWeapon>(actor);
}
