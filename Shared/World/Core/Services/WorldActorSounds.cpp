/*
 * Answers the sound lists' questions about levels, listeners and actors by forwarding each one to
 * the game, level or actor object, and fires the sound cause on one actor or a whole level. It
 * keeps no state of its own, so each answer reflects the world at the moment of the call. A null
 * level or actor is accepted throughout and gives a neutral result: null, zero, the unchanged
 * point or no cause fired.
 */
#include "Shared/World/Core/Services/WorldActorSounds.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Actor/HotPoint.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseId.h"

namespace {

const Vec3 kZero{0.0f, 0.0f, 0.0f};

} // namespace

WorldActorSounds& WorldActorSounds::Instance()
{
    static WorldActorSounds instance;
    return instance;
}

Level* WorldActorSounds::CurrentLevel()
{
    return g_game ? g_game->GetTopLevel() : nullptr;
}

int32_t WorldActorSounds::ListenerCount(Level* level)
{
    return level ? level->GetListenerCount() : 0;
}

Vec3 WorldActorSounds::ListenerPosition(Level* level, int32_t index)
{
    Actor* listener = level ? level->GetListener(index) : nullptr;
    return listener ? listener->position : kZero;
}

Vec3 WorldActorSounds::ToListenerSpace(Level* level, int32_t index, const Vec3& point)
{
    Actor* listener = level ? level->GetListener(index) : nullptr;
    // With no listener the point stays in world coordinates, while ListenerPosition falls back to
    // the origin.
    if (!listener)
        return point;
    Vec3 local;
    listener->WorldToLocalPoint(local, point);
    return local;
}

Level* WorldActorSounds::LevelOf(Actor* actor)
{
    return actor ? actor->GetLevel() : nullptr;
}

Vec3 WorldActorSounds::PositionOf(Actor* actor)
{
    return actor ? actor->position : kZero;
}

Vec3 WorldActorSounds::VelocityOf(Actor* actor)
{
    return actor ? actor->GetVelocity() : kZero;
}

// The world translation of the owner's hot point.
Vec3 WorldActorSounds::HotPointPosition(Actor* actor, int32_t hotPoint)
{
    if (!actor)
        return kZero;
    Matrix matrix;
    actor->GetHotPointMatrix(hotPoint, matrix);
    return Vec3{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

void WorldActorSounds::FireSoundCause(Actor* actor, int32_t key, int32_t origin)
{
    if (!actor)
        return;
    SoundCauseArgument argument{0, key, origin};
    actor->FireCause(CauseId::Sound, nullptr, &argument);
}

void WorldActorSounds::FireSoundCauseOnLevel(Level* level, int32_t key, int32_t origin)
{
    if (!level)
        return;
    // The argument lives on this stack frame and its address goes to each actor visited, so
    // nothing may keep that pointer after the call.
    SoundCauseArgument argument{0, key, origin};
    level->ForEachActor([&argument](Actor* actor) { actor->FireCause(CauseId::Sound, nullptr, &argument); });
}

int32_t WorldActorSounds::SoundVariant()
{
    // Without a game the variant is 1, not 0.
    return g_game ? g_game->GetLanguage() : 1;
}
