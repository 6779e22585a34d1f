/*
 * Reads and tests an actor filter that a cause kind embeds as a member. The owning cause passes in
 * its category key and goes on to other keys when 0 comes back.
 */
#include "Shared/World/Events/Causes/CauseActorFilter.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

int CauseActorFilter::ReadProperty(PropertyReader& reader, const char* categoryKey)
{
    if (reader.IsKey(categoryKey)) {
        int32_t mask = 0;
        // An unreadable number leaves the mask as it was and reports the key as not taken.
        if (!reader.GetInt(&mask))
            return 0;
        m_data.categories = uint32_t(mask);
        return 1;
    }
    if (reader.ReadKeyedString("S", m_data.typeName)) {
        ScriptFactory::ResolveDataPath(m_data.typeName);
        return 1;
    }
    return reader.ReadKeyedString("N", m_data.actorName);
}

bool CauseActorFilter::Holds(Actor* actor) const
{
    // One shared bit is enough: mask 6 accepts category 4 but not 8. A null actor passes only when
    // all three parts are empty.
    if (m_data.categories != 0 && (!actor || (actor->GetCategory() & m_data.categories) == 0))
        return false;
    if (!m_data.typeName.IsEmpty()) {
        const char* type = actor && actor->GetType() ? actor->GetType()->GetName().CStr() : nullptr;
        if (!type || CompareNoCase(type, m_data.typeName.CStr()) != 0)
            return false;
    }
    if (!m_data.actorName.IsEmpty()
        && (!actor || CompareNoCase(actor->GetName(), m_data.actorName.CStr()) != 0))
        return false;
    return true;
}
