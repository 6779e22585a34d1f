#pragma once
// "KavanSpawnParticle": the weapons' effect spawn. Fired by a held weapon's
// animation it spawns at the weapon (at a hot point, unless a line from the
// owner's eye to that hot point meets something first: then at the
// weapon's origin, so that a flash never shows through a wall); fired by a
// turret at the turret; fired from a particle where the particle is. The
// group actor of the effect is the weapon's owner with "PlayerIsParent".
// Angles are used as read.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class Particle;
class TurretObject;

class KavanSpawnParticleEvent : public Event {
public:
    // Players, the root and the world's static geometry: what hides a muzzle.
    static constexpr uint32_t kLineMask = 11u;

    struct Data {
        int32_t follow = 0;            // "FollowActor"
        int32_t useOffset = 0;         // "UseOffset"
        int32_t offsetRelative = 0;    // "OffsetRelative"
        int32_t mimicSource = 0;       // "MimmicSource"
        int32_t addSourceVelocity = 0; // "AddSourceVelocity"
        float offsetX = 0.0f;          // "OffsetX"
        float offsetY = 0.0f;          // "OffsetY"
        float offsetZ = 0.0f;          // "OffsetZ"
        float offsetPitch = 0.0f;      // "OffsetPitch"
        float offsetYaw = 0.0f;        // "OffsetYaw"
        float offsetRoll = 0.0f;       // "OffsetRoll"
        String effect;                 // "Name"
        String notifyName;             // "NN"
        String hotPoint;               // "HPName"
        int32_t killSource = 0;        // "KillAfter"
        int32_t flags = 0;             // "F": 0x1 at the current contact, 0x2 passed to the spawn
        int32_t suppressForPlayer = 0; // "SuppressForPlayer"
        int32_t suppressForOthers = 0; // "SuppressForOthers"
        int32_t spawnFromHeldWeapon = 0; // "SpawnFromHeldWeapon"
        int32_t useAlternate = 0;      // "UseAlternate"
        String alternate;              // "MPName"
        int32_t playerIsParent = 0;    // "PlayerIsParent"
        int32_t incrementShotsFired = 0; // "IncrementShotsFired"
        int32_t attachMode = 0;        // "AR"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    Data& GetKindData() { return m_kind; }
    // Whether the last spawn at a weapon met something between the eye and
    // the muzzle.
    bool WasBlocked() const { return m_blocked; }

private:
    // The effect name of this game: "MPName" in a multiplayer game with
    // "UseAlternate", else "Name".
    const String& EffectName() const;
    // The hot point named by "HPName", looked up until found.
    void LookUpHotPoint(Actor* source);
    // What every spawn on an actor does before it: false when there is
    // nothing to spawn on the source (no name, a name the target filters
    // out, or the effect spawned at the contact); else the hot point looked
    // up.
    bool StartSpawn(const String& name, Actor* source, Actor* actor, Actor* target);
    // What every spawn on an actor does after it: the group actor's list,
    // the acting actor's placement and velocity, the notification.
    void Finish(Particle* effect, Actor* source, Actor* group, Actor* actor);
    // In a multiplayer match: the shooter and the others hide the effect in
    // their own views as the event asks; the held weapon's model shows the
    // muzzle effect to the others.
    void ShareWithPlayers(Particle* effect, Actor* shooter, Level* level, bool fromHeldWeapon);
    void ExecuteTurret(TurretObject* turret, Actor* actor, Actor* target);
    // At the current contact of the acting actor's level; true when "F"
    // bit 0 asked for it (whether or not there was a contact).
    bool SpawnAtContact(Actor* source, Actor* actor);

    Data m_kind;
    bool m_blocked = false;
};
