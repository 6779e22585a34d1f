/*
 * Binds one frame of the texture to a stage, picked by controller phase.
 */
#include "Shared/System/Win32DX8/Render/RenderTargetRef_DX9.h"

#include "Shared/System/AnimationController.h"
#include "Shared/System/MaterialManager.h"

void RenderTargetRef_DX9::BindAtPhase(int32_t stage, float time, AnimationController* controller)
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    int32_t frame = 0;
    if (count > 1) {
        const AnimationController* c = controller ? controller : animation;
        const float phase = c ? c->GetPhase(time) : 0.0f;
        // Phase 1.0 lands on the last frame: with 5 frames, 0.5 gives 2 and 1.0 gives 4.
        frame = int32_t(phase * float(count - 1));
    }
    m_manager.BindImage(GetFrameImage(frame), stage);
}
