/*
 * Reads the blur amount and installs the effect with it: the base class finds or makes the
 * registered effect, the render services take the amount, and the level's list takes the effect.
 */
#include "Shared/World/Events/Kinds/PostProcess/MotionBlurEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(MotionBlurEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"al", PropertyReader::kFloat, FIELD(amount), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MotionBlurEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return PostEffectEvent::ReadProperty(reader);
}

void MotionBlurEvent::Install(Level* level)
{
    FullscreenEffect* effect = FindOrCreate();
    if (!effect)
        return;
    // An effect that already existed is given this event's amount too, so a later install replaces
    // the earlier setting.
    if (RenderServices* render = Rendering())
        render->SetMotionBlurAmount(effect, m_kind.amount);
    List(level, effect);
}
