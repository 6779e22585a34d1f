/*
 * Passes a bind on to BindSelected with its arguments unchanged.
 */
#include "Shared/System/Win32DX8/Render/TextureRef_DX9.h"

void TextureRef_DX9::Bind(int32_t stage, float time, AnimationController* controller, bool blendNext)
{
    BindSelected(stage, time, controller, blendNext);
}
