/*
 * Reads an actor's fluid properties and tells whether the record still equals a fresh one, which
 * decides if it is worth keeping.
 */
#include "Shared/World/Core/Movement/FluidState.h"

#include <cstddef>

namespace {

const PropertyTableRow kTable[] = {
    {"DragE", PropertyReader::kFloat, offsetof(FluidState, volume), nullptr},
    {"FlExF", PropertyReader::kFloat, offsetof(FluidState, bounceFactor), nullptr},
    {"a_fenm", PropertyReader::kFloat, offsetof(FluidState, entryFactor), nullptr},
    {"a_fexs", PropertyReader::kFloat, offsetof(FluidState, maxSurfaceSpeed), nullptr},
    {"Density", PropertyReader::kFloat, offsetof(FluidState, density), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* FluidState::Table()
{
    return kTable;
}

bool FluidState::Read(PropertyReader& reader)
{
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    // Applied after each key taken, so a 0 in the data ends as the default 1 and still counts as
    // default.
    if (entryFactor == 0.0f)
        entryFactor = 1.0f;
    if (bounceFactor == 0.0f)
        bounceFactor = 1.0f;
    return true;
}

bool FluidState::IsDefault() const
{
    // Compared field by field with a fresh record; a new field must join this test or its changes
    // go unnoticed.
    FluidState d;
    return volume == d.volume && entryFactor == d.entryFactor && bounceFactor == d.bounceFactor &&
           maxSurfaceSpeed == d.maxSurfaceSpeed && immersion == d.immersion && density == d.density;
}
