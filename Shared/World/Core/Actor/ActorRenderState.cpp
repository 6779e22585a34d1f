/*
 * Fills the record one property at a time through a key table, then adjusts the fade distances:
 * zero takes the default passed in and a negative value becomes 0.
 */
#include "Shared/World/Core/Actor/ActorRenderState.h"

#include <cstddef>
#include <new>

#include "Engine/Core/Memory/MemoryHooks.h"

namespace {

const PropertyTableRow kTable[] = {
    {"a_ndd", PropertyReader::kFloat, offsetof(ActorRenderState, fadeNear), nullptr},
    {"a_mdd", PropertyReader::kFloat, offsetof(ActorRenderState, fadeFar), nullptr},
    {"a_alp", PropertyReader::kFloat, offsetof(ActorRenderState, alpha), nullptr},
    {"a_rnf", PropertyReader::kInt, offsetof(ActorRenderState, renderFlags), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

ActorRenderState::~ActorRenderState()
{
    // The vector is destroyed by hand because its memory goes back through MemFree, not delete.
    if (morphWeights) {
        morphWeights->~Vector<MorphWeight>();
        MemFree(morphWeights);
    }
}

const PropertyTableRow* ActorRenderState::Table()
{
    return kTable;
}

bool ActorRenderState::Read(PropertyReader& reader, float defaultNear, float defaultFar)
{
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    if (reader.IsKey("a_ndd")) {
        // With a default of 50, a_ndd 0 becomes 50 and -1 becomes 0.
        if (fadeNear == 0.0f)
            fadeNear = defaultNear;
        else if (fadeNear < 0.0f) {
            fadeNear = 0.0f;
            return true;
        }
    } else if (reader.IsKey("a_mdd")) {
        if (fadeFar == 0.0f)
            fadeFar = defaultFar;
        else if (fadeFar < 0.0f)
            fadeFar = 0.0f;
    }
    // Runs after the other keys too, so the order of the two distances doesn't matter: near 80
    // with far 60 gives far 80, whichever was read first.
    if (fadeNear > 0.0f && fadeFar < fadeNear)
        fadeFar = fadeNear;
    return true;
}

bool ActorRenderState::IsDefault(float defaultNear, float defaultFar) const
{
    // A vector that exists but is empty still counts as default.
    return fadeNear == defaultNear && fadeFar == defaultFar && alpha == 1.0f && renderFlags == 0 &&
           (!morphWeights || morphWeights->IsEmpty());
}
