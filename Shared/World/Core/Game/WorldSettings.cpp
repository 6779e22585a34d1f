/*
 * Ties each property key of a level's settings to a field of WorldSettings, so that the property
 * reader can fill the record from data instead of code for each key. A row holds the key, the
 * value's kind, the field's byte offset and an optional pointer to a multiplier. The row with a
 * null key ends the table.
 */
#include "Shared/World/Core/Game/WorldSettings.h"

#include <cstddef>

namespace {

// Data holds gravity in multiples of this: -1 read for "fGY" becomes -9.8, the record's own
// default.
const float kGravityUnit = 9.8f;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyTableRow kTable[] = {
    {"fGX", PropertyReader::kFloat, int32_t(offsetof(WorldSettings, gravity.x)), &kGravityUnit},
    {"fGY", PropertyReader::kFloat, int32_t(offsetof(WorldSettings, gravity.y)), &kGravityUnit},
    {"fGZ", PropertyReader::kFloat, int32_t(offsetof(WorldSettings, gravity.z)), &kGravityUnit},
    {"fWF", PropertyReader::kFloat, int32_t(offsetof(WorldSettings, surfaceFriction)), nullptr},
    {"fWE", PropertyReader::kFloat, int32_t(offsetof(WorldSettings, surfaceElasticity)), nullptr},
    {"iTyp", PropertyReader::kInt, int32_t(offsetof(WorldSettings, flags)), nullptr},
    {"iSt", PropertyReader::kInt, int32_t(offsetof(WorldSettings, flags2)), nullptr},
    {"sNa1", PropertyReader::kString, int32_t(offsetof(WorldSettings, firstName)), nullptr},
    {"sNa2", PropertyReader::kString, int32_t(offsetof(WorldSettings, secondName)), nullptr},
    {"iId1", PropertyReader::kInt, int32_t(offsetof(WorldSettings, firstId)), nullptr},
    {"iId2", PropertyReader::kInt, int32_t(offsetof(WorldSettings, secondId)), nullptr},
    {"sPGF", PropertyReader::kString, int32_t(offsetof(WorldSettings, performanceFile)), nullptr},
    {"c_a", PropertyReader::kFloat, int32_t(offsetof(WorldSettings, c_a)), nullptr},
    {"c_b", PropertyReader::kFloat, int32_t(offsetof(WorldSettings, c_b)), nullptr},
    {nullptr, 0, 0, nullptr},
};
#pragma GCC diagnostic pop

} // namespace

const PropertyTableRow* WorldSettings::Table()
{
    return kTable;
}
