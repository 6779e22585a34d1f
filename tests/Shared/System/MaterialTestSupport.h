#pragma once
// A material manager on the texture pool with recording doubles: images
// registered by name, stage bindings noted, a frame counter the test moves,
// and files written to a temporary folder by the tools' writers.
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TextureImageServices.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/TextureImage.h"
#include "Shared/System/TextureRef.h"
#include "Support/TempDir.h"

namespace MaterialTest {

class Images : public TextureImageServices {
public:
    size_t ImageRecordSize() const override { return sizeof(TextureImage); }
    TextureImage* ConstructImage(void* memory, const char* fileName) override
    {
        auto* image = new (memory) TextureImage;
        names.emplace_back(fileName);
        image->name = names.back().c_str();
        image->width = 64;
        image->height = 32;
        image->storedWidth = 64;
        image->storedHeight = 32;
        return image;
    }
    void RegisterImage(TextureImage* image) override { image->videoHandle = int16_t(next++); }
    void ReleaseImage(TextureImage* image) override { image->videoHandle = -1; }
    void FreeImage(TextureImage* image) override { image->~TextureImage(); }
    TextureImage* CreateRenderTarget(int32_t, int32_t, int32_t) override { return nullptr; }

    std::deque<std::string> names;
    int32_t next = 1;
};

// The base manager with a plain material class and recorded bindings.
class Materials : public MaterialManager {
public:
    int32_t AllocateMaterial() override
    {
        return AllocateMaterialSlot([this](int32_t slot) { return new Material(*this, slot); });
    }
    int32_t CreateMaterial(TextureImage*) override { return -1; }
    void BindImage(TextureImage* image, int32_t stage) override
    {
        bindings.push_back(std::to_string(stage) + ":" + (image ? std::string(image->name ? image->name : "?") : "-"));
    }
    void RegisterImage(TextureImage* image) override { image->videoHandle = 999; }
    void ReleaseImage(TextureImage*) override {}
    void RegisterRenderTarget(TextureImage* image) override { image->videoHandle = 998; }
    uint32_t FrameCounter() const override { return frame; }

    std::vector<std::string> bindings;
    uint32_t frame = 10;
};

std::vector<std::string>& LogLines();

class Fixture : public ::testing::Test {
protected:
    Fixture();
    ~Fixture() override;

    // Writes a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) { return dir.Write(name, bytes); }
    // An empty texture file (the doubles never read it).
    std::string Texture(const std::string& name) { return dir.Write(name, std::string("DDS ")); }
    bool Logged(const std::string& part) const;

    TestSupport::TempDir dir;
    Images images;
    std::unique_ptr<Materials> manager;
};

} // namespace MaterialTest
