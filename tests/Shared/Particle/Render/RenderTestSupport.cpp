/*
 * Brings up the engine on a headless platform with a recording device, and takes it down in
 * reverse.
 */
#include "RenderTestSupport.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace RenderTest {

DeviceScope::DeviceScope()
{
    headless = &Platform::UseHeadless();
    // Installed before Init, so the engine is built from the test's parts.
    SetEnginePartFactory(&m_parts);
    device = new StateDevice;
    EXPECT_TRUE(engine.Init(nullptr, nullptr));
    EXPECT_TRUE(engine.InitDeviceObjects(device));
    draw = static_cast<Win32DX8_Draw*>(engine.Drawing());
    materials = std::make_unique<RecordingMaterials>();
    // Drops the calls made during setup.
    device->calls.clear();
}

DeviceScope::~DeviceScope()
{
    materials.reset();
    engine.DeleteDeviceObjects();
    engine.Shutdown();
    SetEnginePartFactory(nullptr);
    // Released last, after the engine has let go of its device objects.
    device->Release();
}

std::vector<int> DeviceScope::ReportedLines(const std::string& file, size_t from) const
{
    std::vector<int> lines;
    // For "\nPCParticleRender (326" the number starts right after the key, and atoi stops at the
    // first character that is no digit.
    const std::string key = "\n" + file + " (";
    const std::vector<std::string>& all = headless->DebugLines();
    for (size_t i = from; i < all.size(); ++i) {
        const std::string& text = all[i];
        const size_t at = text.find(key);
        if (at != std::string::npos)
            lines.push_back(std::atoi(text.c_str() + at + key.size()));
    }
    return lines;
}

} // namespace RenderTest
