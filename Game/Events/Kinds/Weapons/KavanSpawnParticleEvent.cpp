/*
 * Spawns a particle effect from an actor, a turret or another particle. Execute works on the
 * target, or on the acting actor without one, and sends turrets to ExecuteTurret. Both let
 * StartSpawn check the name, spawn the effect, and pass it to Finish and ShareWithPlayers.
 * StartSpawn may spawn at a contact instead, and it fills in the hot point index, so it has to run
 * before that index is read. ExecuteAtPoint is a path of its own, which uses neither the alternate
 * name nor the hot point.
 */
#include "Game/Events/Kinds/Weapons/KavanSpawnParticleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnParticleEvent.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// The player's state while it works a turret.
constexpr int32_t kUsingTurretState = 23;

#define FIELD(member) int32_t(offsetof(KavanSpawnParticleEvent::Data, member))
// The keys are spelled as the data has to spell them, so "MimmicSource" is the key that fills
// mimicSource.
const PropertyTableRow kTable[] = {
    {"FollowActor", PropertyReader::kBool, FIELD(follow), nullptr},
    {"UseOffset", PropertyReader::kBool, FIELD(useOffset), nullptr},
    {"OffsetRelative", PropertyReader::kBool, FIELD(offsetRelative), nullptr},
    {"MimmicSource", PropertyReader::kBool, FIELD(mimicSource), nullptr},
    {"AddSourceVelocity", PropertyReader::kBool, FIELD(addSourceVelocity), nullptr},
    {"OffsetX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OffsetY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OffsetZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {"OffsetPitch", PropertyReader::kFloat, FIELD(offsetPitch), nullptr},
    {"OffsetYaw", PropertyReader::kFloat, FIELD(offsetYaw), nullptr},
    {"OffsetRoll", PropertyReader::kFloat, FIELD(offsetRoll), nullptr},
    {"Name", PropertyReader::kString, FIELD(effect), nullptr},
    {"NN", PropertyReader::kString, FIELD(notifyName), nullptr},
    {"HPName", PropertyReader::kString, FIELD(hotPoint), nullptr},
    {"KillAfter", PropertyReader::kBool, FIELD(killSource), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"SuppressForPlayer", PropertyReader::kBool, FIELD(suppressForPlayer), nullptr},
    {"SuppressForOthers", PropertyReader::kBool, FIELD(suppressForOthers), nullptr},
    {"SpawnFromHeldWeapon", PropertyReader::kBool, FIELD(spawnFromHeldWeapon), nullptr},
    {"UseAlternate", PropertyReader::kBool, FIELD(useAlternate), nullptr},
    {"MPName", PropertyReader::kString, FIELD(alternate), nullptr},
    {"PlayerIsParent", PropertyReader::kBool, FIELD(playerIsParent), nullptr},
    {"IncrementShotsFired", PropertyReader::kBool, FIELD(incrementShotsFired), nullptr},
    {"AR", PropertyReader::kInt, FIELD(attachMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// Also false without a game or without rules, and the callers then act as in single player.
bool MultiplayerGame()
{
    KavanGame* game = KavanGame::Get();
    return game && game->GetRules() && game->GetRules()->IsMultiplayer();
}

// A matrix holds its translation in row 3, the row that SpawnAtContact writes as well.
Vec3 Translation(const Matrix& m)
{
    return Vec3 {m.m[3][0], m.m[3][1], m.m[3][2]};
}

} // namespace

int KavanSpawnParticleEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

// The alternate name counts only in multiplayer and with "UseAlternate" set. An empty alternate
// does not fall back to the main name: StartSpawn refuses it and nothing is spawned. The reference
// points into m_kind, so no copy is made.
const String& KavanSpawnParticleEvent::EffectName() const
{
    return m_kind.useAlternate && MultiplayerGame() ? m_kind.alternate : m_kind.effect;
}

void KavanSpawnParticleEvent::LookUpHotPoint(Actor* source)
{
    // Kept once found; a name the type lacks is looked up again next time.
    if (m_data.hotPointIndex == -1 && !m_kind.hotPoint.IsEmpty() && source->GetType())
        SetHotPointIndex(int16_t(source->GetType()->FindHotPoint(m_kind.hotPoint.CStr())));
}

// True means that the contact path has dealt with this firing and no ordinary spawn may follow.
// That holds even when there was no contact or no particle service and nothing was made; only a
// clear flag 0x1 gives false.
bool KavanSpawnParticleEvent::SpawnAtContact(Actor* source, Actor* actor)
{
    if (!(m_kind.flags & 0x1))
        return false;
    Level* level = actor ? actor->GetLevel() : nullptr;
    ContactRecord* contact = level ? level->GetCurrentContact() : nullptr;
    ParticleServices* particles = Particles();
    if (!contact || !particles)
        return true;
    EffectSpawnRequest request;
    request.matrix.SetIdentity();
    request.position = contact->GetPoint();
    // The point goes into the request twice, as position and as the matrix's translation, and the
    // two have to agree: a contact at (1, 2, 3) makes row 3 start with 1, 2, 3 under an identity
    // rotation.
    request.matrix.m[3][0] = request.position.x;
    request.matrix.m[3][1] = request.position.y;
    request.matrix.m[3][2] = request.position.z;
    request.worldSpace = true;
    request.owner = source->extras ? source->extras->owner : nullptr;
    particles->SpawnEffect(level, m_kind.effect.CStr(), request);
    return true;
}

// True only when the caller still has to spawn the effect. The order matters: the target's filter
// can refuse the name before a contact spawn happens, and the hot point is looked up only when an
// ordinary spawn follows.
bool KavanSpawnParticleEvent::StartSpawn(const String& name, Actor* source, Actor* actor, Actor* target)
{
    if (name.IsEmpty())
        return false;
    if (target) {
        // The filter's answer serves as a yes or no: null or an empty text stops the spawn, while
        // any other answer leaves the name as it was.
        const char* filtered = target->FilterName(name.CStr());
        if (!filtered || !filtered[0])
            return false;
    }
    if (SpawnAtContact(source, actor))
        return false;
    LookUpHotPoint(source);
    return true;
}

// Finishes an effect that has just been spawned: parent first, then place, then the notice to the
// source. A failed spawn arrives here as null and ends at once.
void KavanSpawnParticleEvent::Finish(Particle* effect, Actor* source, Actor* group, Actor* actor)
{
    if (!effect)
        return;
    // The effect was spawned on the source, so it is attached to the group actor and taken off the
    // source. When both are the same actor the step is left out, because the detach would follow
    // the attach on that one actor.
    if (m_kind.playerIsParent && group && group != source) {
        group->AttachEffect(effect);
        source->DetachEffect(effect);
    }
    ParticleServices* particles = Particles();
    // Place and velocity come from the acting actor, which need not be the source; without one
    // both steps are skipped.
    if (particles && actor) {
        const bool chain = particles->IsChained(effect);
        // The transform has to come before the shift, since it sets the place outright. The
        // velocity is passed unscaled: an actor at x = 10 with velocity x = 2 puts the effect at x
        // = 12.
        if (m_kind.mimicSource)
            particles->SetTransform(effect, actor->position, actor->GetEulerAngles(), actor->scale.x, chain);
        if (m_kind.addSourceVelocity)
            particles->Translate(effect, actor->GetVelocity(), chain);
    }
    // Comes last, so the source hears of the effect when its parent and place are settled.
    if (!m_kind.notifyName.IsEmpty())
        source->OnParticleSpawned(effect, m_kind.notifyName.CStr());
}

// Multiplayer only. When the shooter is not a DMPlayer, the steps that need an owner fall away,
// but the effect can still be tracked for the other players, with a null owner.
void KavanSpawnParticleEvent::ShareWithPlayers(Particle* effect, Actor* shooter, Level* level, bool fromHeldWeapon)
{
    if (!effect || !MultiplayerGame())
        return;
    DMPlayer* owner = AsDMPlayer(shooter);
    if (m_kind.suppressForPlayer && owner)
        owner->TrackEffect(effect);
    if (m_kind.suppressForOthers)
        TrackEffectForOtherPlayers(effect, level, owner);
    // A blocked line and a turret both pass false for fromHeldWeapon, so neither makes this
    // further spawn at the shoot point.
    if (fromHeldWeapon && m_kind.spawnFromHeldWeapon && owner)
        owner->SpawnAtShootPoint(m_kind.effect.CStr());
}

void KavanSpawnParticleEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    Actor* source = target ? target : actor;
    if (!source)
        return;
    if (TurretObject* turret = KindCast<TurretObject>(source)) {
        ExecuteTurret(turret, actor, target);
        return;
    }
    Weapon* weapon = AsWeapon(source);
    // Stays null for a source that is not a weapon, which also rules out the line test and the
    // group change below.
    Player* owner = weapon ? weapon->GetOwner() : nullptr;
    // Without an owning player the source is its own group actor.
    Actor* group = m_kind.playerIsParent && owner ? static_cast<Actor*>(owner) : source;
    const String& name = EffectName();
    if (!StartSpawn(name, source, actor, target))
        return;
    // Read only now, because StartSpawn may just have looked it up; -1 means no hot point.
    const int32_t hotPoint = m_data.hotPointIndex;
    const Vec3 offset {m_kind.offsetX, m_kind.offsetY, m_kind.offsetZ};
    const Vec3 angles {m_kind.offsetPitch, m_kind.offsetYaw, m_kind.offsetRoll};
    const bool passFlag = (m_kind.flags & 0x2) != 0;
    // Cleared at every firing, because the line test below does not always run and an old true
    // would choose the blocked spawn.
    m_blocked = false;
    // The line test needs a weapon of a player with a view camera and a
    // muzzle away from the eye; any other source spawns as asked.
    Camera* camera = owner ? owner->GetCamera() : nullptr;
    if (hotPoint != -1 && camera && source->GetLevel()) {
        Matrix muzzle;
        muzzle.SetIdentity();
        source->GetHotPointMatrix(hotPoint, muzzle);
        const Vec3 eye = camera->position;
        Vec3 direction = Translation(muzzle) - eye;
        // A muzzle exactly at the eye would mean a division by zero. Otherwise the direction is
        // scaled to length 1: a muzzle at (0, 3, 4) from the eye has length 5 and gives (0, 0.6,
        // 0.8).
        if (direction.Length() > 0.0f) {
            direction = direction * (1.0f / direction.Length());
            ContactRecord contact;
            m_blocked = source->GetLevel()->CastRay(&contact, owner, kLineMask, eye, direction, 0.0f);
        }
    }
    // When the line is blocked, the effect is spawned with no hot point (-1) and a zero offset,
    // which is passed as in use whatever "UseOffset" says. The angles, attach mode and follow
    // setting are the same in both cases.
    Particle* effect = m_blocked
        ? source->SpawnEffect(name.CStr(), m_kind.attachMode, m_kind.follow != 0, passFlag, true,
              m_kind.offsetRelative != 0, Vec3 {0.0f, 0.0f, 0.0f}, angles, -1, group)
        : source->SpawnEffect(name.CStr(), m_kind.attachMode, m_kind.follow != 0, passFlag, m_kind.useOffset != 0,
              m_kind.offsetRelative != 0, offset, angles, hotPoint, group);
    Finish(effect, source, group, actor);
    // Only a level-bound source is shared: the list walk needs the level.
    if (source->GetLevel())
        ShareWithPlayers(effect, owner, source->GetLevel(), !m_blocked);
}

// Follows the course of Execute without the line test from eye to muzzle, so the turret's hot
// point and offset are used as set and m_blocked is not touched.
void KavanSpawnParticleEvent::ExecuteTurret(TurretObject* turret, Actor* actor, Actor* target)
{
    Actor* group = turret;
    if (m_kind.playerIsParent) {
        // The player who works this turret; the last of several.
        group = nullptr;
        // A player counts only in the turret's level, in the turret state and with this very
        // turret in use. Without a match the group stays null; Finish then moves nothing, and
        // nothing is shared or counted.
        for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
            if (player->GetLevel() == turret->GetLevel() && player->modeState
                && player->modeState->modeId == kUsingTurretState && player->GetTurretInUse() == turret)
                group = player;
        }
    }
    const String& name = EffectName();
    if (!StartSpawn(name, turret, actor, target))
        return;
    const Vec3 offset {m_kind.offsetX, m_kind.offsetY, m_kind.offsetZ};
    const Vec3 angles {m_kind.offsetPitch, m_kind.offsetYaw, m_kind.offsetRoll};
    Particle* effect = turret->SpawnEffect(name.CStr(), m_kind.attachMode, m_kind.follow != 0,
        (m_kind.flags & 0x2) != 0, m_kind.useOffset != 0, m_kind.offsetRelative != 0, offset, angles,
        m_data.hotPointIndex, group);
    Finish(effect, turret, group, actor);
    // The group differs from the turret only when "PlayerIsParent" is set and a player was found.
    if (group && group != turret && turret->GetLevel())
        ShareWithPlayers(effect, group, turret->GetLevel(), false);
    // A shot counts only when an effect was really made, in multiplayer, and with a DMPlayer as
    // the group.
    if (m_kind.incrementShotsFired && effect && MultiplayerGame()) {
        if (DMPlayer* shooter = group ? AsDMPlayer(group) : nullptr)
            shooter->CountShotFired();
    }
}

void KavanSpawnParticleEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    Level* level = particles && context ? particles->GetLevel(context) : nullptr;
    if (!level)
        return;
    Actor* owner = particles->GetOwner(context);
    const Data& k = m_kind;
    bool spawn = !k.effect.IsEmpty();
    // A particle without an owner needs only a name that is not empty; with an owner, the answer
    // of its filter decides instead.
    if (owner) {
        const char* filtered = owner->FilterName(k.effect.CStr());
        spawn = filtered && filtered[0];
    }
    // This return also skips the kill at the end, so a refused name leaves the source particle
    // alive even with "KillAfter" set.
    if (!spawn)
        return;
    {
        const Vec3 at = particles->GetPosition(context);
        Matrix transform = SpawnParticleEvent::TransformAt(particles, context, k.offsetRelative != 0, k.useOffset != 0,
                                       Vec3{k.offsetX, k.offsetY, k.offsetZ},
                                       Vec3{k.offsetPitch, k.offsetYaw, k.offsetRoll});
        EffectSpawnRequest request;
        request.spawner = owner;
        request.owner = particles->GetRootOwner(context);
        Particle* effect = particles->SpawnEffectWithTransform(level, k.effect.CStr(), transform, request, context);
        if (effect) {
            // The same two adjustments as in Finish, in the same order, but with the place,
            // angles, scale and velocity of the source particle instead of an actor's.
            const bool chain = particles->IsChained(effect);
            if (k.mimicSource)
                particles->SetTransform(effect, at, particles->GetAngles(context), particles->GetScale(context), chain);
            if (k.addSourceVelocity)
                particles->Translate(effect, particles->GetVelocity(context), chain);
        }
    }
    // Killed whether or not an effect was made.
    if (k.killSource)
        particles->Kill(context);
}
