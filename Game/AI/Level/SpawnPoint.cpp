/*
 * Reads a spawn point's two keys from the level data, passes other keys on to GameActor, and tells
 * live points of a given type key from the other actors of a level.
 */
#include "Game/AI/Level/SpawnPoint.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"

const ClassInfo SpawnPoint::s_classInfo = {&GameActor::s_classInfo};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(SpawnPoint, member))
const PropertyTableRow SpawnPoint::s_properties[] = {
    {"TEAMNAME", PropertyReader::kEnum, FIELD(teamName), nullptr},
    {"ModeFlags", PropertyReader::kInt, FIELD(modeFlags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

SpawnPoint::SpawnPoint(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
}

SpawnPoint::~SpawnPoint() = default;

bool SpawnPoint::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

SpawnPoint* SpawnPoint::AsLivePoint(Actor* actor, const char* key)
{
    SpawnPoint* point = KindCast<SpawnPoint>(actor);
    // The class check comes first because the key is read through the cast pointer. A point
    // waiting to be deleted counts as absent, so no one is placed on it.
    if (!point || point->deletePending || CompareNoCase(point->typeKey.CStr(), key) != 0)
        return nullptr;
    return point;
}
