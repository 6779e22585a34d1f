/*
 * Ties six keys to DamageComponent fields by byte offset, with int, float or bool as the stored
 * type and no scale on any row; the null key ends the table, so new rows go before it.
 */
#include "Shared/World/Core/DamageComponent.h"

#include <cstddef>

namespace {

const PropertyTableRow kTable[] = {
    {"ad_ty", PropertyReader::kInt, offsetof(DamageComponent, ad_ty), nullptr},
    {"ad_dk", PropertyReader::kInt, offsetof(DamageComponent, ad_dk), nullptr},
    {"ad_td", PropertyReader::kFloat, offsetof(DamageComponent, ad_td), nullptr},
    {"ad_ed", PropertyReader::kFloat, offsetof(DamageComponent, ad_ed), nullptr},
    {"ad_ti", PropertyReader::kBool, offsetof(DamageComponent, ad_ti), nullptr},
    {"ad_rt", PropertyReader::kFloat, offsetof(DamageComponent, ad_rt), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* DamageComponent::Table()
{
    return kTable;
}
