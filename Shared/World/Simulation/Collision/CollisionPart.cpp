/*
 * Turns the keys of one collision block into a CollisionPart, and that part into a primitive.
 * ReadProperty handles the reader's current key: plain fields go through a table of member
 * offsets, while the flags, bone and type are converted by hand. CreatePrimitive picks the class
 * from the type, gives it its dimensions, copies the whole part into it and has it work out its
 * bounding radius.
 */
#include "Shared/World/Simulation/Collision/CollisionPart.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionCylinder.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"

namespace {

#define FIELD(member) int32_t(offsetof(CollisionPart, member))
const PropertyTableRow kPartTable[] = {
    {"Pos", PropertyReader::kVec3, FIELD(position), nullptr},
    {"Size", PropertyReader::kVec3, FIELD(size), nullptr},
    {"c_mt", PropertyReader::kInt4, FIELD(surface), nullptr},
    {"c_n", PropertyReader::kString, FIELD(name), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// Expands the two shorthand bits, which stay set themselves. If no bit of 0x7B is present the
// defaults are added, so 0 gives 0x78 and 0x04 gives 0x7C. Alone, 0x01 gives 0x71 and 0x02 gives
// 0x0A. With both, the later step wins: 0x03 becomes 0x73, then 0x0B.
uint8_t AdjustFlags(uint8_t flags)
{
    if ((flags & 0x7B) == 0)
        flags |= CollisionPart::kFlagDefault;
    if (flags & CollisionPart::kFlagShorthandAll)
        flags = uint8_t((flags & ~0x08) | 0x70);
    if (flags & CollisionPart::kFlagShorthandPlayers)
        flags = uint8_t((flags & ~0x70) | 0x08);
    return flags;
}

} // namespace

bool CollisionPart::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, kPartTable))
        return true;
    int32_t value;
    if (reader.IsKey("Flag")) {
        if (!reader.GetInt(&value))
            return false;
        // Only the low byte counts, so 0x100 reads as 0 and ends up as the default 0x78.
        flags = AdjustFlags(uint8_t(value));
        return true;
    }
    if (reader.IsKey("Bone")) {
        if (!reader.GetInt(&value))
            return false;
        // Keeps the low 16 bits, so 65535 reads as -1. resolvedBone is left alone here.
        bone = int16_t(uint16_t(uint32_t(value)));
        return true;
    }
    if (reader.IsKey("Type")) {
        const char* text = reader.GetValueText();
        // The value must be exactly one character; "Box" is refused, not read as B.
        if (!text || !text[0] || text[1])
            return false;
        switch (text[0]) {
        case 'S':
        case 's':
            type = kSphere;
            return true;
        case 'B':
        case 'b':
            type = kBox;
            return true;
        case 'C':
        case 'c':
            type = kCylinder;
            return true;
        default:
            return false;
        }
    }
    return false;
}

CollisionPrimitive* CollisionPart::CreatePrimitive() const
{
    CollisionPrimitive* primitive = nullptr;
    switch (type) {
    case kSphere:
        // The class's operator new can return null, in which case the constructor is skipped and
        // primitive stays null.
        if (auto* sphere = new CollisionSphere()) {
            sphere->SetRadius(size.x * 0.5f);
            primitive = sphere;
        }
        break;
    case kBox:
        if (auto* box = new CollisionBox()) {
            box->SetSize(size);
            primitive = box;
        }
        break;
    case kCylinder:
        if (auto* cylinder = new CollisionCylinder()) {
            cylinder->m_size = size;
            primitive = cylinder;
        }
        break;
    case kStaticGeometry:
        primitive = new CollisionStaticGeometry(nullptr);
        break;
    default:
        break;
    }
    if (!primitive)
        return nullptr;
    primitive->m_part = *this;
    primitive->ComputeBoundingRadius();
    return primitive;
}
