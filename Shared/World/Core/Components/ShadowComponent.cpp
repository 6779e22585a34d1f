/*
 * Fills a ShadowComponent from its four keys through an offset table, then makes the shadow square
 * when no usable width was given.
 */
#include "Shared/World/Core/Components/ShadowComponent.h"

#include <cstddef>

namespace {

const PropertyTableRow kTable[] = {
    {"a_shl", PropertyReader::kFloat, offsetof(ShadowComponent, a_shl), nullptr},
    {"a_shw", PropertyReader::kFloat, offsetof(ShadowComponent, a_shw), nullptr},
    {"a_shh", PropertyReader::kFloat, offsetof(ShadowComponent, a_shh), nullptr},
    {"a_shs", PropertyReader::kFloat, offsetof(ShadowComponent, a_shs), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* ShadowComponent::Table()
{
    return kTable;
}

bool ShadowComponent::Read(PropertyReader& reader)
{
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    // Key order is free: a_shl 2 read first sets both to 2, and a later a_shw 1 replaces the
    // width.
    if (a_shw <= 0.0f)
        a_shw = a_shl;
    return true;
}
