/*
 * Keeps cover points in a linked list and fills their three values from property data.
 */
#include "Game/AI/Devices/CoverObject.h"

#include <cstddef>

#include "Engine/Core/Containers/UnlinkFromChain.h"

const ClassInfo CoverObject::s_classInfo = {&DeviceAI::s_classInfo};

CoverObject* CoverObject::s_first = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(CoverObject, member))
const PropertyTableRow CoverObject::s_properties[] = {
    {"STEPOUT_DIR", PropertyReader::kInt, FIELD(stepOutDir), nullptr},
    {"COVER_TYPE", PropertyReader::kInt, FIELD(coverType), nullptr},
    {"COVER_RADIUS", PropertyReader::kFloat, FIELD(coverRadius), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

// The old head becomes this object's next link before s_first moves on to it; the other way round
// the object would link to itself.
CoverObject::CoverObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile), m_nextCover(s_first)
{
    s_first = this;
}

CoverObject::~CoverObject()
{
    // Without this the list would keep a pointer to a destroyed object.
    UnlinkFromChain(s_first, this, &CoverObject::m_nextCover);
}

bool CoverObject::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}
