/*
 * Shares one unowned host pointer and resolves table names through it when set; a null name is
 * treated as empty text.
 */
#include "Engine/Core/TableHost.h"

#include "Engine/Core/String.h"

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

void ResolveTablePath(String& out, const char* name)
{
    if (g_tableHost)
        g_tableHost->ResolvePathString(out, name ? name : "");
    else
        out = name ? name : "";
}
