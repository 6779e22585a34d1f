// An actor's binding to a controller port, the controller button cause and
// rumble requests.
#include "Shared/World/Core/Actor/Actor.h"

#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseId.h"

namespace {

ControllerState* GameControllerState()
{
    return g_game ? g_game->GetControllers() : nullptr;
}

bool PortBit(uint32_t mask, int32_t port)
{
    // The range is tested before the shift, because shifting by a negative amount or by 32 is
    // undefined. With mask 0x5, ports 0 and 2 give true and port 1 gives false.
    return port >= 0 && port < 32 && (mask & (1u << port)) != 0;
}

} // namespace

// The controller record of a level is the pad data of its current update:
// a binding keeps the update it was bound in, so the button cause runs on
// every later update of a bound actor.
uintptr_t ControllerBinding::CurrentRecord(const Level* level)
{
    // One is added so that 0 is left to mean no level: update 0 gives 1. The cast to 32 bits comes
    // first, so a negative count is not sign-extended.
    return level ? uintptr_t(uint32_t(level->frameCount)) + 1 : 0;
}

// Creates the binding on first use and adds its callback in the same step, so an actor gets the
// callback once however often this is called. The result is null when the allocation fails.
ControllerBinding* Actor::GetControllerBinding()
{
    if (!controller) {
        controller = WorldNew<ControllerBinding>();
        if (controller)
            AddUpdateCallback(-10, &Actor::ControllerCallback, 0);
    }
    return controller;
}

void Actor::ControllerCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->CheckControllerBinding(dt);
}

void Actor::AssignController(int32_t port)
{
    ControllerBinding* binding = GetControllerBinding();
    if (!binding)
        return;
    binding->Bind(port);
    // Stamping the current update keeps CheckControllerBinding quiet until the next one.
    binding->record = ControllerBinding::CurrentRecord(level);
    binding->active = 1;
}

// The port is one-based here: 1 binds port 0. Zero or less switches an existing binding off and
// does not create one.
void Actor::SetControllerPort(int32_t portPlusOne)
{
    if (portPlusOne > 0)
        AssignController(portPlusOne - 1);
    else if (controller)
        controller->active = 0;
}

// Renews the stamp and the active flag but leaves the port as it was.
void Actor::BindControllerToLevel()
{
    if (ControllerBinding* binding = GetControllerBinding()) {
        binding->record = ControllerBinding::CurrentRecord(level);
        binding->active = 1;
    }
}

void Actor::ReactivateController()
{
    BindControllerToLevel();
}

// The binding stays active although it is lost, which is what lets CheckControllerBinding fire its
// cause from the next update on.
void Actor::MarkControllerLost()
{
    if (ControllerBinding* binding = GetControllerBinding()) {
        binding->MarkLost();
        binding->record = ControllerBinding::CurrentRecord(level);
        binding->active = 1;
    }
}

void Actor::ReleaseController()
{
    if (controller)
        controller->active = 0;
}

// Needs an existing binding, as do the three queries below that do not test the pointer. The
// reference lets the caller change the port in place.
int32_t& Actor::GetControllerPort()
{
    return controller->port;
}

bool Actor::IsControllerActive() const
{
    return controller->active && !controller->suspended && !controller->lost;
}

bool Actor::IsControllerSuspended() const
{
    return controller->active && controller->suspended;
}

bool Actor::HasLostController() const
{
    return controller->active && controller->lost;
}

// For actors that may have no binding: those simply get false.
bool Actor::IsControllerLost() const
{
    return controller && controller->active && controller->lost;
}

bool Actor::IsControllerSuspendedSafe() const
{
    return controller && controller->active && controller->suspended;
}

void Actor::RumbleController(float strength, float seconds)
{
    if (!controller || !IsControllerActive())
        return;
    ControllerState* state = GameControllerState();
    // A port whose bit is set in maskC gets no rumble. Without a controller state the request
    // still goes out, at its full strength.
    if (state && PortBit(state->maskC, controller->port))
        return;
    float scale = state ? state->rumbleScale : 1.0f;
    StartRumble(controller->port, 0, strength * scale, seconds);
}

void Actor::CheckControllerBinding(float)
{
    ControllerBinding* binding = controller;
    if (!binding || binding->record == ControllerBinding::CurrentRecord(level) || !binding->active)
        return;
    // A suspended or lost binding fires without looking at the port, and does so again on each
    // later update while that lasts.
    if (binding->suspended || binding->lost) {
        FireCause(CauseId::CoBu, this, nullptr);
        return;
    }
    ControllerState* state = GameControllerState();
    // Otherwise the cause fires when the port's bit is absent from maskB, and also when there is
    // no controller state to ask.
    if (!state || !PortBit(state->maskB, binding->port))
        FireCause(CauseId::CoBu, this, nullptr);
}
