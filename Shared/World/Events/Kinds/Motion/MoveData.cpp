/*
 * Reads the record shared by the move and turn events and turns it into actors and a point.
 * Reading goes through one of two tables that differ only in the scale of the speed. When an event
 * fires, ResolveRoles picks the mover and the reference, and ComputeDestination then measures the
 * point from that reference.
 */
#include "Shared/World/Events/Kinds/Motion/MoveData.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

const float kDegreesToRadians = 0.017453292f;

#define FIELD(member) int32_t(offsetof(MoveData::Data, member))
// "X", "Y" and "Z" fill one float array, hence the offsets 4 and 8. The row with the null key ends
// the table. A row added here is needed in the turn table too.
const PropertyTableRow kMoveTable[] = {
    {"M", PropertyReader::kInt, FIELD(moverRole), nullptr},
    {"D", PropertyReader::kInt, FIELD(referenceRole), nullptr},
    {"K", PropertyReader::kInt, FIELD(base), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {"S", PropertyReader::kFloat, FIELD(speed), nullptr},
    {"X", PropertyReader::kFloat, FIELD(offset), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(offset) + 4, nullptr},
    {"Z", PropertyReader::kFloat, FIELD(offset) + 8, nullptr},
    {"ok", PropertyReader::kInt, FIELD(offsetKind), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
// "Turn": the same rows, its speed in degrees.
const PropertyTableRow kTurnTable[] = {
    {"M", PropertyReader::kInt, FIELD(moverRole), nullptr},
    {"D", PropertyReader::kInt, FIELD(referenceRole), nullptr},
    {"K", PropertyReader::kInt, FIELD(base), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {"S", PropertyReader::kFloat, FIELD(speed), &kDegreesToRadians},
    {"X", PropertyReader::kFloat, FIELD(offset), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(offset) + 4, nullptr},
    {"Z", PropertyReader::kFloat, FIELD(offset) + 8, nullptr},
    {"ok", PropertyReader::kInt, FIELD(offsetKind), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MoveData::ReadProperty(PropertyReader& reader, bool degrees)
{
    // Kept before the table read overwrites it, since CountFromOne takes both the new and the
    // previous role.
    const int32_t role = m_data.moverRole;
    if (!reader.ReadTableProperty(&m_data, degrees ? kTurnTable : kMoveTable))
        return 0;
    if (reader.IsKey("M"))
        reader.CountFromOne(m_data.moverRole, role);
    return 1;
}

// Roles outside 1 to 6, including the default 0, give null, as does a role whose actor is absent.
// Callers must therefore test the mover; a null reference is a normal case.
Actor* MoveData::ResolveRole(int32_t role, Actor* instigator, Actor* self, Actor* target, Actor* playerLevelOf)
{
    switch (role) {
    case 1:
        return self;
    case 2:
        return target;
    case 3:
        return instigator;
    case 4:
        return self ? self->GetFinger() : nullptr;
    case 5:
        return target ? target->GetFinger() : nullptr;
    case 6:
        // The level is taken from the actor passed for this purpose, which ResolveRoles sets to
        // self.
        return playerLevelOf && playerLevelOf->GetLevel() ? playerLevelOf->GetLevel()->GetPlayer(0) : nullptr;
    default:
        return nullptr;
    }
}

void MoveData::ResolveRoles(Actor* instigator, Actor* self, Actor* target, Actor** mover, Actor** reference) const
{
    *mover = ResolveRole(m_data.moverRole, instigator, self, target, self);
    *reference = ResolveRole(m_data.referenceRole, instigator, self, target, self);
}

// With base 1, a reference that started at (10, 0, 0) and an unturned offset of (0, 2, 0), the
// result is (10, 2, 0), wherever the reference is now. Without a reference the offset itself is
// the world point.
Vec3 MoveData::ComputeDestination(const Data& data, Actor* reference)
{
    Vec3 base{0.0f, 0.0f, 0.0f};
    if (reference) {
        if (data.base == 0 || data.base == 2)
            base = reference->position;
        else if (data.base == 1)
            base = reference->startPosition;
    }
    Vec3 offset{data.offset[0], data.offset[1], data.offset[2]};
    // Converted as a direction, so the reference's position is not added a second time.
    if (data.offsetKind == 1 && reference)
        offset = reference->LocalToWorldNormal(offset);
    return base + offset;
}
