/*
 * Keeps an object's name and, at each test, checks whether the actor found under it is the marker
 * the owner arrived at.
 */
#include "Game/Events/Causes/ArrivedAtObjectCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

const PropertyTableRow kTable[] = {
    {"ObjectName", PropertyReader::kString, int32_t(offsetof(ArrivedAtObjectCause::Data, objectName)), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

int ArrivedAtObjectCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool ArrivedAtObjectCause::Test(Actor*, Actor* owner, const void*)
{
    EnemyAI* ai = AsEnemyAI(owner);
    if (!ai || !ai->GetLevel())
        return false;
    Actor* object = ai->GetLevel()->FindActorByName(m_kind.objectName.CStr());
    // The null test matters: with no actor of that name and no marker, two nulls would compare
    // equal and the cause would hold.
    return object && object == ai->GetArrivedMarker();
}
