// The game's start-up registers the radial blur, the prism-edged blur and
// the water warp, the warp tinted grey; all three stay off until a level
// lists them.
#include <gtest/gtest.h>

#include "Engine/Core/Managers/ManagerRegistry.h"
#include "GameFixture.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect.h"

namespace {

TEST_F(SampleWorld, StartUpRegistersThreeEffectsThatStayOff)
{
    Start();
    Frame(2);
    ManagerRegistry* registry = GetManagerRegistry();
    ASSERT_NE(registry, nullptr);
    for (const char* name : {"RadialBlurFullscreenEffect", "PrismEdgedBlurFullscreenEffect", "waterwarpfullscreeneffect"}) {
        FullscreenEffect* effect = registry->FindEffect(name, -1);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_FALSE(effect->IsOn()) << name;
    }
    EXPECT_EQ(registry->FindEffect("MotionBlurFullscreenEffect", -1), nullptr);
    auto* warp = dynamic_cast<WaterWarpFullscreenEffect*>(registry->FindEffect("WaterWarpFullscreenEffect", -1));
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(warp->m_tint[0], 191);
    EXPECT_EQ(warp->m_tint[1], 191);
    EXPECT_EQ(warp->m_tint[2], 191);
}

} // namespace
