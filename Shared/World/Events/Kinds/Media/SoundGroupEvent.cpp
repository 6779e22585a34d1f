/*
 * Turns one event record into writes to the level's sound group. ReadProperty fills the record key
 * by key and passes keys outside its table to the base event. Execute then picks one number
 * through ValueBySource and gives it to every parameter whose bit is set.
 */
#include "Shared/World/Events/Kinds/Media/SoundGroupEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "App/Sound/SoundSystem.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

#define FIELD(member) int32_t(offsetof(SoundGroupEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(which), nullptr},
    {"V", PropertyReader::kFloat, FIELD(value), nullptr},
    {"Fnc", PropertyReader::kInt, FIELD(source), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SoundGroupEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

namespace {

// The value by "Fnc": 0 "V", 1 to 5 the level's M1 to M5, anything else 1.
float ValueBySource(int32_t source, float value, const Level* level)
{
    if (source == 0)
        return value;
    if (source >= 1 && source <= 5)
        return level ? level->expressionVariables[source] : 0.0f;
    return 1.0f;
}

} // namespace

void SoundGroupEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target ? target->GetLevel() : nullptr;
    // Tested before the level is read, so an event with no bits or no target level changes no
    // sound.
    if (m_kind.which == 0 || !level)
        return;
    // Levels play their sounds in group 0.
    constexpr int32_t kLevelSoundGroup = 0;
    const float v = ValueBySource(m_kind.source, m_kind.value, level);
    // One value serves all chosen parameters, with parameter 0 written last. For example, "C" 6
    // has bits 1 and 2 set and writes parameters 1 and 2.
    for (int32_t parameter : {1, 2, 3, 0})
        if (m_kind.which & (1 << parameter))
            SetSoundGroupParam(kLevelSoundGroup, parameter, v);
}
