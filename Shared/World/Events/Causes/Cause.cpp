/*
 * Reads the keys common to the cause kinds and answers the mode and platform questions about them,
 * while counting the live cause objects.
 */
#include "Shared/World/Events/Causes/Cause.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Script/ScriptPlatform.h"

int32_t Cause::s_live = 0;
int32_t Cause::s_highWater = 0;

Cause::Cause()
{
    if (++s_live > s_highWater)
        s_highWater = s_live;
}

Cause::~Cause()
{
    --s_live;
}

// Returns 1 once a key is taken and 0 otherwise; derived kinds try their own keys first and end
// here.
int Cause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedString("cM", m_data.modeFilter))
        return 1;
    if (reader.ReadKeyedFloat("cR", &m_data.retriggerTime))
        return 1;
    int32_t value = 0;
    if (reader.ReadKeyedInt("cP", &value)) {
        // Only the low 8 bits are kept, so 256 is stored as 0, which means every platform.
        m_data.platformMask = uint8_t(value);
        return 1;
    }
    if (reader.ReadKeyedInt("cC", &value)) {
        m_data.conditionMode = uint8_t(value);
        return 1;
    }
    return 0;
}

bool Cause::TestAtPoint(Particle*, const void*)
{
    return true;
}

// An empty filter matches only an actor with an empty mode name, or no actor, so HasModeFilter
// tells whether a filter was given.
bool Cause::MatchesMode(Actor* actor) const
{
    return CompareNoCase(actor ? actor->GetModeName() : "", m_data.modeFilter.CStr()) == 0;
}

bool Cause::IsForThisPlatform() const
{
    return m_data.platformMask == 0 || (m_data.platformMask & kScriptPlatformMask) != 0;
}
