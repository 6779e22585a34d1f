/*
 * One borrowed pointer, never deleted here, overrides the engine's canvas; it must stay alive
 * while installed.
 */
#include "Shared/System/Effects/EffectCanvas.h"

#include "Shared/System/Effects/EngineEffectCanvas.h"

namespace {
EffectCanvas* g_installed = nullptr;
}

EffectCanvas& EffectCanvas::Current()
{
    static EngineEffectCanvas engineCanvas;
    return g_installed ? *g_installed : engineCanvas;
}

void EffectCanvas::Install(EffectCanvas* canvas)
{
    g_installed = canvas;
}
