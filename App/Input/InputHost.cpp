/*
 * Keeps one process-wide host pointer, null until SetInputHost is called.
 */
#include "App/Input/InputHost.h"

namespace {

InputHost* g_host = nullptr;

} // namespace

void SetInputHost(InputHost* host)
{
    g_host = host;
}

InputHost* GetInputHost()
{
    return g_host;
}
