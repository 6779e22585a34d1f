// A weapon type record fed the keys of any bytes, text or binary (a stream
// that starts with the four-byte signature of type files): every entry at
// every depth is offered to the record of the type that the input's length
// picks. Checked: the record's type stays a weapon type (0 to 14), every
// name ends inside its field, and the base section reads as an upgrade once
// any entry was offered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckWeaponTypes(bool condition)
{
    if (!condition)
        std::abort();
}

void FeedWeaponTypes(PropertyReader& reader, WeaponTypeRecord& record)
{
    bool offered = false;
    int entries = 0;
    while (reader.Next() && !reader.AtEnd() && entries++ < 100000) {
        record.ReadProperty(reader);
        offered = true;
    }
    CheckWeaponTypes(record.weapon >= 0 && record.weapon < kWeaponTypeCount);
    for (const WeaponTypeSection& section : record.sections)
        CheckWeaponTypes(std::memchr(section.weaponName, 0, sizeof section.weaponName) != nullptr);
    CheckWeaponTypes(!offered || record.sections[0].isUpgrade == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    WeaponTypeRecord::ResetAll();
    WeaponTypeRecord& record = WeaponTypeRecord::Get(int32_t(size % kWeaponTypeCount));
    record.weapon = int32_t(size % kWeaponTypeCount);
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    if (BinaryPropertyReader::HasSignature(data, length, 'r')) {
        BinaryPropertyReader reader;
        if (reader.Attach(data + BinaryPropertyReader::kSignatureSize, length - BinaryPropertyReader::kSignatureSize))
            FeedWeaponTypes(reader, record);
        return 0;
    }
    TextPropertyReader reader;
    if (reader.OpenMemory(data, length))
        FeedWeaponTypes(reader, record);
    return 0;
}
