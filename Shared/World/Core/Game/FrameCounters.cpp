/*
 * Looks up the render services on every call, so a push or pop made without them is dropped.
 */
#include "Shared/World/Core/Game/FrameCounters.h"

#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

void FrameCounters::Push()
{
    if (RenderServices* render = Rendering())
        render->PushTranslucentFrame();
}

void FrameCounters::Pop()
{
    if (RenderServices* render = Rendering())
        render->PopTranslucentFrame();
}
