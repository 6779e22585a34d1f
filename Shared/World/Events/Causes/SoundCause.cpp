/*
 * Matches a finished sound when all three of its words equal the settings; there are no wildcards,
 * and a null argument fails.
 */
#include "Shared/World/Events/Causes/SoundCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Causes/CauseArguments.h"

namespace {

#define FIELD(member) int32_t(offsetof(SoundCause::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(first), nullptr},
    {"SC", PropertyReader::kInt, FIELD(key), nullptr},
    {"LG", PropertyReader::kInt, FIELD(listKind), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SoundCause::ReadProperty(PropertyReader& reader)
{
    // The table read may overwrite the key, so the earlier value is saved first and given to
    // CountFromOne together with the new one. The IsKey check keeps "A" and "LG" from adjusting
    // the key again.
    const int32_t key = m_kind.key;
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("SC"))
            reader.CountFromOne(m_kind.key, key);
        return 1;
    }
    return Cause::ReadProperty(reader);
}

bool SoundCause::Test(Actor*, Actor*, const void* argument)
{
    if (!argument)
        return false;
    const SoundCauseArgument& sound = *static_cast<const SoundCauseArgument*>(argument);
    return sound.first == m_kind.first && sound.key == m_kind.key && sound.listKind == m_kind.listKind;
}
