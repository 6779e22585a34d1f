/*
 * Ties property keys to the fields of a health record and resets such a record; hitShieldRemaining
 * has no key, so the table never writes it.
 */
#include "Shared/World/Core/Components/HealthInfo.h"

#include <cstddef>

namespace {

const PropertyTableRow kTable[] = {
    {"Health", PropertyReader::kFloat, offsetof(HealthInfo, health), nullptr},
    {"MaxHealth", PropertyReader::kFloat, offsetof(HealthInfo, maxHealth), nullptr},
    {"MinDamage", PropertyReader::kFloat, offsetof(HealthInfo, minDamage), nullptr},
    {"a_tdk", PropertyReader::kInt, offsetof(HealthInfo, a_tdk), nullptr},
    {"HsTime", PropertyReader::kFloat, offsetof(HealthInfo, hitShieldTime), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* HealthInfo::Table()
{
    return kTable;
}

void HealthInfo::Clear(HealthInfo* record)
{
    // Assigning a new record puts each field back to its default initializer.
    if (record)
        *record = HealthInfo();
}
