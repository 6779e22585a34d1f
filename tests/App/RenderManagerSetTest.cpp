/*
 * Drives a RenderManagerSet through a factory whose managers append their name and the called hook
 * to one shared log, so the order of calls can be compared as a list of strings. The factory is
 * reached through a global pointer, so the test sets it before the first Create and clears it at
 * the end. The log is emptied before each stretch that is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/RenderManagerSet.h"

namespace {

std::vector<std::string> g_log;

struct LoggingManager : RenderManager {
    explicit LoggingManager(std::string name)
        : name(std::move(name))
    {
    }
    ~LoggingManager() override { g_log.push_back(name + ".delete"); }
    void InitDeviceObjects() override { g_log.push_back(name + ".init"); }
    void RestoreDeviceObjects() override { g_log.push_back(name + ".restore"); }
    void InvalidateDeviceObjects() override { g_log.push_back(name + ".invalidate"); }
    std::string name;
};

struct Factory : RenderManagerFactory {
    RenderManager* CreateMaterialManager(Win32DX8_Engine*, int option) override
    {
        materialOption = option;
        return new LoggingManager("material");
    }
    RenderManager* CreateAlphaManager(Win32DX8_Engine*, RenderManager* material) override
    {
        // The alpha manager is handed the material one, so the set has to make the material
        // manager first.
        alphaGotMaterial = material;
        return new LoggingManager("alpha");
    }
    RenderManager* CreateFogState(Win32DX8_Engine*) override { return new LoggingManager("fog"); }
    RenderManager* CreateVideoPlayer(Win32DX8_Engine*) override
    {
        return noVideo ? nullptr : new LoggingManager("video");
    }
    int materialOption = 0;
    RenderManager* alphaGotMaterial = nullptr;
    bool noVideo = false;
};

TEST(RenderManagerSet, CreatesForwardsAndDestroysInOrder)
{
    g_log.clear();
    Factory factory;
    SetRenderManagerFactory(&factory);
    {
        RenderManagerSet set(nullptr);
        ASSERT_TRUE(set.Create());
        EXPECT_EQ(factory.materialOption, 1);
        EXPECT_EQ(factory.alphaGotMaterial, set.MaterialManager());
        EXPECT_EQ(g_materialManager, set.MaterialManager());
        EXPECT_EQ(g_videoPlayer, set.VideoPlayer());
        EXPECT_TRUE(set.OnDeviceCreated());
        EXPECT_TRUE(set.OnDeviceReset());
        EXPECT_TRUE(set.OnDeviceLost());
        // Fog logs none of these hooks and alpha logs its init alone; video and material get all
        // three.
        EXPECT_EQ(g_log, (std::vector<std::string>{"material.init", "alpha.init", "video.init", "material.restore",
                                                   "video.restore", "material.invalidate", "video.invalidate"}));
        g_log.clear();
        EXPECT_TRUE(set.Destroy());
        // Alpha goes before material, whose pointer it was handed when it was made.
        EXPECT_EQ(g_log, (std::vector<std::string>{"fog.delete", "alpha.delete", "material.delete", "video.delete"}));
        EXPECT_EQ(g_materialManager, nullptr);
        EXPECT_EQ(g_fogState, nullptr);
    }
    // One null from the factory is enough for Create to return false.
    factory.noVideo = true;
    {
        RenderManagerSet set(nullptr);
        EXPECT_FALSE(set.Create()) << "true only when all four exist";
    } // the destructor frees what was made
    SetRenderManagerFactory(nullptr);
    RenderManagerSet none(nullptr);
    EXPECT_FALSE(none.Create());
}

} // namespace
