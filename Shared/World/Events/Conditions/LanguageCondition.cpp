/*
 * Turns the table host's current language into one bit and tests it against the mask, whichever
 * actor was selected.
 */
#include "Shared/World/Events/Conditions/LanguageCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TableHost.h"

namespace {

#define FIELD(member) int32_t(offsetof(LanguageCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"L", PropertyReader::kInt, FIELD(languages), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LanguageCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool LanguageCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    TableHost* host = GetTableHost();
    int32_t language = host ? host->GetLanguage() : 0;
    // Language 1 gives bit 0 and language 3 gives bit 2. A language of 0 or less, or no host, also
    // uses bit 0. Masking with 31 keeps the shift in range, so language 33 wraps to bit 0.
    uint32_t bit = language > 0 ? 1u << (uint32_t(language - 1) & 31u) : 1u;
    bool set = (uint32_t(m_kind.languages) & bit) != 0;
    switch (m_kind.code) {
    case 0:
        return set;
    case 1:
        return !set;
    default:
        return true;
    }
}
