/*
 * Reads a packed colour and, on install, gives it to the found or newly made effect as three
 * floats before listing the effect on the level.
 */
#include "Shared/World/Events/Kinds/PostProcess/RadialBlurEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

int RadialBlurEvent::ReadProperty(PropertyReader& reader)
{
    int32_t colour = 0;
    if (reader.ReadKeyedInt("C", &colour)) {
        m_kind.colour = uint32_t(colour);
        return 1;
    }
    return PostEffectEvent::ReadProperty(reader);
}

void RadialBlurEvent::Install(Level* level)
{
    FullscreenEffect* effect = FindOrCreate();
    if (!effect)
        return;
    if (RenderServices* render = Rendering()) {
        // Red is the lowest byte: 0x0080FF gives red 1.0, green about 0.5 and blue 0. The top byte
        // is ignored.
        const uint32_t c = m_kind.colour;
        render->SetEffectColour(effect, float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                float((c >> 16) & 0xFF) / 255.0f);
    }
    List(level, effect);
}
