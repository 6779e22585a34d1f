/*
 * Reads a packed colour and two speed scales, and on install passes them to the found or newly
 * made effect, then lists it on the level. Keys are tried in the table first, then as the colour,
 * then by PostEffectEvent.
 */
#include "Shared/World/Events/Kinds/PostProcess/WaterWarpEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(WaterWarpEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"rs", PropertyReader::kFloat, FIELD(phaseSpeedScale), nullptr},
    {"ws", PropertyReader::kFloat, FIELD(radiusSpeedScale), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int WaterWarpEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    // The colour is read through a signed int because ReadKeyedInt fills one; the cast keeps its
    // bits.
    int32_t colour = 0;
    if (reader.ReadKeyedInt("C", &colour)) {
        m_kind.colour = uint32_t(colour);
        return 1;
    }
    return PostEffectEvent::ReadProperty(reader);
}

void WaterWarpEvent::Install(Level* level)
{
    FullscreenEffect* effect = FindOrCreate();
    if (!effect)
        return;
    // The mask drops the top byte, so 0xFF102030 is passed as 0x102030.
    if (RenderServices* render = Rendering())
        render->SetWaterWarp(effect, m_kind.colour & 0xFFFFFFu, m_kind.phaseSpeedScale,
                             m_kind.radiusSpeedScale);
    List(level, effect);
}
