/*
 * Reports a finished performance through a static pointer instead of the cause argument.
 * FirePerformanceFinished sets the pointer, raises the cause, and Test compares the pointer's text
 * with the resolved name.
 */
#include "Shared/World/Events/Causes/PerfFinCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

namespace {

#define FIELD(member) int32_t(offsetof(PerfFinCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PerfFinCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("Name"))
            ScriptFactory::ResolveDataPath(m_kind.name);
        return 1;
    }
    return Cause::ReadProperty(reader);
}

// Only the pointer is kept, so the caller's string must stay alive until FireCause returns.
const char* PerfFinCause::s_published = nullptr;

bool PerfFinCause::Test(Actor*, Actor*, const void*)
{
    // An empty name accepts any performance, even when nothing is published.
    if (m_kind.name.IsEmpty())
        return true;
    return s_published && CompareNoCase(s_published, m_kind.name.CStr()) == 0;
}

void FirePerformanceFinished(Actor* actor, const char* performanceFile)
{
    if (!actor)
        return;
    // Restoring the earlier value rather than null lets a nested call leave the outer publication
    // intact.
    const char* previous = PerfFinCause::s_published;
    PerfFinCause::s_published = performanceFile;
    actor->FireCause(CauseId::PerfFin, nullptr, nullptr);
    PerfFinCause::s_published = previous;
}
