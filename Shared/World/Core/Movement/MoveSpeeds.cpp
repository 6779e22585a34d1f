/*
 * Reads the ground-movement settings and decides whether they call for a movement record. Both
 * tests compare the raw bytes of the whole struct with a reference value, so they depend on its
 * plain layout.
 */
#include "Shared/World/Core/Movement/MoveSpeeds.h"

#include <cstddef>
#include <cstring>

namespace {

// Degrees to radians for the three turning speeds: 90 in the data is stored as about 1.5708.
const float kDegrees = 0.017453292f;

const PropertyTableRow kTable[] = {
    {"smType", PropertyReader::kInt, offsetof(MoveSpeeds, smType), nullptr},
    {"FSpeed", PropertyReader::kFloat, offsetof(MoveSpeeds, fSpeed), nullptr},
    {"BSpeed", PropertyReader::kFloat, offsetof(MoveSpeeds, bSpeed), nullptr},
    {"LSpeed", PropertyReader::kFloat, offsetof(MoveSpeeds, lSpeed), nullptr},
    {"VSpeed", PropertyReader::kFloat, offsetof(MoveSpeeds, vSpeed), nullptr},
    {"PSpeed", PropertyReader::kFloat, offsetof(MoveSpeeds, pSpeed), &kDegrees},
    {"TSpeed", PropertyReader::kFloat, offsetof(MoveSpeeds, tSpeed), &kDegrees},
    {"RSpeed", PropertyReader::kFloat, offsetof(MoveSpeeds, rSpeed), &kDegrees},
    {"smStep", PropertyReader::kFloat, offsetof(MoveSpeeds, smStep), nullptr},
    {"smWall", PropertyReader::kFloat, offsetof(MoveSpeeds, smWall), nullptr},
    {"smFall", PropertyReader::kFloat, offsetof(MoveSpeeds, smFall), nullptr},
    {"smJH", PropertyReader::kFloat, offsetof(MoveSpeeds, smJH), nullptr},
    {"smJD", PropertyReader::kFloat, offsetof(MoveSpeeds, smJD), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* MoveSpeeds::Table()
{
    return kTable;
}

bool MoveSpeeds::IsAllZero() const
{
    MoveSpeeds zero;
    // Works because all the fields are four bytes wide and leave no padding. A negative zero
    // differs in its bytes and so counts as set.
    return std::memcmp(this, &zero, sizeof zero) == 0;
}

bool MoveSpeeds::ShouldCreate(uint32_t category) const
{
    if (IsAllZero())
        return false;
    if (category & 0x20)
        return true;
    // Without bit 0x20, smType 1 alone is not enough, but smType 1 with an FSpeed of 3, or smType
    // 2 alone, is.
    MoveSpeeds typeOne;
    typeOne.smType = 1;
    return std::memcmp(this, &typeOne, sizeof typeOne) != 0;
}
