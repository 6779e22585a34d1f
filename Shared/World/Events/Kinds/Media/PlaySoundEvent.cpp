#include "Shared/World/Events/Kinds/Media/PlaySoundEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

namespace {

#define FIELD(member) int32_t(offsetof(PlaySoundEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"F", PropertyReader::kInt, FIELD(placement), nullptr},
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"SC", PropertyReader::kInt, FIELD(key), nullptr},
    {"LG", PropertyReader::kInt, FIELD(list), nullptr},
    {"FI", PropertyReader::kFloat, FIELD(fadeIn), nullptr},
    {"FO", PropertyReader::kFloat, FIELD(fadeOut), nullptr},
    {"VV", PropertyReader::kFloat, FIELD(volume), nullptr},
    {"PiP", PropertyReader::kFloat, FIELD(pitch), nullptr},
    {"PaP", PropertyReader::kFloat, FIELD(pan), nullptr},
    {"VT", PropertyReader::kInt, FIELD(volumeRelative), nullptr},
    {"PiT", PropertyReader::kInt, FIELD(pitchRelative), nullptr},
    {"PaT", PropertyReader::kInt, FIELD(panRelative), nullptr},
    {"HPN", PropertyReader::kString, FIELD(hotPoint), nullptr},
    {"OX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {"DV", PropertyReader::kInt, FIELD(distance), nullptr},
    {"SoundFile", PropertyReader::kString, FIELD(sound), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PlaySoundEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("FO") && m_kind.fadeOut == 0.0f)
            m_kind.fadeOut = -1.0f;
        if (reader.IsKey("DV")) {
            if (m_kind.distance == 0)
                m_kind.distance = ScriptFactory::DefaultSoundDistance();
            else if (m_kind.distance < 0)
                m_kind.distance = 0;
        }
        return 1;
    }
    return Event::ReadProperty(reader);
}
