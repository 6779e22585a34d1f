/*
 * Compares the class name with each known effect's in turn and calls the factory of the one that
 * matches. A further effect needs its own branch here, or its name yields null.
 */
#include "Shared/System/Effects/CreateFullscreenEffect.h"

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/System/Effects/MotionBlurFullscreenEffect.h"
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"
#include "Shared/System/Effects/SuckHoleFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect_DX9.h"

FullscreenEffect* CreateFullscreenEffect(const char* className, float number)
{
    if (!className)
        return nullptr;
    // CompareNoCase gives 0 for equal names, and the null check above must come before it.
    auto is = [className](const char* name) { return CompareNoCase(className, name) == 0; };
    if (is(RadialBlurFullscreenEffect::kClassName))
        return CreateRadialBlurFullscreenEffect();
    if (is(PrismEdgedBlurFullscreenEffect::kClassName))
        return CreatePrismEdgedBlurFullscreenEffect();
    if (is(WaterWarpFullscreenEffect::kClassName))
        return CreateWaterWarpFullscreenEffect();
    if (is(MotionBlurFullscreenEffect::kClassName))
        return CreateMotionBlurFullscreenEffect();
    // The only branch that uses the number; the others ignore it.
    if (is(SuckHoleFullscreenEffect::kClassName))
        return CreateSuckHoleFullscreenEffect(number);
    return nullptr;
}
