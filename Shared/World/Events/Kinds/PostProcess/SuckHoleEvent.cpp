/*
 * Reads a centre, a mode and a creation number, and installs the effect with them. The base class
 * finds or makes the effect, the render services take the centre in pixels and switch it on, and
 * the level's list takes it last.
 */
#include "Shared/World/Events/Kinds/PostProcess/SuckHoleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(SuckHoleEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"hx", PropertyReader::kFloat, FIELD(centreX), nullptr},
    {"hy", PropertyReader::kFloat, FIELD(centreY), nullptr},
    {"di", PropertyReader::kInt, FIELD(mode), nullptr},
    {"T", PropertyReader::kFloat, FIELD(number), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SuckHoleEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return PostEffectEvent::ReadProperty(reader);
}

void SuckHoleEvent::Install(Level* level)
{
    const SuckHoleEvent::Data& k = m_kind;
    // The creation number is at least 0.01, so the default 0 becomes 0.01. It counts only when the
    // effect is made, not when an existing one is found.
    FullscreenEffect* effect = FindOrCreate(k.number > 0.01f ? k.number : 0.01f);
    if (!effect)
        return;
    if (RenderServices* render = Rendering()) {
        const float width = float(render->GetScreenWidth());
        const float height = float(render->GetScreenHeight());
        // Fractions become pixels: 0.5 on a screen 1280 wide gives 640. Mode 0 is passed as 1,
        // other modes as 0.
        render->SetSuckHoleParameters(effect, width * k.centreX, height * k.centreY, k.mode == 0 ? 1 : 0);
        render->SetSuckHoleSwitch(effect, 1);
    }
    List(level, effect);
}
