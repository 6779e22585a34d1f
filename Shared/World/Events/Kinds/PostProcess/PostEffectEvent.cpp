#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int PostEffectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("A", &m_actions))
        return 1;
    return Event::ReadProperty(reader);
}

void PostEffectEvent::Apply(Level* level)
{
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

void PostEffectEvent::Remove(Level*) {}

void PostEffectEvent::Enable() {}

void PostEffectEvent::Disable() {}
