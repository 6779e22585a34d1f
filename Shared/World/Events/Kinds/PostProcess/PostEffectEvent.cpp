/*
 * Turns the action bits into one operation on a named full-screen effect. Both ways of firing,
 * from an actor and from a particle, only find the level and meet in Apply. The effect lives in
 * the manager registry and is shared by name, while a level's effect list records that the level
 * uses it. Derived kinds override Install, where they call FindOrCreate, set their parameters and
 * then call List.
 */
#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/EffectList.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

int PostEffectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("A", &m_actions))
        return 1;
    return Event::ReadProperty(reader);
}

void PostEffectEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (target)
        Apply(target->GetLevel());
}

void PostEffectEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    if (particles && context)
        Apply(particles->GetLevel(context));
}

void PostEffectEvent::Apply(Level* level)
{
    // The lowest of the four bits wins: 3 installs without removing, 6 removes without enabling,
    // and 0 does nothing.
    if (m_actions & 1)
        Install(level);
    else if (m_actions & 2)
        Remove(level);
    else if (m_actions & 4)
        Enable();
    else if (m_actions & 8)
        Disable();
}

void PostEffectEvent::Install(Level*) {}

void PostEffectEvent::Remove(Level* level)
{
    ManagerRegistry* registry = GetManagerRegistry();
    FullscreenEffect* effect = registry ? registry->FindEffect(GetEffectName(), -1) : nullptr;
    if (!effect)
        return;
    // The state is set first, since the effect may be gone once the list has let go of it.
    effect->SetState(0);
    // Out of this level's list; deleted only when no other level holds it.
    if (level && level->effectList)
        level->effectList->Remove(effect);
}

void PostEffectEvent::Enable()
{
    ManagerRegistry* registry = GetManagerRegistry();
    // Nothing is created here: enabling an effect that was not installed before has no effect.
    if (NamedManager* entry = registry ? registry->FindManager(GetEffectName(), -1) : nullptr)
        entry->SetState(2);
}

void PostEffectEvent::Disable()
{
    ManagerRegistry* registry = GetManagerRegistry();
    if (NamedManager* entry = registry ? registry->FindManager(GetEffectName(), -1) : nullptr)
        entry->SetState(1);
}

FullscreenEffect* PostEffectEvent::FindOrCreate(float number)
{
    ManagerRegistry* registry = GetManagerRegistry();
    if (!registry)
        return nullptr;
    // An effect found by name is returned as it is, and the number is ignored.
    if (FullscreenEffect* effect = registry->FindEffect(GetEffectName(), -1))
        return effect;
    RenderServices* render = Rendering();
    FullscreenEffect* effect = render ? render->CreateFullscreenEffect(GetEffectName(), number) : nullptr;
    // Registering it lets the next call find this effect instead of making a second one.
    if (effect)
        registry->AddEffect(effect);
    return effect;
}

void PostEffectEvent::List(Level* level, FullscreenEffect* effect)
{
    // Installing twice on a level must not list the effect twice, hence AddUnique.
    if (level && level->effectList && effect)
        level->effectList->AddUnique(effect);
}
