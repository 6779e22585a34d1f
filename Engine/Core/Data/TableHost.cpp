/*
 * Holds the one installed host pointer, without owning it.
 */
#include "Engine/Core/Data/TableHost.h"

namespace {

TableHost* g_tableHost = nullptr;

} // namespace

void SetTableHost(TableHost* host)
{
    g_tableHost = host;
}

TableHost* GetTableHost()
{
    return g_tableHost;
}
