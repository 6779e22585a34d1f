#include "Shared/World/Events/Kinds/PostProcess/RadialBlurEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int RadialBlurEvent::ReadProperty(PropertyReader& reader)
{
    int32_t colour = 0;
    if (reader.ReadKeyedInt("C", &colour)) {
        m_kind.colour = uint32_t(colour);
        return 1;
    }
    return PostEffectEvent::ReadProperty(reader);
}
