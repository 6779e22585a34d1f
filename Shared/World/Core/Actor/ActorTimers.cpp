/*
 * Pairs property names with the byte offsets of two ActorTimers floats, in a table closed by a
 * null-name row.
 */
#include "Shared/World/Core/Actor/ActorTimers.h"

#include <cstddef>

namespace {

const PropertyTableRow kTable[] = {
    {"Hold", PropertyReader::kFloat, offsetof(ActorTimers, holdTime), nullptr},
    {"Hide", PropertyReader::kFloat, offsetof(ActorTimers, inactiveTime), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* ActorTimers::Table()
{
    return kTable;
}
