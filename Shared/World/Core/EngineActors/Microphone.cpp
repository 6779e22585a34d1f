/*
 * Copies the actor's position, velocity and direction vectors into a listener record and sends it
 * to the sound API on each update, unless disabled is set.
 */
#include "Shared/World/Core/EngineActors/Microphone.h"

#include "App/Sound/SoundApi.h"

Microphone::Microphone(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
    category |= kCategoryListener;
    updateOrder = kUpdateOrder;
    // The listener follows the view wherever the game's update culling
    // would leave it.
    stateFlags |= kStateAlwaysUpdate;
}

Microphone::~Microphone() = default;

void Microphone::Update(float dt)
{
    Actor::Update(dt);
    // Checked after the actor's own update, so a disabled microphone still updates as an actor and
    // only leaves the listener alone.
    if (disabled)
        return;
    Vec3 velocity = GetVelocity();
    Vec3 front = GetBackDirection();
    Vec3 top = GetUpDirection();
    // Zeroed first, so members not filled below hold zero; the flags in the call name just the
    // four that are filled.
    SoundListener listener{};
    listener.position[0] = position.x;
    listener.position[1] = position.y;
    listener.position[2] = position.z;
    listener.velocity[0] = velocity.x;
    listener.velocity[1] = velocity.y;
    listener.velocity[2] = velocity.z;
    listener.front[0] = front.x;
    listener.front[1] = front.y;
    listener.front[2] = front.z;
    // The game's up runs the other way from DirectSound's.
    listener.top[0] = top.x;
    listener.top[1] = -top.y;
    listener.top[2] = top.z;
    SoundApiSetListener(kListenerPosition | kListenerVelocity | kListenerFront | kListenerTop, &listener);
}
