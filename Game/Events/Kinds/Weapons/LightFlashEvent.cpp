/*
 * Builds a timed, optionally blinking light from the event's properties and puts it into the
 * game's top level. Both entry points share Make, which configures the light but neither attaches
 * nor registers it. The caller attaches it if asked, then hands it to the level as the last step.
 * Only the properties read are kept between firings, so each firing makes a new light.
 */
#include "Game/Events/Kinds/Weapons/LightFlashEvent.h"

#include <cstddef>
#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Attached/AttachedLight.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// A row pairs a property name with a byte offset into Data, so its kind must fit the type of that
// member.
#define FIELD(member) int32_t(offsetof(LightFlashEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"LightColor", PropertyReader::kInt, FIELD(lightColor), nullptr},
    {"SpecularColor", PropertyReader::kInt, FIELD(specularColor), nullptr},
    {"LightIntensity", PropertyReader::kFloat, FIELD(intensity), nullptr},
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"Radius", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"FollowsActor", PropertyReader::kBool, FIELD(followsActor), nullptr},
    {"BlinkCount", PropertyReader::kInt, FIELD(blinkCount), nullptr},
    {"BlinkDuration", PropertyReader::kFloat, FIELD(blinkDuration), nullptr},
    {"HotpointName", PropertyReader::kString, FIELD(hotPointName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LightFlashEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

AttachedLight* LightFlashEvent::Make(const Vec3& at)
{
    // The callers use g_game unchecked after this: a light returned from here proves that it was
    // set.
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    if (!top)
        return nullptr;
    AttachedLight* light = new (std::nothrow) AttachedLight;
    if (!light)
        return nullptr;
    light->lifetime = m_kind.time;
    // The intensity scales both colours: it comes after them.
    light->SetLightColor(uint32_t(m_kind.lightColor));
    light->SetSpecularColor(uint32_t(m_kind.specularColor));
    light->SetIntensity(m_kind.intensity);
    light->SetRadius(m_kind.radius);
    light->blinkCount = m_kind.blinkCount;
    light->blinkInterval = m_kind.blinkDuration;
    light->TurnOn();
    light->SetOn(true);
    // Without a name the light keeps the hot point name it was constructed with.
    if (!m_kind.hotPointName.IsEmpty())
        light->hotPointName = m_kind.hotPointName;
    light->SetPosition(at);
    return light;
}

void LightFlashEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (!target)
        return;
    AttachedLight* light = Make(target->position);
    if (!light)
        return;
    // Attached before it is added, so that initialisation already finds what the light follows.
    if (m_kind.followsActor) {
        light->AttachToActor(target);
        light->attached = 1;
    }
    Level::AddAndInitialiseActor(g_game->GetTopLevel(), light, nullptr);
}

void LightFlashEvent::ExecuteAtPoint(Particle* context)
{
    if (!context)
        return;
    AttachedLight* light = Make(context->GetPosition());
    if (!light)
        return;
    // Here "FollowsActor" binds the light to the particle itself, not to an actor behind it.
    if (m_kind.followsActor) {
        light->AttachToParticle(context);
        light->attached = 1;
    }
    Level::AddAndInitialiseActor(g_game->GetTopLevel(), light, nullptr);
}
